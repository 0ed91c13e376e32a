// Reading and writing the whole configuration.
#include "app/untMain.h"

void TfrmMain::BindExchangeControls() {}
void TfrmMain::btnReadClick(QObject *) {}
void TfrmMain::btnWriteClick(QObject *) {}
