#pragma once
// The serial link to the panel: opens and closes the port, builds request
// frames, writes them and waits for the reply that the main window's capture
// handler stores here. A read is tried up to three times, 5000 ms each.
//
// Frame: ":" + body + checksum (two upper-case hexadecimal digits) + ";",
// where the body is the address "00", the operation ("00" read, "01" write)
// and the payload.

#include <QString>

namespace platform {
class TLogMemo;
class TVaComm;
}

class TConnection
{
public:
    // The port and the outgoing-frames memo are not owned; the memo may be
    // null (nothing is logged then).
    TConnection(platform::TVaComm *port, platform::TLogMemo *outMemo, int probeTable);
    virtual ~TConnection();

    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    platform::TVaComm *Port;
    platform::TLogMemo *OutMemo;
    // Table code of the last failed exchange (0 has an empty name).
    int LastTable = 0;
    // Table whose record 01 Probe reads.
    int ProbeTable;
    bool IsOpen = false;
    // A reply is awaited.
    bool Waiting = false;
    // The last reply was accepted with a correct checksum.
    bool ReplyOk = false;
    // The running exchange was cancelled or has failed with a message; every
    // loop over requests stops on it. The next Request or Send clears it.
    bool Aborted = false;
    // Completion mark of multi-request operations; the link never touches it.
    bool Done = false;
    // The last reply had a wrong checksum.
    bool ChecksumError = false;
    // The last Request or Send failed on the line: no answer within its
    // tries, a wrong checksum on its last try (also when silent), or a port
    // that refused the frame or went away meanwhile. A cancel or an error
    // reply leaves it clear.
    bool LineFailed = false;
    // While set, a request makes one try instead of Tries: a line that has
    // failed once costs at most one more time-out.
    bool SingleTry = false;
    // Body of the last frame written (address, operation, payload).
    QString LastRequest;
    // What a reply must repeat after the address and the operation to answer
    // the request in flight: its table, first record and count (the event
    // log's table and event index). Empty while any reply answers (the
    // terminal's typed frames).
    QString ReplyHeader;
    // Data part of the last reply that passed the address checks.
    QString ReplyData;

    // "Порт <name> недоступен", the message of a port that cannot be opened,
    // closed or written.
    QString PortUnavailable() const;
    // "Порт <name> недоступен!", the message of a read whose port failed.
    QString PortUnavailableInRead() const;

    // Opens the port; on failure shows "Порт <name> недоступен" and stays
    // closed. Nothing happens when already open.
    void Open(const QString &deviceName, int baudRate);
    // Purges and closes the port; on failure shows the same message and stays
    // open. Nothing happens when closed.
    void Close();

    // Sum of the text's character pairs read as hexadecimal bytes, modulo
    // 256 (an unpaired last character is not counted); -1 when a pair is not
    // hexadecimal.
    static int CheckSum(const QString &text);
    // The checksum as written into a frame: two upper-case hexadecimal
    // digits, eight "F" for -1.
    static QString CheckSumText(int sum);
    // ":" + body + checksum + ";".
    static QString Frame(const QString &body);
    // Whether a frame is a write's: its operation is "01". The text is the
    // whole frame (":" ... ";") or its text from the address on (a body,
    // with or without its checksum).
    static bool IsWriteFrame(const QString &text);

    // Waits, processing the application's events, until the reply ends the
    // wait (Waiting cleared), the exchange is cancelled (Aborted), the port
    // has gone away or `ms` have passed. Sleeps while no event arrives.
    void Wait(unsigned ms);

    // Reads: sends "0000" + payload and waits for the reply, up to three
    // tries; true when a reply with a correct checksum arrived (its data in
    // ReplyData). Only a reply that repeats the payload's first six
    // characters answers it: a late reply to an earlier request is not taken
    // for this one. Unless silent, a time-out or repeated checksum errors are
    // reported and set Aborted. A port that goes away during the wait ends
    // the request at once, as a port that refuses the frame does: reported,
    // silent or not, with Aborted set.
    bool Request(const QString &payload, bool silent);
    // Writes: sends "0001" + payload and returns at once.
    void Send(const QString &payload);
    // Reads record 01 of ProbeTable: false when the read fails (LastTable =
    // ProbeTable); otherwise true, installed = the reply data is "00".
    bool Probe(bool &installed);

    // A checked write: sends the write of `address` with `data`, reads the
    // same address back and sends again until the reply's data begin with
    // `data`, at most Tries sends. False at once when a send or a read fails
    // or is cancelled, and after the last read-back that differs; the
    // caller names the table (LastTable).
    bool WriteVerified(const QString &address, const QString &data, bool silent,
                       Qt::CaseSensitivity compare = Qt::CaseInsensitive);

    // The length of ReplyHeader: table code, first record, count.
    static constexpr int ReplyHeaderLength = 6;
    // Time one try waits for its reply, and the number of tries.
    static constexpr unsigned ReplyTimeout = 5000;
    static constexpr int Tries = 3;

private:
    bool WriteFrame(const QString &frame, const QString &failure);
    bool PortUsable() const;
    void PortFailed(const QString &failure);
};
