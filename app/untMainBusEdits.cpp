// Edits of the loop settings and loop levels grids.
#include "app/untMain.h"

void TfrmMain::BindBusEditHandlers() {}
void TfrmMain::btnDefaultLvlsClick(QObject *) {}
