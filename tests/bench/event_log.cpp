// The event log page: reading a log of 2000 events from the fake panel
// through the read button (processor time per event, the program's and the
// fake panel's, which runs in the same process), and repainting the log
// table at its top and at its end, with few rows and with 20,000.
#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "BenchSupport.h"

namespace {

using bench::ProcessCpuSeconds;

void BM_ReadLog(benchmark::State &state)
{
    const int events = static_cast<int>(state.range(0));
    UiRecorder::Instance().Reset();
    CreateForms();
    frmMain->show();
    {
        FakePanel panel;
        panel.SetRecordSize(tcLogCount, 2);
        panel.SetRecordSize(tcLogEvent, 8);
        QByteArray count;
        count.append(char(events >> 8)).append(char(events & 0xFF));
        panel.SetRecord(tcLogCount, 1, count);
        for (int i = 0; i < events; ++i) {
            QByteArray record = QByteArray::fromHex("0905143112080000");
            record[6] = char(i % 60);
            record[7] = char(i % 12);
            panel.SetRecord(tcLogEvent, i, record);
        }
        TfrmMain &w = *frmMain;
        w.Connection->Open(panel.PortName(), 38400);
        w.pclMain->setCurrentWidget(w.tabshtLog);
        w.btnReadLog->setEnabled(true);

        double cpu = 0;
        for (auto _ : state) {
            const double cpu0 = ProcessCpuSeconds();
            w.btnReadLog->click();
            cpu += ProcessCpuSeconds() - cpu0;
            if (w.mgdLog->RowCount() != events + 1) {
                state.SkipWithError("the log was not read");
                break;
            }
        }
        const double reads = std::max<benchmark::IterationCount>(1, state.iterations());
        state.counters["cpu_us_per_event"] = cpu * 1e6 / reads / events;
        state.counters["us_per_event"] = benchmark::Counter(double(events) * double(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        w.Connection->Close();
    }
    FreeForms();
}
BENCHMARK(BM_ReadLog)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A full repaint of the log table, at its top (range 1 = 0) or at its end
// (range 1 = 1).
void BM_LogRepaint(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    CreateForms();
    frmMain->show();
    TfrmMain &w = *frmMain;
    w.pclMain->setCurrentWidget(w.tabshtLog);
    TMultiGrid *log = w.mgdLog;
    log->SetRowCount(rows + 1);
    for (int r = 0; r < rows; ++r) {
        log->Cells(0, r)->SetText(QString::number(r + 1));
        log->Cells(1, r)->SetText(QStringLiteral("14:05:09"));
        log->Cells(2, r)->SetText(QStringLiteral("31.12.2008"));
        log->Cells(3, r)->SetText(QStringLiteral("Тревога в шлейфе"));
        log->Cells(3, r)->SetFontColor(Qt::red);
        log->Cells(4, r)->SetText(QStringLiteral("ШС 1"));
    }
    if (state.range(1))
        log->SetRow(rows);
    QApplication::processEvents();
    for (auto _ : state)
        log->viewport()->repaint();
    state.counters["rows"] = rows;
    FreeForms();
}
BENCHMARK(BM_LogRepaint)
    ->Args({100, 0})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

ZULEN_BENCHMARK_MAIN()
