/*
 * Makes a flat tool button that takes no focus and can latch. Checking a grouped button unchecks
 * every direct sibling with the same group index, and unless AllowAllUp is set, clicking a down
 * button leaves it down.
 */
#include "platform/SpeedButton.h"

namespace platform {

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // The checked state changes both by click and by SetDown, and either way a button going down
    // releases the others. A button going up releases nothing.
    connect(this, &QAbstractButton::toggled, this, [this](bool down) {
        if (down)
            ReleaseOthers();
    });
}

void TSpeedButton::SetGroupIndex(int index)
{
    FGroupIndex = index;
    setCheckable(index != 0);
    if (index == 0)
        setChecked(false);
}

void TSpeedButton::nextCheckState()
{
    // A pressed button of a group that may not be all up stays down.
    if (FGroupIndex != 0 && isChecked() && !FAllowAllUp)
        return;
    QToolButton::nextCheckState();
}

void TSpeedButton::ReleaseOthers()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (TSpeedButton *other : parentWidget()->findChildren<TSpeedButton *>(Qt::FindDirectChildrenOnly))
        if (other != this && other->FGroupIndex == FGroupIndex)
            other->setChecked(false);
}

} // namespace platform
