#pragma once
// Where a frame log's view stands, as the user sees it.
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace logview {

// The number of the first line in sight.
inline int TopLine(const QPlainTextEdit *log)
{
    return log->cursorForPosition(QPoint(2, 2)).blockNumber();
}

// The first line in sight.
inline QString TopText(const QPlainTextEdit *log)
{
    return log->cursorForPosition(QPoint(2, 2)).block().text();
}

// A point inside the line `back` lines before the newest, in sight.
inline QPoint InLineBeforeTheNewest(const QPlainTextEdit *log, int back = 1)
{
    QTextBlock line = log->document()->lastBlock();
    for (int i = 0; i < back; ++i)
        line = line.previous();
    return log->cursorRect(QTextCursor(line)).center() + QPoint(20, 0);
}

// The log is at its bottom, not scrolled sideways, and its newest line is in
// sight from its first character on.
inline void ExpectTheNewestLineFromItsStart(const QPlainTextEdit *log)
{
    const QScrollBar *down = log->verticalScrollBar();
    const QScrollBar *across = log->horizontalScrollBar();
    EXPECT_EQ(down->value(), down->maximum());
    EXPECT_EQ(across->value(), across->minimum());
    const QRect start = log->cursorRect(QTextCursor(log->document()->lastBlock()));
    EXPECT_TRUE(log->viewport()->rect().contains(start.center())) << start.x() << "," << start.y();
}

// The sideways bar goes no further than the widest line the log holds
// needs: it is not sized for a line that went. And it goes far enough: with
// the bar at its end, every line in view ends inside the view.
inline void ExpectTheSidewaysBarSizedForTheLinesHeld(const QPlainTextEdit *log)
{
    const QFontMetricsF metrics(log->font());
    const QTextDocument *text = log->document();
    const qreal margin = text->documentMargin();
    const int view = log->viewport()->width();
    const int across = log->horizontalScrollBar()->maximum();
    qreal widest = 0;
    for (QTextBlock line = text->firstBlock(); line.isValid(); line = line.next())
        widest = std::max(widest, metrics.horizontalAdvance(line.text()));
    EXPECT_LE(across, std::max(0.0, widest + 2 * margin - view) + 1)
        << "the sideways bar is sized for a line that went";

    // The lines that begin inside the view, one line a block.
    const int top = log->verticalScrollBar()->value();
    qreal y = top == 0 ? margin : 0;
    for (QTextBlock line = text->findBlockByNumber(top); line.isValid() && y < log->viewport()->height();
         line = line.next()) {
        const qreal end = margin + metrics.horizontalAdvance(line.text());
        EXPECT_LE(end, across + view + 1)
            << "line " << line.blockNumber() << " in view ends " << end - across - view << " px out of reach";
        y += text->documentLayout()->blockBoundingRect(line).height();
    }
}

// Where the bars of a log stand, and how far each goes.
struct Bars
{
    int down, downMax, across, acrossMax;
    bool operator==(const Bars &) const = default;
};

inline Bars BarsOf(const QPlainTextEdit *log)
{
    return {log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum(),
            log->horizontalScrollBar()->value(), log->horizontalScrollBar()->maximum()};
}

inline void PrintTo(const Bars &bars, std::ostream *os)
{
    *os << "down " << bars.down << " of " << bars.downMax << ", across " << bars.across << " of " << bars.acrossMax;
}

// The bars of a log at each paint of its viewport.
class Paints : public QObject
{
public:
    explicit Paints(QPlainTextEdit *log)
        : FLog(log)
    {
        log->viewport()->installEventFilter(this);
    }

    QList<Bars> Seen;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Seen.append(BarsOf(FLog));
        return false;
    }

private:
    QPlainTextEdit *FLog;
};

} // namespace logview
