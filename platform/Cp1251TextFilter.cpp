#include "platform/Cp1251TextFilter.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/Cp1251.h"

namespace platform {

TCp1251TextFilter::TCp1251TextFilter(QPlainTextEdit *edit)
    : QObject(edit)
    , FEdit(edit)
{
    connect(edit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { Filter(position, added); });
}

void TCp1251TextFilter::Filter(int position, int added)
{
    if (FFiltering || added <= 0)
        return;
    QTextDocument *document = FEdit->document();
    // Another handler of the same change may have shortened the text already.
    const int end = std::min(position + added, document->characterCount() - 1);
    FFiltering = true;
    QTextCursor cursor(document);
    // From the end, so the positions still to look at stay where they are.
    for (int p = end - 1; p >= position; --p) {
        const QChar c = document->characterAt(p);
        // Paragraph and line separators stand for line breaks.
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || IsCp1251(c))
            continue;
        cursor.setPosition(p);
        cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    FFiltering = false;
}

} // namespace platform
