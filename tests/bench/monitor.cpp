// One live-monitor cycle (six reads and the repaint of every monitor cell)
// against the fake panel, which answers at once. The counter cpu_us_per_cycle
// is the process's processor time per cycle: the program's work and the fake
// panel's, which runs in the same process; the real time includes the
// pseudo-terminal's latency.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "link/untConnection.h"
#include "support/FakePanel.h"
#include "support/LinkRig.h"
#include "support/UiRecorder.h"
#include "BenchSupport.h"

namespace {

using bench::ProcessCpuSeconds;

void BM_MonitorCycle(benchmark::State &state)
{
    UiRecorder::Instance().Reset();
    CreateForms();
    frmMain->show();
    {
        FakePanel panel;
        for (int table : {tcBusEnable, tcBusType, tcBusState, tcBusCurrent, tcKeyState})
            panel.SetRecordSize(table, 1);
        for (int r = 1; r <= 26; ++r) {
            panel.SetRecord(tcBusEnable, r, QByteArray(1, char(0x80)));
            panel.SetRecord(tcBusType, r, QByteArray(1, char(r % 2 ? 0x30 : 0x00)));
            panel.SetRecord(tcBusState, r, QByteArray(1, char(r % 5)));
            panel.SetRecord(tcBusCurrent, r, QByteArray(1, char(40 + r)));
            panel.SetRecord(tcKeyState, r, QByteArray(1, char(r % 16)));
        }
        TfrmMain &w = *frmMain;
        w.Connection->Open(panel.PortName(), 38400);
        w.pclMain->setCurrentWidget(w.tabshtMonitor);
        w.btn_Mon_StartStop->setEnabled(true);
        w.btn_Mon_StartStop->click();
        w.tmrMonitor->stop();   // the cycles run here, one after another

        const double cpu0 = ProcessCpuSeconds();
        for (auto _ : state) {
            w.tmrMonitorTimer();
            w.tmrMonitor->stop();
            if (!w.Monitoring) {
                state.SkipWithError("the monitor stopped");
                break;
            }
        }
        state.counters["cpu_us_per_cycle"] = benchmark::Counter(
            (ProcessCpuSeconds() - cpu0) * 1e6 / std::max<benchmark::IterationCount>(1, state.iterations()));
        if (w.Monitoring)
            w.btn_Mon_StartStop->click();
        w.Connection->Close();
    }
    FreeForms();
}
BENCHMARK(BM_MonitorCycle)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// For comparison: the same six reads through a bare link and the same fake
// panel, without the window (the link's and the panel's share of a cycle).
void BM_SixReadsBareLink(benchmark::State &state)
{
    LinkRig rig;
    for (int table : {tcBusEnable, tcBusType, tcBusState, tcBusCurrent, tcKeyState}) {
        rig.Panel.SetRecordSize(table, 1);
        for (int r = 1; r <= 26; ++r)
            rig.Panel.SetRecord(table, r, QByteArray(1, char(r)));
    }
    if (!rig.Start()) {
        state.SkipWithError("cannot open the fake panel");
        return;
    }
    const QStringList payloads{"11010C", "24010C", "26010C", "12010C", "31011A", "31011A"};
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state)
        for (const QString &payload : payloads)
            if (!rig.Link.Request(payload, false)) {
                state.SkipWithError("request failed");
                break;
            }
    state.counters["cpu_us_per_cycle"] = benchmark::Counter(
        (ProcessCpuSeconds() - cpu0) * 1e6 / std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_SixReadsBareLink)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

ZULEN_BENCHMARK_MAIN()
