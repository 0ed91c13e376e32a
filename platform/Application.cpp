#include "platform/Application.h"

#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/UiHooks.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void InitZulenResources();

namespace platform {

namespace {

QWidget *AlertTarget()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            return w;
    return nullptr;
}

bool HaveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Every program that reports anything links this unit, so its start-up
// registers the artwork even before the application object is first used.
const bool kResourcesRegistered = (InitZulenResources(), true);

} // namespace

TApplication &TApplication::Instance()
{
    static TApplication *instance = [] {
        InitZulenResources();
        return new TApplication;
    }();
    (void)kResourcesRegistered;
    return *instance;
}

void TApplication::Flash()
{
    if (UiHooks().Flash) {
        UiHooks().Flash();
        return;
    }
    if (!HaveWidgets())
        return;
    if (QWidget *w = AlertTarget())
        QApplication::alert(w, 1000);
}

QString DisplayText(const QString &message)
{
    if (message.isEmpty())
        return message;
    // Compared as the code page's byte, as the class library did; a character
    // outside the code page compares by its code, which is above "." too.
    const QChar last = message.back();
    unsigned char byte;
    const unsigned code = ToCp1251(last, byte) ? byte : last.unicode();
    return code > '.' ? message + QLatin1Char('.') : message;
}

void TApplication::ShowMessageText(const QString &message)
{
    Flash();
    const QString text = DisplayText(message);
    if (UiHooks().ErrorBox) {
        UiHooks().ErrorBox(Title, text);
        return;
    }
    if (!HaveWidgets()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    ErrorBox(text)->exec();
}

std::unique_ptr<QMessageBox> TApplication::ErrorBox(const QString &text) const
{
    return std::make_unique<QMessageBox>(QMessageBox::Critical, Title, text, QMessageBox::Ok, AlertTarget());
}

void TApplication::ShowException(const Exception &e)
{
    ShowMessageText(e.Message());
}

void TApplication::HandleCurrentException()
{
    try {
        try {
            throw;
        } catch (const Exception &e) {
            ShowException(e);
        } catch (const std::exception &e) {
            // Not the class library's: shown with an empty message, as the
            // program's own exceptions are the only ones with texts for the user.
            qWarning("Unhandled exception: %s", e.what());
            ShowMessageText(QString());
        } catch (...) {
            ShowMessageText(QString());
        }
    } catch (...) {
        // The display itself failed: nothing more can be shown.
        std::fprintf(stderr, "Exception display failed\n");
    }
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::WaitForEvents(int maxMs)
{
    if (maxMs <= 0) {
        ProcessMessages();
        return;
    }
    // The timer wakes the event loop when nothing else arrives in time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void ShowError(const QString &message)
{
    TApplication::Instance().ShowMessageText(message);
}

} // namespace platform
