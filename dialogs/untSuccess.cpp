/*
 * Shows a modal confirmation whose text follows Mode. FormShow sets the caption from ModeText at
 * each showing, so a Mode set before ShowModal takes effect; OK and Esc both just close the
 * window.
 */
#include "dialogs/untSuccess.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogLook.h"
#include "platform/Application.h"
#include "platform/UiHooks.h"

TfrmSuccess *frmSuccess = nullptr;

TfrmSuccess::TfrmSuccess(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSuccess"));
    dialogs::SetupMessageWindow(*this, 287, 69, QStringLiteral(":/images/success.png"));
    lblCaption = dialogs::MakeCaption(*this, QStringLiteral("lblCaption"),
                                      ModeText(smRead), 68, 10, 211, 20);
    btnOK = dialogs::MakeButton(*this, QStringLiteral("btnOK"), QStringLiteral("&OK"), 139, 38);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnOKClick(); }); });
}

// Write and command have their own text; read and every other value get the read text.
QString TfrmSuccess::ModeText(std::uint8_t mode)
{
    switch (mode) {
    case smWrite:
        return QStringLiteral("Запись успешно завершена");
    case smCommand:
        return QStringLiteral("Команда выполнена");
    default:
        return QStringLiteral("Чтение успешно завершено");
    }
}

int TfrmSuccess::ShowModal()
{
    FormShow();
    dialogs::CentreOnScreen(*this);
    return platform::ExecModal(*this);
}

void TfrmSuccess::FormShow()
{
    lblCaption->setText(ModeText(Mode));
    platform::TApplication::Instance().Flash();
}

void TfrmSuccess::btnOKClick()
{
    accept();
}

void TfrmSuccess::reject()
{
    // Esc, like Enter, just closes.
    QDialog::reject();
}
