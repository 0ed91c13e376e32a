// The main window's reply capture against the fake panel, in both editions
// (ZULEN_TEST_CONFIGURATOR tells which one this program tests).
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Application.h"
#include "platform/LogMemo.h"
#include "platform/UiHooks.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"

namespace {

// True when the program under test is the configurator edition. The tests below branch on it where
// the two editions show different things.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// The fixture builds its own main window, not the forms fixture's. It gives that window a progress
// window that the main window frees, wires both to the window's connection and capture, and opens
// the link to a fake panel.
class ReplyCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Window = std::make_unique<TfrmMain>();
        // The progress window is given the window's connection and capture before the global
        // frmProgress points at it, so any code that reaches it through the global finds it ready.
        Progress = new TfrmProgress(Window.get());
        Progress->Connection = Window->Connection.get();
        Progress->Capture = Window->VaCapture;
        frmProgress = Progress;
        // The panel holds one two-byte record in table 0x08. Its bytes are the reply data the
        // first test expects back.
        Panel.SetRecordSize(0x08, 2);
        Panel.SetRecord(0x08, 0, QByteArray::fromHex("0A0B"));
        Window->Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(Window->Connection->IsOpen);
    }
    void TearDown() override
    {
        Window.reset(); // frees the progress window too
        // Freeing the main window must also reset the global. A dangling frmProgress would fail
        // here.
        EXPECT_EQ(frmProgress, nullptr);
    }

    FakePanel Panel;
    std::unique_ptr<TfrmMain> Window;
    TfrmProgress *Progress = nullptr;
};

TEST_F(ReplyCapture, AcceptedReplyIsLoggedInTheDeveloperEditionOnly)
{
    ASSERT_NE(Window->memIn, nullptr);
    Window->memIn->clear();
    {
        // The capture lives only inside this block, so it has ended before the checks. The last
        // check confirms that.
        TExchangeCapture capture(Window->VaComPort, Window->VaCapture);
        EXPECT_TRUE(Window->Connection->Request("080001", false));
    }
    EXPECT_EQ(Window->Connection->ReplyData, "0A0B");
    // The raw frame appears in the incoming log only in the developer edition. The configurator
    // edition leaves the log empty.
    EXPECT_EQ(Window->memIn->toPlainText(), Configurator ? QString() : QString(":00000800010A0B1E;"));
    EXPECT_FALSE(Window->VaCapture->Active());
}

TEST_F(ReplyCapture, ErrorReplyClosesTheProgressWindowBeforeItsMessage)
{
    platform::TUiHooks hooks = platform::UiHooks();
    const auto recordBox = hooks.ErrorBox;
    bool progressShownAtMessage = true;
    bool mainEnabledAtMessage = false;
    // The hook notes the windows' state at the moment the error box appears, then passes the
    // message on to the recorder so it is still counted.
    hooks.ErrorBox = [&](const QString &caption, const QString &text) {
        progressShownAtMessage = Progress->isVisible();
        mainEnabledAtMessage = Window->isEnabled();
        recordBox(caption, text);
    };
    platform::SetUiHooks(hooks);

    // The single error reply must end the request without a retry (one frame), and must not count
    // as a cancel (Aborted stays false).
    Panel.Faults = {FakePanel::TFault::Error("00E1")};
    Progress->Mode = pmWrite;
    Progress->Show();
    {
        TExchangeCapture capture(Window->VaComPort, Window->VaCapture);
        EXPECT_FALSE(Window->Connection->Request("080001", false));
    }
    EXPECT_FALSE(progressShownAtMessage);
    EXPECT_TRUE(mainEnabledAtMessage);
    EXPECT_EQ(UiRecorder::Instance().Messages, QStringList({platform::DisplayText("Ошибка записи")}));
    EXPECT_FALSE(Window->Connection->Aborted);
    EXPECT_EQ(Panel.Frames.size(), 1);

    // The recorder's own box is put back so later tests don't run this hook.
    hooks.ErrorBox = recordBox;
    platform::SetUiHooks(hooks);
}

TEST_F(ReplyCapture, StrayFramesChangeNothing)
{
    TConnection &link = *Window->Connection;
    link.LastRequest = "0000080001";
    link.Waiting = true;
    link.ReplyData = "kept";
    Window->VaCapture->SetActive(true);
    // No text in this list may end the wait, replace the reply data, show a message or reach the
    // incoming log. The list runs from empty, through truncated frames, to texts that carry the
    // pending request's digits.
    for (const char *text : {"", "0", "00", "00E", "0000080001", "0100080001AA"})
        Window->VaCaptureMessage(Window->VaCapture, QString::fromLatin1(text));
    EXPECT_TRUE(link.Waiting);
    EXPECT_EQ(link.ReplyData, "kept");
    EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
    if (Window->memIn)
        EXPECT_TRUE(Window->memIn->toPlainText().isEmpty());
}

} // namespace
