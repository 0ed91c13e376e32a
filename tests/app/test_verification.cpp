// The pass that ends a write: the queue of logged writes read back from the
// fake panel and compared, the loop types and the keys' output connections.
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/CGauge.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

namespace {

// Fixture for the write-verification pass. SetUp opens the real connection to the fake panel,
// seeds tables 0x25 and 0x15, and mirrors the window's loop types and key states onto the panel,
// so a check fails only where a test changes one side. Verify runs the pass and samples the
// progress window before closing it.
class Verification : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        ASSERT_TRUE(Panel.IsValid());
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
        Panel.SetRecordSize(0x25, 0);   // records as long as written
        Panel.SetRecord(0x25, 1, QByteArray::fromHex("414243"));
        // Record 2 holds four bytes, one more than the three logged for it, so its reply only
        // begins with the logged data.
        Panel.SetRecord(0x25, 2, QByteArray::fromHex("44454600"));
        Panel.SetRecordSize(0x15, 1);
        Panel.SetRecord(0x15, 3, QByteArray::fromHex("07"));
        Panel.SetRecord(0x15, 4, QByteArray::fromHex("09"));
        MatchPanelToWindow();
    }

    // Loop types and key states on the panel as the window holds them.
    void MatchPanelToWindow()
    {
        Panel.SetRecordSize(tcBusType, 1);
        // Panel records are numbered from 1 and grid rows from 0, so loop i is record i + 1.
        for (int i = 0; i < 12; ++i)
            Panel.SetRecord(tcBusType, i + 1, QByteArray(1, char(W().mgdBusesSettings->Cells(4, i)->Tag() | 0x81)));
        Panel.SetRecordSize(tcKeyState, 1);
        // Connected keys read back as 0x01 and the rest as 0x09.
        // KeyConnectionDifferingFromTheModelFails breaks this match for a single key.
        for (int i = 0; i < 26; ++i)
            Panel.SetRecord(tcKeyState, i + 1, QByteArray(1, char(W().Zulen->GetKey(i)->Connected ? 0x01 : 0x09)));
    }

    // Each call adds one header and data pair to VerifyRequests and VerifyData, the queue that
    // VerifyWrittenData reads back.
    void Queue(const QString &header, const QString &data) { W().LogVerifiedWrite(header, data); }

    bool Verify(bool keys, bool types)
    {
        bool result = false;
        {
            // The inner block confines the capture to the verification call, so the capture is
            // over before the progress state is sampled.
            TExchangeCapture capture(W().VaComPort, W().VaCapture);
            result = W().VerifyWrittenData(keys, types);
        }
        // Sampled before Close, which hides the window and would leave Shown false.
        Shown = frmProgress->isVisible();
        Maximum = frmProgress->cggProgress->MaxValue();
        Steps = frmProgress->cggProgress->Progress();
        frmProgress->Close();
        return result;
    }

    FakePanel Panel;
    bool Shown = false;
    // -1 stays only if Verify was never called.
    int Maximum = -1;
    int Steps = -1;
};

TEST_F(Verification, EmptyQueueWithoutChecksPassesAtOnce)
{
    EXPECT_TRUE(Verify(false, false));
    EXPECT_TRUE(Shown);
    EXPECT_EQ(frmProgress->Mode, pmVerify);
    EXPECT_EQ(Maximum, 0);
    EXPECT_TRUE(W().Connection->Done);
    EXPECT_TRUE(Panel.Frames.isEmpty());
}

TEST_F(Verification, EqualEntriesPassAndEmptyTheQueue)
{
    Queue(QStringLiteral("250101"), QStringLiteral("414243"));
    Queue(QStringLiteral("150302"), QStringLiteral("0709"));
    Queue(QStringLiteral("250201"), QStringLiteral("444546"));   // a longer reply begins with it
    EXPECT_TRUE(Verify(false, false));
    // Each frame body is "0000" followed by the logged header, sent in queue order.
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0000250101", "0000150302", "0000250201"}));
    // With no loop or key checks, the gauge has one step per queued entry: 3 here.
    EXPECT_EQ(Maximum, 3);
    EXPECT_EQ(Steps, 3);
    EXPECT_TRUE(W().VerifyRequests->isEmpty());
    EXPECT_TRUE(W().VerifyData->isEmpty());
    EXPECT_TRUE(W().Connection->Done);
    EXPECT_FALSE(W().VaCapture->Active());
    EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
}

// A failing entry stops the pass, names its own table and keeps the queue.
TEST_F(Verification, FailingEntryStopsThePass)
{
    struct Case
    {
        const char *name;
        std::function<void(FakePanel &)> arrange;
    };
    const std::vector<Case> cases = {
        {"differing data", [](FakePanel &p) { p.SetRecord(0x25, 1, QByteArray::fromHex("414244")); }},
        {"short reply", [](FakePanel &p) { p.SetRecord(0x25, 1, QByteArray::fromHex("41")); }},
        {"reply without data", [](FakePanel &p) {
             // The first frame gets the normal answer; the second gets a bare header with no data
             // after it.
             p.Faults = {FakePanel::TFault{}, FakePanel::TFault::Reply(QStringLiteral("0000250101"))};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        W().VerifyRequests->clear();
        W().VerifyData->clear();
        Panel.Frames.clear();
        Panel.Faults.clear();
        // Restores record 1, which the previous case's arrange may have changed.
        Panel.SetRecord(0x25, 1, QByteArray::fromHex("414243"));
        c.arrange(Panel);
        // The failing 0x25 entry is second of three, so two frames go out and LastTable names
        // 0x25, not the 0x15 read before it.
        Queue(QStringLiteral("150302"), QStringLiteral("0709"));
        Queue(QStringLiteral("250101"), QStringLiteral("414243"));
        Queue(QStringLiteral("150302"), QStringLiteral("0709"));
        EXPECT_FALSE(Verify(true, true));
        EXPECT_EQ(W().Connection->LastTable, 0x25);
        EXPECT_EQ(TableNames[W().Connection->LastTable], TableNames[0x25]);
        EXPECT_FALSE(W().Connection->Done);
        EXPECT_EQ(Panel.Frames.size(), 2) << "the entries after the failing one are not read";
        EXPECT_EQ(W().VerifyRequests->size(), 3);
        EXPECT_EQ(W().VerifyData->size(), 3);
        EXPECT_FALSE(W().VaCapture->Active());
    }
}

TEST_F(Verification, CancelFailsWithTheEntrysTable)
{
    Queue(QStringLiteral("250101"), QStringLiteral("414243"));
    Queue(QStringLiteral("150302"), QStringLiteral("0709"));
    Panel.OnFrame = [this](const QString &) {
        // Cancels during the second read, whose table is 0x15, so the failure names that table
        // rather than the first entry's.
        if (Panel.Frames.size() == 2)
            frmProgress->btnCancelClick();
    };
    EXPECT_FALSE(Verify(false, false));
    EXPECT_TRUE(W().Connection->Aborted);
    EXPECT_EQ(W().Connection->LastTable, 0x15);
    EXPECT_EQ(W().VerifyRequests->size(), 2);
    EXPECT_FALSE(W().VaCapture->Active());
    EXPECT_FALSE(frmProgress->isVisible());
    EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
}

TEST_F(Verification, LoopTypesAndKeyConnectionsMatching)
{
    Queue(QStringLiteral("250101"), QStringLiteral("414243"));
    EXPECT_TRUE(Verify(true, true));
    // One queued entry, 26 key reads and one loop-type read give 28 steps. Index 1 of the frame
    // bodies is the type read of twelve records from record 1. Indexes 2 to 27 are one-record key
    // reads, the last naming record 0x1A, which is 26.
    EXPECT_EQ(Maximum, 1 + 26 + 1);
    EXPECT_EQ(Steps, 28);
    const QStringList bodies = Panel.FrameBodies();
    ASSERT_EQ(bodies.size(), 1 + 1 + 26);
    EXPECT_EQ(bodies[1], QStringLiteral("000024010C"));
    EXPECT_EQ(bodies[2], QStringLiteral("0000310101"));
    EXPECT_EQ(bodies[27], QStringLiteral("0000311A01"));
    EXPECT_TRUE(W().Connection->Done);
}

TEST_F(Verification, LoopTypeChangedOnThePanelFails)
{
    const int tag = W().mgdBusesSettings->Cells(4, 5)->Tag();
    // Record 6 is grid row 5. It gets a value unequal to that row's tag, so the type check fails
    // before any key is read.
    Panel.SetRecord(tcBusType, 6, QByteArray(1, char(tag == 0 ? 0x30 : 0x00)));
    EXPECT_FALSE(Verify(true, true));
    EXPECT_EQ(W().Connection->LastTable, tcBusType);
    EXPECT_FALSE(W().Connection->Done);
    EXPECT_EQ(Panel.Frames.size(), 1) << "the keys are not read after a failed type check";
}

TEST_F(Verification, MalformedLoopTypeReplyFails)
{
    // The reply echoes the request header but its data does not fit the twelve requested records.
    Panel.Faults = {FakePanel::TFault::Reply(QStringLiteral("000024010C3030"))};
    EXPECT_FALSE(Verify(false, true));
    EXPECT_EQ(W().Connection->LastTable, tcBusType);
}

TEST_F(Verification, KeyConnectionDifferingFromTheModelFails)
{
    W().Zulen->GetKey(7)->Connected = false;   // disconnected in the grid, connected on the panel
    Panel.SetRecord(tcKeyState, 8, QByteArray::fromHex("01"));
    EXPECT_FALSE(Verify(true, false));
    EXPECT_EQ(W().Connection->LastTable, tcKeyState);
    // With types off, only key reads are sent, in order; the pass stops at record 8, the eighth
    // frame.
    EXPECT_EQ(Panel.Frames.size(), 8);
    EXPECT_FALSE(W().Connection->Done);
}

TEST_F(Verification, ErrorReplyToAKeyStateFails)
{
    // With keys only, the second frame is the second key read, and it alone gets the error reply.
    Panel.Faults = {FakePanel::TFault{}, FakePanel::TFault::Error(QStringLiteral("00E0"))};
    EXPECT_FALSE(Verify(true, false));
    EXPECT_EQ(W().Connection->LastTable, tcKeyState);
    EXPECT_FALSE(W().VaCapture->Active());
}

} // namespace
