// Reading and writing the table of one page.
#include "app/untMain.h"

void TfrmMain::BindPageExchangeControls() {}
void TfrmMain::spdbtnReadTableClick(QObject *) {}
void TfrmMain::spdbtnWriteTableClick(QObject *) {}
void TfrmMain::spdbtnReadFormulasClick(QObject *) {}
void TfrmMain::spdbtnWriteFormulasClick(QObject *) {}
