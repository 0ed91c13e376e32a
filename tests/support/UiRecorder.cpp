/*
 * Routes every user-facing hook of the platform layer into the one shared recorder. Each hook
 * appends what it was asked to a list, then takes its answer from the front of the matching queue.
 * With no modal answer queued, a dialog is shown and rejected; with no file answer queued, the
 * path is empty. Reset replaces all state with a fresh recorder.
 */
#include "support/UiRecorder.h"

#include <QDialog>

UiRecorder &UiRecorder::Instance()
{
    static UiRecorder recorder;
    return recorder;
}

void UiRecorder::Reset()
{
    *this = UiRecorder();
}

void UiRecorder::InstallGlobal()
{
    platform::TUiHooks hooks;
    hooks.ErrorBox = [](const QString &caption, const QString &text) {
        UiRecorder &r = Instance();
        r.Captions.append(caption);
        r.Messages.append(text);
    };
    hooks.Flash = [] { ++Instance().Flashes; };
    hooks.ExecModal = [](QDialog &dialog) {
        UiRecorder &r = Instance();
        r.ModalDialogs.append(dialog.windowTitle().isEmpty() ? dialog.objectName()
                                                             : dialog.windowTitle());
        // Shown as a modal run would show it (its show handler runs), but
        // without a nested event loop: the answer acts on it at once.
        dialog.show();
        if (r.ModalAnswers.empty()) {
            dialog.reject();
            return dialog.result();
        }
        auto answer = std::move(r.ModalAnswers.front());
        r.ModalAnswers.pop_front();
        const int result = answer(dialog);
        // The answer may already have closed the dialog, for instance by clicking a button, so
        // done runs only on one still open; the answer's return value is reported either way.
        if (dialog.isVisible())
            dialog.done(result);
        return result;
    };
    hooks.FileDialog = [](const platform::TFileDialogRequest &request) {
        UiRecorder &r = Instance();
        r.FileRequests.push_back(request);
        if (r.FileAnswers.empty())
            return QString();
        QString path = r.FileAnswers.front();
        r.FileAnswers.pop_front();
        return path;
    };
    hooks.OpenDocument = [](const QString &target) {
        UiRecorder &r = Instance();
        r.OpenedDocuments.append(target);
        return r.OpenDocumentResult;
    };
    platform::SetUiHooks(hooks);
}
