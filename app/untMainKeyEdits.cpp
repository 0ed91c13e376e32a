// Edits of the key, communicator, access and log-filter grids.
#include "app/untMain.h"

void TfrmMain::BindKeyEditHandlers() {}
