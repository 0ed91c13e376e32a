/*
 * Wraps QApplication::notify so that any exception from event delivery goes to the exception
 * display.
 */
#include "platform/GuardedApplication.h"

#include "platform/Application.h"

namespace platform {

TGuardedApplication::TGuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TApplication::Instance().HandleCurrentException();
        // The event is then reported as not handled.
        return false;
    }
}

} // namespace platform
