// Menus, page changes and help.
#include "app/untMain.h"

void TfrmMain::SetupProgramFont() {}
void TfrmMain::BindPageControls() {}
void TfrmMain::FinishPages() {}
void TfrmMain::pclMainChange(QObject *) {}
void TfrmMain::PagesMenuClick(QObject *) {}
void TfrmMain::ComPortMenuClick(QObject *) {}
void TfrmMain::BaudrateMenuClick(QObject *) {}
