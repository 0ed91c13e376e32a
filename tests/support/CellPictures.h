#pragma once
// Pictures of a grid in device pixels: what the screen shows (the grid with
// its editors and buttons over it) and what the grid draws by itself, and
// where a cell's text lies in them.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QtMath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "grid/Tdrawgrid.h"

// The grid's viewport as it is shown, editors and buttons included.
inline QImage ShownGrid(TDrawGrid *grid)
{
    QApplication::processEvents();
    return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the grid draws under its editors and buttons, in the pixels of `shown`.
inline QImage DrawnGrid(TDrawGrid *grid, const QImage &shown)
{
    QImage image(shown.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(shown.devicePixelRatio());
    image.fill(Qt::black);
    QPainter painter(&image);
    grid->PaintGrid(painter, grid->viewport()->rect());
    return image;
}

// A rectangle of viewport coordinates in the device pixels of `image`,
// shrunk to the pixels wholly inside it.
inline QRect DevicePixels(const QImage &image, const QRect &r)
{
    const qreal ratio = image.devicePixelRatio();
    const int left = qCeil(r.left() * ratio), top = qCeil(r.top() * ratio);
    const int right = qFloor((r.left() + r.width()) * ratio), bottom = qFloor((r.top() + r.height()) * ratio);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The box of the pixels inside `area` (viewport coordinates) that differ
// from the background: the ink of a text, in device pixels. Empty when
// there is none.
inline QRect InkBox(const QImage &image, const QRect &area, const QColor &background)
{
    const QRect pixels = DevicePixels(image, area) & image.rect();
    QRect box;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (image.pixelColor(x, y).rgb() != background.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// Whether two boxes of device pixels agree within `slack` pixels in their
// left, top, width and height; if not, the ones that differ.
inline ::testing::AssertionResult SameBoxWithin(const QRect &a, const QRect &b, int slack)
{
    const struct { const char *name; int a, b; } edges[] = {
        {"left", a.left(), b.left()},
        {"top", a.top(), b.top()},
        {"width", a.width(), b.width()},
        {"height", a.height(), b.height()},
    };
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    bool same = true;
    for (const auto &e : edges) {
        if (std::abs(e.a - e.b) > slack) {
            result << (same ? "" : ", ") << e.name << " " << e.a << " against " << e.b;
            same = false;
        }
    }
    if (same)
        return ::testing::AssertionSuccess();
    return result << " (slack " << slack << ")";
}
