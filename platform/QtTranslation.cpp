#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

namespace {

// The names the file dialog's list gives to folders and drives: Qt asks for
// them under a context that its Russian catalogue does not carry.
class TFileListTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("Папка")},
            {"Drive", QStringLiteral("Диск")},
            {"Shortcut", QStringLiteral("Ярлык")},
            {"Alias", QStringLiteral("Псевдоним")},
        };
        return texts.value(QByteArray(sourceText));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallQtTranslation()
{
    // Owned by the application object: a new one loads them anew.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    auto *catalogue = new QTranslator(app);
    if (!catalogue->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return false;
    }
    QCoreApplication::installTranslator(catalogue);
    // Asked before the catalogue, and only for what the catalogue lacks.
    QCoreApplication::installTranslator(new TFileListTexts(catalogue));
    installed = catalogue;
    return true;
}

} // namespace platform
