// Configuration files (".d4c").
#include "app/untMain.h"

void TfrmMain::BuildFileControls() {}
void TfrmMain::btnSaveClick(QObject *) {}
void TfrmMain::btnOpenClick(QObject *) {}
