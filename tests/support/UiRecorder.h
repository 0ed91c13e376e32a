#pragma once
// Test double for every user-facing interruption: records error boxes and
// task-bar flashes, answers modal dialogs and file dialogs, and swallows
// document opening. Installed globally by the test main; tests reset it and
// queue answers.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/UiHooks.h"

class QDialog;

class UiRecorder
{
public:
    static void InstallGlobal();
    static UiRecorder &Instance();

    // Forget everything recorded and every queued answer.
    void Reset();

    // Error boxes as displayed (full-stop rule applied), in order.
    QStringList Messages;
    QStringList Captions;
    int Flashes = 0;
    // Titles (windowTitle or objectName) of the dialogs run modally, in order.
    QStringList ModalDialogs;
    // Documents and links opened.
    QStringList OpenedDocuments;
    bool OpenDocumentResult = true;
    // File dialog requests seen.
    std::vector<platform::TFileDialogRequest> FileRequests;

    // Answers for the next modal dialogs, in order: each acts on the dialog
    // (clicks its buttons, sets fields) and returns the result. With none
    // queued a dialog is rejected at once.
    std::deque<std::function<int(QDialog &)>> ModalAnswers;
    // Answers for the next file dialogs; with none queued the dialog is
    // cancelled (empty path).
    std::deque<QString> FileAnswers;
};
