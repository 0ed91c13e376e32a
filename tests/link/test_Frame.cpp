// Frames, checksums, the capture's cutting rules and the judging of reply
// frame texts; no port involved.
#include <gtest/gtest.h>

#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Application.h"
#include "platform/LogMemo.h"
#include "platform/VaComm.h"
#include "support/UiRecorder.h"

TEST(Frame, WorkedRequestFrames)
{
    EXPECT_EQ(TConnection::Frame("0000080001"), ":000008000109;");
    EXPECT_EQ(TConnection::Frame("0000010101"), ":000001010103;");
    EXPECT_EQ(TConnection::Frame("0000020101"), ":000002010104;");
    EXPECT_EQ(TConnection::Frame("0000070101"), ":000007010109;");
}

TEST(Frame, CheckSum)
{
    EXPECT_EQ(TConnection::CheckSum("FF3B"), 0x3A);            // 0x13A keeps its low byte
    EXPECT_EQ(TConnection::CheckSum("0000080001F"), 0x09);     // unpaired last character
    EXPECT_EQ(TConnection::CheckSum("ABC"), 171);
    EXPECT_EQ(TConnection::CheckSum(""), 0);
    EXPECT_EQ(TConnection::CheckSum("0x"), -1);
    EXPECT_EQ(TConnection::CheckSum("00+1"), -1);
    EXPECT_EQ(TConnection::CheckSum("ab"), 0xAB);
    // A body with a bad pair is sent with the eight digits of -1.
    EXPECT_EQ(TConnection::Frame("00zz"), ":00zzFFFFFFFF;");
}

TEST(Frame, WriteFrames)
{
    // A body, with or without its checksum, and the whole frame.
    for (const QString write : {"000106010104011A", "000106010104011A28", ":000106010104011A28;"})
        EXPECT_TRUE(TConnection::IsWriteFrame(write)) << write.toStdString();
    for (const QString other : {"0000080001", ":000008000109;", "0000", ":00", ""})
        EXPECT_FALSE(TConnection::IsWriteFrame(other)) << other.toStdString();
}

// ---- The capture's cutting rules -------------------------------------------

class CaptureRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Capture.OnMessage = [this](QObject *, const QString &data) { Frames << data; };
        Capture.SetActive(true);
    }
    platform::TVaCapture Capture;
    QStringList Frames;
};

TEST_F(CaptureRules, CutsFramesBetweenStartAndFinish)
{
    Capture.Feed("junk:abc;more:12:000008000109;x");
    Capture.Feed(QStringLiteral("y:a") + QChar(0) + "b;");
    EXPECT_EQ(Frames, QStringList({"abc", "12:000008000109", "a b"}));
}

TEST_F(CaptureRules, KeepsTheLast999Characters)
{
    QString body;
    for (int i = 0; i < 1200; ++i)
        body += QChar('A' + i % 26);
    Capture.Feed(":" + body + ";");
    ASSERT_EQ(Frames.size(), 1);
    EXPECT_EQ(Frames[0], body.right(999));
}

TEST_F(CaptureRules, DiscardsWhileOffAndKeepsTheFramingState)
{
    Capture.Feed(":ab");
    Capture.SetActive(false);
    Capture.Feed("cd;:zz;");
    EXPECT_TRUE(Frames.isEmpty());
    Capture.SetActive(true);
    Capture.Feed("ef;");
    EXPECT_EQ(Frames, QStringList({"abef"}));
}

TEST_F(CaptureRules, DeliversOneFrameAtATime)
{
    // A handler that runs a nested event loop (a message box) may meet more
    // input: the frames cut meanwhile wait until it has returned.
    int depth = 0;
    int deepest = 0;
    Capture.OnMessage = [&](QObject *, const QString &data) {
        ++depth;
        deepest = std::max(deepest, depth);
        Frames << data;
        if (data == "first")
            Capture.Feed(":second;");
        EXPECT_EQ(Frames.size(), data == "first" ? 1 : 2);
        --depth;
    };
    Capture.Feed(":first;");
    EXPECT_EQ(Frames, QStringList({"first", "second"}));
    EXPECT_EQ(deepest, 1);
}

TEST_F(CaptureRules, SwitchingOffDropsFramesNotYetDelivered)
{
    Capture.OnMessage = [&](QObject *, const QString &data) {
        Frames << data;
        Capture.SetActive(false);
    };
    Capture.Feed(":one;:two;");
    EXPECT_EQ(Frames, QStringList({"one"}));
}

// ---- Judging reply frame texts ---------------------------------------------

class ReplyJudging : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Link.LastRequest = "0000080001";
        Link.Waiting = true;
        Link.ReplyOk = false;
        Link.ChecksumError = false;
        Link.ReplyData = "old";
    }
    TConnection Link{nullptr, nullptr, 7};
};

TEST_F(ReplyJudging, IgnoredFramesChangeNothing)
{
    const QString ignored[] = {
        "", "0", "00", "00E",       // too short to judge
        "0000080001",               // the request itself
        "0100080001AB0A",           // another address
        "1000080001",
    };
    for (const QString &text : ignored) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TakeCapturedFrame(Link, text).Kind, TReplyKind::Ignored);
        EXPECT_TRUE(Link.Waiting);
        EXPECT_FALSE(Link.ReplyOk);
        EXPECT_FALSE(Link.ChecksumError);
        EXPECT_EQ(Link.ReplyData, "old");
    }
    CaptureReply(Link, "00E", nullptr, {});
    EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
}

TEST_F(ReplyJudging, IgnoredWhileAborted)
{
    Link.Aborted = true;
    EXPECT_EQ(TakeCapturedFrame(Link, "000008000109").Kind, TReplyKind::Ignored);
    EXPECT_TRUE(Link.Waiting);
}

TEST_F(ReplyJudging, Replies)
{
    struct Case
    {
        QString Text;
        bool Good;
        QString Data;
    };
    const Case cases[] = {
        {"000008000109", true, ""},                  // header and checksum only
        {"12:000008000109", true, ""},               // judged after the last ':'
        {"000008000101A5AF", true, "01A5"},
        {"000008000101A5AE", false, "01A5"},         // wrong checksum, data kept
        {"00000800010G", false, ""},                 // checksum field not hexadecimal
        {"0000080001ZZ09", false, "ZZ"},             // a pair before it not hexadecimal
        {"000", true, ""},                           // "0" sums to 0, field "00"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        SetUp();
        Link.ChecksumError = !c.Good;
        EXPECT_EQ(TakeCapturedFrame(Link, c.Text).Kind, TReplyKind::Reply);
        EXPECT_FALSE(Link.Waiting);
        EXPECT_EQ(Link.ReplyOk, c.Good);
        EXPECT_EQ(Link.ChecksumError, !c.Good);
        EXPECT_EQ(Link.ReplyData, c.Data);
    }
}

// While a request waits, a frame's checksum is judged before whether it
// repeats the request: a reply damaged in its table, record or count is a
// checksum error (tried again at once), a sound reply to another request is
// passed over, and no frame of a write (an echoed write, an
// acknowledgement) is taken for a reply, whatever its checksum.
TEST_F(ReplyJudging, WhatAnswersTheRequestInFlight)
{
    auto sound = [](const QString &text) { return text + TConnection::CheckSumText(TConnection::CheckSum(text)); };
    enum Outcome { Ignored, ChecksumError, Good };
    const std::pair<QString, Outcome> cases[] = {
        {sound("000024010110"), Good},
        {sound("000024010110").replace(4, 2, "25"), ChecksumError},   // damaged table code
        {sound("000024010110").replace(6, 2, "03"), ChecksumError},   // damaged record
        {sound("000025010110"), Ignored},                             // another table's reply
        {sound("000024020120"), Ignored},                             // another record's
        {"0001240101" "10", Ignored},                                 // the write's echoed body
        {sound("0001240101"), Ignored},                               // its acknowledgement
        {sound("000124010110"), Ignored},                             // the whole write echoed
    };
    for (const auto &[text, outcome] : cases) {
        SCOPED_TRACE(text.toStdString());
        SetUp();
        Link.LastRequest = "0000240101";
        Link.ReplyHeader = "240101";
        const TReplyKind kind = TakeCapturedFrame(Link, text).Kind;
        EXPECT_EQ(kind, outcome == Ignored ? TReplyKind::Ignored : TReplyKind::Reply);
        EXPECT_EQ(Link.Waiting, outcome == Ignored);
        EXPECT_EQ(Link.ChecksumError, outcome == ChecksumError);
        EXPECT_EQ(Link.ReplyOk, outcome == Good);
    }
}

TEST_F(ReplyJudging, ErrorReplies)
{
    const std::pair<QString, QString> cases[] = {
        {"00E0", "Ошибка чтения"},
        {"00E1", "Ошибка записи"},
        {"00E5", "Ошибка"},
        {"00E0whatever", "Ошибка чтения"},
    };
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text.toStdString());
        SetUp();
        Link.ChecksumError = true; // an earlier try met a bad checksum
        bool closedFirst = false;
        CaptureReply(Link, text, nullptr, [&] {
            closedFirst = UiRecorder::Instance().Messages.isEmpty();
            // The link's state is settled before anything else runs.
            EXPECT_FALSE(Link.Waiting);
        });
        EXPECT_TRUE(closedFirst);
        EXPECT_EQ(UiRecorder::Instance().Messages, QStringList({platform::DisplayText(message)}));
        EXPECT_FALSE(Link.Waiting);
        EXPECT_FALSE(Link.ReplyOk);
        EXPECT_FALSE(Link.ChecksumError);
        EXPECT_FALSE(Link.Aborted);
        EXPECT_EQ(Link.ReplyData, "old");
    }
}

TEST_F(ReplyJudging, AcceptedRepliesGoToTheIncomingMemo)
{
    platform::TLogMemo memo;
    CaptureReply(Link, "xx:000008000101A5AF", &memo, {});
    CaptureReply(Link, "0000080001", &memo, {}); // an echo is not logged
    EXPECT_EQ(memo.toPlainText(), ":000008000101A5AF;");
}
