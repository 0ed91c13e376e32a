#include "platform/LogMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform {

TLogMemo::TLogMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Nothing in a log is undone: no line keeps a record for it, and the
    // text of dropped lines is given back.
    document()->setUndoRedoEnabled(false);
    // A frame a line, however wide.
    setLineWrapMode(NoWrap);
    // Not yet in sight.
    document()->documentLayout()->blockSignals(true);
}

void TLogMemo::SetLineLimit(int lines)
{
    FLineLimit = std::max(1, lines);
    if (document()->blockCount() > FLineLimit + Slack())
        DropOldest();
}

bool TLogMemo::Following() const
{
    const QScrollBar *down = verticalScrollBar();
    return down->value() >= down->maximum() && !textCursor().hasSelection();
}

void TLogMemo::AppendLine(const QString &line)
{
    QTextDocument *text = document();
    const bool empty = text->isEmpty();
    // A log emptied while out of sight starts again at its top, following.
    if (FAway && empty) {
        FFollowing = true;
        FTopLine = 0;
    }
    const bool follow = !FAway && Following();
    QTextCursor end(text);
    // Within the edit block a cursor is placed and the line inserted without
    // laying out any line (moving the cursor would lay out the line it starts
    // on). Ending the block tells the memo of the change: in sight it lays out
    // the new line and the one before it, out of sight nothing.
    end.beginEditBlock();
    end.setPosition(text->characterCount() - 1);
    if (!empty)
        end.insertBlock();
    end.insertText(line);
    end.endEditBlock();
    if (text->blockCount() > FLineLimit + Slack())
        DropOldest();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLogMemo::DropOldest()
{
    QTextDocument *text = document();
    const int dropped = text->blockCount() - FLineLimit;
    if (dropped <= 0)
        return;
    QScrollBar *down = verticalScrollBar();
    // One line a block: the lines above the view go down by those dropped.
    const int top = std::max(0, (FAway ? FTopLine : down->value()) - dropped);
    QTextCursor oldest(text);
    // Within an edit block, so that the cursor lays out no line as it selects
    // and where it lands.
    oldest.beginEditBlock();
    oldest.setPosition(text->findBlockByNumber(dropped).position(), QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
    oldest.endEditBlock();
    if (FAway)
        FTopLine = top;
    else
        down->setValue(top);
}

void TLogMemo::SetAway(bool away)
{
    FAway = away;
    document()->documentLayout()->blockSignals(away);
}

void TLogMemo::hideEvent(QHideEvent *event)
{
    if (!FAway) {
        FFollowing = Following();
        FTopLine = verticalScrollBar()->value();
        SetAway(true);
    }
    QPlainTextEdit::hideEvent(event);
}

void TLogMemo::showEvent(QShowEvent *event)
{
    const bool away = FAway;
    if (away)
        SetAway(false);
    // The memo's own handler sizes the bars for the lines added meanwhile.
    QPlainTextEdit::showEvent(event);
    if (!away)
        return;
    if (FFollowing) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    } else {
        verticalScrollBar()->setValue(FTopLine);
    }
}

} // namespace platform
