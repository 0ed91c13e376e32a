/*
 * Sets up a nine-row formula grid over the keys of a panel model and builds a TFGridsData on it,
 * so the tests can work with cells and keys directly. SetUp sizes the grid and writes each key's
 * title into column 0. Only after that may Make create the data object, because construction
 * renders every row into the sized grid. Make binds row r to key FirstKey + r and to record
 * FirstKey + r + 1, passes the formula and argument tables, and counts each progress callback in
 * Steps. Row and SetRow read and fill the formula cells from column 1 onward.
 */
#pragma once
// A formula grid of the nine main keys bound to a panel model, as the main
// window lays it out: column 0 the key's title, columns 1 to 129 the
// formula.

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "support/UiRecorder.h"

// Converts UTF-16 literals one by one, so the Cyrillic cell texts in the tests are built exactly
// as written.
inline QStringList Texts(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *t : texts)
        list << QString::fromUtf16(t);
    return list;
}

class FormulaGridFixture : public ::testing::Test
{
protected:
    // Row r shows key FirstKey + r, so row 0 is key index 2 and the last row is index 10.
    static constexpr int FirstKey = 2; // main keys 3 to 11
    static constexpr int RowCount = 9;

    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Grid.SetColCount(FormulaColCount);
        Grid.SetRowCount(RowCount);
        Grid.SetFixedRows(0);
        // Column 0 is fixed, so it stays the title column and the formula starts in column 1.
        Grid.SetFixedCols(1);
        for (int row = 0; row < RowCount; ++row)
            Grid.Cells(0, row)->SetText(Key(row)->Name + QStringLiteral(" ="));
    }

    TKey *Key(int row) const { return Zulen.GetKey(FirstKey + row); }

    // A null link gives a grid with no panel behind it. Every row is passed as modified, so any
    // flag a test finds cleared was cleared by the code under test.
    std::unique_ptr<TFGridsData> Make(TConnection *link = nullptr)
    {
        std::vector<int> records;
        std::vector<TKey *> keys;
        for (int row = 0; row < RowCount; ++row) {
            // Records run one above the key index: row 0 is record 3 and row 8 is record 11.
            records.push_back(FirstKey + row + 1);
            keys.push_back(Key(row));
        }
        auto data = std::make_unique<TFGridsData>(&Grid, link, QStringLiteral("Формулы ключей"), records,
                                                  std::vector<bool>(RowCount, true), keys, tcKeyFormula,
                                                  tcKeyFormulaArgs);
        data->OnProgressStep = [this] { ++Steps; };
        return data;
    }

    // Cells 1, 2, ... of a row up to its last non-empty cell.
    QStringList Row(int row) const
    {
        QStringList cells;
        // last stays 0 on an empty row, which gives an empty list. Gaps inside the formula are
        // kept and only trailing empty cells are dropped, so {"1", "", "And"} comes back whole.
        int last = 0;
        for (int col = 1; col < Grid.ColCount(); ++col) {
            cells << Grid.Cells(col, row)->Text();
            if (!cells.back().isEmpty())
                last = col;
        }
        return cells.mid(0, last);
    }

    void SetRow(int row, const QStringList &cells)
    {
        // Cells past the given list are cleared, so nothing from an earlier row survives into the
        // next case.
        for (int col = 1; col < Grid.ColCount(); ++col)
            Grid.Cells(col, row)->SetText(col - 1 < cells.size() ? cells.at(col - 1) : QString());
    }

    TZulen Zulen{nullptr};
    TMultiGrid Grid;
    int Steps = 0;
};
