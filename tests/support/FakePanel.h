#pragma once
// A fake panel on a pseudo-terminal: the link opens PortName() through the
// real serial layer, and the panel answers its frames as the real one does.
//
// Reads ("00"): the reply is "0000" + table, first record and count as
// received + the records' bytes as hexadecimal + checksum; an unknown table
// gets the read-error reply "00E0". The event-log form "71" + four-digit
// record index (no count) is answered with that one record. Writes ("01")
// store the records and get no answer (the program reads back at once),
// unless the panel acknowledges writes.
// Frames with a wrong checksum are logged and not answered.
//
// Tables are held as records of bytes, table code -> record number ->
// bytes, with a record size per table (missing records read as zeros).
//
// Faults are queued, one per received frame, and fall back to Default when
// the queue is empty. The panel runs on the main thread (a socket notifier),
// so it answers whenever the event loop runs, as it does inside the link's
// wait.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "support/TickWatch.h"

class QSocketNotifier;

class FakePanel : public QObject
{
    Q_OBJECT

public:
    struct TFault
    {
        // No answer at all.
        bool NoReply = false;
        // The reply's checksum is off by one.
        bool WrongChecksum = false;
        // Answer with this frame text instead ("00E0", "00E1").
        QString ErrorReply;
        // Answer with exactly these bytes (no framing added).
        QByteArray Raw;
        // Bytes sent in front of the reply.
        QByteArray Garbage;
        // The answer waits this long.
        int DelayMs = 0;
        // The answer is sent in this many pieces, SplitGapMs apart.
        int Pieces = 1;
        int SplitGapMs = 20;

        static TFault Silent();
        static TFault BadChecksum();
        static TFault Error(const QString &text);
        static TFault Delayed(int ms);
        static TFault WithGarbage(const QByteArray &bytes);
        static TFault Split(int pieces, int gapMs = 20);
        static TFault Answer(const QByteArray &raw);
        // Answers with this reply text and its correct checksum.
        static TFault Reply(const QString &text);
    };

    FakePanel();
    ~FakePanel() override;

    // Device path of the link's side ("/dev/pts/7").
    QString PortName() const { return FSlavePath; }
    bool IsValid() const { return FMaster >= 0; }
    // The link's side, held open by the panel: its line settings are those
    // the link's port has set.
    int SlaveFd() const { return FSlave; }

    // The table store.
    void SetRecordSize(int table, int size);
    int RecordSize(int table) const;
    void SetRecord(int table, int record, const QByteArray &bytes);
    QByteArray Record(int table, int record) const;
    bool HasTable(int table) const;
    void ClearTables();
    // Whether key `key`'s output (1 to 26) is connected: bit 3 of its state
    // record clear.
    bool OutputConnected(int key) const;

    std::deque<TFault> Faults;
    TFault Default;
    // The line sends every frame's body (the frame text without its
    // checksum) back at once, as some RS-485 adapters do, before the panel
    // answers.
    bool EchoBodies = false;
    // The panel acknowledges every write it takes with ":0001" + table,
    // first record, count + checksum + ";", at once.
    bool AcknowledgeWrites = false;

    // Frame texts received (between ":" and ";"), and when the panel read
    // them (ms on the program's tick since the panel started): a little
    // after the link wrote them, later still on a loaded machine.
    QStringList Frames;
    std::vector<qint64> FrameTimes;
    // The received frame texts without their checksums.
    QStringList FrameBodies() const;
    // Called after each received frame has been logged, before it is
    // answered.
    std::function<void(const QString &text)> OnFrame;
    // Everything written to the link.
    QByteArray Written;

    // The device goes away under the open port (a cable or adapter pulled):
    // the panel's side of the line closes, nothing more is received or
    // answered.
    void Unplug();

    // Writes bytes to the link at once.
    void SendRaw(const QByteArray &bytes);
    // Runs the event loop until `count` frames have been received or `ms`
    // have passed; true when they have.
    bool WaitForFrames(int count, int ms);
    // Runs the event loop until everything queued for sending is written and
    // no delayed answer is pending, at most `ms`.
    bool Flush(int ms);
    qint64 Elapsed() const { return FClock.Elapsed(); }

    // The reply text (without ":" and ";") the panel gives to a frame body
    // (without checksum); empty when it stays silent.
    QString Answer(const QString &body);

    // Checksum of a frame body as the panel computes it.
    static int CheckSum(const QString &body);
    static QString Frame(const QString &text);
    // The frame of a reply text with its correct checksum.
    static QByteArray ReplyFrame(const QString &text);

private:
    void ReadMaster();
    void WritePending();
    void HandleFrame(const QString &text);
    void Schedule(const QByteArray &bytes, int delayMs);
    void RunCommand(const QByteArray &command);

    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
    QSocketNotifier *FReadNotifier = nullptr;
    QSocketNotifier *FWriteNotifier = nullptr;
    QByteArray FOut;
    QString FIncoming;
    bool FInFrame = false;
    int FScheduled = 0;
    TTickWatch FClock;
    std::map<int, int> FRecordSizes;
    std::map<int, std::map<int, QByteArray>> FTables;
};
