#pragma once
// The program's QApplication: a last line of defence behind platform::Guarded.
// An exception that a handler failed to catch is stopped in notify() and
// shown by the exception display instead of crossing Qt's event loop.

#include <QApplication>

namespace platform {

class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace platform
