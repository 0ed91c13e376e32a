// The terminal's two frame logs through a day of monitoring: 300 000 lines
// pushed into each (or as many as the case says) while the terminal page is
// out of sight (the monitor's page shown), as the link and the capture
// handler append them, then the terminal page brought back. One run; the
// figures are counters:
//
//   rss_mb_20k, _half, _all   resident memory added, after 20 000 lines in
//                             each log, after half the lines, after all
//   cpu_ms_per_10k_filling    processor time per 10 000 lines in each log,
//                             the first 20 000
//   cpu_ms_per_10k_full       the same, from a third of the lines on (from
//                             the 20 000th in a shorter run), when a bounded
//                             log drops its oldest lines
//   show_ms                   wall time from the switch to the terminal's
//                             page, seen once before, to the page painted
//   rss_mb_laid_out           resident memory added once every line held has
//                             been scrolled through (each laid out)
//   rss_mb_refilled           after "Очистить" and as many lines again
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <vector>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "platform/LogMemo.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "BenchSupport.h"

namespace {

using bench::ProcessCpuSeconds;

// Resident memory of this process, in MB.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096.0 / (1024 * 1024);
}

// The frames of a monitor cycle and the replies of a panel to them, as the
// logs show them.
void CycleLines(QStringList &out, QStringList &in)
{
    FakePanel panel;
    for (int table : {tcBusEnable, tcBusType, tcBusState, tcBusCurrent, tcKeyState}) {
        panel.SetRecordSize(table, 1);
        for (int r = 1; r <= 26; ++r)
            panel.SetRecord(table, r, QByteArray(1, char(0x40 + r)));
    }
    for (const QString frame : {"000011010C1E", "000024010C31", "000026010C33", "000012010C1F", "000031011A4C",
                                "000031011A4C"}) {
        out << FakePanel::Frame(frame);
        in << FakePanel::Frame(panel.Answer(frame.chopped(2)));
    }
}

void BM_TerminalLogs(benchmark::State &state)
{
    UiRecorder::Instance().Reset();
    CreateForms();
    TfrmMain &w = *frmMain;
    w.show();
    // The terminal seen once, empty, then the monitor's page.
    for (QWidget *page : {w.tabshtTerminal, w.tabshtMonitor}) {
        w.pclMain->setCurrentWidget(page);
        page->repaint();
        QCoreApplication::processEvents();
    }
    QStringList out, in;
    CycleLines(out, in);
    const auto push = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            w.memOut->AppendLine(out[i % 6]);
            w.memIn->AppendLine(in[i % 6]);
        }
    };

    // The lines pushed into each log, and where the phases measured begin:
    // the first 20 000, the full log from a third of the lines on (from the
    // 20 000th in a shorter run), and the memory at half the lines.
    const int lines = int(state.range(0));
    const int first = std::min(20000, lines);
    const int fullFrom = std::max(first, lines / 3);
    const int half = lines / 2;
    for (auto _ : state) {
        const double base = ResidentMb();
        double cpu = ProcessCpuSeconds();
        double filling = 0;
        // Pushed up to each point in turn, in the order they come.
        std::vector<int> stops{first, fullFrom, half, lines};
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        int pushed = 0;
        for (const int stop : stops) {
            push(pushed, stop);
            pushed = stop;
            if (stop == first) {
                filling = (ProcessCpuSeconds() - cpu) * 1000 / (first / 10000.0);
                state.counters["rss_mb_20k"] = ResidentMb() - base;
            }
            if (stop == fullFrom)
                cpu = ProcessCpuSeconds();
            if (stop == half)
                state.counters["rss_mb_half"] = ResidentMb() - base;
        }
        const double full = (ProcessCpuSeconds() - cpu) * 1000 / ((lines - fullFrom) / 10000.0);
        state.counters["rss_mb_all"] = ResidentMb() - base;
        state.counters["cpu_ms_per_10k_filling"] = filling;
        state.counters["cpu_ms_per_10k_full"] = full;

        QElapsedTimer clock;
        clock.start();
        w.pclMain->setCurrentWidget(w.tabshtTerminal);
        w.tabshtTerminal->repaint();
        QCoreApplication::processEvents();
        state.counters["show_ms"] = clock.nsecsElapsed() / 1e6;

        for (platform::TLogMemo *log : {w.memIn, w.memOut}) {
            QScrollBar *down = log->verticalScrollBar();
            for (int value = 0; value <= down->maximum(); value += down->pageStep()) {
                down->setValue(value);
                log->viewport()->repaint();
            }
            down->setValue(down->maximum());
        }
        state.counters["rss_mb_laid_out"] = ResidentMb() - base;

        w.btnClearTerminal->click();
        w.pclMain->setCurrentWidget(w.tabshtMonitor);
        QCoreApplication::processEvents();
        push(0, lines);
        state.counters["rss_mb_refilled"] = ResidentMb() - base;
    }
    FreeForms();
}
// A day of monitoring, and a short run past the first drop of each log.
BENCHMARK(BM_TerminalLogs)->Arg(300000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

ZULEN_BENCHMARK_MAIN()
