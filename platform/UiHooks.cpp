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

    // Qt's own dialog, never one a desktop supplies: its texts are the
    // program's language and its face the program's face. The default
    // suffix is added before the dialog looks for the file or asks before
    // overwriting it.
    const bool open = request.Kind == TFileDialogKind::Open;
    QFileDialog dialog(parent, request.Title, start, request.Filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (ExecModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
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
