// The live monitor against the fake panel, driven as the user drives it: the
// start/stop button and the real monitor timer.
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "platform/Colors.h"
#include "platform/LogMemo.h"
#include "platform/SysUtils.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/LogView.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"
#include "FormsFixture.h"

namespace {

using logview::ExpectTheNewestLineFromItsStart;
using logview::InLineBeforeTheNewest;
using logview::TopLine;

// The six frames of one cycle.
const QStringList CycleFrames{"000011010C1E", "000024010C31", "000026010C33",
                              "000012010C1F", "000031011A4C", "000031011A4C"};

class Monitor : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        platform::SetDecimalSeparator(QLatin1Char(','));
        ASSERT_TRUE(Panel.IsValid());
        for (int table : {tcBusEnable, tcBusType, tcBusState, tcBusCurrent, tcKeyState})
            Panel.SetRecordSize(table, 1);
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
        // Connecting enables the button.
        W().btn_Mon_StartStop->setEnabled(true);
        W().pclMain->setCurrentWidget(W().tabshtMonitor);
    }
    void TearDown() override
    {
        FormsFixture::TearDown();
        platform::SetDecimalSeparator(QChar());
    }

    UiRecorder &Ui() { return UiRecorder::Instance(); }
    void Set(int table, int record, int byte) { Panel.SetRecord(table, record, QByteArray(1, char(byte))); }

    // Runs the event loop until `done` holds, at most `ms`.
    static bool WaitFor(const std::function<bool()> &done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(5);
        }
        return true;
    }
    // Until `frames` frames have arrived and the cycle that sent them is over.
    bool WaitForCycle(int frames, int ms = 5000)
    {
        return WaitFor([&] { return Panel.Frames.size() >= frames && W().RunningOperations() == 0; }, ms);
    }
    bool WaitStopped(int ms)
    {
        return WaitFor([&] { return !W().Monitoring && W().RunningOperations() == 0; }, ms);
    }

    void ExpectRunning()
    {
        EXPECT_TRUE(W().Monitoring);
        EXPECT_EQ(W().btn_Mon_StartStop->text(), QStringLiteral("Остановить"));
        EXPECT_TRUE(W().VaCapture->Active());
        EXPECT_FALSE(W().img_Mon_Pause->isHidden());
        EXPECT_TRUE(W().img_Mon_Start->isHidden());
        EXPECT_TRUE(W().img_Mon_VOff->isHidden());
        EXPECT_EQ(W().lblMonitor->palette().color(QPalette::WindowText), platform::clRed);
        for (int i = 0; i < W().pclMain->count(); ++i)
            EXPECT_EQ(W().pclMain->isTabEnabled(i), W().pclMain->widget(i) == W().tabshtMonitor) << i;
        for (QAction *item : W().mnuMain->actions())
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }
    void ExpectStopped()
    {
        EXPECT_FALSE(W().Monitoring);
        EXPECT_FALSE(W().tmrMonitor->isActive());
        EXPECT_EQ(W().btn_Mon_StartStop->text(), QStringLiteral("Запустить"));
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_TRUE(W().img_Mon_Pause->isHidden());
        EXPECT_FALSE(W().img_Mon_Start->isHidden());
        EXPECT_FALSE(W().img_Mon_VOff->isHidden());
        EXPECT_TRUE(W().img_Mon_VOn->isHidden());
        EXPECT_TRUE(W().img_Mon_VRead->isHidden());
        EXPECT_EQ(W().lblMonitor->palette().color(QPalette::WindowText), platform::clWindowText);
        for (int i = 0; i < W().pclMain->count(); ++i)
            EXPECT_TRUE(W().pclMain->isTabEnabled(i)) << i;
        for (QAction *item : W().mnuMain->actions())
            EXPECT_TRUE(item->isEnabled());
    }

    // The page opened by a click on its tab.
    void Open(QWidget *page)
    {
        QTabBar *tabs = W().pclMain->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(W().pclMain->indexOf(page)).center());
        ASSERT_EQ(W().pclMain->currentWidget(), page);
        QCoreApplication::processEvents();
    }
    // The monitor started and stopped on its page after a cycle, or after
    // `frames` frames in all, then the terminal again; `meanwhile` runs
    // while the monitor's page is still shown.
    void RunTheMonitor(qsizetype frames = 0, const std::function<void()> &meanwhile = {})
    {
        Open(W().tabshtMonitor);
        W().btn_Mon_StartStop->click();
        ASSERT_TRUE(WaitForCycle(std::max(frames, Panel.Frames.size() + 6), 20000));
        W().btn_Mon_StartStop->click();
        ExpectStopped();
        if (meanwhile)
            meanwhile();
        Open(W().tabshtTerminal);
    }

    // Both frame logs, each to keep at least `lines` lines.
    std::vector<platform::TLogMemo *> FrameLogs(int lines)
    {
        const std::vector<platform::TLogMemo *> logs{W().memIn, W().memOut};
        for (platform::TLogMemo *log : logs)
            log->SetLineLimit(lines);
        return logs;
    }

    FakePanel Panel;
};

class MonitorAtStart : public FormsFixture
{
};

TEST_F(MonitorAtStart, StoppedWithTheButtonDisabled)
{
    EXPECT_FALSE(W().btn_Mon_StartStop->isEnabled());
    EXPECT_EQ(W().btn_Mon_StartStop->text(), QStringLiteral("Запустить"));
    EXPECT_FALSE(W().Monitoring);
    EXPECT_FALSE(W().img_Mon_VOff->isHidden());
    EXPECT_TRUE(W().img_Mon_VOn->isHidden() && W().img_Mon_VRead->isHidden() && W().img_Mon_Pause->isHidden());
    EXPECT_EQ(W().tmrMonitor->interval(), 100);
    EXPECT_FALSE(W().tmrMonitor->isActive());
}

TEST_F(Monitor, GridsAsPrepared)
{
    struct Case
    {
        TMultiGrid *grid;
        int tag;
        int rows;
        int firstRecord;
        QStringList titles;   // some rows' titles: row -> text
        QList<int> titleRows;
    };
    const QList<Case> cases = {
        {W().mgdDevBuses, 10, 12, 1, {"Шлейф 01", "Шлейф 12"}, {0, 11}},
        {W().mgdDevMainKeys, 11, 12, 1, {"Свет", "Звук", "Ключ 03", "Ключ 11", "ППИ"}, {0, 1, 2, 10, 11}},
        {W().mgdDevLogicKeys, 12, 12, 15, {"Лог. ключ 01", "Лог. ключ 12"}, {0, 11}},
        {W().mgdDevFaultKey, 13, 1, 13, {"Неисправность"}, {0}},
        {W().mgdDevFireKey, 14, 1, 14, {"Пожар"}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_NE(c.grid, nullptr);
        EXPECT_EQ(c.grid->Tag(), c.tag);
        EXPECT_EQ(c.grid->RowCount(), c.rows);
        EXPECT_EQ(c.grid->ColCount(), c.tag == 10 ? 3 : 2);
        for (int i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(c.grid->Cells(0, c.titleRows[i])->Text(), c.titles[i]);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 1; col < c.grid->ColCount(); ++col)
                EXPECT_EQ(c.grid->Cells(col, r)->Text(), QStringLiteral("??"));
        TDGridsData *table = W().GridsData.Table(3 + c.tag);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Grid, c.grid);
        EXPECT_TRUE(table->Standalone);
        EXPECT_FALSE(table->SwitchKeys);
        EXPECT_FALSE(table->Exported);
        EXPECT_TRUE(table->Title.isEmpty());
        EXPECT_EQ(table->RowRecords.front(), c.firstRecord);
        EXPECT_EQ(table->RowRecords.back(), c.firstRecord + c.rows - 1);
        EXPECT_EQ(c.grid->Column(0)->Tag(), 0);
    }
    EXPECT_EQ(W().mgdDevBuses->Column(1)->Tag(), tcBusState);
    EXPECT_EQ(W().mgdDevBuses->Column(2)->Tag(), tcBusCurrent);
    EXPECT_EQ(W().mgdDevLogicKeys->Column(1)->Tag(), tcKeyState);
}

TEST_F(Monitor, OneCycleDecodesEveryCell)
{
    // Loops: switched on, type and state, current.
    struct Loop { int enable, type, state, current; int tag; const char *text; QColor color; const char *mA; };
    const Loop loops[] = {
        {0x80, 0x30, 4, 41, 4804, "Пожар", platform::clRed, "4,9"},
        {0x7F, 0x00, 0, 82, 0, "L2", platform::clGreen, "9,9"},
        {0xC0, 0x10, 3, 0, 1603, "Внимание", platform::clOlive, "0"},
        {0x00, 0x35, 9, 255, 4809, "??", platform::clWindowText, "31,0"},
        {0x80, 0x0F, 6, 10, 6, "L5", platform::clGreen, "1,2"},
        {0x80, 0x00, 7, 1, 7, "??", platform::clWindowText, "0,1"},
        {0x80, 0x10, 1, 2, 1601, "КЗ", platform::clTeal, "0,2"},
        {0x80, 0x00, 2, 3, 2, "Обрыв", platform::clPurple, "0,3"},
    };
    for (int j = 0; j < 12; ++j) {
        const Loop &l = loops[j % 8];
        Set(tcBusEnable, j + 1, l.enable);
        Set(tcBusType, j + 1, l.type);
        Set(tcBusState, j + 1, l.state);
        Set(tcBusCurrent, j + 1, l.current);
    }
    // Keys by key index.
    struct Key { int index; int byte; TMultiGrid *grid; int row; const char *text; QColor color; bool connected; };
    const Key keys[] = {
        {0, 0x01, W().mgdDevMainKeys, 0, "Включен", platform::clBlue, true},
        {5, 0x0D, W().mgdDevMainKeys, 5, "Вкл, Обр", platform::clPurple, false},
        {11, 0x00, W().mgdDevMainKeys, 11, "Выключен", platform::clGray, true},
        {12, 0x02, W().mgdDevFaultKey, 0, "Выкл, КЗ", platform::clTeal, true},
        {13, 0x0E, W().mgdDevFireKey, 0, "Выкл, Обр/КЗ", platform::clMaroon, false},
        {14, 0x09, W().mgdDevLogicKeys, 0, "Включен", platform::clBlue, false},
        {25, 0x07, W().mgdDevLogicKeys, 11, "Вкл, Обр/КЗ", platform::clMaroon, true},
        {3, 0x0B, W().mgdDevMainKeys, 3, "Вкл, КЗ", platform::clTeal, false},
        {4, 0x04, W().mgdDevMainKeys, 4, "Выкл, Обр", platform::clPurple, true},
    };
    for (const Key &k : keys)
        Set(tcKeyState, k.index + 1, k.byte);

    // While the cycle reads, the reading picture is shown.
    int reading = 0;
    Panel.OnFrame = [&](const QString &) {
        reading += !W().img_Mon_VRead->isHidden() && W().img_Mon_VOn->isHidden() && !W().tmrMonitor->isActive();
    };
    W().btn_Mon_StartStop->click();
    ExpectRunning();
    // Another page's tab does not answer while the monitor runs.
    QTabBar *tabs = W().pclMain->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(W().pclMain->indexOf(W().tabshtMain)).center());
    EXPECT_EQ(W().pclMain->currentWidget(), W().tabshtMonitor);
    ASSERT_TRUE(WaitForCycle(6));
    EXPECT_EQ(reading, Panel.Frames.size());
    EXPECT_FALSE(W().img_Mon_VOn->isHidden()) << "waiting for the next cycle";
    EXPECT_TRUE(W().img_Mon_VRead->isHidden());
    W().btn_Mon_StartStop->click();
    ExpectStopped();

    EXPECT_EQ(Panel.Frames.mid(0, 6), CycleFrames);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    for (int j = 0; j < 12; ++j) {
        SCOPED_TRACE(j);
        const Loop &l = loops[j % 8];
        TMultiGrid *g = W().mgdDevBuses;
        EXPECT_EQ(g->Cells(0, j)->Tag(), l.enable & 0x80 ? 128 : 64);
        EXPECT_EQ(g->Cells(0, j)->FontColor(), l.enable & 0x80 ? platform::clWindowText : platform::clGray);
        EXPECT_EQ(g->Cells(1, j)->Tag(), l.tag);
        EXPECT_EQ(g->Cells(1, j)->Text(), QString::fromUtf8(l.text));
        EXPECT_EQ(g->Cells(1, j)->FontColor(), l.color);
        EXPECT_EQ(g->Cells(2, j)->Tag(), l.current);
        EXPECT_EQ(g->Cells(2, j)->Text(), QString::fromUtf8(l.mA));
    }
    for (const Key &k : keys) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(k.grid->Cells(0, k.row)->Tag(), k.byte & 8);
        EXPECT_EQ(k.grid->Cells(0, k.row)->FontColor(), k.connected ? platform::clWindowText : platform::clGray);
        EXPECT_EQ(k.grid->Cells(1, k.row)->Tag(), k.byte);
        EXPECT_EQ(k.grid->Cells(1, k.row)->Text(), QString::fromUtf8(k.text));
        EXPECT_EQ(k.grid->Cells(1, k.row)->FontColor(), k.color);
    }
}

TEST_F(Monitor, CyclesRepeatUntilStoppedAndStartAgain)
{
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitForCycle(18));   // three cycles
    EXPECT_TRUE(W().Monitoring);
    EXPECT_EQ(Panel.Frames.mid(12, 6), CycleFrames);
    W().btn_Mon_StartStop->click();
    ExpectStopped();
    const qsizetype sent = Panel.Frames.size();
    QTest::qWait(300);
    EXPECT_EQ(Panel.Frames.size(), sent) << "no cycle after the stop";

    W().btn_Mon_StartStop->click();
    ExpectRunning();
    ASSERT_TRUE(WaitForCycle(sent + 6));
    EXPECT_EQ(Panel.Frames.mid(sent, 6), CycleFrames);
    W().btn_Mon_StartStop->click();
    ExpectStopped();
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

// The terminal page opened after the monitor has run shows the start of the
// incoming frames, whose lines are wider than the list, as the outgoing list
// shows its own: nothing is scrolled sideways. Frames that arrive while the
// page is in sight leave the list where the user has scrolled it.
TEST_F(Monitor, TheTerminalShowsTheStartOfTheFramesItLoggedMeanwhile)
{
    if (ZULEN_TEST_CONFIGURATOR)
        GTEST_SKIP() << "the configurator edition has no terminal";
    // More frames than the lists have room for.
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitForCycle(48, 20000));
    W().btn_Mon_StartStop->click();
    ExpectStopped();
    QTabBar *tabs = W().pclMain->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(W().pclMain->indexOf(W().tabshtTerminal)).center());
    ASSERT_EQ(W().pclMain->currentWidget(), W().tabshtTerminal);
    QCoreApplication::processEvents();

    for (QPlainTextEdit *memo : {W().memIn, W().memOut}) {
        SCOPED_TRACE(memo->objectName().toStdString());
        ASSERT_GE(memo->blockCount(), 48);
        ASSERT_TRUE(memo->document()->lastBlock().text().startsWith(QLatin1Char(':')));
        ExpectTheNewestLineFromItsStart(memo);
    }
    // The incoming frames are the wider: a list that followed the end of a
    // line would have had to scroll.
    const QFontMetrics metrics(W().memIn->font());
    EXPECT_GT(metrics.horizontalAdvance(W().memIn->document()->lastBlock().text()), W().memIn->viewport()->width());

    // The key states read from the terminal: the reply comes into sight at
    // the bottom, from its start.
    QScrollBar *across = W().memIn->horizontalScrollBar();
    QScrollBar *down = W().memIn->verticalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    // Connecting enables the send button.
    W().btnSend->setEnabled(true);
    const auto send = [this] {
        const qsizetype lines = W().memIn->blockCount();
        W().edtSend->setText(QStringLiteral("0031011A"));
        W().btnSend->click();
        ASSERT_EQ(W().memIn->blockCount(), lines + 1);
    };
    send();
    EXPECT_EQ(down->value(), down->maximum());
    EXPECT_EQ(across->value(), 0);
    // Scrolled up and sideways by the user, the list stays so.
    down->triggerAction(QAbstractSlider::SliderPageStepSub);
    across->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int up = down->value();
    const int aside = across->value();
    ASSERT_LT(up, down->maximum());
    ASSERT_GT(aside, 0);
    send();
    EXPECT_EQ(down->value(), up);
    EXPECT_EQ(across->value(), aside);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

// Each frame log of the terminal keeps what the user left in it while the
// monitor runs on its own page: a view scrolled up and sideways comes back
// with the same lines in sight; a log clicked at its bottom goes on
// following and shows the newest frames from their start; a selection stays
// selected, with the view the user left.
TEST_F(Monitor, EachFrameLogKeepsWhatTheUserLeftInIt)
{
    if (ZULEN_TEST_CONFIGURATOR)
        GTEST_SKIP() << "the configurator edition has no terminal";
    const std::vector<QPlainTextEdit *> logs{W().memIn, W().memOut};

    // More frames than the logs have room for, and outgoing ones wider than
    // their log: writes to the event log sent from the terminal.
    RunTheMonitor(48);
    W().btnSend->setEnabled(true);
    for (int i = 0; i < 3; ++i) {
        W().edtSend->setText(QStringLiteral("01710120") + QString(64, QLatin1Char('0')));
        W().btnSend->click();
    }
    QCoreApplication::processEvents();
    for (QPlainTextEdit *log : logs) {
        SCOPED_TRACE(log->objectName().toStdString());
        ASSERT_GT(log->verticalScrollBar()->maximum(), 0);
        ASSERT_GT(log->horizontalScrollBar()->maximum(), 0);
    }

    {
        SCOPED_TRACE("scrolled up and sideways");
        struct View
        {
            int top, down, across;
            bool operator==(const View &) const = default;
        };
        std::vector<View> views;
        for (QPlainTextEdit *log : logs) {
            log->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
            log->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            views.push_back({TopLine(log), log->verticalScrollBar()->value(), log->horizontalScrollBar()->value()});
        }
        RunTheMonitor();
        for (std::size_t i = 0; i < logs.size(); ++i) {
            SCOPED_TRACE(logs[i]->objectName().toStdString());
            const View now{TopLine(logs[i]), logs[i]->verticalScrollBar()->value(),
                           logs[i]->horizontalScrollBar()->value()};
            EXPECT_TRUE(now == views[i]) << "top line " << now.top << " for " << views[i].top << ", across "
                                         << now.across << " for " << views[i].across;
        }
    }
    {
        SCOPED_TRACE("clicked at the bottom");
        for (QPlainTextEdit *log : logs) {
            log->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest(log));
            ASSERT_FALSE(log->textCursor().hasSelection());
        }
        RunTheMonitor();
        for (QPlainTextEdit *log : logs) {
            SCOPED_TRACE(log->objectName().toStdString());
            ASSERT_TRUE(log->document()->lastBlock().text().startsWith(QLatin1Char(':')));
            ExpectTheNewestLineFromItsStart(log);
        }
    }
    {
        SCOPED_TRACE("a selection, the view scrolled away from it");
        std::vector<std::pair<QString, int>> left;
        for (QPlainTextEdit *log : logs) {
            QTest::mouseDClick(log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest(log));
            ASSERT_TRUE(log->textCursor().hasSelection());
            log->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
            left.emplace_back(log->textCursor().selectedText(), TopLine(log));
        }
        RunTheMonitor();
        for (std::size_t i = 0; i < logs.size(); ++i) {
            SCOPED_TRACE(logs[i]->objectName().toStdString());
            EXPECT_EQ(logs[i]->textCursor().selectedText(), left[i].first);
            EXPECT_EQ(TopLine(logs[i]), left[i].second);
        }
    }
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

// Each frame log holds its newest frames, and its counter says how many: a
// log at its bottom follows; a view scrolled up and a selection stay as the
// oldest frames go, while the monitor runs on its page and while frames come
// in sight; "Очистить" empties a full log, and it follows again.
TEST_F(Monitor, AFullFrameLogHoldsItsNewestFrames)
{
    if (ZULEN_TEST_CONFIGURATOR)
        GTEST_SKIP() << "the configurator edition has no terminal";
    // Six lines a cycle on each log; each drops its oldest beyond 88.
    const std::vector<platform::TLogMemo *> logs = FrameLogs(80);
    const auto expectTheNewestFrames = [&] {
        const QStringList sent = Panel.FrameBodies();
        for (platform::TLogMemo *log : logs) {
            SCOPED_TRACE(log->objectName().toStdString());
            const qsizetype held = log->blockCount();
            EXPECT_GE(held, 80);
            EXPECT_LE(held, 88);
            EXPECT_EQ((log == W().memIn ? W().sttxtIn : W().sttxtOut)->text(), QString::number(held));
            QStringList newest;
            for (qsizetype i = sent.size() - held; i < sent.size(); ++i)
                newest << QLatin1Char(':') + (log == W().memIn ? Panel.Answer(sent[i]) : Panel.Frames[i]) +
                              QLatin1Char(';');
            EXPECT_EQ(log->toPlainText().toStdString(), newest.join(QLatin1Char('\n')).toStdString());
        }
    };
    const auto expectFollowing = [](QPlainTextEdit *log) {
        SCOPED_TRACE(log->objectName().toStdString());
        ExpectTheNewestLineFromItsStart(log);
    };

    // Sixteen cycles: both logs have dropped their oldest frames.
    RunTheMonitor(96);
    expectTheNewestFrames();
    for (QPlainTextEdit *log : logs)
        expectFollowing(log);

    // The incoming log scrolled up a few lines; a word selected in the
    // outgoing one, its view at the bottom.
    QPlainTextEdit *scrolled = W().memIn;
    QPlainTextEdit *selected = W().memOut;
    for (int i = 0; i < 3; ++i)
        scrolled->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The frame a line of a log shows: each log has a line for every frame.
    const auto frameOf = [&](const QPlainTextEdit *log, int line) {
        return Panel.Frames.size() - log->blockCount() + line;
    };
    const qsizetype top = frameOf(scrolled, TopLine(scrolled));
    QTest::mouseDClick(selected->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest(selected));
    const QString word = selected->textCursor().selectedText();
    const qsizetype line = frameOf(selected, selected->textCursor().blockNumber());
    const qsizetype selectedTop = frameOf(selected, TopLine(selected));
    ASSERT_FALSE(word.isEmpty());
    const auto expectWhatTheUserLeft = [&] {
        EXPECT_EQ(frameOf(scrolled, TopLine(scrolled)), top);
        EXPECT_EQ(selected->textCursor().selectedText(), word);
        EXPECT_EQ(frameOf(selected, selected->textCursor().blockNumber()), line);
        EXPECT_EQ(frameOf(selected, TopLine(selected)), selectedTop);
    };
    {
        SCOPED_TRACE("while the monitor ran");
        RunTheMonitor(Panel.Frames.size() + 12);
        expectTheNewestFrames();
        expectWhatTheUserLeft();
    }
    {
        SCOPED_TRACE("frames in sight");
        W().btnSend->setEnabled(true);
        const qsizetype sent = Panel.Frames.size();
        for (int i = 0; i < 9; ++i) {
            W().edtSend->setText(QStringLiteral("0031011A"));
            W().btnSend->click();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(Panel.Frames.size(), sent + 9);
        expectTheNewestFrames();
        expectWhatTheUserLeft();
    }

    // The incoming log, whose frames are wider than it, scrolled sideways;
    // emptied, neither log has anything left to scroll to.
    W().memIn->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_GT(W().memIn->horizontalScrollBar()->value(), 0);
    W().btnClearTerminal->click();
    const qsizetype cleared = Panel.Frames.size();
    for (platform::TLogMemo *log : logs) {
        EXPECT_TRUE(log->toPlainText().isEmpty());
        EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0) << log->objectName().toStdString();
    }
    EXPECT_EQ(W().sttxtIn->text(), QStringLiteral("0"));
    EXPECT_EQ(W().sttxtOut->text(), QStringLiteral("0"));
    RunTheMonitor();
    const QString since = QString::number(Panel.Frames.size() - cleared);
    for (platform::TLogMemo *log : logs) {
        EXPECT_EQ(QString::number(log->blockCount()), since);
        expectFollowing(log);
    }
    EXPECT_EQ(W().sttxtIn->text(), since);
    EXPECT_EQ(W().sttxtOut->text(), since);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

// When the oldest frames, the widest among them, went while the monitor ran,
// each frame log's first paint as the terminal comes back is its final view:
// the same lines, the same sideways offset, bars that do not change after
// it. Its sideways bar is sized for the frames it holds. So for a log
// scrolled up and to the end of its lines, and for one whose lines in view
// went.
TEST_F(Monitor, EachFrameLogIsFirstPaintedAsItStaysAfterTheOldestFramesWent)
{
    if (ZULEN_TEST_CONFIGURATOR)
        GTEST_SKIP() << "the configurator edition has no terminal";
    const std::vector<platform::TLogMemo *> logs = FrameLogs(80);
    Open(W().tabshtTerminal);
    W().btnSend->setEnabled(true);
    const auto send = [this](const QString &body) {
        W().edtSend->setText(body);
        W().btnSend->click();
    };
    // The widest frames first: key states read with records wider than the
    // monitor's (the incoming log), and writes to the event log (the
    // outgoing one).
    Panel.SetRecordSize(tcKeyState, 4);
    for (int i = 0; i < 3; ++i)
        send(QStringLiteral("0031011A"));
    Panel.SetRecordSize(tcKeyState, 1);
    for (int i = 0; i < 3; ++i)
        send(QStringLiteral("01710120") + QString(64, QLatin1Char('0')));
    RunTheMonitor(48);
    for (platform::TLogMemo *log : logs)
        ASSERT_LT(log->blockCount(), 80) << "nothing dropped yet";

    // The incoming log scrolled up and to the end of its lines; the outgoing
    // one to its top, which will go, and to the end of its lines.
    for (int i = 0; i < 9; ++i)
        W().memIn->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    W().memOut->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    std::vector<std::unique_ptr<logview::Paints>> paints;
    for (platform::TLogMemo *log : logs) {
        log->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        paints.push_back(std::make_unique<logview::Paints>(log));
    }

    // Dropped twice on each log while the monitor ran.
    RunTheMonitor(Panel.Frames.size() + 48, [&] {
        for (auto &seen : paints)
            seen->Seen.clear();
    });
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < logs.size(); ++i) {
        platform::TLogMemo *log = logs[i];
        SCOPED_TRACE(log->objectName().toStdString());
        ASSERT_GE(log->blockCount(), 80);
        ASSERT_LE(log->blockCount(), 88);
        ASSERT_FALSE(paints[i]->Seen.isEmpty());
        const logview::Bars final = logview::BarsOf(log);
        for (const logview::Bars &seen : paints[i]->Seen)
            EXPECT_EQ(seen, final);
        logview::ExpectTheSidewaysBarSizedForTheLinesHeld(log);
    }
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(Monitor, FailedRequestStopsWithTheLinksMessage)
{
    // An error reply to the loop types: the capture's message, nothing more.
    Panel.Faults = {FakePanel::TFault{}, FakePanel::TFault::Error(QStringLiteral("00E0"))};
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitStopped(5000));
    ExpectStopped();
    EXPECT_EQ(Panel.Frames, CycleFrames.mid(0, 2));
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Ошибка чтения.")});
}

TEST_F(Monitor, TimeOutStopsWithTheLinksMessage)
{
    Panel.Default = FakePanel::TFault::Silent();
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitStopped(20000));
    ExpectStopped();
    EXPECT_EQ(Panel.Frames, QStringList(3, CycleFrames[0]));
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Превышен интервал ожидания ответа.")});
}

TEST_F(Monitor, MalformedReplyStopsAndLeavesTheCells)
{
    const QString header = QStringLiteral("000011010C");
    struct Case { const char *name; QString data; QString message; };
    const QList<Case> cases = {
        {"eleven records of twelve", QString("80").repeated(11), "'0x' is not a valid integer value."},
        {"a half byte at the end", QString("80").repeated(11) + "8", "'0x8' is not a valid integer value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        Panel.Frames.clear();
        Panel.Faults = {FakePanel::TFault::Reply(header + c.data)};
        W().btn_Mon_StartStop->click();
        ASSERT_TRUE(WaitStopped(5000));
        ExpectStopped();
        EXPECT_EQ(Panel.Frames.size(), 1);
        EXPECT_EQ(Ui().Messages, QStringList{c.message});
        for (int j = 0; j < 12; ++j)
            EXPECT_EQ(W().mgdDevBuses->Cells(0, j)->Tag(), 0) << "nothing of the reply is shown";
        QTest::qWait(200);
        EXPECT_EQ(Panel.Frames.size(), 1);
    }
}

TEST_F(Monitor, StopWhileARequestWaitsEndsQuietly)
{
    // The panel does not answer the third request; the user stops meanwhile.
    Panel.Faults = {FakePanel::TFault{}, FakePanel::TFault{}, FakePanel::TFault::Silent()};
    Panel.OnFrame = [this](const QString &) {
        if (Panel.Frames.size() == 3)
            QTimer::singleShot(50, W().btn_Mon_StartStop, [this] { W().btn_Mon_StartStop->click(); });
    };
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitStopped(3000)) << "the wait ends at once";
    ExpectStopped();
    QTest::qWait(200);
    EXPECT_EQ(Panel.Frames, CycleFrames.mid(0, 3));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_FALSE(W().Connection->Waiting);
}

TEST_F(Monitor, StopArrivingWithAReplyEndsTheCycle)
{
    // The stop is handled in the same pass of events as the reply to the
    // second request: the cycle must not go on with capture off.
    const auto capture = W().VaCapture->OnMessage;
    bool stopped = false;
    W().VaCapture->OnMessage = [&, capture](QObject *sender, const QString &data) {
        capture(sender, data);
        if (Panel.Frames.size() == 2 && !stopped) {
            stopped = true;
            W().btn_Mon_StartStop->click();
        }
    };
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitStopped(3000));
    ASSERT_TRUE(stopped);
    ExpectStopped();
    QTest::qWait(200);
    EXPECT_EQ(Panel.Frames, CycleFrames.mid(0, 2));
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(Monitor, VanishedPortStopsWithTheLinksMessage)
{
    W().btn_Mon_StartStop->click();
    ASSERT_TRUE(WaitForCycle(6));
    W().VaComPort->Close();   // the port is gone under the running monitor
    ASSERT_TRUE(WaitStopped(3000));
    ExpectStopped();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Порт ") + Panel.PortName() + QStringLiteral(" недоступен!")});
}

} // namespace
