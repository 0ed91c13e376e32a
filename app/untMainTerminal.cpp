// The terminal page: raw frames to and from the panel.
#include "app/untMain.h"

void TfrmMain::BindTerminalControls() {}
