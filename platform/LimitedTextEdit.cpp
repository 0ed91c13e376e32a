#include "platform/LimitedTextEdit.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace platform {

TLimitedTextEdit::TLimitedTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { Trim(position, added); });
}

void TLimitedTextEdit::SetMaxLength(int maxLength)
{
    FMaxLength = maxLength < 0 ? 0 : maxLength;
}

int TLimitedTextEdit::TextLength(const QString &text)
{
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

int TLimitedTextEdit::TextLength() const
{
    return TextLength(toPlainText());
}

void TLimitedTextEdit::Trim(int position, int added)
{
    if (FTrimming || FMaxLength <= 0 || added <= 0)
        return;
    int excess = TextLength() - FMaxLength;
    if (excess <= 0)
        return;
    // A change that replaces the whole text (setPlainText) counts the
    // document's closing paragraph separator among the added characters:
    // the inserted range ends at the last position a cursor can take.
    const QString text = toPlainText();
    const int end = std::min(position + added, static_cast<int>(text.size()));
    // Drop the end of what was just inserted until the text fits, a line
    // break counting as two.
    int start = end;
    while (excess > 0 && start > position) {
        --start;
        excess -= text.at(start) == QLatin1Char('\n') ? 2 : 1;
    }
    if (start == end)
        return;
    FTrimming = true;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    FTrimming = false;
}

} // namespace platform
