/*
 * Drives the request side of the serial link. Open and Close manage the port. Frame wraps a body
 * in ':', a checksum and ';', and Request and Send write frames made of the fixed address, an
 * operation and a payload. Request then waits in the event loop while TakeCapturedFrame clears
 * Waiting or sets ChecksumError, ReplyOk and ReplyData on this object. Request reads these flags
 * after each wait to try again, fail or succeed, and Aborted stops every loop.
 */
#include "link/untConnection.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/LogMemo.h"
#include "platform/SysUtils.h"
#include "platform/VaComm.h"

namespace {

// The panel's address, and the operation that follows it in every frame.
const QString Address = QStringLiteral("00");
const QString ReadOperation = QStringLiteral("00");
const QString WriteOperation = QStringLiteral("01");

} // namespace

TConnection::TConnection(platform::TVaComm *port, platform::TLogMemo *outMemo, int probeTable)
    : Port(port)
    , OutMemo(outMemo)
    , ProbeTable(probeTable)
{
}

TConnection::~TConnection()
{
    Close();
}

QString TConnection::PortUnavailable() const
{
    return QStringLiteral("Порт ") + Port->DeviceName + QStringLiteral(" недоступен");
}

QString TConnection::PortUnavailableInRead() const
{
    return PortUnavailable() + QLatin1Char('!');
}

// IsOpen turns true only after both the open and the purge succeed, so a failed Open leaves the
// object closed and a later Close does nothing.
void TConnection::Open(const QString &deviceName, int baudRate)
{
    if (IsOpen)
        return;
    try {
        Port->UserBaudrate = baudRate;
        Port->DeviceName = deviceName;
        Port->Open();
        Port->PurgeReadWrite();
        IsOpen = true;
    } catch (...) {
        platform::ShowError(PortUnavailable());
    }
}

void TConnection::Close()
{
    if (!IsOpen)
        return;
    try {
        Port->PurgeReadWrite();
        Port->Close();
        IsOpen = false;
    } catch (...) {
        platform::ShowError(PortUnavailable());
    }
}

int TConnection::CheckSum(const QString &text)
{
    int sum = 0;
    // Pairs are read from the start: '00FF02' gives 0 + 255 + 2 = 257, so the checksum is 1,
    // written '01'.
    for (qsizetype p = 0; p + 1 < text.size(); p += 2) {
        // Only the sixteen digits count: no signs or blanks inside a pair.
        const int byte = platform::HexByteAt(text, p);
        if (byte < 0)
            return -1;
        sum += byte;
    }
    return sum % 256;
}

QString TConnection::CheckSumText(int sum)
{
    return platform::IntToHex(static_cast<std::uint32_t>(sum), 2);
}

QString TConnection::Frame(const QString &body)
{
    return QLatin1Char(':') + body + CheckSumText(CheckSum(body)) + QLatin1Char(';');
}

bool TConnection::IsWriteFrame(const QString &text)
{
    // A whole frame begins with its start character.
    const qsizetype address = text.startsWith(QLatin1Char(':')) ? 1 : 0;
    // Skips the ':' when present, then the two-character address: for ':0001…' the compared slice
    // is '01'.
    return QStringView(text).mid(address + Address.size(), WriteOperation.size()) == WriteOperation;
}

void TConnection::Wait(unsigned ms)
{
    // Sleep in the event loop between events; wake up now and then so the
    // time-out is kept even when nothing happens.
    constexpr unsigned WakeUp = 100;
    const std::uint32_t t0 = platform::GetTickCount();
    for (;;) {
        const std::uint32_t elapsed = platform::GetTickCount() - t0;
        if (elapsed >= ms || !Waiting || Aborted || !PortUsable())
            break;
        // Each sleep lasts at most 100 ms or the time left: 4950 ms into a 5000 ms wait, it sleeps
        // 50 ms.
        platform::TApplication::Instance().WaitForEvents(static_cast<int>(std::min(ms - elapsed, WakeUp)));
    }
}

bool TConnection::PortUsable() const
{
    return Port && Port->Usable();
}

void TConnection::PortFailed(const QString &failure)
{
    Aborted = true;
    LineFailed = true;
    platform::ShowError(failure);
}

bool TConnection::WriteFrame(const QString &frame, const QString &failure)
{
    try {
        Port->WriteText(frame);
    } catch (...) {
        PortFailed(failure);
        return false;
    }
    if (OutMemo)
        OutMemo->AppendLine(frame);
    return true;
}

bool TConnection::Request(const QString &payload, bool silent)
{
    Aborted = false;
    LastRequest = Address + ReadOperation + payload;
    ReplyHeader = payload.left(ReplyHeaderLength);
    ReplyOk = false;
    Waiting = true;
    ChecksumError = false;
    LineFailed = false;
    const QString frame = Frame(LastRequest);
    const QString lost = PortUnavailableInRead();

    const int tries = SingleTry ? 1 : Tries;
    for (int i = 0; i < tries; ++i) {
        // The loop ends early once the reply handler has cleared Waiting without a checksum error,
        // or on Aborted; after a checksum error the same frame is sent again.
        if ((!Waiting && !ChecksumError) || Aborted)
            break;
        // Waiting is set again on each try because a checksum-error reply has cleared it.
        Waiting = true;
        if (!WriteFrame(frame, lost))
            return false;
        Wait(ReplyTimeout);
        // A port gone during the wait answers no further try.
        if (Waiting && !Aborted && !PortUsable()) {
            Waiting = false;
            PortFailed(lost);
            return false;
        }
    }

    // Still waiting after the last try means no reply arrived, which is a time-out. A silent
    // request records LineFailed but leaves Aborted clear so the caller can go on.
    if (Waiting && !Aborted) {
        Waiting = false;
        LineFailed = true;
        if (!silent) {
            Aborted = true;
            platform::ShowError(QStringLiteral("Превышен интервал ожидания ответа"));
        }
        return false;
    }
    if (ChecksumError && !Aborted) {
        LineFailed = true;
        if (!silent) {
            Aborted = true;
            platform::ShowError(QStringLiteral("Регулярные ошибки связи"));
        }
        return false;
    }
    // ReplyOk, reset at the start, is set only by an accepted reply; an error reply leaves it
    // false.
    return ReplyOk;
}

void TConnection::Send(const QString &payload)
{
    Aborted = false;
    // Send waits for nothing and leaves Waiting and ChecksumError as they are; it only records
    // what was written and writes the frame.
    LastRequest = Address + WriteOperation + payload;
    ReplyHeader = payload.left(ReplyHeaderLength);
    ReplyOk = false;
    LineFailed = false;
    WriteFrame(Frame(LastRequest), PortUnavailable());
}

bool TConnection::WriteVerified(const QString &address, const QString &data, bool silent,
                                Qt::CaseSensitivity compare)
{
    for (int i = 0; i < Tries; ++i) {
        Send(address + data);
        // A write that could not leave the port has been reported.
        if (Aborted)
            return false;
        // The read-back asks for the same address, so its ReplyHeader matches the write's; a
        // failed read ends the loop even when silent.
        if (!Request(address, silent) || !ReplyOk || Aborted)
            return false;
        // The panel keeps what was written at the start of its record.
        if (ReplyData.startsWith(data, compare))
            return true;
    }
    return false;
}

bool TConnection::Probe(bool &installed)
{
    // The payload asks for record 01 with a count of 01. Only ReplyOk decides the outcome, and on
    // failure installed is left unchanged.
    Request(platform::IntToHex(ProbeTable, 2) + QStringLiteral("0101"), false);
    if (!ReplyOk) {
        LastTable = ProbeTable;
        return false;
    }
    installed = ReplyData == QStringLiteral("00");
    return true;
}
