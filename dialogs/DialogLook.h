#pragma once
// The common look of the program's small frameless message windows: a
// raised frame over the whole client area, a 48 x 48 picture at the left,
// bold centred captions in the highlight colour and 70 x 21 buttons.

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace dialogs {

// Frameless, fixed client size, the program's face, a frame bevel
// `Bevel1` over the whole client area and the picture `imgConnect`.
void SetupMessageWindow(QDialog &dialog, int clientWidth, int clientHeight,
                        const QString &picture);

// A bold, centred caption in the highlight colour.
QLabel *MakeCaption(QDialog &dialog, const QString &name, const QString &text,
                    int left, int top, int width, int height);

// A 70 x 21 button.
QPushButton *MakeButton(QDialog &dialog, const QString &name, const QString &text,
                        int left, int top);

// Put the window in the middle of the screen it is on.
void CentreOnScreen(QWidget &window);

} // namespace dialogs
