#pragma once
// What the benchmarks share: a main that holds one application object on the
// offscreen platform with the test hooks in place (no modal window ever
// blocks), and the process's own processor time.
//
// The application object is made in main before the first benchmark and
// destroyed before main returns, ahead of Qt's own globals, so that a program
// ends cleanly whatever benchmarks ran.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>

#include "support/UiRecorder.h"

namespace bench {

// Runs the benchmarks the command line selects, between setUp and tearDown,
// with the application object alive. Fails when the command line is not
// understood or selects no benchmark, so that a stale filter is noticed.
inline int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {},
                         const std::function<void()> &tearDown = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    UiRecorder::InstallGlobal();
    QApplication::setQuitOnLastWindowClosed(false);
    if (setUp)
        setUp();
    const size_t ran = benchmark::RunSpecifiedBenchmarks();
    if (tearDown)
        tearDown();
    benchmark::Shutdown();
    return ran > 0 ? 0 : 1;
}

// User and system time of this process, in seconds.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace bench

#define ZULEN_BENCHMARK_MAIN()                                                                                         \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        return bench::RunBenchmarks(argc, argv);                                                                       \
    }
