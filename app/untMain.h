#pragma once
// The main window.

#include <QMainWindow>

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The edition this window was built for.
    static bool IsConfiguratorEdition();
    // The application's title of this edition.
    static QString EditionTitle();
};

// The program's one main window, set before its creation handler runs.
extern TfrmMain *frmMain;

// Start-up: the application object, the main window and the dialogs, then the
// message loop until the main window closes.
int RunApplication(int argc, char **argv);
