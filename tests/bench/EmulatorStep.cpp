// Cost of one emulator step (every 200 ms on the main thread) and of one
// formula evaluation, with formulas of the maximum size on every key.
#include <benchmark/benchmark.h>

#include <QString>

#include "model/untZulen.h"
#include "BenchSupport.h"

namespace {

// 32 arguments Or'ed together: 64 tokens, the largest formula.
void FillLargestFormulas(TZulen &zulen)
{
    QString tokens;
    QString args;
    for (int i = 0; i < 32; ++i) {
        tokens += i == 0 ? QStringLiteral("5") : QStringLiteral("B5");
        args += QStringLiteral("12") + QString::number(i % 12 + 1, 16).rightJustified(2, u'0').toUpper();
    }
    tokens += QStringLiteral("F");
    for (auto &key : zulen.Keys) {
        key->Tokens = tokens;
        key->Args = args;
    }
    for (auto &bus : zulen.Buses)
        bus->SetType(btLogic);
}

void BM_EmulatorStep(benchmark::State &state)
{
    TZulen zulen(nullptr);
    FillLargestFormulas(zulen);
    for (auto _ : state)
        zulen.Calculate();
}
BENCHMARK(BM_EmulatorStep);

void BM_KeyCalculate(benchmark::State &state)
{
    TZulen zulen(nullptr);
    FillLargestFormulas(zulen);
    TKey &key = *zulen.Keys[2];
    for (auto _ : state)
        key.Calculate();
}
BENCHMARK(BM_KeyCalculate);

} // namespace

ZULEN_BENCHMARK_MAIN()
