/*
 * Asks whether to save the configuration when the main window closes and leaves the answer in
 * Cancelled. ShowModal clears the answer through FormShow, runs the window modally and, when no
 * button answered, counts the close as Cancel. Yes runs the Save callback and cancels the exit
 * when the save fails or throws; no lets the exit go on.
 */
#include "dialogs/untSaveOnExit.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogLook.h"
#include "platform/Application.h"
#include "platform/UiHooks.h"

TfrmSaveOnExit *frmSaveOnExit = nullptr;

TfrmSaveOnExit::TfrmSaveOnExit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveOnExit"));
    dialogs::SetupMessageWindow(*this, 344, 69, QStringLiteral(":/images/question.png"));
    lblCaption = dialogs::MakeCaption(*this, QStringLiteral("lblCaption"),
                                      QStringLiteral("Сохранить конфигурацию?"), 68, 10, 268, 20);
    btnYes = dialogs::MakeButton(*this, QStringLiteral("btnYes"), QStringLiteral("&Да"), 80, 38);
    btnNo = dialogs::MakeButton(*this, QStringLiteral("btnNo"), QStringLiteral("&Нет"), 162, 38);
    btnCancel = dialogs::MakeButton(*this, QStringLiteral("btnCancel"), QStringLiteral("&Отмена"), 244, 38);
    btnYes->setDefault(true);
    connect(btnYes, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnYesClick(); }); });
    connect(btnNo, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnNoClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnCancelClick(); }); });
}

int TfrmSaveOnExit::ShowModal()
{
    FormShow();
    dialogs::CentreOnScreen(*this);
    const int result = platform::ExecModal(*this);
    // A window closed without an answer keeps the main window open rather
    // than losing the configuration.
    if (!FAnswered)
        Cancelled = true;
    return result;
}

void TfrmSaveOnExit::FormShow()
{
    Cancelled = false;
    // FAnswered tells ShowModal afterwards whether yes or no was pressed.
    FAnswered = false;
    btnYes->setFocus();
    platform::TApplication::Instance().Flash();
}

void TfrmSaveOnExit::btnYesClick()
{
    // A save that failed has been reported by the save itself; the main
    // window then stays open so that nothing is lost.
    bool saved = true;
    try {
        // With no Save callback set, yes counts as a save that succeeded.
        saved = !Save || Save();
    } catch (...) {
        saved = false;
        // A thrown error is reported through the application and counts as a failed save.
        platform::TApplication::Instance().HandleCurrentException();
    }
    // False lets the exit go on; true keeps the main window open.
    Cancelled = !saved;
    FAnswered = true;
    accept();
}

void TfrmSaveOnExit::btnNoClick()
{
    Cancelled = false;
    FAnswered = true;
    accept();
}

void TfrmSaveOnExit::btnCancelClick()
{
    Cancelled = true;
    // QDialog::reject is called directly, since the override calls back into this method.
    QDialog::reject();
}

void TfrmSaveOnExit::reject()
{
    btnCancelClick();
}
