// The frame logs: lines added while the log is in sight and while it is out
// of sight, and a log the user scrolls, clicks or selects in.
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "platform/LogMemo.h"

namespace {

class LogMemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Page.resize(300, 200);
        Log = new platform::TLogMemo(&Page);
        Log->setReadOnly(true);
        Log->setLineWrapMode(QPlainTextEdit::NoWrap);
        // As the terminal's logs: the bars do not come and go with the lines.
        Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Log->setGeometry(0, 0, 240, 160);
        Page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
    }

    QScrollBar *Down() const { return Log->verticalScrollBar(); }
    QScrollBar *Across() const { return Log->horizontalScrollBar(); }

    // `count` frames wider than the log, or `frame`.
    void Append(int count, const QString &frame = {})
    {
        for (int i = 0; i < count; ++i) {
            const QString wide = QStringLiteral(":0000310101%1%2;").arg(QString(60, QLatin1Char('0'))).arg(++Frames);
            Log->AppendLine(frame.isEmpty() ? wide : frame);
        }
        QCoreApplication::processEvents();
    }
    void Hide() { Page.hide(); }
    void Show()
    {
        Page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
        QCoreApplication::processEvents();
    }
    // Lines appended while the log's page is away.
    void AppendWhileAway(int count, const QString &frame = {})
    {
        Hide();
        Append(count, frame);
        Show();
    }

    // The number of the first line in sight.
    int TopLine() const { return Log->cursorForPosition(QPoint(2, 2)).blockNumber(); }
    // The newest line is in sight from its first character on.
    void ExpectTheNewestLineFromItsStart()
    {
        const QTextBlock last = Log->document()->lastBlock();
        EXPECT_EQ(Down()->value(), Down()->maximum());
        EXPECT_EQ(Across()->value(), Across()->minimum());
        EXPECT_TRUE(Log->viewport()->rect().contains(Log->cursorRect(QTextCursor(last)).center()));
    }
    // A point inside the line `back` lines before the newest, in sight.
    QPoint InLineBeforeTheNewest(int back = 1) const
    {
        QTextBlock line = Log->document()->lastBlock();
        for (int i = 0; i < back; ++i)
            line = line.previous();
        return Log->cursorRect(QTextCursor(line)).center() + QPoint(20, 0);
    }

    QWidget Page;
    platform::TLogMemo *Log = nullptr;
    int Frames = 0;
};

// Every time the log comes back into sight it shows the start of the newest
// line, however many lines came meanwhile; in sight, it keeps its bottom in
// view as lines come, from their start.
TEST_F(LogMemo, AFollowingLogShowsTheStartOfTheNewestLine)
{
    AppendWhileAway(30);
    ASSERT_GT(Across()->maximum(), 0) << "the lines are wider than the log";
    ExpectTheNewestLineFromItsStart();
    AppendWhileAway(1);
    ExpectTheNewestLineFromItsStart();
    AppendWhileAway(20);
    ExpectTheNewestLineFromItsStart();
    EXPECT_EQ(Log->document()->blockCount(), 51);

    Append(5);
    ExpectTheNewestLineFromItsStart();
    // Scrolled sideways at the bottom, it still follows; it shows the new
    // lines from their start once it comes back.
    Across()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_GT(Across()->value(), 0);
    Append(3);
    EXPECT_EQ(Down()->value(), Down()->maximum());
    AppendWhileAway(3);
    ExpectTheNewestLineFromItsStart();
}

// A log the user scrolled up or sideways comes back with the same lines in
// sight, however many came meanwhile, and stays so while lines come in
// sight; scrolled back to the bottom, it follows again.
TEST_F(LogMemo, AViewTheUserScrolledStays)
{
    AppendWhileAway(40);
    Down()->triggerAction(QAbstractSlider::SliderPageStepSub);
    Across()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int top = TopLine();
    const int down = Down()->value();
    const int aside = Across()->value();
    ASSERT_LT(down, Down()->maximum());
    ASSERT_GT(aside, 0);
    for (int count : {15, 1, 100}) {
        SCOPED_TRACE(count);
        AppendWhileAway(count);
        EXPECT_EQ(TopLine(), top);
        EXPECT_EQ(Down()->value(), down);
        EXPECT_EQ(Across()->value(), aside);
    }
    Append(5);
    EXPECT_EQ(TopLine(), top);
    EXPECT_EQ(Across()->value(), aside);

    Down()->triggerAction(QAbstractSlider::SliderToMaximum);
    AppendWhileAway(10);
    ExpectTheNewestLineFromItsStart();
    Append(2);
    ExpectTheNewestLineFromItsStart();
}

// A click only moves the caret, which the read-only log does not show: the
// log goes on following.
TEST_F(LogMemo, AClickDoesNotStopTheLogFollowing)
{
    AppendWhileAway(30);
    for (int back : {1, 5}) {
        SCOPED_TRACE(back);
        QTest::mouseClick(Log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest(back));
        ASSERT_FALSE(Log->textCursor().hasSelection());
        AppendWhileAway(20);
        ExpectTheNewestLineFromItsStart();
        Append(3);
        ExpectTheNewestLineFromItsStart();
    }
}

// A selection stays selected, and the view the user left with it stays, in
// sight and out of it, whether the selection is in sight or not.
TEST_F(LogMemo, ASelectionAndTheViewLeftWithItStay)
{
    AppendWhileAway(30);
    // A word in the newest lines, the view at the bottom.
    QTest::mouseDClick(Log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest());
    const QString selected = Log->textCursor().selectedText();
    ASSERT_FALSE(selected.isEmpty());
    const int top = TopLine();
    Append(4);
    EXPECT_EQ(TopLine(), top) << "in sight";
    AppendWhileAway(5);
    EXPECT_EQ(Log->textCursor().selectedText(), selected);
    EXPECT_EQ(TopLine(), top);
    EXPECT_EQ(Across()->value(), 0);

    // The view scrolled far from it.
    AppendWhileAway(100);
    Down()->triggerAction(QAbstractSlider::SliderToMaximum);
    const int away = TopLine();
    ASSERT_GT(away, top + 50);
    AppendWhileAway(5);
    EXPECT_EQ(Log->textCursor().selectedText(), selected);
    EXPECT_EQ(TopLine(), away);

    // Dragged from the line before to past the end of a short newest line:
    // the selection ends where the log ends and takes in the lines that
    // come there; the view stays.
    AppendWhileAway(1, QStringLiteral(":00;"));
    Down()->triggerAction(QAbstractSlider::SliderToMaximum);
    const QTextBlock last = Log->document()->lastBlock();
    const QPoint pastTheEnd = Log->cursorRect(QTextCursor(last)).center() + QPoint(80, 0);
    QTest::mousePress(Log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest());
    QTest::mouseMove(Log->viewport(), pastTheEnd);
    QTest::mouseRelease(Log->viewport(), Qt::LeftButton, {}, pastTheEnd);
    ASSERT_EQ(Log->textCursor().position(), last.position() + last.length() - 1);
    const QString dragged = Log->textCursor().selectedText();
    ASSERT_TRUE(dragged.endsWith(QStringLiteral(":00;")));
    const int bottom = TopLine();
    AppendWhileAway(5);
    EXPECT_TRUE(Log->textCursor().selectedText().startsWith(dragged));
    EXPECT_EQ(TopLine(), bottom);
}

// The log is painted first with the view it comes back with.
TEST_F(LogMemo, TheFirstPaintShowsTheViewItComesBackWith)
{
    // The scroll values at each paint of the log's viewport.
    struct TPaints : QObject
    {
        platform::TLogMemo *Log;
        QList<std::pair<int, int>> Seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                Seen.append({Log->verticalScrollBar()->value(), Log->horizontalScrollBar()->value()});
            return false;
        }
    } paints;
    paints.Log = Log;
    Log->viewport()->installEventFilter(&paints);

    AppendWhileAway(30);
    Down()->triggerAction(QAbstractSlider::SliderPageStepSub);
    Across()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const std::pair<int, int> scrolled{Down()->value(), Across()->value()};
    // A caret at the end of the newest line, far to the side.
    QTest::mouseClick(Log->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    Log->moveCursor(QTextCursor::End);
    Down()->setValue(scrolled.first);
    Across()->setValue(scrolled.second);

    for (const bool following : {false, true}) {
        SCOPED_TRACE(following ? "following" : "scrolled up and sideways");
        if (following) {
            Down()->triggerAction(QAbstractSlider::SliderToMaximum);
            Across()->triggerAction(QAbstractSlider::SliderToMinimum);
        }
        Hide();
        Append(20);
        paints.Seen.clear();
        // Nothing can paint before the events are processed.
        Page.show();
        const std::pair<int, int> shown{Down()->value(), Across()->value()};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
        QCoreApplication::processEvents();
        ASSERT_FALSE(paints.Seen.isEmpty());
        const std::pair<int, int> expected = following ? std::pair{Down()->maximum(), 0} : scrolled;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(paints.Seen.first(), expected);
        EXPECT_EQ(paints.Seen.last(), expected);
    }
}

} // namespace
