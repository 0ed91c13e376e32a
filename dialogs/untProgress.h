#pragma once
// The progress window that stands over the main window while the program
// talks to the panel: a caption and a picture naming the operation, a
// percentage bar, and the cancel button, the only way to interrupt a device
// exchange. It is modeless: while it is shown the main window is disabled
// and this window alone takes input.
//
// Use: set Mode, set the bar's MaxValue, Show(); add one to the bar's
// Progress after each step; Close() at the end. It closes only through its
// cancel button (or Esc) and its callers.

#include <QDialog>
#include <QPointer>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class TConnection;

namespace platform {
class TCGauge;
class TVaCapture;
}

enum TProgressMode : std::uint8_t {
    pmRead = 0,
    pmWrite = 1,
    pmConnect = 2,
    pmLogRead = 3,
    pmCommand = 4,
    pmVerify = 5,
    // The outputs that a failed or cancelled write left off are switched on.
    pmKeysOn = 6,
};

class TfrmProgress : public QDialog
{
    Q_OBJECT

public:
    // The owner (the main window) becomes MainWindow and frees the window
    // with itself.
    explicit TfrmProgress(QWidget *owner = nullptr);
    ~TfrmProgress() override;

    // The operation shown, stored by the caller before Show(); any value
    // other than those of TProgressMode shows the read caption.
    std::uint8_t Mode = pmRead;

    // What the window works on, set by the main window: the window it
    // disables while shown, the link and the frame capture its cancel stops.
    QPointer<QWidget> MainWindow;
    TConnection *Connection = nullptr;
    platform::TVaCapture *Capture = nullptr;

    // Shows the window modelessly (FormShow runs).
    void Show();
    // Closes the window (FormClose runs); closing a hidden window does
    // nothing.
    void Close();

    // The caption and picture of a mode.
    static QString ModeCaption(std::uint8_t mode);

    QFrame *Bevel1;
    QLabel *imgRead;
    QLabel *imgWrite;
    QLabel *imgConnect;
    QLabel *imgLogRead;
    QLabel *lblCaption;
    QFrame *pnlProgress;
    platform::TCGauge *cggProgress;
    QPushButton *Button1;
    QPushButton *btnCancel;

    void FormShow();
    void FormClose();
    void btnCancelClick();

public slots:
    // Esc presses the cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool FClosing = false;
};

// The one progress window, created by the main window at start-up.
extern TfrmProgress *frmProgress;

// Closes the progress window, when there is one, however the scope ends.
struct TProgressCloser
{
    TProgressCloser() = default;
    ~TProgressCloser()
    {
        if (frmProgress)
            frmProgress->Close();
    }
    TProgressCloser(const TProgressCloser &) = delete;
    TProgressCloser &operator=(const TProgressCloser &) = delete;
};
