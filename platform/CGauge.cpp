/*
 * A percentage bar widget that keeps Progress clamped within its bounds through every setter,
 * computes percentages in long long arithmetic, and schedules a repaint with update() on each
 * change.
 */
#include "platform/CGauge.h"

#include <QPainter>
#include <algorithm>

namespace platform {

TCGauge::TCGauge(QWidget *parent)
    : QWidget(parent)
    , ForeColor(0xA6, 0xCA, 0xF0)
    , BackColor(palette().color(QPalette::Button))
{
}

void TCGauge::SetMinValue(int value)
{
    FMinValue = value;
    // The maximum is raised first so that the clamp below gets a lower bound not above its upper
    // bound, which std::clamp requires.
    FMaxValue = std::max(FMaxValue, FMinValue);
    FProgress = std::clamp(FProgress, FMinValue, FMaxValue);
    update();
}

void TCGauge::SetMaxValue(int value)
{
    FMaxValue = value;
    FMinValue = std::min(FMinValue, FMaxValue);
    FProgress = std::clamp(FProgress, FMinValue, FMaxValue);
    update();
}

void TCGauge::SetProgress(int value)
{
    FProgress = std::clamp(value, FMinValue, FMaxValue);
    update();
}

void TCGauge::AddProgress(int count)
{
    // Summed in long long so that a large count cannot overflow int before clamping; SetProgress
    // then clamps again and repaints.
    SetProgress(static_cast<int>(std::clamp<long long>(static_cast<long long>(FProgress) + count, FMinValue, FMaxValue)));
}

int TCGauge::PercentDone() const
{
    const long long range = static_cast<long long>(FMaxValue) - FMinValue;
    if (range == 0)
        return 0;
    // Integer division rounds down: Min 0, Max 3, Progress 2 gives 200 / 3 = 66.
    return static_cast<int>((static_cast<long long>(FProgress) - FMinValue) * 100 / range);
}

QString TCGauge::PercentText() const
{
    return QString::number(PercentDone()) + QLatin1Char('%');
}

QSize TCGauge::sizeHint() const
{
    return QSize(185, 20);
}

void TCGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, BackColor);
    const long long range = static_cast<long long>(FMaxValue) - FMinValue;
    if (range > 0) {
        // Width 185, bounds 0..100, Progress 50: 50 * 185 / 100 = 92 pixels filled.
        const int filled = static_cast<int>((static_cast<long long>(FProgress) - FMinValue) * area.width() / range);
        painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), ForeColor);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter, PercentText());
}

} // namespace platform
