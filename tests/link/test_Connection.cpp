// The link against the fake panel, through a real pseudo-terminal.
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Application.h"
#include "platform/LogMemo.h"
#include "support/LinkRig.h"
#include "support/PortWitness.h"
#include "support/TickWatch.h"
#include "support/UiRecorder.h"

using Fault = FakePanel::TFault;

namespace {

// One try's wait for its reply, on the program's tick.
constexpr qint64 Timeout = TConnection::ReplyTimeout;

QString Shown(const QString &message)
{
    return platform::DisplayText(message);
}

} // namespace

class Connection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        ASSERT_TRUE(Rig.Panel.IsValid());
        Rig.Panel.SetRecordSize(0x08, 5);
        Rig.Panel.SetRecord(0x08, 0, QByteArray::fromHex("0102030405"));
        ASSERT_TRUE(Rig.Start());
    }
    const QStringList &Messages() { return UiRecorder::Instance().Messages; }

    LinkRig Rig;
    TConnection &Link = Rig.Link;
    FakePanel &Panel = Rig.Panel;
};

TEST_F(Connection, GoodReplyOnTheFirstTry)
{
    TTickWatch watch;
    EXPECT_TRUE(Link.Request("080001", false));
    // Ended by the reply, not by a time-out: the rest is slack for a loaded
    // machine.
    EXPECT_LT(watch.Elapsed(), Timeout - 1000);
    EXPECT_EQ(Panel.Frames, QStringList({"000008000109"}));
    EXPECT_EQ(Link.LastRequest, "0000080001");
    EXPECT_EQ(Link.ReplyData, "0102030405");
    EXPECT_TRUE(Link.ReplyOk);
    EXPECT_FALSE(Link.Waiting);
    EXPECT_FALSE(Link.Aborted);
    EXPECT_FALSE(Link.LineFailed);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Connection, StrayInputDoesNotDisturbTheReply)
{
    const Fault faults[] = {
        Fault::WithGarbage(QByteArray("noise;") + QByteArray(1, '\0') + ":01000800010102030405F2;"),
        Fault::WithGarbage(":0000080001"),  // a frame left without its end
        Fault::Split(4),
        Fault::Delayed(300),
    };
    for (const Fault &fault : faults) {
        Panel.Faults = {fault};
        Panel.Frames.clear();
        EXPECT_TRUE(Link.Request("080001", false));
        EXPECT_EQ(Link.ReplyData, "0102030405");
        EXPECT_EQ(Panel.Frames.size(), 1);
    }
    EXPECT_TRUE(Messages().isEmpty());
}

// A reply answers only the request whose table, first record and count (the
// event log: its index) it repeats. Another request's reply, such as one
// that comes after its own request's time-out, is passed over and the wait
// goes on for the right one; an error reply, which repeats nothing, answers.
TEST_F(Connection, OnlyAReplyThatRepeatsTheRequestAnswersIt)
{
    Panel.SetRecordSize(0x24, 1);
    for (int r = 1; r <= 3; ++r)
        Panel.SetRecord(0x24, r, QByteArray(1, char(0x10 * r)));
    Panel.SetRecordSize(0x71, 8);
    Panel.SetRecord(0x71, 4, QByteArray::fromHex("0404040404040404"));
    Panel.SetRecord(0x71, 5, QByteArray::fromHex("0505050505050505"));
    const auto reply = &FakePanel::ReplyFrame;
    struct Case
    {
        const char *name;
        QString payload;
        QByteArray before;
        QString data;
    };
    const Case cases[] = {
        {"another table", "240201", reply("0000080001AABB"), "20"},
        {"another record", "240201", reply("000024010110"), "20"},
        {"another count", "240201", reply("00002402022030"), "20"},
        {"another event", "710005", reply("0000710004" "0404040404040404"), "0505050505050505"},
        {"another record without data", "240201", reply("0000240101"), "20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Panel.Frames.clear();
        // The other reply comes first; the right one follows a little later.
        Panel.Faults = {Fault::Answer(c.before)};
        const QByteArray right = FakePanel::Frame(Panel.Answer("0000" + c.payload)).toLatin1();
        Panel.OnFrame = [this, right](const QString &) {
            QTimer::singleShot(200, &Panel, [this, right] { Panel.SendRaw(right); });
        };
        EXPECT_TRUE(Link.Request(c.payload, false));
        Panel.OnFrame = nullptr;
        EXPECT_EQ(Link.ReplyData, c.data);
        EXPECT_EQ(Panel.Frames.size(), 1) << "one try: the right reply came within it";
    }
    // Lower-case hexadecimal digits repeat the request as well.
    Panel.Frames.clear();
    Panel.Faults = {Fault::Answer(reply("00002402014a"))};
    EXPECT_TRUE(Link.Request("240201", false));
    EXPECT_EQ(Link.ReplyData, "4a");
    EXPECT_EQ(Panel.Frames.size(), 1);

    Panel.Faults = {Fault::Error("00E0")};
    EXPECT_FALSE(Link.Request("240201", false));
    EXPECT_FALSE(Link.Waiting);
    EXPECT_EQ(Messages(), QStringList({Shown("Ошибка чтения")}));
}

TEST_F(Connection, WrongChecksumThenGoodReply)
{
    Panel.Faults = {Fault::BadChecksum()};
    EXPECT_TRUE(Link.Request("080001", false));
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_EQ(Link.ReplyData, "0102030405");
    EXPECT_FALSE(Link.ChecksumError);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Connection, WrongChecksumOnEveryTry)
{
    Panel.Default = Fault::BadChecksum();
    EXPECT_FALSE(Link.Request("080001", false));
    EXPECT_EQ(Panel.Frames.size(), 3);
    EXPECT_TRUE(Link.Aborted);
    EXPECT_EQ(Link.ReplyData, "0102030405"); // kept, but not to be used
    EXPECT_EQ(Messages(), QStringList({Shown("Регулярные ошибки связи")}));

    UiRecorder::Instance().Reset();
    Panel.Frames.clear();
    EXPECT_FALSE(Link.Request("080001", true));
    EXPECT_EQ(Panel.Frames.size(), 3);
    EXPECT_FALSE(Link.Aborted);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Connection, ErrorReply)
{
    for (const QString &error : {QString("00E0"), QString("00E1")}) {
        UiRecorder::Instance().Reset();
        Panel.Frames.clear();
        Panel.Faults = {Fault::Error(error)};
        EXPECT_FALSE(Link.Request("080001", false));
        EXPECT_EQ(Panel.Frames.size(), 1);
        EXPECT_FALSE(Link.Aborted);
        EXPECT_FALSE(Link.ChecksumError);
        EXPECT_FALSE(Link.LineFailed) << "the panel has answered";
        EXPECT_EQ(Messages(), QStringList({Shown(error == "00E0" ? "Ошибка чтения" : "Ошибка записи")}));
    }
}

TEST_F(Connection, ErrorReplyAfterAWrongChecksumEndsTheRequest)
{
    Panel.Faults = {Fault::BadChecksum(), Fault::Error("00E0")};
    EXPECT_FALSE(Link.Request("080001", false));
    Panel.Flush(200);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_FALSE(Link.Aborted);
    EXPECT_EQ(Messages(), QStringList({Shown("Ошибка чтения")}));
}

TEST_F(Connection, UnknownTableIsAReadError)
{
    EXPECT_FALSE(Link.Request("550101", false));
    EXPECT_EQ(Messages(), QStringList({Shown("Ошибка чтения")}));
}

TEST_F(Connection, NoReply)
{
    Panel.Default = Fault::Silent();
    // Each try's frame, stamped on the program's tick as the link writes it.
    platform::TLogMemo memo;
    std::vector<std::uint32_t> written;
    QObject::connect(&memo, &QPlainTextEdit::textChanged, [&] { written.push_back(TTickWatch::Now()); });
    Link.OutMemo = &memo;
    TTickWatch watch;
    EXPECT_FALSE(Link.Request("080001", false));
    const qint64 took = watch.Elapsed();
    Link.OutMemo = nullptr;
    // Three full waits on the clock the link waits with, each to its end;
    // a wait a whole time-out too long fails, the rest is slack for a loaded
    // machine.
    EXPECT_GE(took, 3 * Timeout);
    EXPECT_LT(took, 4 * Timeout);
    ASSERT_EQ(written.size(), 3u);
    for (std::size_t i = 1; i < written.size(); ++i) {
        const qint64 gap = static_cast<std::uint32_t>(written[i] - written[i - 1]);
        EXPECT_GE(gap, Timeout) << i;
        EXPECT_LT(gap, 2 * Timeout) << i;
    }
    EXPECT_EQ(Panel.Frames.size(), 3);
    EXPECT_FALSE(Link.Waiting);
    EXPECT_TRUE(Link.Aborted);
    EXPECT_TRUE(Link.LineFailed);
    EXPECT_EQ(Messages(), QStringList({Shown("Превышен интервал ожидания ответа")}));
}

TEST_F(Connection, NoReplySilent)
{
    Panel.Default = Fault::Silent();
    EXPECT_FALSE(Link.Request("080001", true));
    EXPECT_EQ(Panel.Frames.size(), 3);
    EXPECT_FALSE(Link.Waiting);
    EXPECT_FALSE(Link.Aborted);
    EXPECT_TRUE(Link.LineFailed);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Connection, ProbeReadsTheEquipmentCheck)
{
    Panel.SetRecordSize(0x07, 1);
    for (const auto &[record, expected] : {std::pair{"00", true}, std::pair{"01", false}}) {
        Panel.SetRecord(0x07, 1, QByteArray::fromHex(record));
        Panel.Frames.clear();
        bool installed = !expected;
        EXPECT_TRUE(Link.Probe(installed));
        EXPECT_EQ(installed, expected);
        EXPECT_EQ(Panel.Frames, QStringList({"000007010109"}));
    }
    EXPECT_EQ(Link.LastTable, 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Connection, ProbeWithoutReply)
{
    Panel.Default = Fault::Silent();
    bool installed = false;
    EXPECT_FALSE(Link.Probe(installed));
    EXPECT_EQ(Link.LastTable, 7);
    EXPECT_EQ(Messages(), QStringList({Shown("Превышен интервал ожидания ответа")}));
}

TEST_F(Connection, SendThenReadBack)
{
    platform::TLogMemo memo;
    Link.OutMemo = &memo;
    Link.ReplyOk = true;
    TTickWatch watch;
    Link.Send("060101090000");
    EXPECT_LT(watch.Elapsed(), Timeout - 1000); // no wait for a reply
    EXPECT_FALSE(Link.ReplyOk);
    EXPECT_EQ(Link.LastRequest, "0001060101090000");
    EXPECT_TRUE(Panel.WaitForFrames(1, 2000));
    EXPECT_TRUE(Link.Request("060101", false));
    EXPECT_EQ(Link.ReplyData, "090000");
    EXPECT_EQ(Panel.Frames.size(), 2); // the panel does not answer the write
    EXPECT_EQ(memo.toPlainText(), ":000106010109000012;\n:000006010108;");
    EXPECT_EQ(Panel.Record(0x06, 1), QByteArray::fromHex("090000"));
    Link.OutMemo = nullptr;
}

TEST_F(Connection, OpenAndCloseTwiceChangeNothing)
{
    Link.Open("/dev/none", 9600); // already open: nothing happens
    EXPECT_TRUE(Link.IsOpen);
    EXPECT_EQ(Link.Port->DeviceName, Panel.PortName());
    Link.Close();
    EXPECT_FALSE(Link.IsOpen);
    EXPECT_FALSE(Link.Port->Active());
    Link.Close();
    EXPECT_FALSE(Link.IsOpen);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Connection, OpenOfAMissingPort)
{
    TConnection link(Link.Port, nullptr, 7);
    link.Open("/dev/ttyZULEN9", 38400);
    EXPECT_FALSE(link.IsOpen);
    EXPECT_EQ(Messages(), QStringList({"Порт /dev/ttyZULEN9 недоступен."}));
    EXPECT_EQ(UiRecorder::Instance().Flashes, 1);
}

TEST_F(Connection, WriteFailures)
{
    Link.Port->Close(); // the port is gone under the open link
    EXPECT_FALSE(Link.Request("080001", false));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_TRUE(Link.LineFailed);
    Link.Send("060101090000");
    EXPECT_TRUE(Link.Aborted);
    EXPECT_TRUE(Link.LineFailed);
    const QString name = Panel.PortName();
    EXPECT_EQ(Messages(), QStringList({"Порт " + name + " недоступен!", "Порт " + name + " недоступен."}));
    EXPECT_TRUE(Panel.Frames.isEmpty());
}

// A device that goes away while a reply is awaited ends the request at once
// with the port's message, silent or not: no further try, no time-out.
TEST_F(Connection, PortGoneDuringTheWait)
{
    Panel.Default = Fault::Silent();
    Panel.OnFrame = [this](const QString &) { QTimer::singleShot(50, &Panel, [this] { Panel.Unplug(); }); };
    const QString name = Panel.PortName();
    TTickWatch watch;
    EXPECT_FALSE(Link.Request("080001", true));
    // Ended by the port, not by a time-out: the rest is slack for a loaded
    // machine.
    EXPECT_LT(watch.Elapsed(), Timeout - 1000);
    EXPECT_EQ(Panel.Frames.size(), 1);
    EXPECT_FALSE(Link.Waiting);
    EXPECT_TRUE(Link.Aborted);
    EXPECT_TRUE(Link.LineFailed);
    EXPECT_EQ(Messages(), QStringList({"Порт " + name + " недоступен!"}));
}

TEST_F(Connection, ExchangeCaptureSwitchesCaptureForOneExchange)
{
    Rig.Capture.SetActive(false);
    // Left on the line from before: discarded, capture being off.
    TPortWitness witness(Link.Port);
    Panel.SendRaw(":000008000101A5AF;:0000080001");
    ASSERT_TRUE(witness.WaitFor("000008000101A5AF"));
    try {
        TExchangeCapture capture(Link.Port, &Rig.Capture);
        EXPECT_TRUE(Rig.Capture.Active());
        EXPECT_TRUE(Link.Request("080001", false));
        EXPECT_EQ(Link.ReplyData, "0102030405");
        throw std::runtime_error("exchange fails");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(Rig.Capture.Active());
}
