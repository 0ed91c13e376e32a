// The frame logs: lines added while the log is in sight and while it is out
// of sight, a log the user scrolls, clicks or selects in, and a full log
// that drops its oldest lines.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>

#include "platform/LogMemo.h"
#include "support/LogView.h"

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

    // The page, and so the log, set in a font `pixels` high.
    void SetFont(int pixels)
    {
        QFont font = Page.font();
        font.setPixelSize(pixels);
        Page.setFont(font);
        QCoreApplication::processEvents();
    }

    // Brings the log back into sight: its first paint is its final view, and
    // its sideways bar is sized for the lines it holds.
    void ShowAndExpectTheFinalView(logview::Paints &paints)
    {
        paints.Seen.clear();
        Show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(paints.Seen.isEmpty());
        const logview::Bars final = logview::BarsOf(Log);
        for (const logview::Bars &seen : paints.Seen)
            EXPECT_EQ(seen, final);
        logview::ExpectTheSidewaysBarSizedForTheLinesHeld(Log);
    }

    // Lines "line 1", "line 2"..., numbered on from the last one given.
    void AppendNumbered(int count)
    {
        for (int i = 0; i < count; ++i)
            Log->AppendLine(QStringLiteral("line %1").arg(++Numbered));
        QCoreApplication::processEvents();
    }
    // The lines the log holds.
    QStringList Held() const { return Log->toPlainText().split(QLatin1Char('\n')); }

    int TopLine() const { return logview::TopLine(Log); }
    QString TopText() const { return logview::TopText(Log); }
    void ExpectTheNewestLineFromItsStart() const { logview::ExpectTheNewestLineFromItsStart(Log); }
    QPoint InLineBeforeTheNewest(int back = 1) const { return logview::InLineBeforeTheNewest(Log, back); }

    QWidget Page;
    platform::TLogMemo *Log = nullptr;
    int Frames = 0;
    int Numbered = 0;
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
    logview::Paints paints(Log);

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
        for (const logview::Bars &seen : paints.Seen)
            EXPECT_EQ(std::pair(seen.down, seen.across), expected);
        logview::ExpectTheSidewaysBarSizedForTheLinesHeld(Log);
    }
}

// When the oldest lines went while the log was away, its first paint as it
// comes back is still its final view: the same lines in sight, the same
// sideways offset, and bars that do not change after it. So whether it
// followed, was scrolled up and sideways, had a selection, or lost the lines
// in view; and in each case its widest lines went. The sideways bar is then
// sized for the lines it holds.
TEST_F(LogMemo, TheFirstPaintIsTheFinalViewAfterTheOldestLinesWent)
{
    Log->SetLineLimit(40);
    logview::Paints paints(Log);
    const QString widest = QLatin1Char(':') + QString(200, QLatin1Char('7')) + QLatin1Char(';');
    const struct
    {
        const char *name;
        std::function<void()> leave;
    } cases[] = {
        {"following", [] {}},
        {"scrolled up and sideways",
         [&] {
             for (int i = 0; i < 3; ++i)
                 Down()->triggerAction(QAbstractSlider::SliderSingleStepSub);
             Across()->triggerAction(QAbstractSlider::SliderToMaximum);
         }},
        {"a selection",
         [&] {
             QTest::mouseDClick(Log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest());
             ASSERT_TRUE(Log->textCursor().hasSelection());
             Across()->triggerAction(QAbstractSlider::SliderToMaximum);
         }},
        {"the lines in view went",
         [&] {
             Down()->triggerAction(QAbstractSlider::SliderToMinimum);
             Across()->triggerAction(QAbstractSlider::SliderToMaximum);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Log->clear();
        // The widest lines first, each in sight at its time.
        Append(5, widest);
        Append(35);
        ASSERT_GT(Across()->maximum(), 0);
        c.leave();
        ASSERT_EQ(Log->blockCount(), 40);
        Hide();
        // Dropped twice: the widest lines, and the ten oldest lines, went.
        Append(10);
        ASSERT_EQ(Log->blockCount(), 40);
        ASSERT_NE(Log->document()->firstBlock().text(), widest);
        ShowAndExpectTheFinalView(paints);
        EXPECT_GT(Across()->maximum(), 0);
    }
}

// The lines a log comes back with are laid out before its first paint,
// however they came: its first paint is its final view, and every line in
// view can be scrolled to its end. So for a log scrolled to its top whose
// every line came while it was away, the widest at the top; and, over many
// font sizes, for a log scrolled up a line or three, a wide line arriving
// while away just under the view (at the view's bottom edge, where the view
// holds a whole number of lines).
TEST_F(LogMemo, TheLinesItComesBackWithAreLaidOutBeforeItsFirstPaint)
{
    logview::Paints paints(Log);
    const QString widest = QLatin1Char(':') + QString(200, QLatin1Char('7')) + QLatin1Char(';');

    {
        SCOPED_TRACE("scrolled to its top, every line new");
        Log->SetLineLimit(40);
        AppendNumbered(40);
        Down()->triggerAction(QAbstractSlider::SliderToMinimum);
        Hide();
        // Eighty lines: the log holds the newest forty, the widest first.
        AppendNumbered(40);
        Append(5, widest);
        AppendNumbered(35);
        ASSERT_EQ(Log->blockCount(), 40);
        ASSERT_EQ(Log->document()->firstBlock().text(), widest);
        ShowAndExpectTheFinalView(paints);
        EXPECT_EQ(TopLine(), 0);
        EXPECT_GT(Across()->maximum(), 0);
    }

    Log->SetLineLimit(platform::TLogMemo::DefaultLineLimit);
    const int frame = Log->height() - Log->viewport()->height();
    for (int pixels = 9; pixels <= 30; ++pixels) {
        SetFont(pixels);
        Log->clear();
        AppendNumbered(2);
        const QTextBlock first = Log->document()->firstBlock();
        const int line = qRound(Log->document()->documentLayout()->blockBoundingRect(first).height());
        // As the fixture sets it, and a whole number of lines high.
        for (const int height : {160, frame + 120 / line * line}) {
            Log->resize(240, height);
            for (int up = 1; up <= 3; ++up) {
                SCOPED_TRACE(QStringLiteral("%1 px, %2 high, up %3").arg(pixels).arg(height).arg(up).toStdString());
                Log->clear();
                AppendNumbered(30);
                for (int i = 0; i < up; ++i)
                    Down()->triggerAction(QAbstractSlider::SliderSingleStepSub);
                Hide();
                // Under a view scrolled up one line, the first line to come
                // is the next; the newest page, further down, is laid out
                // whatever the view.
                Append(1, widest);
                AppendNumbered(30);
                ShowAndExpectTheFinalView(paints);
            }
        }
    }
}

// A log holding a single line keeps it within reach as its font changes, in
// sight and while away, and as its text is set.
TEST_F(LogMemo, AOneLineLogKeepsItsLineInReachAsItChanges)
{
    const QString widest = QLatin1Char(':') + QString(200, QLatin1Char('7')) + QLatin1Char(';');
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"a larger font in sight", [&] { SetFont(18); }},
        {"a smaller font in sight", [&] { SetFont(10); }},
        {"a larger font while away",
         [&] {
             Hide();
             SetFont(20);
             Show();
         }},
        {"a smaller font while away",
         [&] {
             Hide();
             SetFont(9);
             Show();
         }},
        {"a new font before its line is painted",
         [&] {
             Log->clear();
             Log->AppendLine(widest);
             SetFont(14);
         }},
        {"its text set", [&] { Log->setPlainText(widest + widest); }},
    };
    Append(1, widest);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        ASSERT_EQ(Log->blockCount(), 1);
        Across()->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_GT(Across()->maximum(), 0);
        logview::ExpectTheSidewaysBarSizedForTheLinesHeld(Log);
    }
}

// An emptied log has nothing to scroll sideways to, nor once a line that fits
// its view comes.
TEST_F(LogMemo, AnEmptiedLogHasNoSidewaysRange)
{
    Append(30);
    Across()->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_GT(Across()->value(), 0);
    Log->clear();
    EXPECT_EQ(Across()->maximum(), 0) << "right after";
    AppendNumbered(1);
    EXPECT_EQ(Across()->maximum(), 0) << "after a line that fits";
    EXPECT_EQ(Across()->value(), 0);
}

// Ctrl with the wheel over a log leaves its font as its window sets it,
// however far the wheel turns either way, and scrolls the log a page.
TEST_F(LogMemo, CtrlWheelKeepsTheLogsFont)
{
    SetFont(13);
    Append(60);
    const std::string before = Log->font().toString().toStdString();
    for (const int notches : {1, 2, 3, -2, -3}) {
        SCOPED_TRACE(notches);
        const int was = Down()->value();
        const QPoint at = Log->viewport()->rect().center();
        QWheelEvent wheel(at, Log->viewport()->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Log->viewport(), &wheel);
        QCoreApplication::processEvents();
        EXPECT_EQ(Log->font().toString().toStdString(), before);
        EXPECT_EQ(Log->document()->defaultFont().pixelSize(), 13);
        // Turned away from the user, the wheel scrolls up.
        EXPECT_EQ(Down()->value(), was - (notches > 0 ? 1 : -1) * Down()->pageStep());
    }
}

// A log keeps its newest lines: the line that takes it past a tenth over its
// limit drops its oldest at once, down to the limit. Lines added in sight and out of
// sight alike; a log at its bottom follows throughout.
TEST_F(LogMemo, AFullLogHoldsItsNewestLines)
{
    EXPECT_EQ(Log->LineLimit(), 20000);
    Log->SetLineLimit(30);
    for (const bool inSight : {true, false}) {
        SCOPED_TRACE(inSight ? "in sight" : "out of sight");
        Log->clear();
        Numbered = 0;
        // Lines added in all, and the lines held then.
        const struct
        {
            int added, held;
        } cases[] = {{30, 30}, {33, 33}, {34, 30}, {37, 33}, {38, 30}, {198, 30}, {201, 33}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.added);
            if (inSight) {
                AppendNumbered(c.added - Numbered);
            } else {
                Hide();
                AppendNumbered(c.added - Numbered);
                EXPECT_EQ(Log->blockCount(), c.held) << "out of sight";
                Show();
            }
            const QStringList held = Held();
            ASSERT_EQ(held.size(), c.held);
            EXPECT_EQ(held.first(), QStringLiteral("line %1").arg(c.added - c.held + 1));
            EXPECT_EQ(held.last(), QStringLiteral("line %1").arg(c.added));
            ExpectTheNewestLineFromItsStart();
        }
    }
}

// A view the user scrolled up keeps the same lines in sight while the
// oldest lines go above it, in sight and out of it; once the very lines in
// sight have gone, it shows the oldest line held. Scrolled sideways, it
// stays so.
TEST_F(LogMemo, AScrolledViewKeepsItsLinesWhileTheOldestGo)
{
    Log->SetLineLimit(40);
    Append(44);
    Down()->triggerAction(QAbstractSlider::SliderPageStepSub);
    Across()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const QString top = TopText();
    const int aside = Across()->value();
    ASSERT_GT(TopLine(), 20);
    ASSERT_GT(aside, 0);

    Append(1);
    ASSERT_EQ(Log->blockCount(), 40) << "the oldest lines have gone";
    EXPECT_EQ(TopText(), top) << "in sight";
    AppendWhileAway(3);
    ASSERT_EQ(Log->blockCount(), 43);
    AppendWhileAway(2);
    ASSERT_EQ(Log->blockCount(), 40) << "dropped again";
    EXPECT_EQ(TopText(), top) << "out of sight";
    EXPECT_EQ(Across()->value(), aside);

    // The lines in sight go.
    Append(40);
    EXPECT_EQ(TopLine(), 0) << "in sight";
    EXPECT_EQ(TopText(), Log->document()->firstBlock().text());
    Down()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(TopLine(), 1);
    AppendWhileAway(40);
    EXPECT_EQ(TopLine(), 0) << "out of sight";
    EXPECT_EQ(TopText(), Log->document()->firstBlock().text());
    EXPECT_EQ(Across()->value(), aside);
}

// A selection in lines still held stays selected as the oldest lines go,
// and so does the view the user left with it.
TEST_F(LogMemo, ASelectionStaysWhileTheOldestLinesGo)
{
    Log->SetLineLimit(40);
    Append(40);
    QTest::mouseDClick(Log->viewport(), Qt::LeftButton, {}, InLineBeforeTheNewest(3));
    const QString selected = Log->textCursor().selectedText();
    const QString line = Log->textCursor().block().text();
    ASSERT_FALSE(selected.isEmpty());
    const QString top = TopText();

    Append(10);
    EXPECT_EQ(Log->textCursor().selectedText(), selected) << "in sight";
    EXPECT_EQ(Log->textCursor().block().text(), line);
    EXPECT_EQ(TopText(), top);
    AppendWhileAway(20);
    EXPECT_EQ(Log->textCursor().selectedText(), selected) << "out of sight";
    EXPECT_EQ(Log->textCursor().block().text(), line);
    EXPECT_EQ(TopText(), top);
}

// Out of sight a line is only stored: the log lays out none of its lines,
// neither as lines come nor as the oldest go, until it comes back.
TEST_F(LogMemo, OutOfSightNoLineIsLaidOut)
{
    Log->SetLineLimit(30);
    const auto laidOut = [this] {
        QStringList lines;
        for (QTextBlock line = Log->document()->firstBlock(); line.isValid(); line = line.next())
            if (line.layout()->lineCount() > 0)
                lines << line.text();
        return lines;
    };
    Hide();
    AppendNumbered(1);
    EXPECT_EQ(laidOut(), QStringList{}) << "the first line";
    AppendNumbered(2);
    EXPECT_EQ(laidOut(), QStringList{});
    AppendNumbered(80);
    ASSERT_LT(Log->blockCount(), 40) << "the oldest lines have gone";
    EXPECT_EQ(laidOut(), QStringList{});
    Show();
    EXPECT_FALSE(laidOut().isEmpty()) << "the lines in view";
}

// The sideways bar is sized for the widest line held of those laid out: a
// wider line widens it as it comes into view, a line that goes no longer
// counts, in sight as out of it.
TEST_F(LogMemo, TheSidewaysBarIsSizedForTheLinesHeld)
{
    const QFontMetricsF metrics(Log->font());
    // The bar goes as far as the line `text` needs.
    const auto expectSizedFor = [&](const QString &text) {
        const qreal needed = metrics.horizontalAdvance(text) + 2 * Log->document()->documentMargin();
        EXPECT_NEAR(Across()->maximum() + Log->viewport()->width(), needed, 2);
    };
    const QString wide = QLatin1Char(':') + QString(100, QLatin1Char('5')) + QLatin1Char(';');
    const QString wider = QLatin1Char(':') + QString(150, QLatin1Char('6')) + QLatin1Char(';');
    const QString widest = QLatin1Char(':') + QString(200, QLatin1Char('7')) + QLatin1Char(';');

    Append(1, wide);
    expectSizedFor(wide);

    // A wider line that came while the log was away, out of the view it
    // comes back with, widens the bar once in view.
    Hide();
    Append(1, wider);
    Append(20, wide);
    Show();
    expectSizedFor(wide);
    Down()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCoreApplication::processEvents();
    expectSizedFor(wider);

    // The widest lines going in sight, then out of sight.
    Log->SetLineLimit(20);
    Down()->triggerAction(QAbstractSlider::SliderToMaximum);
    Append(3, widest);
    expectSizedFor(widest);
    Append(40, wide);
    ASSERT_EQ(Log->document()->firstBlock().text(), wide);
    expectSizedFor(wide);
    Append(3, widest);
    expectSizedFor(widest);
    AppendWhileAway(40, wide);
    ASSERT_EQ(Log->document()->firstBlock().text(), wide);
    expectSizedFor(wide);
}

// A log writes in the font of the window it is in.
TEST_F(LogMemo, ALogWritesInTheFontOfItsWindow)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("Monospace"), 15));
    platform::TLogMemo log(&window);
    EXPECT_EQ(log.document()->defaultFont(), window.font());
}

// A log emptied while out of sight, whatever view the user left in it,
// starts again at its top and follows the lines that come.
TEST_F(LogMemo, ALogEmptiedOutOfSightFollowsAgain)
{
    Append(40);
    Down()->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_LT(Down()->value(), Down()->maximum());
    Hide();
    Log->clear();
    Append(30);
    Show();
    ExpectTheNewestLineFromItsStart();
    Append(5);
    ExpectTheNewestLineFromItsStart();
}

} // namespace
