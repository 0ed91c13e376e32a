#pragma once
// The frame logs of the terminal page: read-only memos that grow a line at a
// time, wider than the memo when a frame is long, mostly while the page is
// not in sight.

#include <QPlainTextEdit>

namespace platform {

// A log that follows its newest line as long as the user lets it.
//
// It follows while its view is at its bottom and nothing in it is selected.
// A following log in sight keeps its bottom in view as lines are added; one
// that comes into sight shows its newest line from its start. A log the user
// has scrolled up, or selected in, keeps its view and its selection, in
// sight and out of it, however many lines come meanwhile, and follows again
// once the user has scrolled back to the bottom and nothing is selected. A
// click, which only moves the (hidden) caret, changes nothing of this.
//
// Lines are added to the document behind the memo's back, so that the memo
// never brings its caret into view on its own; the only work per line beyond
// the insertion is keeping the bottom of a following log in sight. Whether
// the log follows is taken as it goes out of sight. As it comes back, before
// it is painted, a following log is set at its bottom and the start of its
// lines; the view of any other stands as the user left it.
class TLogMemo : public QPlainTextEdit
{
public:
    explicit TLogMemo(QWidget *parent = nullptr);

    // Adds `line` as the log's newest line.
    void AppendLine(const QString &line);

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The view is at the bottom and nothing is selected.
    bool Following() const;

    // Whether the log followed when it last went out of sight.
    bool FFollowing = true;
};

} // namespace platform
