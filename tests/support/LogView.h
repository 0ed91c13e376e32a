#pragma once
// Where a frame log's view stands, as the user sees it.
#include <QPlainTextEdit>
#include <QPoint>
#include <QTextBlock>
#include <QTextCursor>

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

} // namespace logview
