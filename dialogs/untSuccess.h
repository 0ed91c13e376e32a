#pragma once
// The success window: confirms that a write or a command has succeeded.

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

// The text the success window shows.
enum TSuccessMode : std::uint8_t
{
    smRead = 0,     // "Чтение успешно завершено" (also any unknown value)
    smWrite = 1,    // "Запись успешно завершена"
    smCommand = 2,  // "Команда выполнена"
};

class TfrmSuccess : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSuccess(QWidget *parent = nullptr);

    // Set by the caller before ShowModal; kept between uses.
    std::uint8_t Mode = smRead;

    // Shows the window modally (FormShow first); returns the dialog result.
    int ShowModal();

    // The text of a mode.
    static QString ModeText(std::uint8_t mode);

    QLabel *lblCaption;
    QPushButton *btnOK;

    void FormShow();
    void btnOKClick();

protected:
    void reject() override;
};

extern TfrmSuccess *frmSuccess;
