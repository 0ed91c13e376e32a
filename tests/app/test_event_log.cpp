// The event log page against the fake panel: the read through its button,
// the rows it fills, its endings, and emptying the table.
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <deque>
#include <vector>

#include "texts/untEventTable.h"
#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "platform/CGauge.h"
#include "platform/Colors.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

namespace {

// One log record, in the order SetEvents writes its bytes: seconds, minutes, hours, day, month,
// year, event code, argument.
struct TEvent
{
    int sec, min, hour, day, month, year, code, arg;
};

class EventLog : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        ASSERT_TRUE(Panel.IsValid());
        // Count records are two bytes and event records eight, matching what SetCount and
        // SetEvents write.
        Panel.SetRecordSize(tcLogCount, 2);
        Panel.SetRecordSize(tcLogEvent, 8);
        // The connection talks to the fake panel's port at 38400 baud.
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
        // Connecting enables the button.
        W().btnReadLog->setEnabled(true);
    }

    UiRecorder &Ui() { return UiRecorder::Instance(); }
    TMultiGrid &Log() { return *W().mgdLog; }
    QString Text(int col, int row) { return Log().Cells(col, row)->Text(); }

    static QByteArray Bytes(std::initializer_list<int> values)
    {
        QByteArray bytes;
        // Each int becomes one byte, so values must lie in 0..255.
        for (int v : values)
            bytes.append(char(v));
        return bytes;
    }
    // The count is written high byte first, e.g. 301 goes out as 0x01 0x2D.
    void SetCount(int count) { Panel.SetRecord(tcLogCount, 1, Bytes({count >> 8, count & 0xFF})); }
    // Event i is stored at record index i, so the panel's events are numbered from 0.
    void SetEvents(const std::vector<TEvent> &events)
    {
        SetCount(static_cast<int>(events.size()));
        for (std::size_t i = 0; i < events.size(); ++i) {
            const TEvent &e = events[i];
            Panel.SetRecord(tcLogEvent, static_cast<int>(i),
                            Bytes({e.sec, e.min, e.hour, e.day, e.month, e.year, e.code, e.arg}));
        }
    }
    // The expected frame bodies: a fixed count request, then one request for each event with its
    // index in four uppercase hex digits, e.g. 300 gives "000071012C".
    static QStringList Requests(int events)
    {
        QStringList bodies{QStringLiteral("0000720101")};
        for (int i = 0; i < events; ++i)
            bodies << QStringLiteral("000071") + QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')).toUpper();
        return bodies;
    }

    // What every ending leaves.
    void ExpectEnded()
    {
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_FALSE(frmProgress->isVisible());
        EXPECT_FALSE(W().Loading);
        EXPECT_TRUE(W().isEnabled());
        EXPECT_TRUE(W().btnReadLog->isEnabled());
        EXPECT_EQ(W().RunningOperations(), 0);
        // The read stops the table's painting while it fills the rows; each ending must turn it
        // back on.
        EXPECT_TRUE(Log().updatesEnabled()) << "the table paints again";
    }
    // Rows 0..n-1 filled, numbered, and one empty row below.
    void ExpectRows(int n)
    {
        // The row count includes the empty row below the events.
        ASSERT_EQ(Log().RowCount(), n + 1);
        for (int r = 0; r < n; ++r)
            EXPECT_EQ(Text(0, r), QString::number(r + 1));
        // Five columns: number, time, date, event text, argument.
        for (int c = 0; c < 5; ++c)
            EXPECT_TRUE(Text(c, n).isEmpty());
    }

    FakePanel Panel;
};

TEST_F(EventLog, ReadFillsTheTable)
{
    // Time and date bytes are written so that their hex digits read as the decimal shown, e.g.
    // 0x14, 0x05, 0x09 give "14:05:09" and year 0x08 gives 2008.
    SetEvents({
        {0x09, 0x05, 0x14, 0x31, 0x12, 0x08, 23, 0},
        {0x00, 0x59, 0x23, 0x01, 0x01, 0x26, 23, 12},
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x37, 3},
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 54, 11},
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 1, 5},
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 7, 0},
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF},
    });
    QList<int> progress;
    // Records the gauge at each frame; the count request and the first event request both see 0,
    // giving eight values for seven events.
    Panel.OnFrame = [&](const QString &) { progress << frmProgress->cggProgress->Progress(); };
    W().btnReadLog->click();

    EXPECT_EQ(Panel.FrameBodies(), Requests(7));
    EXPECT_EQ(frmProgress->Mode, pmLogRead);
    EXPECT_EQ(frmProgress->cggProgress->MaxValue(), 7);
    EXPECT_EQ(progress, (QList<int>{0, 0, 1, 2, 3, 4, 5, 6})) << "one step an event";
    Panel.OnFrame = nullptr;
    EXPECT_TRUE(Ui().Messages.isEmpty());
    ExpectEnded();
    EXPECT_EQ(W().sttxtTotalEvents->text(), QStringLiteral("7"));
    ExpectRows(7);
    EXPECT_EQ(Log().Row(), 7) << "the empty last row is selected";

    struct Row { const char *time, *date, *text; QColor color; const char *arg; };
    // 0x37 is 55 and 0xFF is 255, both past the 55 entries of EventTable, so they get a text with
    // the bare code; argument 12 is past the twelve loop names and stays a number.
    const Row rows[] = {
        {"14:05:09", "31.12.2008", "Тревога в шлейфе", platform::clRed, "ШС 1"},
        {"23:59:00", "01.01.2026", "Тревога в шлейфе", platform::clRed, "12"},
        {"03:02:01", "04.05.2006", "Код события: 0x37", platform::clBlack, ""},
        {"03:02:01", "04.05.2006", "Уровень L5 в шлейфе", platform::clGreen, "ШС 12"},
        {"03:02:01", "04.05.2006", "Неправильный пароль", platform::clBlack, ""},
        {"03:02:01", "04.05.2006", "Настройка ключа", platform::clBlue, "\"Свет\""},
        {"03:02:01", "04.05.2006", "Код события: 0xFF", platform::clBlack, ""},
    };
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Text(1, r), QString::fromUtf8(rows[r].time));
        EXPECT_EQ(Text(2, r), QString::fromUtf8(rows[r].date));
        EXPECT_EQ(Text(3, r), QString::fromUtf8(rows[r].text));
        EXPECT_EQ(Log().Cells(3, r)->FontColor(), rows[r].color);
        EXPECT_EQ(Text(4, r), QString::fromUtf8(rows[r].arg));
    }

    // A second read replaces the first.
    SetEvents({{0x09, 0x05, 0x14, 0x31, 0x12, 0x08, 2, 0}});
    W().btnReadLog->click();
    ExpectRows(1);
    EXPECT_EQ(Text(3, 0), QStringLiteral("Сброс шлейфов"));
    EXPECT_EQ(W().sttxtTotalEvents->text(), QStringLiteral("1"));
}

TEST_F(EventLog, EmptyLogAndLongLog)
{
    SetCount(0);
    W().btnReadLog->click();
    EXPECT_EQ(Panel.FrameBodies(), Requests(0));
    EXPECT_EQ(W().sttxtTotalEvents->text(), QStringLiteral("0"));
    ExpectRows(0);
    ExpectEnded();

    // Index 300 goes out as 71 01 2C.
    Panel.Frames.clear();
    // 301 events make 302 frames: the count request and one per event.
    SetCount(301);
    W().btnReadLog->click();
    ASSERT_EQ(Panel.Frames.size(), 302);
    EXPECT_EQ(Panel.FrameBodies().last(), QStringLiteral("000071012C"));
    ExpectRows(301);
    // The read ends on the last row; the table shows whole rows only, there
    // and at the top.
    int whole = 0;
    // whole receives the number of whole rows in view.
    EXPECT_TRUE(WholeRowsShown(&Log(), whole));
    EXPECT_GT(whole, 10);
    Log().SetTopRow(0);
    EXPECT_TRUE(WholeRowsShown(&Log(), whole));
    EXPECT_EQ(Text(3, 300), QStringLiteral("Вход по паролю"));
    EXPECT_EQ(Text(4, 300), QStringLiteral("1"));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    ExpectEnded();
}

TEST_F(EventLog, CancelKeepsTheRowsRead)
{
    SetCount(100);
    Panel.OnFrame = [this](const QString &) {
        // Frame 12 is the count request plus eleven event requests; cancelling there keeps the ten
        // events already read.
        if (Panel.Frames.size() == 12)   // the request of the eleventh event
            frmProgress->btnCancelClick();
    };
    W().btnReadLog->click();
    EXPECT_EQ(Panel.Frames.size(), 12);
    ExpectRows(10);
    // The total shows the count the panel gave, not the rows read.
    EXPECT_EQ(W().sttxtTotalEvents->text(), QStringLiteral("100"));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    ExpectEnded();
}

TEST_F(EventLog, FailuresEndTheReadWithTheirMessage)
{
    struct Case
    {
        const char *name;
        std::deque<FakePanel::TFault> faults;
        int frames;
        int rows;
        QString total;
        QString message;
    };
    using F = FakePanel::TFault;
    // The first case fails on the fourth frame (the request for event index 2), leaving two rows;
    // the second breaks the count reply, so no total is set; the third shortens the reply for
    // event index 1, leaving one row.
    const std::vector<Case> cases = {
        {"error reply to an event", {F{}, F{}, F{}, F::Error("00E0")}, 4, 2, "5", "Ошибка чтения."},
        {"count without digits", {F::Reply("0000720101")}, 1, 0, "", "'0x' is not a valid integer value."},
        {"short event record", {F{}, F{}, F::Reply("00007100010905143112")}, 3, 1, "5",
         "'0x' is not a valid integer value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with empty messages and frames, so its counts stand alone.
        Ui().Reset();
        Panel.Frames.clear();
        SetCount(5);
        Panel.Faults = c.faults;
        W().btnReadLog->click();
        EXPECT_EQ(Panel.Frames.size(), c.frames);
        ExpectRows(c.rows);
        EXPECT_EQ(W().sttxtTotalEvents->text(), c.total);
        EXPECT_EQ(Ui().Messages, QStringList{c.message});
        ExpectEnded();
    }
}

TEST_F(EventLog, ClearingTheTable)
{
    SetCount(3);
    W().btnReadLog->click();
    ExpectRows(3);
    W().btnClearLogGrid->click();
    ExpectRows(0);
    EXPECT_TRUE(W().sttxtTotalEvents->text().isEmpty());
    // The four frames are those of the earlier read: the count request and three events.
    EXPECT_TRUE(Panel.Frames.size() == 4) << "clearing the table does not talk to the panel";
}

TEST(EventTable, CodesTextsAndNames)
{
    // 55 entries, so codes 0..54 have a text.
    EXPECT_EQ(EventTable.size(), 55u);
    EXPECT_EQ(EventTable[39].Text, QStringLiteral("Передача \"Пожар\""));
    EXPECT_EQ(EventTable[40].Text, QStringLiteral("Передача \"Неисправность\""));
    EXPECT_EQ(EventTable[26].Color, platform::clFuchsia);
    EXPECT_EQ(EventTable[33].Color, platform::clGray);
    EXPECT_EQ(EventTable[13].Color, platform::clMaroon);
    EXPECT_EQ(EventTable[1].Args, nullptr);
    EXPECT_EQ(EventTable[0].Args, &EventUserNames);
    EXPECT_EQ(EventTable[38].Args, &EventKeyNames);
    EXPECT_EQ(EventTable[50].Args, &EventBusNames);
    // Every argument list has as many names as its entry's ArgCount.
    for (const TEventInfo &info : EventTable)
        if (info.Args)
            EXPECT_EQ(info.ArgCount, info.Args->size());

    EXPECT_EQ(EventUserNames, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    ASSERT_EQ(EventBusNames.size(), 12);
    EXPECT_EQ(EventBusNames.first(), QStringLiteral("ШС 1"));
    EXPECT_EQ(EventBusNames.last(), QStringLiteral("ШС 12"));
    ASSERT_EQ(EventKeyNames.size(), 26);
    const QStringList keys{"\"Свет\"", "\"Звук\"", "К 3", "К 11", "ППИ", "Неиспр.", "Пожар", "ЛК 1", "ЛК 12"};
    // Each index in at gives the position in EventKeyNames of the name at the same place in keys.
    const QList<int> at{0, 1, 2, 10, 11, 12, 13, 14, 25};
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(EventKeyNames[at[i]], keys[i]);

    // The argument 26 comes back unchanged as text, next to the event's text.
    const TEventRow key = DescribeEvent(48, "30", 26);
    EXPECT_EQ(key.Text, QStringLiteral("Переход выхода ключа в активное состояние"));
    EXPECT_EQ(key.Argument, QStringLiteral("26"));
}

} // namespace
