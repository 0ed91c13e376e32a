/*
 * Escapes text for HTML and saves pages through QSaveFile, so the target is replaced only when
 * commit succeeds.
 */
#include "platform/HtmlPage.h"

#include <QSaveFile>

#include "platform/Cp1251.h"

namespace platform {

QString HtmlEscape(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': result += QStringLiteral("&amp;"); break;
        case u'<': result += QStringLiteral("&lt;"); break;
        case u'>': result += QStringLiteral("&gt;"); break;
        case u'"': result += QStringLiteral("&quot;"); break;
        default: result += c; break;
        }
    }
    return result;
}

bool SaveHtmlPage(const QString &path, const QString &page)
{
    // Encoded before the file is opened, so a conversion error throws with no file touched.
    const QByteArray bytes = ToCp1251(page);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A small page stays in the file's buffer until flushed: its write errors
    // show only then.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Discards the temporary file, leaving any existing page as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
