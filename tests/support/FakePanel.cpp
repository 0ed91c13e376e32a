/*
 * Emulates a panel on a pseudo-terminal: the code under test opens FSlavePath, and this object
 * reads ':'…';' frames from the master side. Each frame body is hex text whose last two digits are
 * a checksum. HandleFrame records the frame, takes the next TFault from Faults (or Default) and,
 * if it is to reply, gets the reply from Answer. Answer reads and writes records of in-memory
 * tables, and a write to record 1 of the command table switches key states. Output collects in
 * FOut and goes out non-blocking, with a write notifier for any remainder. WaitForFrames and Flush
 * spin the event loop until frames arrive or output drains.
 */
#include "support/FakePanel.h"

#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Formats only the low byte as two uppercase hex digits: 261 gives 0x05, which is "05", and -1
// gives 0xFF, which is "FF".
QString Hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// The command block and what its key commands act on.
constexpr int CommandTable = 0x06;
constexpr int KeyStateTable = 0x31;
constexpr int KeysOffCommand = 0x04;
constexpr int KeyOnCommand = 0x05;
// RunCommand sets this bit in the first byte of a key's state record for keys-off and clears it
// for key-on. OutputConnected reads it.
constexpr char KeyDisconnectedBit = 0x08;

// Fails on empty or non-hex text; `value` is overwritten even on failure.
bool ParseHex(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 16);
    return ok && !text.isEmpty();
}

} // namespace

// Each factory sets one kind of misbehaviour. HandleFrame takes one fault from the front of Faults
// for each frame it receives.
FakePanel::TFault FakePanel::TFault::Silent()
{
    TFault f;
    f.NoReply = true;
    return f;
}

FakePanel::TFault FakePanel::TFault::BadChecksum()
{
    TFault f;
    f.WrongChecksum = true;
    return f;
}

FakePanel::TFault FakePanel::TFault::Error(const QString &text)
{
    TFault f;
    f.ErrorReply = text;
    return f;
}

FakePanel::TFault FakePanel::TFault::Delayed(int ms)
{
    TFault f;
    f.DelayMs = ms;
    return f;
}

FakePanel::TFault FakePanel::TFault::WithGarbage(const QByteArray &bytes)
{
    TFault f;
    f.Garbage = bytes;
    return f;
}

// HandleFrame cuts the reply into at most `pieces` chunks and sends each gapMs after the one
// before, counting from DelayMs.
FakePanel::TFault FakePanel::TFault::Split(int pieces, int gapMs)
{
    TFault f;
    f.Pieces = pieces;
    f.SplitGapMs = gapMs;
    return f;
}

FakePanel::TFault FakePanel::TFault::Answer(const QByteArray &raw)
{
    TFault f;
    f.Raw = raw;
    return f;
}

// The frame is built with its checksum here, so HandleFrame sends it as it is and never calls
// Answer.
FakePanel::TFault FakePanel::TFault::Reply(const QString &text)
{
    return Answer(ReplyFrame(text));
}

// For example, "00E0" sums 0x00 + 0xE0, so the frame is ":00E0E0;".
QByteArray FakePanel::ReplyFrame(const QString &text)
{
    return Frame(text + Hex2(CheckSum(text))).toLatin1();
}

// Drops the two checksum digits, so the bodies can be compared with the text that was sent.
QStringList FakePanel::FrameBodies() const
{
    QStringList bodies;
    for (const QString &f : Frames)
        bodies << f.left(f.size() - 2);
    return bodies;
}

FakePanel::FakePanel()
{
    // openpty writes the slave's path into `name`. On failure both descriptors are -1, no
    // notifiers are made, and WritePending, Unplug and the destructor skip the descriptors.
    char name[256] = {};
    if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0) {
        FMaster = FSlave = -1;
        return;
    }
    FSlavePath = QString::fromLocal8Bit(name);
    // A raw line: no echo, no line editing, no character translation.
    termios tio {};
    if (::tcgetattr(FSlave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(FSlave, TCSANOW, &tio);
    }
    ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);

    // Reading is always driven by the notifier. Writing stays switched off until WritePending
    // leaves bytes the non-blocking master would not take.
    FReadNotifier = new QSocketNotifier(FMaster, QSocketNotifier::Read, this);
    connect(FReadNotifier, &QSocketNotifier::activated, this, [this] { ReadMaster(); });
    FWriteNotifier = new QSocketNotifier(FMaster, QSocketNotifier::Write, this);
    FWriteNotifier->setEnabled(false);
    connect(FWriteNotifier, &QSocketNotifier::activated, this, [this] { WritePending(); });
}

// The notifiers are deleted before their descriptor is closed.
FakePanel::~FakePanel()
{
    delete FReadNotifier;
    delete FWriteNotifier;
    if (FMaster >= 0)
        ::close(FMaster);
    if (FSlave >= 0)
        ::close(FSlave);
}

// Replies whose timers fire after this still land in Written and FOut, but nothing is written
// because FMaster is -1.
void FakePanel::Unplug()
{
    // The notifiers may be the ones running now: they are only switched off.
    for (QSocketNotifier *notifier : {FReadNotifier, FWriteNotifier})
        if (notifier)
            notifier->setEnabled(false);
    for (int *fd : {&FMaster, &FSlave})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    FOut.clear();
}

void FakePanel::SetRecordSize(int table, int size)
{
    FRecordSizes[table] = size;
    // Creates the table even when it is empty, so HasTable accepts it and reads of it succeed.
    FTables[table];
}

int FakePanel::RecordSize(int table) const
{
    const auto it = FRecordSizes.find(table);
    return it == FRecordSizes.end() ? 0 : it->second;
}

void FakePanel::SetRecord(int table, int record, const QByteArray &bytes)
{
    FTables[table][record] = bytes;
}

// Missing records read as empty. With a record size set, each record is cut or zero-padded to that
// size: with size 4, a stored "AB" reads as "AB\0\0".
QByteArray FakePanel::Record(int table, int record) const
{
    const auto t = FTables.find(table);
    QByteArray bytes;
    if (t != FTables.end()) {
        const auto r = t->second.find(record);
        if (r != t->second.end())
            bytes = r->second;
    }
    const int size = RecordSize(table);
    if (size > 0) {
        bytes = bytes.left(size);
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    }
    return bytes;
}

bool FakePanel::HasTable(int table) const
{
    return FTables.count(table) != 0;
}

void FakePanel::ClearTables()
{
    FTables.clear();
    FRecordSizes.clear();
}

bool FakePanel::OutputConnected(int key) const
{
    const QByteArray state = Record(KeyStateTable, key);
    // A key with no state record counts as connected.
    return state.isEmpty() || (state[0] & KeyDisconnectedBit) == 0;
}

// The command bytes are the code, the first key and a count. For example, 05 02 03 clears the bit
// on keys 2, 3 and 4. Nothing happens until the key-state table exists.
void FakePanel::RunCommand(const QByteArray &command)
{
    if (command.size() < 3 || !HasTable(KeyStateTable))
        return;
    const int code = static_cast<unsigned char>(command[0]);
    const int first = static_cast<unsigned char>(command[1]);
    const int count = static_cast<unsigned char>(command[2]);
    if (code != KeysOffCommand && code != KeyOnCommand)
        return;
    for (int key = first; key < first + count; ++key) {
        QByteArray state = Record(KeyStateTable, key);
        if (state.isEmpty())
            state = QByteArray(1, '\0');
        state[0] = static_cast<char>(code == KeysOffCommand ? state[0] | KeyDisconnectedBit
                                                            : state[0] & ~KeyDisconnectedBit);
        SetRecord(KeyStateTable, key, state);
    }
}

// Sums byte pairs modulo 256 and ignores an odd trailing digit; any non-hex pair gives -1.
// CheckSum of a two-digit string is that byte itself, which is how HandleFrame compares a body
// with its last two digits.
int FakePanel::CheckSum(const QString &body)
{
    int sum = 0;
    for (qsizetype p = 0; p + 1 < body.size(); p += 2) {
        int byte = 0;
        if (!ParseHex(body.mid(p, 2), byte))
            return -1;
        sum += byte;
    }
    return sum % 256;
}

QString FakePanel::Frame(const QString &text)
{
    return QLatin1Char(':') + text + QLatin1Char(';');
}

// The body must start "00", then a two-digit operation, then a payload starting with the table. An
// empty result means no answer. Read errors are "00E0", write errors "00E1", and a bad table or
// unknown operation "00E5".
QString FakePanel::Answer(const QString &body)
{
    if (body.size() < 4 || body.left(2) != QLatin1String("00"))
        return QString();
    const QString operation = body.mid(2, 2);
    const QString payload = body.mid(4);
    int table = 0;
    if (!ParseHex(payload.left(2), table))
        return QStringLiteral("00E5");

    if (operation == QLatin1String("00")) {
        int first = 0;
        int count = 0;
        if (table == 0x71 && payload.size() == 6) {
            // Event log: a four-digit record index and no count.
            if (!ParseHex(payload.mid(2, 4), first))
                return QStringLiteral("00E0");
            count = 1;
        } else if (payload.size() != 6 || !ParseHex(payload.mid(2, 2), first) || !ParseHex(payload.mid(4, 2), count)) {
            return QStringLiteral("00E0");
        }
        // A table counts only once SetRecordSize, SetRecord or an earlier write has created it.
        if (!HasTable(table))
            return QStringLiteral("00E0");
        QByteArray data;
        for (int i = 0; i < count; ++i)
            data.append(Record(table, first + i));
        // The reply repeats the request payload and then the records. For the payload "310203" it
        // carries records 2, 3 and 4 of table 0x31.
        const QString text = QStringLiteral("0000") + payload + QString::fromLatin1(data.toHex().toUpper());
        return text + Hex2(CheckSum(text));
    }
    if (operation == QLatin1String("01")) {
        int first = 0;
        int count = 0;
        if (payload.size() < 6 || !ParseHex(payload.mid(2, 2), first) || !ParseHex(payload.mid(4, 2), count)
            || count <= 0 || (payload.size() - 6) % 2 != 0)
            return QStringLiteral("00E1");
        // Without a record size the data is split evenly across the records. Six bytes for count 3
        // gives size 2. Five bytes for count 2 gives size 2, but 4 is not 5, so the answer is
        // "00E1".
        const QByteArray data = QByteArray::fromHex(payload.mid(6).toLatin1());
        int size = RecordSize(table);
        if (size <= 0)
            size = static_cast<int>(data.size()) / count;
        if (size <= 0 || data.size() != static_cast<qsizetype>(size) * count)
            return QStringLiteral("00E1");
        for (int i = 0; i < count; ++i)
            SetRecord(table, first + i, data.mid(i * size, size));
        // The command runs on everything written, so a count above 1 passes the later records'
        // bytes along too.
        if (table == CommandTable && first == 1)
            RunCommand(data);
        if (!AcknowledgeWrites)
            return QString(); // accepted: no answer
        const QString acknowledgement = QStringLiteral("0001") + payload.left(6);
        return acknowledgement + Hex2(CheckSum(acknowledgement));
    }
    return QStringLiteral("00E5");
}

// The frame and its time are recorded, and a fault consumed, before the checksum test, so damaged
// frames count as well. An echo leaves ahead of any reply.
void FakePanel::HandleFrame(const QString &text)
{
    Frames << text;
    FrameTimes.push_back(FClock.Elapsed());
    if (OnFrame)
        OnFrame(text);

    const TFault fault = Faults.empty() ? Default : Faults.front();
    if (!Faults.empty())
        Faults.pop_front();
    if (EchoBodies && text.size() >= 2)
        SendRaw(Frame(text.left(text.size() - 2)).toLatin1());

    if (text.size() < 4 || CheckSum(text.left(text.size() - 2)) != CheckSum(text.right(2)))
        return; // a damaged frame: the panel does not answer
    if (fault.NoReply)
        return;

    QByteArray bytes;
    if (!fault.Raw.isEmpty()) {
        bytes = fault.Raw;
    } else {
        // An ErrorReply or Raw fault replaces Answer entirely, so a write under such a fault is
        // never stored.
        QString reply = fault.ErrorReply.isEmpty() ? Answer(text.left(text.size() - 2)) : fault.ErrorReply;
        if (reply.isEmpty() && fault.Garbage.isEmpty())
            return;
        // An acknowledgement leaves as soon as the write is taken, ahead of
        // any answer the panel takes its time over.
        if (AcknowledgeWrites && reply.startsWith(QLatin1String("0001")) && fault.ErrorReply.isEmpty()) {
            SendRaw(Frame(reply).toLatin1());
            return;
        }
        // Adds one to the last byte: "…E0" becomes "…E1", and "FF" wraps to "00".
        if (!reply.isEmpty() && fault.WrongChecksum && fault.ErrorReply.isEmpty() && reply.size() >= 2) {
            int sum = 0;
            ParseHex(reply.right(2), sum);
            reply = reply.left(reply.size() - 2) + Hex2(sum + 1);
        }
        if (!reply.isEmpty())
            bytes = Frame(reply).toLatin1();
    }
    // When there is no reply, only the garbage is sent.
    bytes.prepend(fault.Garbage);

    // The piece size rounds up. For 10 bytes in 3 pieces the size is 4, giving chunks of 4, 4 and
    // 2. For 9 bytes in 4 pieces the size is 3 and the fourth chunk is empty, which Schedule
    // skips.
    const int pieces = std::max(1, std::min<int>(fault.Pieces, static_cast<int>(bytes.size())));
    const qsizetype size = (bytes.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i)
        Schedule(bytes.mid(i * size, size), fault.DelayMs + i * fault.SplitGapMs);
}

// FScheduled counts timers still pending, so Flush also waits for delayed replies.
void FakePanel::Schedule(const QByteArray &bytes, int delayMs)
{
    if (bytes.isEmpty())
        return;
    if (delayMs <= 0) {
        SendRaw(bytes);
        return;
    }
    ++FScheduled;
    // The timer is bound to this object, so it does not fire after the panel is destroyed.
    QTimer::singleShot(delayMs, this, [this, bytes] {
        --FScheduled;
        SendRaw(bytes);
    });
}

// Written keeps every byte ever sent, including bytes sent after Unplug.
void FakePanel::SendRaw(const QByteArray &bytes)
{
    Written.append(bytes);
    FOut.append(bytes);
    WritePending();
}

// Writes until FOut is empty, the pty takes no more, or an error occurs; EINTR is retried. The
// notifier is re-armed only while bytes remain.
void FakePanel::WritePending()
{
    while (!FOut.isEmpty() && FMaster >= 0) {
        const ssize_t n = ::write(FMaster, FOut.constData(), static_cast<size_t>(FOut.size()));
        if (n > 0) {
            FOut.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (FWriteNotifier)
        FWriteNotifier->setEnabled(!FOut.isEmpty());
}

// Reads until no data is left. FInFrame and FIncoming persist between calls, so a frame split
// across reads is joined. Bytes outside a frame are dropped, and a ':' inside a frame is kept as
// content.
void FakePanel::ReadMaster()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            const QChar c = QLatin1Char(buffer[i]);
            if (!FInFrame) {
                if (c == QLatin1Char(':')) {
                    FInFrame = true;
                    FIncoming.clear();
                }
            } else if (c == QLatin1Char(';')) {
                FInFrame = false;
                HandleFrame(FIncoming);
            } else {
                FIncoming.append(c);
            }
        }
    }
}

// Spins the event loop so the notifiers run, and returns false on timeout.
bool FakePanel::WaitForFrames(int count, int ms)
{
    return QTest::qWaitFor([&] { return Frames.size() >= count; }, ms);
}

// True once every queued byte has been written and no delayed piece is pending.
bool FakePanel::Flush(int ms)
{
    return QTest::qWaitFor([&] { return FOut.isEmpty() && FScheduled == 0; }, ms);
}
