#include "platform/LogMemo.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace platform {

namespace {

// Watches the log for its show event, which reaches the filter before the
// memo's own handler brings the caret into sight.
class TNewestLineStart : public QObject
{
public:
    explicit TNewestLineStart(QPlainTextEdit *log)
        : QObject(log)
        , FLog(log)
    {
        log->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FLog && event->type() == QEvent::Show)
            Place();
        return false;
    }

private:
    void Place()
    {
        const QTextCursor caret = FLog->textCursor();
        const QTextBlock last = FLog->document()->lastBlock();
        const int end = last.position() + last.length() - 1;
        // Appends carry a caret at the end along; one put at a line's start
        // stays there, under the lines appended since.
        if (caret.hasSelection() || (caret.position() != end && caret.position() != FPlaced))
            return;
        const int across = FLog->horizontalScrollBar()->value();
        const int down = FLog->verticalScrollBar()->value();
        FLog->setTextCursor(QTextCursor(last));
        FLog->horizontalScrollBar()->setValue(across);
        FLog->verticalScrollBar()->setValue(down);
        FPlaced = last.position();
    }

    QPlainTextEdit *FLog;
    // Where the caret was last put; -1 before that.
    int FPlaced = -1;
};

} // namespace

void FollowNewestLineStart(QPlainTextEdit *log)
{
    if (log)
        new TNewestLineStart(log);
}

} // namespace platform
