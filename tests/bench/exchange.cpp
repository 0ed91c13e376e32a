// The whole-configuration read and write through the window's buttons
// against a fake panel that answers at once: the program's own time per
// request, the characters on the wire, and how much of a read at 38400 baud
// the line itself would take.
//
// Counters:
//   requests        frames the program sent in one sequence
//   wire_chars      characters both ways (":" to ";" of every frame)
//   program_us_req  (total - the panel's work - the writes' fixed column
//                   pauses) / requests
//   line_ms_38400   wire_chars x 10 bits at 38400 baud
//   line_share      line time / (line time + program time)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <chrono>

#include "../app/ExchangePanel.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "link/untConnection.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"
#include "BenchSupport.h"

namespace {


// The panel's own work for the frames received: answering each again.
double PanelSeconds(FakePanel &panel, const QStringList &bodies)
{
    QElapsedTimer timer;
    timer.start();
    int sink = 0;
    for (const QString &body : bodies)
        sink += FakePanel::Frame(panel.Answer(body)).size();
    benchmark::DoNotOptimize(sink);
    return timer.nsecsElapsed() / 1e9;
}

// The pauses a whole write takes before every column of the tables it
// writes (the panel needs them; they are not the program's work).
double ColumnPauseSeconds(TfrmMain &w)
{
    int columns = 0;
    for (int tag = 0; tag < 10; ++tag)
        if (const TDGridsData *table = w.GridsData.Table(3 + tag); table && !table->Standalone)
            columns += table->Cols;
    return columns * 0.010;
}

void Run(benchmark::State &state, bool write)
{
    UiRecorder::Instance().Reset();
    CreateForms();
    frmMain->show();
    FakePanel panel;
    ExchangePanel::Fill(panel, false);
    // Every key connected, as the window has them.
    panel.SetRecord(tcKeyState, 5, ExchangePanel::Bytes(1, 0));
    frmMain->Connection->Open(panel.PortName(), 38400);
    if (!frmMain->Connection->IsOpen) {
        state.SkipWithError("cannot open the fake panel");
        FreeForms();
        return;
    }
    QPushButton *button = write ? frmMain->btnWrite : frmMain->btnRead;
    button->setEnabled(true);

    double program = 0;
    double total = 0;
    qint64 requests = 0;
    qint64 chars = 0;
    for (auto _ : state) {
        panel.Frames.clear();
        const qint64 written = panel.Written.size();
        QElapsedTimer timer;
        timer.start();
        button->click();
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (!UiRecorder::Instance().Messages.isEmpty()) {
            state.SkipWithError(UiRecorder::Instance().Messages.first().toStdString().c_str());
            break;
        }
        const QStringList bodies = panel.FrameBodies();
        total += seconds;
        program += seconds - PanelSeconds(panel, bodies) - (write ? ColumnPauseSeconds(*frmMain) : 0.0);
        requests += panel.Frames.size();
        for (const QString &frame : panel.Frames)
            chars += frame.size() + 2;
        chars += panel.Written.size() - written;
        state.ResumeTiming();
    }
    const double runs = std::max<double>(1, state.iterations());
    const double lineSeconds = chars / runs * 10.0 / 38400.0;
    state.counters["requests"] = requests / runs;
    state.counters["wire_chars"] = chars / runs;
    state.counters["total_ms"] = total / runs * 1e3;
    state.counters["program_us_req"] = requests ? program / requests * 1e6 : 0;
    state.counters["line_ms_38400"] = lineSeconds * 1e3;
    state.counters["line_share"] = lineSeconds / (lineSeconds + program / runs);
    frmMain->Connection->Close();
    FreeForms();
}

void BM_WholeRead(benchmark::State &state)
{
    Run(state, false);
}
BENCHMARK(BM_WholeRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_WholeWrite(benchmark::State &state)
{
    Run(state, true);
}
BENCHMARK(BM_WholeWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

ZULEN_BENCHMARK_MAIN()
