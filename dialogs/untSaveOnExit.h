#pragma once
// The question asked when the main window closes: save the configuration?

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class TfrmSaveOnExit : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSaveOnExit(QWidget *parent = nullptr);

    // The answer Cancel; cleared every time the question is shown. Closing
    // the window by any means other than "&Да" or "&Нет" counts as Cancel.
    bool Cancelled = false;

    // Set by the main window: runs the save (a click of its save button)
    // and returns false when the configuration could not be written. A
    // save the user cancels in its file dialog counts as done.
    std::function<bool()> Save;

    // Shows the question modally (FormShow first); returns the dialog result.
    int ShowModal();

    QLabel *lblCaption;
    QPushButton *btnYes;
    QPushButton *btnNo;
    QPushButton *btnCancel;

    void FormShow();
    void btnYesClick();
    void btnNoClick();
    void btnCancelClick();

protected:
    // Esc, or closing the window any other way, answers Cancel.
    void reject() override;

private:
    bool FAnswered = false;
};

extern TfrmSaveOnExit *frmSaveOnExit;
