#pragma once
// The formula argument picker: a small frameless modal window in which the
// user picks an object (a loop or a key) and one of the states that fit it.
// The formula editor places it next to its loop or key button, calls
// SetMode, ShowModal, and on Accepted inserts the object text and "." with
// the state text as two formula cells.

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TfrmAddArg : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAddArg(QWidget *parent = nullptr);
    ~TfrmAddArg() override;

    // Set by the main window: the type (TBusType) of loop 0..11 in the panel
    // model. Without it every loop counts as a fire loop.
    std::function<std::uint8_t(int bus)> BusType;

    // The object lists: the 12 loops, and the keys as SetMode last built them.
    QStringList BusList;
    QStringList KeyList;
    // The states that fit each kind of object.
    QStringList FireBusStates;
    QStringList LogicBusStates;
    QStringList MainKeyStates;
    QStringList LogicKeyStates;
    QStringList SpecialKeyStates;

    // The last close was by OK; kept until the next OK or Cancel.
    bool Accepted = false;

    // Prepares the window before it is shown: 1 offers keys, any other
    // value loops.
    void SetMode(int mode);
    // Fills the state list for the selected object and selects its first state.
    void FillStates();

    // Shows the window modally where the caller placed it.
    int ShowModal();

    QFrame *bvlArg;
    QLabel *lblArg;
    QComboBox *cbxArg;
    QLabel *lblStatus;
    QComboBox *cbxStatus;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void FormCreate();
    void FormKeyDown(int key);
    void cbxArgSelect();
    void btnOKClick();
    void btnCancelClick();

public slots:
    // Closing the window any other way answers Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool IsLogicBus(int bus) const;
};

extern TfrmAddArg *frmAddArg;
