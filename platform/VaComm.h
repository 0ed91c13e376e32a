#pragma once
// The serial port and its frame capture.
//
// TVaComm opens a serial port at 8N1 without flow control, DTR and RTS held
// off, writes whole texts and hands everything it receives to the captures
// attached to it. TVaCapture cuts the received characters into frame texts
// between a start and a finish character and delivers them, one at a time, on
// the main thread.
//
// Everything runs on the thread that owns the objects (the main thread): the
// port is read when the event loop runs, so received frames arrive while the
// application processes its events.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QSerialPort;

namespace platform {

class TVaCapture;

class TVaComm : public QObject
{
    Q_OBJECT

public:
    explicit TVaComm(QObject *parent = nullptr);
    ~TVaComm() override;

    // The speed the port runs at (baud).
    int UserBaudrate = 38400;
    // The port to open: a name of the system's list ("ttyS0", "COM3") or a
    // full device path ("/dev/pts/4").
    QString DeviceName;

    // Opens the port with the line settings and starts reading; throws
    // Exception with the system's reason when the port cannot be opened.
    // Opening an open port reopens it.
    void Open();
    // Stops reading and closes the port; closing a closed port does nothing.
    void Close();
    bool Active() const;
    // Open and not failed: a text can be written now. A device that goes
    // away under the open port stops being usable at once.
    bool Usable() const;

    // Discards everything not yet sent and everything received but not yet
    // read. Does nothing on a closed port.
    void PurgeReadWrite();
    // Queues the whole text for sending (Windows-1251 bytes) and returns
    // without waiting for the line; throws Exception when the port is not
    // open, has failed or refuses the data.
    bool WriteText(const QString &text);

    // The serial ports the system reports, as names DeviceName accepts.
    static QStringList GetComPortNames();

private:
    friend class TVaCapture;
    void Attach(TVaCapture *capture);
    void Detach(TVaCapture *capture);
    void ReadAvailable();

    QSerialPort *FPort;
    std::vector<TVaCapture *> FCaptures;
    bool FFailed = false;
};

class TVaCapture : public QObject
{
    Q_OBJECT

public:
    using TMessageEvent = std::function<void(QObject *Sender, const QString &Data)>;

    explicit TVaCapture(TVaComm *comm = nullptr, QObject *parent = nullptr);
    ~TVaCapture() override;

    // The port whose characters this capture receives.
    TVaComm *Comm() const { return FComm; }
    void SetComm(TVaComm *comm);

    QChar DataStart = QLatin1Char(':');
    QChar DataFinish = QLatin1Char(';');
    // A frame text keeps at most its last MaxMsgLen characters.
    int MaxMsgLen = 999;

    // Characters are taken only while active; those arriving while inactive
    // are discarded. Switching off also drops frames cut but not yet
    // delivered. The framing state survives switching off and on.
    bool Active() const { return FActive; }
    void SetActive(bool active);

    // Receives every frame text (without start and finish characters). A
    // frame cut while the handler runs waits until it has returned.
    TMessageEvent OnMessage;

    // Takes received characters, cuts frames and delivers them before it
    // returns (tests feed characters this way). The port instead hands its
    // characters over and delivers from the event loop, so that a handler
    // never runs inside the port's own notification.
    void Feed(const QString &chars);

private:
    friend class TVaComm;
    void Cut(const QString &chars);
    void Deliver();
    void ScheduleDelivery();

    TVaComm *FComm = nullptr;
    bool FActive = false;
    bool FInFrame = false;
    QString FText;
    std::deque<QString> FPending;
    bool FDelivering = false;
    bool FDeliveryPosted = false;
};

} // namespace platform
