#include "platform/LogMemo.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace platform {

TLogMemo::TLogMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Nothing in a log is undone: no line keeps a record for it.
    document()->setUndoRedoEnabled(false);
}

bool TLogMemo::Following() const
{
    const QScrollBar *down = verticalScrollBar();
    return down->value() >= down->maximum() && !textCursor().hasSelection();
}

void TLogMemo::AppendLine(const QString &line)
{
    // Out of sight the view stands still; the log's way of showing it again
    // was taken as it went.
    const bool follow = isVisible() && Following();
    QTextDocument *text = document();
    QTextCursor end(text);
    // Within the edit block the cursor lays nothing out as it moves.
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    if (!text->isEmpty())
        end.insertBlock();
    end.insertText(line);
    end.endEditBlock();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLogMemo::hideEvent(QHideEvent *event)
{
    FFollowing = Following();
    QPlainTextEdit::hideEvent(event);
}

void TLogMemo::showEvent(QShowEvent *event)
{
    // The memo's own handler sizes the bars for the lines added meanwhile;
    // a log that did not follow keeps the view it had.
    QPlainTextEdit::showEvent(event);
    if (FFollowing) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    }
}

} // namespace platform
