// The terminal page through its controls, with the fake panel on the real
// serial layer: raw frames sent and logged, replies logged, the counters,
// the one-try wait and its messages, and a clean ending on every path.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "link/untConnection.h"
#include "platform/LogMemo.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/TickWatch.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

namespace {

constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

const QString PermissionsRead = QStringLiteral("00080001");

class Terminal : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        if (Configurator)
            GTEST_SKIP() << "the configurator edition has no terminal";
        ASSERT_TRUE(Panel.IsValid());
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
        Panel.SetRecordSize(tcPermissions, 2);
        Panel.SetRecord(tcPermissions, 0, QByteArray::fromHex("A55A"));
        // Connecting enables the send button.
        W().btnSend->setEnabled(true);
        W().pclMain->setCurrentWidget(W().tabshtTerminal);
    }

    UiRecorder &Ui() { return UiRecorder::Instance(); }

    void Type(const QString &text)
    {
        W().edtSend->clear();
        QTest::keyClicks(W().edtSend, text);
    }

    // What every ending leaves.
    void ExpectEnded()
    {
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_FALSE(W().Loading);
        EXPECT_FALSE(W().Connection->Waiting);
        EXPECT_TRUE(W().btnSend->isEnabled());
    }

    QStringList Lines(const QPlainTextEdit *memo) const
    {
        const QString text = memo->toPlainText();
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
    }

    FakePanel Panel;
};

TEST_F(Terminal, ReadIsSentWithItsChecksumAndTheReplyShown)
{
    Type(PermissionsRead);
    W().btnSend->click();
    EXPECT_EQ(Panel.Frames, QStringList{QStringLiteral("000008000109")});
    EXPECT_EQ(Lines(W().memOut), QStringList{QStringLiteral(":000008000109;")});
    const QString reply = Panel.Answer(QStringLiteral("0000080001"));
    EXPECT_EQ(Lines(W().memIn), QStringList{QLatin1Char(':') + reply + QLatin1Char(';')});
    EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("1"));
    EXPECT_EQ(W().sttxtOut->text(), QStringLiteral("1"));
    EXPECT_EQ(W().Connection->ReplyData, QStringLiteral("A55A"));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    ExpectEnded();

    // Enter in the edit sends again; both counters go on counting.
    QTest::keyClick(W().edtSend, Qt::Key_Return);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("2"));
    EXPECT_EQ(W().sttxtOut->text(), QStringLiteral("2"));
    ExpectEnded();

    // Clearing empties both memos and both counters.
    W().btnClearTerminal->click();
    EXPECT_TRUE(W().memIn->toPlainText().isEmpty());
    EXPECT_TRUE(W().memOut->toPlainText().isEmpty());
    EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("0"));
    EXPECT_EQ(W().sttxtOut->text(), QStringLiteral("0"));
}

// The terminal shows whatever answers its own frame, also right after an
// exchange of the program's: connecting ends on a version read, whose table
// a reply to the typed request does not repeat.
TEST_F(Terminal, AfterConnectingTheReplyToTheTypedFrameIsShown)
{
    W().Connection->Close();
    // A whole permissions record and the versions, as connecting reads them.
    Panel.SetRecordSize(tcPermissions, 30);
    Panel.SetRecord(tcPermissions, 0, QByteArray(30, char(0xFF)));
    for (int table : {tcHardwareVersion, tcSoftwareVersion}) {
        Panel.SetRecordSize(table, 2);
        Panel.SetRecord(table, 1, QByteArray::fromHex("0107"));
    }
    W().cbxComPort->addItem(Panel.PortName());
    W().cbxComPort->setCurrentIndex(W().cbxComPort->count() - 1);
    W().btnConnect->click();
    ASSERT_TRUE(W().Connection->IsOpen);
    ASSERT_EQ(Panel.FrameBodies().last(), QStringLiteral("0000020101"));
    ASSERT_TRUE(Ui().Messages.isEmpty());

    W().pclMain->setCurrentWidget(W().tabshtTerminal);
    Type(PermissionsRead);
    W().btnSend->click();
    EXPECT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Lines(W().memIn).last(), QLatin1Char(':') + Panel.Answer(QStringLiteral("0000080001")) + QLatin1Char(';'));
    ExpectEnded();
}

TEST_F(Terminal, WritesAndUnreadableTextsAreSentWithoutWaiting)
{
    struct Case
    {
        QString typed;
        QString frame;
    };
    const Case cases[] = {
        {QStringLiteral("0108000101FF"), QStringLiteral("000108000101FF0A")},
        // No checksum can be computed for a pair that is not hexadecimal.
        {QStringLiteral("01XY"), QStringLiteral("0001XYFFFFFFFF")},
        // The text is sent as typed: no trimming, no case change.
        {QStringLiteral("01ab "), QStringLiteral("0001ab AC")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Panel.Frames.clear();
        W().btnClearTerminal->click();
        Type(c.typed);
        W().btnSend->click();
        EXPECT_EQ(Lines(W().memOut), QStringList{QLatin1Char(':') + c.frame + QLatin1Char(';')});
        EXPECT_TRUE(Panel.WaitForFrames(1, 2000));
        EXPECT_EQ(Panel.Frames, QStringList{c.frame});
        EXPECT_EQ(W().sttxtOut->text(), QStringLiteral("1"));
        EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("0"));
        EXPECT_TRUE(Ui().Messages.isEmpty());
        ExpectEnded();
    }
}

TEST_F(Terminal, EnterWhileDisconnectedDoesNothing)
{
    W().Connection->Close();
    Type(PermissionsRead);
    QTest::keyClick(W().edtSend, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_TRUE(Panel.Frames.isEmpty());
    EXPECT_TRUE(W().memOut->toPlainText().isEmpty());
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(Terminal, NoSecondSendWhileAReplyIsAwaited)
{
    bool enabledDuringWait = true;
    Panel.OnFrame = [&](const QString &) {
        enabledDuringWait = W().btnSend->isEnabled();
        W().btnSend->click();
        QTest::keyClick(W().edtSend, Qt::Key_Return);
    };
    Panel.Default = FakePanel::TFault::Delayed(100);
    Type(PermissionsRead);
    W().btnSend->click();
    EXPECT_FALSE(enabledDuringWait);
    EXPECT_EQ(Panel.Frames.size(), 1);
    EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("1"));
    EXPECT_EQ(W().sttxtOut->text(), QStringLiteral("1"));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    ExpectEnded();
}

TEST_F(Terminal, FailedReadsEndCleanly)
{
    // A reply with a wrong checksum is shown and reported.
    Panel.Faults = {FakePanel::TFault::BadChecksum()};
    Type(PermissionsRead);
    W().btnSend->click();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Ошибка связи.")});
    EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("1"));
    ExpectEnded();

    // An error reply: the capture's message only.
    Ui().Reset();
    Panel.Faults = {FakePanel::TFault::Error(QStringLiteral("00E0"))};
    W().btnSend->click();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Ошибка чтения.")});
    ExpectEnded();

    // No reply within the one try, after the checksum error before: only
    // the time-out is reported.
    Ui().Reset();
    Panel.Faults = {FakePanel::TFault::Silent()};
    W().btnSend->click();
    EXPECT_EQ(Panel.Frames.size(), 3) << "one try, no repetition";
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Превышен интервал ожидания ответа.")});
    EXPECT_EQ(Ui().Flashes, 1);
    ExpectEnded();
}

TEST_F(Terminal, ClosingTheWindowDuringTheWaitEndsTheSendQuietly)
{
    Panel.Default.NoReply = true;
    Panel.OnFrame = [this](const QString &) { W().close(); };
    Type(PermissionsRead);
    W().btnSend->click();
    EXPECT_EQ(Panel.Frames.size(), 1);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_FALSE(W().VaCapture->Active());
    EXPECT_FALSE(W().Loading);
    EXPECT_FALSE(W().Connection->Waiting);
}

TEST_F(Terminal, PortWriteFailureIsReportedAndEndsTheSend)
{
    W().VaComPort->Close();
    Type(PermissionsRead);
    W().btnSend->click();
    ASSERT_EQ(Ui().Messages.size(), 1);
    EXPECT_TRUE(W().memOut->toPlainText().isEmpty());
    ExpectEnded();
}

// A panel pulled off while a read waits: the port's message at once, not
// after the time-out, and the window disconnected, the send button with it.
TEST_F(Terminal, PortGoneDuringTheWaitIsReportedAtOnce)
{
    Panel.Default = FakePanel::TFault::Silent();
    Panel.OnFrame = [this](const QString &) { QTimer::singleShot(50, &Panel, [this] { Panel.Unplug(); }); };
    const QString name = Panel.PortName();
    Type(PermissionsRead);
    TTickWatch watch;
    W().btnSend->click();
    // Ended by the port: the rest is slack for a loaded machine.
    EXPECT_LT(watch.Elapsed(), TConnection::ReplyTimeout - 1000);
    const QStringList portGone{QStringLiteral("Порт ") + name + QStringLiteral(" недоступен!")};
    EXPECT_EQ(Ui().Messages, portGone);
    EXPECT_EQ(Panel.Frames.size(), 1);
    EXPECT_FALSE(W().VaCapture->Active());
    EXPECT_FALSE(W().Loading);
    EXPECT_FALSE(W().Connection->Waiting);

    // The window follows the lost port without a second message.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !W().Connection->IsOpen; }, 3000));
    QTest::qWait(300);
    EXPECT_EQ(Ui().Messages, portGone);
    EXPECT_FALSE(W().btnSend->isEnabled());
}

using TerminalEdition = FormsFixture;

TEST_F(TerminalEdition, ConfiguratorSendsNothing)
{
    if (!Configurator)
        GTEST_SKIP() << "the developer edition's terminal is tested above";
    FakePanel panel;
    W().Connection->Open(panel.PortName(), 38400);
    W().btnSend->setEnabled(true);
    W().edtSend->setText(PermissionsRead);
    W().btnSend->click();
    QTest::qWait(100);
    EXPECT_TRUE(panel.Frames.isEmpty());
    EXPECT_TRUE(W().memOut->toPlainText().isEmpty());
    EXPECT_FALSE(W().pclMain->isTabVisible(W().pclMain->indexOf(W().tabshtTerminal)));
}

} // namespace
