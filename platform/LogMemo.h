#pragma once
// The frame logs of the terminal page: read-only memos that grow a line at a
// time (appendPlainText), wider than the memo when a frame is long, mostly
// while the page is not in sight.

class QPlainTextEdit;

namespace platform {

// Makes `log` show the start of its newest line when it comes into sight.
// Appending costs nothing more: the caret that follows the log (at its end,
// or where the log last put it, nothing selected) is put at the start of the
// newest line only when the log is shown, the view staying as the appends
// left it. Showing the log then brings that start into sight, not the end of
// a long line scrolled in from the side. A caret or selection the user has
// put elsewhere, and a view the user has scrolled, stay.
void FollowNewestLineStart(QPlainTextEdit *log);

} // namespace platform
