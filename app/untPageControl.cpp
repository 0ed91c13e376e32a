#include "app/untPageControl.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// Horizontal room around a tab's caption: the least that still reads as a
// tab, and what a tab gets when there is room to spare.
constexpr int MinTabMargin = 6;
constexpr int MaxTabMargin = 16;

} // namespace

TPageTabBar::TPageTabBar(QWidget *parent)
    : QTabBar(parent)
{
    // The caption's room is the tab's width less this padding (see
    // tabSizeHint); the tab's frame is drawn by the style.
    setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 1px; }"));
    setElideMode(Qt::ElideNone);
    setExpanding(false);
}

void TPageTabBar::FitTabs(int available)
{
    const int n = count();
    std::vector<int> text(n, 0);
    int shown = 0;
    int textSum = 0;
    bool hidden = false;
    for (int i = 0; i < n; ++i) {
        if (!isTabVisible(i)) {
            hidden = true;
            continue;
        }
        text[i] = fontMetrics().horizontalAdvance(tabText(i));
        textSum += text[i];
        ++shown;
    }
    FWidths.assign(n, 0);
    if (shown == 0) {
        FMode = TFitMode::Natural;
    } else if (textSum + shown * MinTabMargin <= available) {
        // Every caption whole, the spare room shared out.
        FMode = TFitMode::Fit;
        const int margin = std::min(MaxTabMargin, (available - textSum) / shown);
        for (int i = 0; i < n; ++i)
            if (isTabVisible(i))
                FWidths[i] = text[i] + margin;
    } else if (!hidden) {
        FMode = TFitMode::Scroll;
        for (int i = 0; i < n; ++i)
            FWidths[i] = text[i] + MaxTabMargin;
    } else {
        // Scrolling past hidden tabs is not reliable: every tab narrower,
        // the captions cut short.
        FMode = TFitMode::Shrink;
        const int room = std::max(0, available - shown * MinTabMargin);
        for (int i = 0; i < n; ++i)
            if (isTabVisible(i))
                FWidths[i] = MinTabMargin + text[i] * room / std::max(1, textSum);
    }
    setUsesScrollButtons(FMode == TFitMode::Scroll);
    setElideMode(FMode == TFitMode::Shrink ? Qt::ElideRight : Qt::ElideNone);
    // Sizes are asked again on the next layout.
    setIconSize(iconSize());
    updateGeometry();
}

QSize TPageTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (index >= 0 && index < static_cast<int>(FWidths.size()) && FWidths[index] > 0)
        size.setWidth(FWidths[index]);
    return size;
}

QSize TPageTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

int TPageTabBar::StepFrom(int from, int direction) const
{
    for (int i = from + direction; i >= 0 && i < count(); i += direction)
        if (isTabVisible(i) && isTabEnabled(i))
            return i;
    return from;
}

void TPageTabBar::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int step = std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    if (step != 0)
        setCurrentIndex(StepFrom(currentIndex(), step > 0 ? -1 : 1));
    event->accept();
}

void TPageTabBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        setCurrentIndex(StepFrom(currentIndex(), -1));
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setCurrentIndex(StepFrom(currentIndex(), 1));
        break;
    default:
        QTabBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
    , FTabBar(new TPageTabBar(this))
{
    setTabBar(FTabBar);
}

void TPageControl::FitTabs()
{
    FTabBar->FitTabs(width());
}

void TPageControl::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp: the next or
    // previous page that can be shown.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int direction = 0;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown))
        direction = 1;
    else if (ctrl && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp))
        direction = -1;
    if (ctrl && event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))
        direction = -1;
    if (direction == 0) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    FTabBar->setCurrentIndex(FTabBar->StepFrom(FTabBar->currentIndex(), direction));
    event->accept();
}
