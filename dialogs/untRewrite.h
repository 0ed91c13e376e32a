#pragma once
// The overwrite question asked before a whole-configuration write, e.g.
// whether the installed telephone communicator's settings are overwritten.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmRewrite : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRewrite(QWidget *parent = nullptr);

    // The answer: true only when the user pressed "Да" (Enter) this time.
    bool Overwrite = false;

    // Shows the question modally (FormShow first); returns the dialog result.
    int ShowModal();

    QLabel *lblCaption1;
    QLabel *lblCaption2;
    QPushButton *btnYes;
    QPushButton *btnNo;

    void FormShow();
    void btnYesClick();
    void btnNoClick();

protected:
    // Esc, or closing the window any other way, answers "Нет".
    void reject() override;
};

extern TfrmRewrite *frmRewrite;
