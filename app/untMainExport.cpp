// The configuration as an HTML page.
#include "app/untMain.h"

void TfrmMain::BindExportControls() {}
void TfrmMain::btnExportClick(QObject *) {}
void TfrmMain::btnExportLogClick(QObject *) {}
