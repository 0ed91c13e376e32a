// The live monitor of loop currents, loop states and key states.
#include "app/untMain.h"

void TfrmMain::BuildMonitorPage() {}
void TfrmMain::SetupMonitorGrids() {}
void TfrmMain::StartMonitor() {}
void TfrmMain::StopMonitor() {}
