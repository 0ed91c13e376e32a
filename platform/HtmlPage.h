#pragma once
// HTML pages written by the program: texts taken from the configuration or
// the panel are escaped, and a page reaches its file whole or not at all.
#include <QString>

namespace platform {

// The text with & < > " replaced by their character references.
QString HtmlEscape(const QString &text);

// Writes the page in Windows-1251 to a temporary file beside `path` and
// renames it over `path` once everything is written. False when any step
// fails (the old file, if any, is left as it was). Throws EConvertError when
// the page holds a character without a Windows-1251 byte.
bool SaveHtmlPage(const QString &path, const QString &page);

} // namespace platform
