// Commands to the panel's command block through the buttons and menu items
// that send them: frames, read-back, messages, and capture and progress
// window at every ending.
#include <QAction>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "dialogs/untSuccess.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

namespace {

// True when the build sets ZULEN_TEST_CONFIGURATOR to a non-zero value; the clear-log test uses it
// to pick which edition's outcome to expect.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// Compared exactly against the recorded messages, so any change to the shown wording breaks these
// tests.
const QString Failed = QStringLiteral("Ошибка выполнения команды.");

class Commands : public FormsFixture
{
protected:
    // Each test starts with the port open to a fresh fake panel, so every frame a control sends
    // lands in Panel.Frames.
    void SetUp() override
    {
        FormsFixture::SetUp();
        // An ASSERT in SetUp stops the test before its body runs, so no test runs against a panel
        // that failed to start.
        ASSERT_TRUE(Panel.IsValid());
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
        Panel.SetRecordSize(tcCommands, 3);
        // The buttons are enabled while the port is open.
        for (QPushButton *b : {W().btnMemorizeBuses, W().btnMemorizeBus, W().btnResetSound, W().btnResetFire, W().btnClearLog})
            b->setEnabled(true);
        // The tests press these controls directly, and a disabled button ignores click(), so each
        // control is enabled here.
        for (QAction *a : {W().mnuControl_Memorize, W().mnuControl_ResetSound, W().mnuControl_ResetFire})
            a->setEnabled(true);
    }

    // One recorder is shared by the whole program; the table test resets it between cases so
    // counts do not add up.
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // What every ending leaves: capture off, progress window closed.
    void ExpectEnded()
    {
        // Checked after success, failure and cancel alike: every path must switch capture off and
        // close the progress window.
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_FALSE(frmProgress->isVisible());
    }

    // Each send is a command frame followed by a read-back frame that carries no data. For
    // example, Exchange("070101", 2) gives four bodies: command, read-back, command, read-back.
    static QStringList Exchange(const QString &data, int sends = 1)
    {
        QStringList bodies;
        for (int i = 0; i < sends; ++i)
            bodies << QStringLiteral("0001060101") + data << QStringLiteral("0000060101");
        return bodies;
    }

    // A reply to the read-back with other data.
    static FakePanel::TFault Other() { return FakePanel::TFault::Reply(QStringLiteral("0000060101FFFFFF")); }

    // Frames, Faults, Default and OnFrame on this object set the replies, and each test asserts on
    // what it recorded.
    FakePanel Panel;
};

TEST_F(Commands, EachControlSendsItsCommandAndReportsSuccess)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmMain &)> press;
        QString data;
    };
    // Each button and its menu item are listed separately with the same data, so both paths must
    // build the same command.
    const std::vector<Case> cases = {
        {"memorise button", [](TfrmMain &w) { w.btnMemorizeBuses->click(); }, "06010C"},
        {"memorise item", [](TfrmMain &w) { w.mnuControl_Memorize->trigger(); }, "06010C"},
        {"reset sound button", [](TfrmMain &w) { w.btnResetSound->click(); }, "080101"},
        {"reset sound item", [](TfrmMain &w) { w.mnuControl_ResetSound->trigger(); }, "080101"},
        {"reset fire button", [](TfrmMain &w) { w.btnResetFire->click(); }, "070101"},
        {"reset fire item", [](TfrmMain &w) { w.mnuControl_ResetFire->trigger(); }, "070101"},
        {"memorise one loop", [](TfrmMain &w) {
             // The selected row shapes the data this button sends, which is why its expected data
             // differs from the memorise-all cases.
             w.mgdBusesLevels->SetRow(4);
             w.btnMemorizeBus->click();
         }, "060501"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        Panel.Frames.clear();
        // Set to another mode first, so the later check for smCommand proves the command set it.
        frmSuccess->Mode = smRead;
        c.press(W());
        // Exactly one exchange means the first read-back matched and no retry happened.
        EXPECT_EQ(Panel.FrameBodies(), Exchange(c.data));
        EXPECT_EQ(frmProgress->Mode, pmCommand);
        EXPECT_TRUE(Ui().Messages.isEmpty());
        // The single modal dialog is the success window.
        EXPECT_EQ(Ui().ModalDialogs.size(), 1);
        EXPECT_EQ(frmSuccess->Mode, smCommand);
        ExpectEnded();
    }
}

TEST_F(Commands, ClearLogOnlyInTheDeveloperEdition)
{
    W().btnClearLog->click();
    // In the configurator edition the button does nothing: no frame and no dialog.
    if (Configurator) {
        EXPECT_TRUE(Panel.Frames.isEmpty());
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    } else {
        EXPECT_EQ(Panel.FrameBodies(), Exchange(QStringLiteral("090101")));
        EXPECT_EQ(Ui().ModalDialogs.size(), 1);
    }
    EXPECT_TRUE(Ui().Messages.isEmpty());
    ExpectEnded();
}

TEST_F(Commands, ReadBackMatchingOnTheSecondSend)
{
    // The first command frame gets the default reply and its read-back gets other data; the frames
    // of the second send get default replies, so the second send is confirmed.
    Panel.Faults = {FakePanel::TFault{}, Other()};
    // The click handler is called directly with a null sender.
    W().btnResetFireClick(nullptr);
    EXPECT_EQ(Panel.FrameBodies(), Exchange(QStringLiteral("070101"), 2));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().ModalDialogs.size(), 1);
    ExpectEnded();
}

TEST_F(Commands, ReadBackRefusedThreeTimes)
{
    // Every read-back mismatches, so the command stops after three sends, shows Failed once and
    // flashes once.
    Panel.Faults = {FakePanel::TFault{}, Other(), FakePanel::TFault{}, Other(), FakePanel::TFault{}, Other()};
    W().btnResetSoundClick(nullptr);
    EXPECT_EQ(Panel.FrameBodies(), Exchange(QStringLiteral("080101"), 3));
    EXPECT_EQ(Ui().Messages, QStringList{Failed});
    EXPECT_EQ(Ui().Flashes, 1);
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty()) << "no success window";
    EXPECT_EQ(W().Connection->LastTable, tcCommands);
    ExpectEnded();
}

TEST_F(Commands, ErrorReplyIsReportedThenTheCommandFails)
{
    // An error reply to the read-back is shown as a write error before Failed, and no further send
    // follows.
    Panel.Faults = {FakePanel::TFault{}, FakePanel::TFault::Error(QStringLiteral("00E1"))};
    W().btnMemorizeBusesClick(nullptr);
    ASSERT_EQ(Ui().Messages.size(), 2);
    EXPECT_TRUE(Ui().Messages[0].startsWith(QStringLiteral("Ошибка записи")));
    EXPECT_EQ(Ui().Messages[1], Failed);
    EXPECT_EQ(Panel.Frames.size(), 2) << "the error reply ends the attempts";
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    ExpectEnded();
}

TEST_F(Commands, CancelEndsQuietly)
{
    // The cancel happens while the second frame, the read-back, waits for a reply that NoReply
    // keeps from coming.
    Panel.OnFrame = [this](const QString &) {
        if (Panel.Frames.size() == 2)
            frmProgress->btnCancelClick();
    };
    Panel.Default.NoReply = true;
    W().btnResetFireClick(nullptr);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    ExpectEnded();
}

TEST_F(Commands, WriteCommandForWriteSequences)
{
    // Both writes run inside one capture scope, and each still produces its own command and
    // read-back pair with no message.
    TExchangeCapture capture(W().VaComPort, W().VaCapture);
    EXPECT_TRUE(W().WriteCommand(ccKeysOff, 1, 26, false));
    EXPECT_TRUE(W().WriteCommand(ccKeyOn, 3, 1, false));
    EXPECT_EQ(Panel.FrameBodies(), Exchange(QStringLiteral("04011A")) + Exchange(QStringLiteral("050301")));
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

} // namespace
