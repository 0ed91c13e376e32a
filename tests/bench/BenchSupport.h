#pragma once
// What the benchmarks share: one application object on the offscreen
// platform with the test hooks in place (no modal window ever blocks), and
// the process's own processor time.
#include <QApplication>
#include <sys/resource.h>

#include "support/UiRecorder.h"

namespace bench {

inline QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static const bool hooks = (UiRecorder::InstallGlobal(), QApplication::setQuitOnLastWindowClosed(false), true);
    (void)hooks;
    return app;
}

// User and system time of this process, in seconds.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace bench
