#pragma once
// A view that stands still while its window is disabled: a picture of the
// view, taken as the window turns disabled, covers it, and the view itself
// is not drawn, however often its contents change meanwhile. When the window
// is enabled again the picture goes and the view is drawn once as it then
// is.
//
// The main window's pages are held this way for the time of an exchange with
// the panel: the window stays drawn, disabled, behind the progress window,
// and the replies that fill the grids cost no drawing.

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

class TFrozenView : public QObject
{
public:
    // Watches the window of `view` from now on; when it is disabled already,
    // the view stands still at once. A view whose drawing someone else holds
    // back is left alone.
    explicit TFrozenView(QWidget *view);
    // The view is drawn again.
    ~TFrozenView() override;
    TFrozenView(const TFrozenView &) = delete;
    TFrozenView &operator=(const TFrozenView &) = delete;

    // The picture removed and the view drawn again, whatever the window's
    // state; the next disabling of the window holds it again.
    void Lift();
    // Whether the picture stands over the view.
    bool Down() const { return FPicture != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Lower();

    QPointer<QWidget> FView;
    QPointer<QWidget> FWindow;
    QPointer<QWidget> FPicture;
};

} // namespace platform
