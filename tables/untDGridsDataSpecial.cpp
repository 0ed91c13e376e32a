// The device-table objects of single grids: the loop levels (range marks
// after a read), the RM-6 communicator (installed or not) and the loop
// settings (with every key formula when the page alone is transferred).
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"
#include "tables/untDGridsData.h"

// ---------------------------------------------------------------------------
// Loop levels

TDBLvlsGridsData::TDBLvlsGridsData(TMultiGrid *grid, TConnection *link, const QString &title, bool standalone,
                                   bool switchKeys, bool exported, const std::vector<int> &rowRecords,
                                   const QStringList &colNames, const std::vector<bool> &blockRead,
                                   const std::vector<bool> &blockWrite, const std::vector<TColumnReader> &readers,
                                   const std::vector<TColumnWriter> &writers, QStringList *verifyRequests,
                                   QStringList *verifyData, const std::vector<TBus *> &buses)
    : TDGridsData(grid, link, title, standalone, switchKeys, exported, rowRecords, colNames, blockRead, blockWrite,
                  readers, writers, verifyRequests, verifyData)
{
    // Loops beyond the row count are dropped. An entry may be null, which CheckLevels treats as a
    // fire loop.
    if (static_cast<int>(buses.size()) < Rows)
        throw std::invalid_argument("loops");
    Buses.assign(buses.begin(), buses.begin() + Rows);
}

TDBLvlsGridsData::~TDBLvlsGridsData() = default;

bool TDBLvlsGridsData::Read(bool batch)
{
    const bool result = TDGridsData::Read(batch);
    // Only a complete read is checked: after a cancel between columns the
    // grid mixes new levels with old ones, and the marks stay as they were.
    if (result && Link->Done)
        CheckLevels();
    return result;
}

bool TDBLvlsGridsData::LevelRange(int col, double prev, double next, double norm, double &lo, double &hi)
{
    switch (col) {
    case lcMaxOpen:
        lo = -0.1;
        hi = 5.1;
        return true;
    case lcAttentionMinus:
        // With NormMinus at 4, lo = max(4.1, 3) - 0.1 = 4.0; with NormMinus at 2, lo = 3.0 - 0.1 =
        // 2.9. With norm 10 and MaxOpen 2, hi = min(7.9, 10) + 0.1 = 8.0.
        lo = std::max(next + 0.1, 3.0) - 0.1;
        hi = std::min(std::abs(norm - prev - 0.1), 10.0) + 0.1;
        return true;
    case lcNormMinus:
        lo = 1.9;
        // prev is the AttentionMinus value: with 4 there, hi = min(3.9, 5) + 0.1 = 4.0, so
        // NormMinus may not exceed it.
        hi = std::min(std::abs(prev - 0.1), 5.0) + 0.1;
        return true;
    case lcNorm:
        lo = 2;
        hi = 26.1;
        return true;
    case lcNormPlus:
        lo = 1.9;
        hi = std::min(std::abs(next - 0.1), 5.0) + 0.1;
        return true;
    case lcAttentionPlus:
        lo = std::max(prev + 0.1, 3.0) - 0.1;
        // With norm 20, hi = min(|26 - 20 - 0.1|, 10) + 0.1 = 6.0.
        hi = std::min(std::abs(26 - norm - 0.1), 10.0) + 0.1;
        return true;
    case lcMinShort:
        lo = 25.8;
        hi = 26.1;
        return true;
    case lcMaxOpenLog:
        lo = 1.9;
        hi = 5.1;
        return true;
    case lcMaxL1:
    case lcMaxL1 + 1:
    case lcMaxL1 + 2:
    case lcMaxL4:
        // Each logic threshold must sit at least 0.4 above its left neighbour and 0.4 below its
        // right one: column 9 between 3 and 8 has the range [3.4, 7.6].
        lo = prev + 0.5 - 0.1;
        hi = next - 0.5 + 0.1;
        return true;
    case lcMinShortLog:
        lo = 25.9;
        hi = 26.1;
        return true;
    default:
        return false;
    }
}

bool TDBLvlsGridsData::CheckLevels()
{
    // The value a cell shows, in mA; none for a text that is not a number
    // or a column the grid lacks.
    auto value = [this](int col, int row) -> std::optional<double> {
        // A column outside the grid yields no value, which the check below treats as out of range.
        if (col < 0 || col >= Cols)
            return std::nullopt;
        double v = 0;
        if (!platform::TryStrToFloat(Grid->Cells(col, row)->Text(), v))
            return std::nullopt;
        return v;
    };

    bool marked = false;
    for (int r = 0; r < Rows; ++r) {
        // Without even the title column there is nothing to mark.
        if (Cols == 0)
            break;
        TMultiCell *titleCell = Grid->Cells(0, r);
        // Reset first, so that a row back in range loses an earlier red mark.
        titleCell->SetFontColor(platform::clWindowText);

        // A null loop is checked as a fire loop, in columns 1 to 7.
        const bool logic = Buses[r] && Buses[r]->Type == btLogic;
        const int first = logic ? lcMaxOpenLog : lcMaxOpen;
        const int last = logic ? lcMinShortLog : lcMinShort;
        bool outside = false;
        // Stops at the first column out of range; the row is marked only once.
        for (int j = first; j <= last && !outside; ++j) {
            // Only the neighbours a column's range depends on are read.
            const bool usesPrev = j == lcAttentionMinus || j == lcNormMinus || j == lcAttentionPlus ||
                                  (j >= lcMaxL1 && j <= lcMaxL4);
            const bool usesNext = j == lcAttentionMinus || j == lcNormPlus || (j >= lcMaxL1 && j <= lcMaxL4);
            const bool usesNorm = j == lcAttentionMinus || j == lcAttentionPlus;
            const std::optional<double> v = value(j, r);
            // A neighbour the range does not use is an engaged 0.0, so it can never count as
            // missing.
            const std::optional<double> p = usesPrev ? value(j - 1, r) : 0.0;
            const std::optional<double> x = usesNext ? value(j + 1, r) : 0.0;
            const std::optional<double> n = usesNorm ? value(lcNorm, r) : 0.0;
            double lo = 0;
            double hi = 0;
            if (!LevelRange(j, p.value_or(0), x.value_or(0), n.value_or(0), lo, hi))
                continue;
            // The bounds were computed with 0 for a missing neighbour, but a missing value or
            // neighbour marks the row whatever the bounds are.
            if (!v || !p || !x || !n || *v < lo || *v > hi)
                outside = true;
        }
        if (outside) {
            titleCell->SetFontColor(platform::clRed);
            marked = true;
        }
    }
    return !marked;
}

// ---------------------------------------------------------------------------
// RM-6 communicator

TDRM6GridsData::~TDRM6GridsData() = default;

int TDRM6GridsData::ProbedCount(bool write, bool batch, bool &probed)
{
    // Probe sets Installed from the panel's answer; its false result means the probe itself
    // failed.
    probed = Link->Probe(Installed);
    if (!probed)
        return 0;
    // The probe's own step, also when the count only sizes the gauge.
    AdvanceGauge();
    if (!Installed)
        return 0;
    // The base count is its requests less one, so + 1 gives the full request count: a base
    // ReadCount of 8 becomes 9. The probe's own step already went to the gauge above.
    return (write ? TDGridsData::WriteCount(batch) : TDGridsData::ReadCount(batch)) + 1;
}

int TDRM6GridsData::ReadCount(bool batch)
{
    bool probed = false;
    return ProbedCount(false, batch, probed);
}

int TDRM6GridsData::WriteCount(bool batch)
{
    bool probed = false;
    return ProbedCount(true, batch, probed);
}

bool TDRM6GridsData::Run(bool write, bool batch)
{
    // A probe that is cancelled or finds no communicator must not leave the
    // mark of an earlier exchange standing.
    Link->Done = false;
    if (!Link->Probe(Installed))
        return false;
    // A cancel during the probe returns true with Done clear, as the base operations do.
    if (Link->Aborted)
        return true;

    if (Installed) {
        // This is the probe's gauge step; the base operation then clears and sets Done itself.
        AdvanceGauge();
        return write ? TDGridsData::Write(batch) : TDGridsData::Read(batch);
    }

    if (batch) {
        // Skipped silently: the gauge takes the steps of the count, which
        // probes once more.
        bool probed = false;
        // When the second probe again finds no communicator, ProbedCount adds its probe step and
        // returns 0, so the call below adds nothing.
        const int steps = ProbedCount(write, batch, probed);
        // A failed second probe fails the operation, as a failed first probe would.
        if (!probed)
            return false;
        AdvanceGauge(steps);
        // A cancel during the second probe keeps Done clear.
        if (!Link->Aborted)
            Link->Done = true;
        return true;
    }

    // The absence is reported to the user, yet the call returns true so that no table is taken as
    // failed; Done stays clear.
    Link->Done = false;
    platform::ShowError(QStringLiteral("Телефонный коммуникатор РМ-6 не установлен"));
    return true;
}

bool TDRM6GridsData::Read(bool batch)
{
    return Run(false, batch);
}

bool TDRM6GridsData::Write(bool batch)
{
    return Run(true, batch);
}

// ---------------------------------------------------------------------------
// Loop settings

TDBusesGridsData::TDBusesGridsData(TMultiGrid *grid, TConnection *link, const QString &title, bool standalone,
                                   bool switchKeys, bool exported, const std::vector<int> &rowRecords,
                                   const QStringList &colNames, const std::vector<bool> &blockRead,
                                   const std::vector<bool> &blockWrite, const std::vector<TColumnReader> &readers,
                                   const std::vector<TColumnWriter> &writers, QStringList *verifyRequests,
                                   QStringList *verifyData, const std::vector<TFGridsData *> &formulaGrids)
    : TDGridsData(grid, link, title, standalone, switchKeys, exported, rowRecords, colNames, blockRead, blockWrite,
                  readers, writers, verifyRequests, verifyData)
{
    if (static_cast<int>(formulaGrids.size()) < FormulaGridCount)
        throw std::invalid_argument("formula grids");
    // Entries past the third are dropped; a null entry is skipped when formulas are counted and
    // transferred.
    FormulaGrids.assign(formulaGrids.begin(), formulaGrids.begin() + FormulaGridCount);
}

TDBusesGridsData::~TDBusesGridsData() = default;

// Formula grids with 16, 16 and 8 rows give 2 x 40 = 80 steps for a page alone, and none within a
// batch.
int TDBusesGridsData::FormulaSteps(bool batch) const
{
    if (batch)
        return 0;
    int steps = 0;
    for (const TFGridsData *formulas : FormulaGrids)
        if (formulas)
            steps += 2 * formulas->Rows;
    return steps;
}

int TDBusesGridsData::ReadCount(bool batch)
{
    return TDGridsData::ReadCount(batch) + FormulaSteps(batch);
}

int TDBusesGridsData::WriteCount(bool batch)
{
    return TDGridsData::WriteCount(batch) + FormulaSteps(batch);
}

bool TDBusesGridsData::Formulas(bool write)
{
    // The grids are taken in the order main, logic and special keys; the first failing row stops
    // the rest.
    for (TFGridsData *formulas : FormulaGrids) {
        if (!formulas)
            continue;
        for (int row = 0; row < formulas->Rows; ++row) {
            // A cancel found before a formula row ends the transfer with false.
            if (Link->Aborted)
                return false;
            if (!(write ? formulas->WriteFormula(row) : formulas->ReadFormula(row)))
                return false;
        }
    }
    // Set again only after every formula row, although the base operation has already set it.
    Link->Done = true;
    return true;
}

bool TDBusesGridsData::Read(bool batch)
{
    if (!TDGridsData::Read(batch))
        return false;
    // In a batch the formulas are left to the rest of the sequence. After a cancel the base
    // returned true with Done clear, and that result stands.
    if (batch || Link->Aborted)
        return true;
    return Formulas(false);
}

bool TDBusesGridsData::Write(bool batch)
{
    if (!TDGridsData::Write(batch))
        return false;
    if (batch || Link->Aborted)
        return true;
    return Formulas(true);
}
