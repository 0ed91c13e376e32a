/*
 * Builds the shared parts of the small frameless message windows. SetupMessageWindow fixes the
 * dialog's size and face and adds the bevel and the picture; MakeCaption and MakeButton add
 * captions and buttons at the places given; CentreOnScreen moves a finished window to the middle
 * of its screen. Every child is created with the dialog as its parent, so it goes when the dialog
 * goes.
 */
#include "dialogs/DialogLook.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "platform/ProgramFont.h"

void InitZulenResources();

namespace dialogs {

void SetupMessageWindow(QDialog &dialog, int clientWidth, int clientHeight,
                        const QString &picture)
{
    // The resources are set up once in the process, before the first picture is loaded from them;
    // later calls find the static already initialised and skip the set-up.
    static const bool resourcesReady = [] { InitZulenResources(); return true; }();
    (void)resourcesReady;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setModal(true);
    // A fixed size keeps the bevel below exactly covering the client area.
    dialog.setFixedSize(clientWidth, clientHeight);
    dialog.setFont(platform::ProgramFont());

    auto *bevel = new QFrame(&dialog);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Raised);
    bevel->setLineWidth(1);
    bevel->setMidLineWidth(1);
    bevel->setGeometry(0, 0, clientWidth, clientHeight);

    auto *image = new QLabel(&dialog);
    image->setObjectName(QStringLiteral("imgConnect"));
    // The picture is centred vertically: a client height of 100 puts its top at (100 - 48) / 2 =
    // 26.
    image->setGeometry(12, (clientHeight - 48) / 2, 48, 48);
    image->setPixmap(QPixmap(picture));
    image->setScaledContents(true);
}

QLabel *MakeCaption(QDialog &dialog, const QString &name, const QString &text,
                    int left, int top, int width, int height)
{
    auto *label = new QLabel(text, &dialog);
    label->setObjectName(name);
    label->setGeometry(left, top, width, height);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    label->setPalette(palette);
    return label;
}

QPushButton *MakeButton(QDialog &dialog, const QString &name, const QString &text,
                        int left, int top)
{
    auto *button = new QPushButton(text, &dialog);
    button->setObjectName(name);
    button->setGeometry(left, top, 70, 21);
    // With auto-default off, a focused button does not become the default that Enter presses.
    button->setAutoDefault(false);
    return button;
}

void CentreOnScreen(QWidget &window)
{
    // A window with no screen of its own falls back to the primary screen; with no screen at all
    // it is left where it is.
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window's half size is taken off the area's centre: a 300 x 100 window on an area centred
    // at (959, 519) moves to (809, 469).
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace dialogs
