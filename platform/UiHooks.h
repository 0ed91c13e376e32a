#pragma once
// Seams between the program and everything that would block or leave the
// process: message boxes, modal dialogs, file dialogs, the shell and the
// task-bar. The program calls these functions; tests install hooks that
// record the calls and answer them.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest
{
    TFileDialogKind Kind = TFileDialogKind::Open;
    QString Title;
    QString Directory;
    QString FileName;      // initial file name
    QString Filter;        // "Файлы конфигурации (*.d4c)" style, ";;"-separated
    QString DefaultSuffix;
};

struct TUiHooks
{
    // Replaces the modal error box (caption, text as displayed).
    std::function<void(const QString &caption, const QString &text)> ErrorBox;
    // Replaces QApplication::alert.
    std::function<void()> Flash;
    // Replaces QDialog::exec(); returns the dialog's result.
    std::function<int(QDialog &dialog)> ExecModal;
    // Replaces the file dialogs; returns the chosen path, empty when cancelled.
    std::function<QString(const TFileDialogRequest &request)> FileDialog;
    // Replaces opening a document or link; returns success.
    std::function<bool(const QString &target)> OpenDocument;
};

// The hooks in force; an empty member means the real behaviour.
TUiHooks &UiHooks();
void SetUiHooks(const TUiHooks &hooks);

// Run a dialog modally (through the hook when one is installed).
int ExecModal(QDialog &dialog);
// Ask for a file (through the hook when one is installed); otherwise Qt's
// own file dialog, run modally through ExecModal.
QString ChooseFile(QWidget *parent, const TFileDialogRequest &request);
// Open a file, folder or link with the desktop's default handler.
bool OpenDocument(const QString &target);

} // namespace platform
