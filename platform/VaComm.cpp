/*
 * Links a program to a serial device. TVaComm opens a QSerialPort at UserBaudrate with 8 data
 * bits, no parity, one stop bit and no flow control, writes text encoded as CP1251 and, on each
 * readyRead, decodes the bytes and hands them to every attached TVaCapture. Each capture cuts
 * frames between DataStart and DataFinish into a pending queue and passes them one at a time to
 * OnMessage from the event loop. Captures attach and detach themselves through SetComm, and the
 * comm clears their back pointers when it is destroyed, so either object may go first.
 */
#include "platform/VaComm.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"

namespace platform {

namespace {

// The port name and Qt's error text, or a fixed text when Qt gives none.
QString PortError(const QSerialPort &port)
{
    QString reason = port.errorString();
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    return QStringLiteral("%1: %2").arg(port.portName(), reason);
}

} // namespace

// TVaComm -----------------------------------------------------------------

TVaComm::TVaComm(QObject *parent)
    : QObject(parent)
    , FPort(new QSerialPort(this))
{
    connect(FPort, &QSerialPort::readyRead, this, [this] { Guarded([this] { ReadAvailable(); }); });
    connect(FPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A device that has gone away keeps failing its reads; close it (once
        // back in the event loop) so that the next write fails cleanly
        // instead of the reader spinning.
        const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError
            || error == QSerialPort::WriteError;
        // FFailed keeps a burst of errors from queueing more than one close.
        if (lost && FPort->isOpen() && !FFailed) {
            FFailed = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Checked again because Open may have reopened the port and reset FFailed
                    // before this queued call runs.
                    if (FFailed && FPort->isOpen()) {
                        FPort->close();
                        FPort->clearError();
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

TVaComm::~TVaComm()
{
    for (TVaCapture *capture : FCaptures)
        capture->FComm = nullptr;
    if (FPort->isOpen())
        FPort->close();
}

// Reopening closes the port first and clears the failed mark. The settings are applied before
// open, and an empty DeviceName is rejected with the port's error text.
void TVaComm::Open()
{
    if (FPort->isOpen())
        FPort->close();
    FFailed = false;
    FPort->setPortName(DeviceName);
    if (!FPort->setBaudRate(UserBaudrate) || !FPort->setDataBits(QSerialPort::Data8)
        || !FPort->setParity(QSerialPort::NoParity) || !FPort->setStopBits(QSerialPort::OneStop)
        || !FPort->setFlowControl(QSerialPort::NoFlowControl))
        throw Exception(PortError(*FPort));
    if (DeviceName.isEmpty() || !FPort->open(QIODevice::ReadWrite))
        throw Exception(PortError(*FPort));
    // DTR and RTS are not used for handshaking and stay off. Devices without
    // modem lines (pseudo-terminals) do not support this; that is no fault.
    FPort->setDataTerminalReady(false);
    FPort->setRequestToSend(false);
    FPort->clearError();
}

void TVaComm::Close()
{
    if (!FPort->isOpen())
        return;
    // Older errors are cleared so that only one raised by close itself is reported; nothing is
    // thrown after a failure or for an unsupported operation.
    FPort->clearError();
    FPort->close();
    if (!FFailed && FPort->error() != QSerialPort::NoError && FPort->error() != QSerialPort::UnsupportedOperationError) {
        const QString message = PortError(*FPort);
        FPort->clearError();
        throw Exception(message);
    }
    FPort->clearError();
}

bool TVaComm::Active() const
{
    return FPort->isOpen();
}

// Active only reports an open port; Usable also excludes a port marked failed whose queued close
// has not run yet.
bool TVaComm::Usable() const
{
    return FPort->isOpen() && !FFailed;
}

void TVaComm::PurgeReadWrite()
{
    if (!FPort->isOpen())
        return;
    FPort->clear(QSerialPort::AllDirections);
    FPort->clearError();
}

bool TVaComm::WriteText(const QString &text)
{
    if (!Usable())
        throw Exception(QStringLiteral("%1: %2").arg(DeviceName, QStringLiteral("Port is not open")));
    const QByteArray bytes = ToCp1251(text);
    // Any count other than the full byte count throws, so the method either returns true or
    // throws.
    const qint64 written = FPort->write(bytes);
    if (written != bytes.size())
        throw Exception(PortError(*FPort));
    return true;
}

QStringList TVaComm::GetComPortNames()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    return names;
}

void TVaComm::Attach(TVaCapture *capture)
{
    // A capture attached twice is kept once, so it receives each chunk only once.
    if (std::find(FCaptures.begin(), FCaptures.end(), capture) == FCaptures.end())
        FCaptures.push_back(capture);
}

void TVaComm::Detach(TVaCapture *capture)
{
    FCaptures.erase(std::remove(FCaptures.begin(), FCaptures.end(), capture), FCaptures.end());
}

void TVaComm::ReadAvailable()
{
    const QByteArray bytes = FPort->readAll();
    if (bytes.isEmpty())
        return;
    const QString chars = FromCp1251(bytes);
    // Frames are cut now and delivered from the event loop, outside this
    // notification (the port does not notify again while it runs).
    for (TVaCapture *capture : FCaptures) {
        capture->Cut(chars);
        capture->ScheduleDelivery();
    }
}

// TVaCapture --------------------------------------------------------------

TVaCapture::TVaCapture(TVaComm *comm, QObject *parent)
    : QObject(parent)
{
    SetComm(comm);
}

TVaCapture::~TVaCapture()
{
    SetComm(nullptr);
}

void TVaCapture::SetComm(TVaComm *comm)
{
    if (FComm == comm)
        return;
    if (FComm)
        FComm->Detach(this);
    FComm = comm;
    if (FComm)
        FComm->Attach(this);
}

void TVaCapture::SetActive(bool active)
{
    // Deactivating drops the frames not yet delivered, but a partly cut frame and FInFrame stay as
    // they are.
    FActive = active;
    if (!active)
        FPending.clear();
}

// Cuts and delivers at once, without going through the event loop.
void TVaCapture::Feed(const QString &chars)
{
    Cut(chars);
    Deliver();
}

void TVaCapture::ScheduleDelivery()
{
    // At most one delivery is queued at a time, and none when no frames are waiting.
    if (FDeliveryPosted || FPending.empty())
        return;
    FDeliveryPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FDeliveryPosted = false;
            Deliver();
        },
        Qt::QueuedConnection);
}

void TVaCapture::Cut(const QString &chars)
{
    if (!FActive)
        return;
    for (QChar c : chars) {
        if (c == QChar(0))
            c = QLatin1Char(' ');
        if (!FInFrame) {
            // Characters before DataStart are dropped. Inside a frame a second DataStart is kept
            // as ordinary text.
            if (c == DataStart) {
                FInFrame = true;
                FText.clear();
            }
            continue;
        }
        if (c == DataFinish) {
            FInFrame = false;
            FPending.push_back(FText);
            FText.clear();
            continue;
        }
        FText.append(c);
        // Only the last MaxMsgLen characters are kept: with 4 and a frame "ABCDEF", "ABCDE"
        // becomes "BCDE", then "CDEF". Zero or less means no limit.
        if (MaxMsgLen > 0 && FText.size() > MaxMsgLen)
            FText.remove(0, FText.size() - MaxMsgLen);
    }
}

void TVaCapture::Deliver()
{
    // One frame at a time: a handler that runs a nested event loop (a message
    // box) gets the frames cut meanwhile only after it has returned.
    if (FDelivering)
        return;
    FDelivering = true;
    // A handler that deactivates the capture stops the loop, and the frames still waiting are
    // cleared by SetActive.
    while (!FPending.empty() && FActive) {
        const QString data = FPending.front();
        FPending.pop_front();
        if (OnMessage)
            Guarded([&] { OnMessage(this, data); });
    }
    FDelivering = false;
}

} // namespace platform
