#include "platform/LogMemo.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace platform {

void AppendLogLine(QPlainTextEdit *log, const QString &line)
{
    const QTextCursor caret = log->textCursor();
    const bool follows = !caret.hasSelection() && caret.block() == log->document()->lastBlock();
    // Scrolled to the new line when the user was at the bottom, left where
    // it was otherwise.
    log->appendPlainText(line);
    if (!follows)
        return;
    // Placing the caret brings it into sight at once; the view is the
    // append's.
    const int across = log->horizontalScrollBar()->value();
    const int down = log->verticalScrollBar()->value();
    log->setTextCursor(QTextCursor(log->document()->lastBlock()));
    log->horizontalScrollBar()->setValue(across);
    log->verticalScrollBar()->setValue(down);
}

} // namespace platform
