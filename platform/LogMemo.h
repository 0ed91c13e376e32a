#pragma once
// The frame logs of the terminal page: read-only memos that grow a line at a
// time, wider than the memo when a frame is long, mostly while the page is
// not in sight.

#include <QPlainTextEdit>

namespace platform {

class TLogLayout;

// A log that follows its newest line as long as the user lets it, and holds
// a bounded tail of the lines it was given.
//
// It follows while its view is at its bottom and nothing in it is selected.
// A following log in sight keeps its bottom in view as lines are added; one
// that comes into sight shows its newest line from its start. A log the user
// has scrolled up, or selected in, keeps the lines in view and the selection,
// in sight and out of it, and follows again once the user has scrolled back
// to the bottom and nothing is selected. A selection that ends at the log's
// end takes in the lines added there. A click, which only moves the (hidden)
// caret, changes nothing of this.
//
// The log keeps at least its newest LineLimit() lines and at most a tenth
// more: the line that would take it past that drops its oldest lines down to
// the limit in one go (with the default limit, the 22 001st line leaves
// 20 000). Dropping a line for every line added would cost each line far
// more. Its memory stops growing once it is full. A view the user scrolled
// keeps the same lines in sight as the oldest go above it; where those very
// lines have gone, it shows the oldest line held. A selection keeps what is
// left of it.
//
// Lines are added to the document behind the memo's back, so that the memo
// never brings its caret into view on its own. In sight, each new line is
// laid out as it comes. Out of sight a new line is only stored: no line is
// laid out, neither as lines come nor as the oldest go. As the log comes
// back, before it is painted, it lays out the lines it will show and the
// newest page of lines, and sizes its bars, so that its first paint is its
// final view. The upright bar counts every line held; the sideways one is
// sized for the widest line held of those laid out so far (every line that
// has been in view is), so a wider line widens it as it comes into view and
// a line that goes no longer counts.
//
// A log writes in the font of its window; the wheel with Ctrl scrolls it by
// pages, and does not zoom.
class TLogMemo : public QPlainTextEdit
{
public:
    // The lines a log keeps at least, once it has had that many.
    static constexpr int DefaultLineLimit = 20000;

    explicit TLogMemo(QWidget *parent = nullptr);

    // Adds `line` as the log's newest line, dropping the oldest ones when the
    // log is full.
    void AppendLine(const QString &line);

    int LineLimit() const { return FLineLimit; }
    // Sets the lines the log keeps at least (one or more); a log that holds
    // more than that and a tenth of it drops its oldest at once.
    void SetLineLimit(int lines);

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The view is at the bottom and nothing is selected.
    bool Following() const;
    // The lines held beyond the limit before the oldest are dropped.
    int Slack() const { return FLineLimit / 10; }
    // Drops the oldest lines down to the limit, keeping the lines in view.
    void DropOldest();
    // Out of sight the document's layout is silent; in sight it speaks.
    void SetAway(bool away);

    // Lays out the lines the view shows with the line `top` at its top: with
    // the line that begins at its bottom edge, which a paint lays out too.
    void LayOutFrom(int top);

    TLogLayout *FLayout = nullptr;
    // The log is out of sight (it has not been shown yet, or was hidden).
    bool FAway = true;
    // Whether the log followed when it last went out of sight.
    bool FFollowing = true;
    // The line at the top of the view while the log is out of sight.
    int FTopLine = 0;
    int FLineLimit = DefaultLineLimit;
};

} // namespace platform
