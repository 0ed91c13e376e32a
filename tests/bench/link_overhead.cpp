// The device link's cost: what one request costs the program against a panel
// that answers at once, the processing of a frame without any line, and the
// processor time spent while a request waits out a silent panel.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <sys/resource.h>

#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/VaComm.h"
#include "support/LinkRig.h"
#include "support/UiRecorder.h"
#include "BenchSupport.h"

namespace {

using bench::ProcessCpuSeconds;

// One read of `records` records of 20 bytes through the pseudo-terminal; the
// fake panel answers as soon as the frame arrives.
void BM_RequestRoundTrip(benchmark::State &state)
{
    LinkRig rig;
    const int records = static_cast<int>(state.range(0));
    rig.Panel.SetRecordSize(0x25, 20);
    for (int r = 0; r < records; ++r)
        rig.Panel.SetRecord(0x25, r + 1, QByteArray(20, char('A' + r % 26)));
    if (!rig.Start()) {
        state.SkipWithError("cannot open the fake panel");
        return;
    }
    const QString payload = QStringLiteral("2501") + QStringLiteral("%1").arg(records, 2, 16, QLatin1Char('0')).toUpper();
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!rig.Link.Request(payload, true)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.counters["cpu_us_per_request"] = benchmark::Counter(
        (ProcessCpuSeconds() - cpu0) * 1e6 / std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestRoundTrip)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The link's own work on one request without any line: building the frame,
// cutting the reply out of the received characters and judging it.
void BM_FrameAndReply(benchmark::State &state)
{
    TConnection link(nullptr, nullptr, 7);
    platform::TVaCapture capture;
    capture.OnMessage = [&](QObject *, const QString &data) { CaptureReply(link, data, nullptr, {}); };
    capture.SetActive(true);
    QString data;
    for (int i = 0; i < 12 * 20; ++i)
        data += QStringLiteral("4A");
    const QString text = QStringLiteral("000025010C") + data;
    const QString reply = TConnection::Frame(text);
    for (auto _ : state) {
        link.LastRequest = QStringLiteral("000025010C");
        link.Waiting = true;
        benchmark::DoNotOptimize(TConnection::Frame(link.LastRequest));
        capture.Feed(reply);
        if (!link.ReplyOk) {
            state.SkipWithError("reply refused");
            break;
        }
    }
}
BENCHMARK(BM_FrameAndReply)->Unit(benchmark::kMicrosecond);

// A request to a panel that never answers: three tries of 5000 ms. The
// counter cpu_share is the processor time used divided by the time waited
// (1.0 would be one core kept busy).
void BM_SilentPanelWait(benchmark::State &state)
{
    LinkRig rig;
    rig.Panel.Default = FakePanel::TFault::Silent();
    if (!rig.Start()) {
        state.SkipWithError("cannot open the fake panel");
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = ProcessCpuSeconds();
        benchmark::DoNotOptimize(rig.Link.Request(QStringLiteral("080001"), true));
        cpu += ProcessCpuSeconds() - cpu0;
        wall += clock.elapsed() / 1000.0;
    }
    state.counters["cpu_ms"] = cpu * 1000;
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_SilentPanelWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

ZULEN_BENCHMARK_MAIN()
