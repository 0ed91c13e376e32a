// Cost of filling and repainting a large grid: a 5-column grid of 20,000
// rows (the size of a long event log) against a small one. A full-window
// repaint must cost the same whatever the number of rows, since only the
// visible cells are drawn.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "grid/Tmultigrid.h"
#include "BenchSupport.h"

namespace {


struct TFilledGrid
{
    explicit TFilledGrid(int rows)
    {
        Window = std::make_unique<QWidget>();
        Window->resize(760, 560);
        Grid = new TMultiGrid(Window.get());
        Grid->setGeometry(0, 0, 760, 560);
        Grid->SetColCount(5);
        Grid->SetRowCount(rows + 1);
        Grid->SetFixedRows(1);
        Grid->SetColWidths(0, 60);
        Grid->SetColWidths(4, 360);
        Grid->SetDefaultRowHeight(20);
        for (int r = 1; r <= rows; ++r) {
            Grid->Cells(0, r)->SetText(QString::number(r));
            Grid->Cells(1, r)->SetText(QStringLiteral("14.12.2026"));
            Grid->Cells(2, r)->SetText(QStringLiteral("10:%1").arg(r % 60, 2, 10, QLatin1Char('0')));
            Grid->Cells(3, r)->SetText(QStringLiteral("Шлейф %1").arg(r % 12 + 1));
            Grid->Cells(4, r)->SetText(QStringLiteral("Пожар"));
            Grid->Cells(4, r)->SetFontColor(r % 3 ? platform::clNavy : platform::clRed);
        }
        Window->show();
        QApplication::processEvents();
    }
    std::unique_ptr<QWidget> Window;
    TMultiGrid *Grid = nullptr;
};

// Time of one full-window repaint, at the top of grids of different sizes.
void BM_FullRepaint(benchmark::State &state)
{
    TFilledGrid g(static_cast<int>(state.range(0)));
    for (auto _ : state)
        g.Grid->viewport()->repaint();
    state.counters["rows"] = double(state.range(0));
    state.counters["visible_rows"] = g.Grid->VisibleRowCount();
}
BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Scrolling a 20,000-row grid from the first page to the last and back,
// repainting the window at every page; the time is per repaint.
void BM_ScrollEndToEnd(benchmark::State &state)
{
    TFilledGrid g(20000);
    TMultiGrid *grid = g.Grid;
    std::int64_t repaints = 0;
    for (auto _ : state) {
        const int page = grid->VisibleRowCount();
        for (int top = 1; top < grid->RowCount(); top += page) {
            grid->SetTopRow(top);
            grid->viewport()->repaint();
            ++repaints;
        }
        grid->SetTopRow(1);
        grid->viewport()->repaint();
        ++repaints;
    }
    // Seconds per repaint.
    state.counters["per_repaint"] =
        benchmark::Counter(double(repaints), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filling the grid itself: 20,000 rows of 5 cells.
void BM_FillGrid(benchmark::State &state)
{
    for (auto _ : state) {
        TFilledGrid g(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(g.Grid);
    }
}
BENCHMARK(BM_FillGrid)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ZULEN_BENCHMARK_MAIN()
