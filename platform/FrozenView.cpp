#include "platform/FrozenView.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <utility>

namespace platform {

namespace {

// The picture as it was taken: drawn as is, not greyed as a disabled label
// would draw it, and deaf to the mouse.
class TStillPicture : public QWidget
{
public:
    TStillPicture(QWidget *parent, QPixmap picture)
        : QWidget(parent)
        , FPicture(std::move(picture))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, FPicture);
    }

private:
    QPixmap FPicture;
};

} // namespace

TFrozenView::TFrozenView(QWidget *view)
    : FView(view)
    , FWindow(view ? view->window() : nullptr)
{
    if (!FWindow || FWindow == FView)
        return;
    FWindow->installEventFilter(this);
    if (!FWindow->isEnabled())
        Lower();
}

TFrozenView::~TFrozenView()
{
    if (FWindow)
        FWindow->removeEventFilter(this);
    Lift();
}

bool TFrozenView::eventFilter(QObject *watched, QEvent *event)
{
    // The window's own change arrives after its children have changed: the
    // view looks disabled by now.
    if (watched == FWindow && event->type() == QEvent::EnabledChange) {
        if (FWindow->isEnabled())
            Lift();
        else
            Lower();
    }
    return false;
}

void TFrozenView::Lower()
{
    QWidget *parent = FView ? FView->parentWidget() : nullptr;
    if (FPicture || !parent || !FView->isVisible() || !FView->updatesEnabled())
        return;
    auto *picture = new TStillPicture(parent, FView->grab());
    picture->setGeometry(FView->geometry());
    picture->raise();
    picture->show();
    FPicture = picture;
    FView->setUpdatesEnabled(false);
}

void TFrozenView::Lift()
{
    if (!FPicture)
        return;
    delete FPicture.data();
    if (FView)
        FView->setUpdatesEnabled(true);
}

} // namespace platform
