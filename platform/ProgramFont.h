#pragma once
// The program's one face, for the main window and every dialog: an
// Arial-metric sans-serif face (Liberation Sans where installed) at 11
// pixels. The windows' pixel layouts were made for an 8-point face on a
// 96-dpi screen, whose lines this size matches on any screen.

#include <QFont>

namespace platform {

// The face at the size of an `points`-point text beside the 8-point body
// text (10 points: 14 pixels), so that larger captions keep their
// proportion to the body text.
QFont ProgramFont(int points = 8);

// Makes the face the application's default: windows and Qt's own dialogs
// (message boxes, file dialogs) that set no face of their own take it.
void UseProgramFont();

} // namespace platform
