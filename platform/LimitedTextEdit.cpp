#include "platform/LimitedTextEdit.h"

#include <QTextCursor>
#include <QTextDocument>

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
    FTrimming = true;
    // Drop the end of what was just inserted until the text fits.
    QTextCursor cursor(document());
    int end = position + added;
    while (excess > 0 && end > position) {
        cursor.setPosition(end - 1);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        const QString removed = cursor.selectedText();
        cursor.removeSelectedText();
        // A paragraph separator stands for a line break.
        excess -= (removed == QString(QChar::ParagraphSeparator)) ? 2 : 1;
        --end;
    }
    FTrimming = false;
}

} // namespace platform
