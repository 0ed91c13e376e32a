// The panel's event log.
#include "app/untMain.h"

void TfrmMain::BuildLogPage() {}
