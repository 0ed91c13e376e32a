#pragma once
// The frame logs of the terminal page: read-only memos that grow a line at a
// time, wider than the memo when a frame is long.

#include <QString>

class QPlainTextEdit;

namespace platform {

// Appends `line` to `log` as its own line. A caret that follows the log (on
// its last line, nothing selected) goes to the start of the new line, and the
// view stays as the append leaves it: a log shown again brings its caret
// into sight, and so the start of the newest line, not its end scrolled in
// from the side. A caret the user has put elsewhere stays there.
void AppendLogLine(QPlainTextEdit *log, const QString &line);

} // namespace platform
