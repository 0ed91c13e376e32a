#include "platform/UiHooks.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace platform {

TUiHooks &UiHooks()
{
    static TUiHooks hooks;
    return hooks;
}

void SetUiHooks(const TUiHooks &hooks)
{
    UiHooks() = hooks;
}

int ExecModal(QDialog &dialog)
{
    if (UiHooks().ExecModal)
        return UiHooks().ExecModal(dialog);
    return dialog.exec();
}

QString ChooseFile(QWidget *parent, const TFileDialogRequest &request)
{
    if (UiHooks().FileDialog)
        return UiHooks().FileDialog(request);

    QString start = request.Directory;
    if (!request.FileName.isEmpty())
        start = start.isEmpty() ? request.FileName : QDir(start).filePath(request.FileName);

    if (request.Kind == TFileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, request.Title, start, request.Filter);

    QString path = QFileDialog::getSaveFileName(parent, request.Title, start, request.Filter);
    if (!path.isEmpty() && !request.DefaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + request.DefaultSuffix;
    return path;
}

namespace {

// A link ("http://...", "mailto:...") as opposed to a local path. A one-letter
// scheme is a drive letter, not a scheme.
bool IsLink(const QString &target)
{
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

bool OpenDocument(const QString &target)
{
    if (UiHooks().OpenDocument)
        return UiHooks().OpenDocument(target);
    if (target.isEmpty())
        return false;
    if (IsLink(target))
        return QDesktopServices::openUrl(QUrl(target));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}

} // namespace platform
