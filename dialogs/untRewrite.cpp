/*
 * Asks whether the communicator's settings are overwritten and leaves the answer in Overwrite.
 * ShowModal clears the answer through FormShow, centres the window and runs it modally; only the
 * yes button sets Overwrite, while no, Esc and any other close leave it false.
 */
#include "dialogs/untRewrite.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogLook.h"
#include "platform/Application.h"
#include "platform/UiHooks.h"

TfrmRewrite *frmRewrite = nullptr;

TfrmRewrite::TfrmRewrite(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRewrite"));
    dialogs::SetupMessageWindow(*this, 462, 89, QStringLiteral(":/images/question.png"));
    lblCaption1 = dialogs::MakeCaption(*this, QStringLiteral("lblCaption1"),
                                       QStringLiteral("В приборе установлен телефонный коммуникатор РМ-6"),
                                       68, 10, 386, 18);
    lblCaption2 = dialogs::MakeCaption(*this, QStringLiteral("lblCaption2"),
                                       QStringLiteral("Перезаписать настройки РМ-6?"),
                                       68, 30, 386, 18);
    btnYes = dialogs::MakeButton(*this, QStringLiteral("btnYes"), QStringLiteral("&Да"), 184, 58);
    btnNo = dialogs::MakeButton(*this, QStringLiteral("btnNo"), QStringLiteral("&Нет"), 276, 58);
    // Yes is the default button, so Enter answers yes.
    btnYes->setDefault(true);
    connect(btnYes, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnYesClick(); }); });
    connect(btnNo, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnNoClick(); }); });
}

int TfrmRewrite::ShowModal()
{
    FormShow();
    dialogs::CentreOnScreen(*this);
    return platform::ExecModal(*this);
}

void TfrmRewrite::FormShow()
{
    // A fresh question: no answer from an earlier use may stand.
    Overwrite = false;
    btnYes->setFocus();
    platform::TApplication::Instance().Flash();
}

void TfrmRewrite::btnYesClick()
{
    Overwrite = true;
    accept();
}

void TfrmRewrite::btnNoClick()
{
    Overwrite = false;
    // QDialog::reject is called directly: the overridden reject calls this method, so calling it
    // here would loop.
    QDialog::reject();
}

void TfrmRewrite::reject()
{
    btnNoClick();
}
