// Connecting to the panel through the connect button and menu item: the
// permission read that proves the link, the version reads, every control
// that follows the connection, and every way an attempt can fail.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/ShowCounter.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

namespace {

// Chooses which build the expectations describe: the permission buttons, `btnSend` and
// `btnClearLog` must stay hidden or disabled in the configurator build, and only that build
// honours formula locks and narrows the loop-type choices.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// The messages are compared as whole strings against what `UiRecorder` captured, so any change of
// wording in the program must be made here too.
const QString ConnectFailed = QStringLiteral("Ошибка подключения. Связь с прибором не установлена.");
const QString ReadFailed = QStringLiteral("Ошибка чтения.");
const QString TimedOut = QStringLiteral("Превышен интервал ожидания ответа.");
// The record is 29 bytes of FF followed by one BE byte, 30 bytes in all, which matches the
// permission record size set in `SetUp`. Any cut or extension of this string therefore gives a
// record of the wrong length.
const QString StartRecord = QString(QStringLiteral("FF")).repeated(29) + QStringLiteral("BE");

// These are the frame bodies the connect sends, in order: the permission read, then the hardware
// version read, then the software version read. `FrameBodies()` is compared as a whole list, so an
// extra, missing or reordered frame fails the test.
const QStringList Sequence{QStringLiteral("0000080001"), QStringLiteral("0000010101"), QStringLiteral("0000020101")};

class Connection : public FormsFixture
{
protected:
    // Each test gets a fresh fake panel holding the three records a connect reads, with the port
    // already chosen. If the panel cannot open its line, `ASSERT_TRUE` stops the test before
    // anything clicks.
    void SetUp() override
    {
        FormsFixture::SetUp();
        Panel = std::make_unique<FakePanel>();
        ASSERT_TRUE(Panel->IsValid());
        Panel->SetRecordSize(tcPermissions, 30);
        Panel->SetRecord(tcPermissions, 0, QByteArray::fromHex(StartRecord.toLatin1()));
        Panel->SetRecordSize(tcHardwareVersion, 2);
        // The version records sit at index 1 and the permission record at index 0. The form shows
        // the version bytes as upper-case hex, so 01 07 reads back as "0107" and 02 10 A5 as
        // "0210A5".
        Panel->SetRecord(tcHardwareVersion, 1, QByteArray("\x01\x07", 2));
        Panel->SetRecordSize(tcSoftwareVersion, 3);
        Panel->SetRecord(tcSoftwareVersion, 1, QByteArray("\x02\x10\xA5", 3));
        ChoosePort(Panel->PortName());
    }

    // The recorder is a single instance shared by every form. Tests that loop over cases call
    // `Reset()` first so that messages and flashes from one case do not carry into the next.
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // The user's choice of port in the combo box (the pseudo-terminal is not
    // in the system's list, so it is added as the system's ports are).
    void ChoosePort(const QString &name)
    {
        // Each call appends an item and selects the last one, so choosing the same port twice
        // leaves a duplicate entry but still selects the wanted name.
        W().cbxComPort->addItem(name);
        W().cbxComPort->setCurrentIndex(W().cbxComPort->count() - 1);
    }

    // Holds after every attempt, successful or not: no capture is running, the progress window is
    // gone and the form is no longer busy.
    void ExpectEnded()
    {
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_FALSE(frmProgress->isVisible());
        EXPECT_FALSE(W().Busy);
    }

    // Every row of the connected/disconnected table.
    void ExpectControls(bool connected)
    {
        TfrmMain &w = W();
        // Checks both the link's own flag and the port's activity, so a connect that opens one but
        // not the other fails here.
        EXPECT_EQ(w.Connection->IsOpen, connected);
        EXPECT_EQ(w.VaComPort->Active(), connected);
        EXPECT_EQ(w.btnConnect->text(), connected ? QStringLiteral("Отключить") : QStringLiteral("Подключить"));
        EXPECT_EQ(w.btnConnect->toolTip(),
                  connected ? QStringLiteral("Отключиться от COM-порта") : QStringLiteral("Подключиться к COM-порту"));
        EXPECT_EQ(w.sttxtConnection->text(), connected ? QStringLiteral("Подключено") : QStringLiteral("Отключено"));
        EXPECT_EQ(w.sttxtConnection->toolTip(), connected ? QStringLiteral("Подключено к порту ") + Panel->PortName()
                                                          : QStringLiteral("Нет подключения к COM-порту"));
        EXPECT_TRUE(w.sttxtConnection->styleSheet().contains(connected ? QStringLiteral("#008000") : QStringLiteral("#800000")));
        for (QLabel *notice : {w.sttxtFPortDisc, w.sttxtDPortDisc, w.sttxtLPortDisc, w.sttxtPPortDisc}) {
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->text(), QStringLiteral("Отключено"));
            // `isVisibleTo(parent)` tests the notice's own visibility, whichever tab is currently
            // showing.
            EXPECT_EQ(notice->isVisibleTo(notice->parentWidget()), !connected) << notice->objectName().toStdString();
        }
        EXPECT_EQ(w.sttxtFPortDisc->parentWidget(), w.tabshtFormulas);
        EXPECT_EQ(w.sttxtLPortDisc->parentWidget(), w.tabshtLog);
        EXPECT_EQ(w.sttxtPPortDisc->parentWidget(), w.tabshtBusesPermission);
        EXPECT_EQ(w.imgConnectOff->isVisibleTo(w.gbxConnection), connected);
        EXPECT_EQ(w.imgConnectOn->isVisibleTo(w.gbxConnection), !connected);
        EXPECT_EQ(w.cbxBaudrate->isEnabled(), !connected);
        EXPECT_EQ(w.cbxComPort->isEnabled(), !connected);
        EXPECT_EQ(w.mnuConnection_ComPort->isEnabled(), !connected);
        EXPECT_EQ(w.mnuConnection_Baudrate->isEnabled(), !connected);
        // A button that is null in this build is skipped rather than failed.
        for (QPushButton *b : {w.btnRead, w.btnReadLog, w.btnMemorizeBuses, w.btnResetSound, w.btnResetFire, w.btn_Mon_StartStop})
            if (b)
                EXPECT_EQ(b->isEnabled(), connected) << b->objectName().toStdString();
        // Writing needs the connection and also no pending write lock;
        // `WriteLockSurvivesConnecting` relies on this rule.
        EXPECT_EQ(w.btnWrite->isEnabled(), connected && !w.WriteLocked);
        EXPECT_EQ(w.btnMemorizeBus->isEnabled(), connected);   // loop 1 is a fire loop
        for (QWidget *b : std::initializer_list<QWidget *>{w.spdbtnReadTable, w.spdbtnWriteTable, w.spdbtnReadFormulas})
            EXPECT_EQ(b->isVisibleTo(b->parentWidget()), connected) << b->objectName().toStdString();
        EXPECT_EQ(w.spdbtnWriteFormulas->isVisibleTo(w.tabshtFormulas), connected && !w.WriteLocked);
        EXPECT_EQ(w.lblHardwareVersion->isEnabled(), connected);
        EXPECT_EQ(w.lblSoftwareVersion->isEnabled(), connected);
        EXPECT_EQ(w.mnuConnection_Connect->text(), connected ? QStringLiteral("От&ключить") : QStringLiteral("Под&ключить"));
        // Icons are compared by cache key, so the menu item must carry the very icon taken from
        // `imlMainMenu`, not an equal-looking copy.
        EXPECT_EQ(w.mnuConnection_Connect->icon().cacheKey(), w.imlMainMenu.at(connected ? 9 : 8).cacheKey());
        EXPECT_EQ(w.mnuConfig_Read->isEnabled(), w.btnRead->isEnabled());
        EXPECT_EQ(w.mnuConfig_Write->isEnabled(), w.btnWrite->isEnabled());
        EXPECT_EQ(w.mnuControl_Memorize->isEnabled(), connected);
        EXPECT_EQ(w.mnuControl_ResetSound->isEnabled(), connected);
        EXPECT_EQ(w.mnuControl_ResetFire->isEnabled(), connected);
        // Version texts are checked only when disconnected; the values shown while connected are
        // checked by each test.
        if (!connected) {
            EXPECT_TRUE(w.sttxtHardwareVersion->text().isEmpty());
            EXPECT_TRUE(w.sttxtSoftwareVersion->text().isEmpty());
        }
        for (QWidget *b : std::initializer_list<QWidget *>{w.spdbtnReadPermissions, w.spdbtnWritePermissions})
            EXPECT_EQ(b->isVisibleTo(b->parentWidget()), connected && !Configurator) << b->objectName().toStdString();
        EXPECT_EQ(w.btnSend->isEnabled(), connected && !Configurator);
        EXPECT_EQ(w.btnClearLog->isEnabled(), connected && !Configurator);
    }

    // Resetting this pointer mid-test closes the fake line, which is how the tests make the port
    // disappear.
    std::unique_ptr<FakePanel> Panel;
};

TEST_F(Connection, StartsDisconnected)
{
    ExpectControls(false);
}

TEST_F(Connection, ConnectsReadingPermissionsThenVersionsAndDisconnects)
{
    // Baud-rate index 4 is expected to reach the port as a user baud rate of 115200, as checked
    // below.
    W().cbxBaudrate->setCurrentIndex(4);
    W().btnConnect->click();
    // `click()` returns only after the whole connect, progress window included, has finished. That
    // is why all three frames can be checked right after it.
    EXPECT_EQ(Panel->FrameBodies(), Sequence);
    EXPECT_EQ(frmProgress->Mode, pmConnect);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(W().sttxtHardwareVersion->text(), QStringLiteral("0107"));
    EXPECT_EQ(W().sttxtSoftwareVersion->text(), QStringLiteral("0210A5"));
    EXPECT_EQ(W().VaComPort->UserBaudrate, 115200);
    ExpectControls(true);
    ExpectEnded();

    // The menu item toggles as the button does.
    Panel->Frames.clear();
    W().mnuConnection_Connect->trigger();
    EXPECT_TRUE(Panel->Frames.isEmpty());
    ExpectControls(false);

    W().mnuConnection_Connect->trigger();
    EXPECT_EQ(Panel->FrameBodies(), Sequence);
    ExpectControls(true);
    W().btnConnect->click();
    ExpectControls(false);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(Connection, ThePermissionsReadAtConnectReachTheGrids)
{
    // Loop 1's "Тип шлейфа" and main key 03's formula are forbidden.
    QByteArray record = QByteArray::fromHex(StartRecord.toLatin1());
    record[0] = static_cast<char>(0xEF);     // bit 3
    record[11] = static_cast<char>(0xBF);    // bit 84 + 5 = 89
    Panel->SetRecord(tcPermissions, 0, record);
    W().btnConnect->click();
    ExpectControls(true);
    // `PackPermissions` returns the upper-case hex of the permission bits held in the grids. It
    // matches only if both changed bytes travelled from the record into the grids.
    EXPECT_EQ(W().PackPermissions(), QString::fromLatin1(record.toHex().toUpper()));
    EXPECT_EQ(W().mgdBusesPermission->Cells(4, 0)->Text(), QStringLiteral("Нет"));
    EXPECT_EQ(W().Zulen->GetKey(kiMainFirst)->FormulaLocked, Configurator);
    EXPECT_EQ(W().mgdMKFormulas->Cells(0, 0)->ReadOnly(), Configurator);
    // The loop-type cell offers 2 items in the configurator build and 3 otherwise.
    EXPECT_EQ(W().mgdBusesSettings->Cells(4, 0)->Items()->size(), Configurator ? 2 : 3);
}

TEST_F(Connection, NoPanelOnTheLine)
{
    // `Default` applies to every frame without its own fault, so no read is ever answered.
    Panel->Default = FakePanel::TFault::Silent();
    W().btnConnect->click();
    // Silence is retried: the permission read goes out three times before the connect gives up.
    EXPECT_EQ(Panel->FrameBodies(), (QStringList{Sequence[0], Sequence[0], Sequence[0]}));
    // A whole time-out between tries. The panel stamps a frame as it reads
    // it, a little after the link wrote it: a second of slack either way for
    // a loaded machine still catches a try that does not wait or waits twice.
    const qint64 timeout = TConnection::ReplyTimeout;
    ASSERT_EQ(Panel->FrameTimes.size(), 3u);
    for (std::size_t i = 1; i < Panel->FrameTimes.size(); ++i) {
        const qint64 gap = Panel->FrameTimes[i] - Panel->FrameTimes[i - 1];
        // Each gap must lie in the range from `timeout`−1000 up to, but not including,
        // 2·`timeout`−1000.
        EXPECT_GE(gap, timeout - 1000) << i;
        EXPECT_LT(gap, 2 * timeout - 1000) << i;
    }
    // After three silent tries there is exactly one message and one flash, and no read-error
    // message.
    EXPECT_EQ(Ui().Messages, QStringList{ConnectFailed});
    EXPECT_EQ(Ui().Flashes, 1);
    ExpectControls(false);
    ExpectEnded();
}

TEST_F(Connection, FailedPermissionReadEndsDisconnected)
{
    // The short reply carries 29 bytes and the long one 31, one either side of the record size of
    // 30. A wrong length gives only the connect failure, while an error reply is reported first as
    // a read failure.
    struct Case { const char *name; FakePanel::TFault fault; QStringList messages; };
    const std::vector<Case> cases = {
        {"short record", FakePanel::TFault::Reply(QStringLiteral("0000080001") + StartRecord.left(58)), {ConnectFailed}},
        {"long record", FakePanel::TFault::Reply(QStringLiteral("0000080001") + StartRecord + QStringLiteral("00")), {ConnectFailed}},
        {"error reply", FakePanel::TFault::Error(QStringLiteral("00E0")), {ReadFailed, ConnectFailed}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        Panel->Frames.clear();
        Panel->Faults = {c.fault};
        W().btnConnect->click();
        // A reply that arrives but is wrong is not retried, unlike silence: only one frame is
        // sent.
        EXPECT_EQ(Panel->FrameBodies(), QStringList{Sequence[0]});
        EXPECT_EQ(Ui().Messages, c.messages);
        // A rejected read leaves the grids' permission cells as they were before the connect.
        EXPECT_EQ(W().PackPermissions(), StartRecord) << "the grids keep their cells";
        ExpectControls(false);
        ExpectEnded();
    }
}

TEST_F(Connection, FailedVersionReadEndsDisconnectedWithoutVersions)
{
    // Faults are consumed one per frame, and a default `TFault` means a normal reply. An error on
    // frame 2 or frame 3 therefore stops the connect after that many frames.
    struct Case { const char *name; std::deque<FakePanel::TFault> faults; int frames; };
    const std::vector<Case> cases = {
        {"hardware", {FakePanel::TFault{}, FakePanel::TFault::Error(QStringLiteral("00E0"))}, 2},
        {"software", {FakePanel::TFault{}, FakePanel::TFault{}, FakePanel::TFault::Error(QStringLiteral("00E0"))}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        Panel->Frames.clear();
        Panel->Faults = c.faults;
        W().btnConnect->click();
        EXPECT_EQ(Panel->FrameBodies(), Sequence.mid(0, c.frames));
        EXPECT_EQ(Ui().Messages, (QStringList{ReadFailed, ConnectFailed}));
        ExpectControls(false);
        ExpectEnded();
    }
}

TEST_F(Connection, TimeOutOnAVersionReadIsTheLinksOwnMessage)
{
    // The first two frames are answered; the software version read then meets three silent tries.
    Panel->Faults = {FakePanel::TFault{}, FakePanel::TFault{}, FakePanel::TFault::Silent(), FakePanel::TFault::Silent(),
                     FakePanel::TFault::Silent()};
    W().btnConnect->click();
    EXPECT_EQ(Panel->FrameBodies(), (QStringList{Sequence[0], Sequence[1], Sequence[2], Sequence[2], Sequence[2]}));
    // A time-out on a version read reports only the link's time-out text, without the
    // connect-failure message that silence on the permission read gives.
    EXPECT_EQ(Ui().Messages, QStringList{TimedOut});
    ExpectControls(false);
    ExpectEnded();
}

TEST_F(Connection, CancelWhileConnectingEndsSilently)
{
    for (int frame : {0, 1}) {
        SCOPED_TRACE(frame);
        Ui().Reset();
        Panel->Frames.clear();
        Panel->Faults = {};
        // `resize` fills the deque with default faults, so the first `frame` frames are answered
        // normally and the next one is silent.
        Panel->Faults.resize(static_cast<std::size_t>(frame));
        Panel->Faults.push_back(FakePanel::TFault::Silent());
        Panel->OnFrame = [this, frame](const QString &) {
            // Cancel is clicked 50 ms after the silent frame is seen, while the link is waiting
            // for its reply. `Frames.size()` staying at `frame`+1 shows that no retry follows the
            // cancel.
            if (Panel->Frames.size() == frame + 1)
                QTimer::singleShot(50, frmProgress->btnCancel, [] { frmProgress->btnCancel->click(); });
        };
        W().btnConnect->click();
        EXPECT_EQ(Panel->Frames.size(), frame + 1);
        EXPECT_TRUE(Ui().Messages.isEmpty());
        ExpectControls(false);
        ExpectEnded();
    }
}

TEST_F(Connection, UnavailablePortShowsNoProgress)
{
    // Every show of the progress window, however briefly it stays up.
    const TShowCounter progress(frmProgress);
    // The port name names no device, so opening it fails before any frame is written.
    const QString name = QStringLiteral("/dev/zulen-no-such-port");
    ChoosePort(name);
    W().btnConnect->click();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Порт ") + name + QStringLiteral(" недоступен.")});
    EXPECT_EQ(progress.Shows(), 0);
    EXPECT_FALSE(W().Connection->IsOpen);
    EXPECT_EQ(W().btnConnect->text(), QStringLiteral("Подключить"));
    EXPECT_TRUE(W().cbxComPort->isEnabled());
    EXPECT_TRUE(Panel->Frames.isEmpty());
    ExpectEnded();

    // The panel's port, chosen next, connects behind the progress window.
    ChoosePort(Panel->PortName());
    W().btnConnect->click();
    ExpectControls(true);
    // Only the second, successful attempt showed the progress window, so the count is exactly 1.
    EXPECT_EQ(progress.Shows(), 1);
}

TEST_F(Connection, WriteLockSurvivesConnecting)
{
    // An unapplied formula edit locks writing and the loop types.
    W().pclMain->setCurrentWidget(W().tabshtFormulas);
    platform::SetTag(W().pnlFormulas, 0);
    W().mgdMKFormulas->SetRow(0);
    W().mgdMKFormulas->SetCol(1);
    W().ShowFormulaCellState(W().mgdMKFormulas, 1, 0);
    W().btnNot->click();
    ASSERT_TRUE(W().WriteLocked);
    // The unapplied edit also disables the loop-type cell.
    ASSERT_FALSE(W().mgdBusesSettings->Cells(4, 0)->Enabled());
    W().pclMain->setCurrentWidget(W().tabshtMain);

    W().btnConnect->click();
    EXPECT_TRUE(W().Connection->IsOpen);
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_FALSE(W().btnWrite->isEnabled());
    EXPECT_FALSE(W().mnuConfig_Write->isEnabled());
    EXPECT_FALSE(W().spdbtnWriteFormulas->isVisibleTo(W().tabshtFormulas));
    EXPECT_TRUE(W().btnRead->isEnabled());
    ExpectControls(true);
}

TEST_F(Connection, MemorizeOneLoopFollowsTheLevelsRow)
{
    // Bus 2 becomes a logic loop and is the selected levels row, so connecting must leave
    // `btnMemorizeBus` disabled. After disconnecting and selecting row 0, reconnecting enables it.
    W().Zulen->GetBus(2)->SetType(btLogic);
    W().mgdBusesLevels->SetRow(2);
    W().btnConnect->click();
    EXPECT_FALSE(W().btnMemorizeBus->isEnabled());
    W().btnConnect->click();
    W().mgdBusesLevels->SetRow(0);
    W().btnConnect->click();
    EXPECT_TRUE(W().btnMemorizeBus->isEnabled());
}

TEST_F(Connection, PortVanishingWhileConnectedEndsDisconnected)
{
    W().btnConnect->click();
    ExpectControls(true);
    Panel.reset();   // the adapter is pulled
    // Noticed from the event loop, however busy the machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !W().Connection->IsOpen; }, 5000));
    EXPECT_EQ(W().btnConnect->text(), QStringLiteral("Подключить"));
    EXPECT_TRUE(W().cbxComPort->isEnabled());
    EXPECT_TRUE(W().sttxtHardwareVersion->text().isEmpty());
    ASSERT_EQ(Ui().Messages.size(), 1);
    EXPECT_TRUE(Ui().Messages[0].endsWith(QStringLiteral(" недоступен.")));
}

TEST_F(Connection, PortVanishingWhileConnectingEndsDisconnected)
{
    // When the hardware version frame is read, the panel is destroyed on the next pass of the
    // event loop. Because that frame is also silent, the link is still waiting for its reply when
    // the port disappears.
    Panel->OnFrame = [this](const QString &text) {
        if (text.startsWith(Sequence[1]))
            QTimer::singleShot(0, [this] { Panel.reset(); });
    };
    Panel->Faults = {FakePanel::TFault{}, FakePanel::TFault::Silent()};
    W().btnConnect->click();
    EXPECT_FALSE(W().Connection->IsOpen);
    EXPECT_EQ(W().btnConnect->text(), QStringLiteral("Подключить"));
    ASSERT_FALSE(Ui().Messages.isEmpty());
    EXPECT_TRUE(Ui().Messages[0].contains(QStringLiteral(" недоступен")));
    // The port-unavailable message replaces the connect failure instead of adding to it.
    EXPECT_FALSE(Ui().Messages.contains(ConnectFailed));
    ExpectEnded();
    // Nothing more arrives once the window is idle again.
    for (int i = 0; i < 10; ++i)
        platform::TApplication::Instance().WaitForEvents(20);
    // Ten rounds of 20 ms event processing give any leftover timer a chance to fire, yet the
    // message count stays at one.
    EXPECT_EQ(Ui().Messages.size(), 1);
}

} // namespace
