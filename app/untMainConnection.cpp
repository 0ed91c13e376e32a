// Connecting to the panel and what being connected changes on the window.
#include "app/untMain.h"

void TfrmMain::BuildConnectionControls() {}
void TfrmMain::btnConnectClick(QObject *) {}
