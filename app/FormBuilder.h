/*
 * Builds the main window's controls at fixed places on their pages: each helper creates a widget
 * with the given parent, passes it through Named for its object name, sets its absolute geometry
 * and look, and returns it typed as created. The parent is handed over at construction, so no
 * helper frees anything.
 */
#pragma once
// Small helpers that build the main window's controls: every control gets
// its object name and its place on the page.
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

#include "platform/LogMemo.h"
#include "platform/SpeedButton.h"

namespace form {

// Returns the same pointer typed as W, so a helper can name a widget and keep its concrete type in
// one expression.
template <class W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setGeometry(x, y, w, h);
    return label;
}

inline QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, const QString &hint, int x,
                               int y, int w, int h)
{
    auto *button = Named(new QPushButton(text, parent), name);
    button->setGeometry(x, y, w, h);
    button->setToolTip(hint);
    return button;
}

inline QLabel *MakePicture(QWidget *parent, const char *name, const QString &file, int x, int y, int size)
{
    auto *image = Named(new QLabel(parent), name);
    image->setGeometry(x, y, size, size);
    image->setPixmap(QPixmap(file));
    // Stretches the picture to the square, whatever the file's own size.
    image->setScaledContents(true);
    return image;
}

inline platform::TLogMemo *MakeLog(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *memo = Named(new platform::TLogMemo(parent), name);
    memo->setGeometry(x, y, w, h);
    memo->setReadOnly(true);
    // Each logged line stays one line; wide lines scroll horizontally instead.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

inline platform::TSpeedButton *MakeSpeedButton(QWidget *parent, const char *name, const QString &icon,
                                               const QString &hint, int x, int y)
{
    auto *button = Named(new platform::TSpeedButton(parent), name);
    // A fixed 28 x 28 button around a 20 x 20 icon leaves a 4-pixel margin on each side.
    button->setGeometry(x, y, 28, 28);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace form
