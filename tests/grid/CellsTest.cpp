// Cells, columns and their collections: defaults, setters, addressing, sizes.
#include <gtest/gtest.h>

#include <vector>

#include "grid/Tmultigrid.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "support/UiRecorder.h"

namespace {

// Each test gets a fresh grid member, and the shared recorder is reset so that messages and
// dialogs recorded by earlier tests do not show up in this one.
class CellsTest : public ::testing::Test
{
protected:
    void SetUp() override { UiRecorder::Instance().Reset(); }
    TMultiGrid Grid;
};

TEST_F(CellsTest, NewGridHasThreeColumnsOfThreeCellsWithTheirStartValues)
{
    EXPECT_EQ(Grid.ColCount(), 3);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Grid.GetMultiCollection()->Count(), 3);
    EXPECT_EQ(Grid.IndentH(), 2);
    EXPECT_EQ(Grid.AlignmentH(), mahLeft);
    EXPECT_EQ(Grid.BackColor(), platform::clWindow);
    const TMultiCell *cell = Grid.Cells(2, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Grid(), &Grid);
    EXPECT_EQ(cell->Column(), Grid.Column(2));
    EXPECT_EQ(cell->ColIndex(), 2);
    EXPECT_EQ(cell->RowIndex(), 2);
    EXPECT_EQ(cell->CellType(), mctText);
    EXPECT_TRUE(cell->Items()->isEmpty());
    EXPECT_EQ(cell->Text(), QString());
    EXPECT_EQ(cell->DlgBtnCaption(), QStringLiteral("..."));
    EXPECT_EQ(cell->FontColor(), platform::clWindowText);
    EXPECT_EQ(cell->BackColor(), platform::clWindow);
    EXPECT_EQ(cell->CheckAlignment(), taRightJustify);
    EXPECT_EQ(cell->MinDate(), 0);
    int y, m, d;
    // MaxDate is compared through its decoded year, month and day, so the test does not depend on
    // how the platform encodes a date as a number.
    platform::DecodeDate(cell->MaxDate(), y, m, d);
    EXPECT_EQ(QDate(y, m, d), QDate(9999, 12, 31));
    EXPECT_EQ(cell->DTTextFormat(), QString());
    EXPECT_EQ(cell->DTKind(), dtkDate);
    EXPECT_EQ(cell->IndentH(), 2);
    EXPECT_EQ(cell->IndentV(), 2);
    EXPECT_EQ(cell->Increment(), 1);
    EXPECT_EQ(cell->ItemIndex(), -1);
    EXPECT_EQ(cell->DlgBtnWidth(), 18);
    EXPECT_TRUE(cell->Enabled());
    EXPECT_FALSE(cell->ReadOnly());
    // No password character is set by default: the QChar is null rather than a space.
    EXPECT_TRUE(cell->PasswordChar().isNull());
    EXPECT_EQ(Grid.Column(0)->Tag(), 0);
    EXPECT_TRUE(Grid.Column(0)->Enabled());
}

// Grid-level look is written into the existing cells and copied into cells created later;
// read-only reaches only the cells that already exist.
TEST_F(CellsTest, NewCellsTakeTheGridsLookAsItIsThenButNotItsReadOnly)
{
    Grid.SetBackColor(platform::clYellow);
    Grid.SetAlignmentH(mahCenter);
    Grid.SetAlignmentV(mavBottom);
    Grid.SetIndentH(7);
    Grid.SetReadOnly(true);
    EXPECT_EQ(Grid.Cells(1, 1)->BackColor(), platform::clYellow); // written into existing cells
    EXPECT_EQ(Grid.Cells(1, 1)->AlignmentH(), mahCenter);
    EXPECT_TRUE(Grid.Cells(1, 1)->ReadOnly());

    // Growing the rows and then the columns creates new cells in three places: new rows of old
    // columns (1,4), the new column's old rows (3,0), and the new corner (3,4).
    Grid.SetRowCount(5);
    Grid.SetColCount(4);
    for (TMultiCell *cell : {Grid.Cells(1, 4), Grid.Cells(3, 0), Grid.Cells(3, 4)}) {
        EXPECT_EQ(cell->BackColor(), platform::clYellow);
        EXPECT_EQ(cell->AlignmentH(), mahCenter);
        EXPECT_EQ(cell->AlignmentV(), mavBottom);
        EXPECT_EQ(cell->IndentH(), 7);
        EXPECT_FALSE(cell->ReadOnly()) << "rows added to a read-only grid are editable";
    }
}

// SetTag fires its event on every call, even when the value does not change; the cell event
// carries the grid as sender, the cell and its column and row. Column and grid tags follow the
// same rule.
TEST_F(CellsTest, EveryTagWriteIsReportedAlsoWithAnUnchangedValue)
{
    struct Call { QObject *sender; TMultiCell *cell; int col, row, value; };
    std::vector<Call> calls;
    Grid.OnCellsTagChange = [&](QObject *s, TMultiCell *c, int col, int row, int v) {
        calls.push_back({s, c, col, row, v});
    };
    TMultiCell *cell = Grid.Cells(2, 1);
    cell->SetTag(5);
    cell->SetTag(5);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].sender, &Grid);
    EXPECT_EQ(calls[1].cell, cell);
    EXPECT_EQ(calls[1].col, 2);
    EXPECT_EQ(calls[1].row, 1);
    EXPECT_EQ(calls[1].value, 5);

    std::vector<std::pair<int, int>> columnCalls;
    Grid.OnColumnsTagChange = [&](QObject *, int col, int v) { columnCalls.push_back({col, v}); };
    Grid.Column(1)->SetTag(0x24);
    Grid.Column(1)->SetTag(0x24);
    EXPECT_EQ(columnCalls, (std::vector<std::pair<int, int>>{{1, 0x24}, {1, 0x24}}));

    std::vector<int> gridCalls;
    Grid.OnTagChange = [&](QObject *, int v) { gridCalls.push_back(v); };
    Grid.SetTag(3);
    Grid.SetTag(3);
    EXPECT_EQ(gridCalls, (std::vector<int>{3, 3}));

    // Unassigned events are simply not fired.
    Grid.OnCellsTagChange = nullptr;
    // With no handler assigned, the value is still stored.
    cell->SetTag(9);
    EXPECT_EQ(cell->Tag(), 9);
}

// Matching ignores case, so "да" finds item "Да" at index 1, but Text keeps the spelling that was
// written; a text with no match gives index -1 and is still kept.
TEST_F(CellsTest, ComboTextMatchesItemsIgnoringCaseAndKeepsTheWrittenSpelling)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctCombo);
    cell->Items()->append({QStringLiteral("Нет"), QStringLiteral("Да")});

    cell->SetText(QStringLiteral("да"));
    EXPECT_EQ(cell->ItemIndex(), 1);
    EXPECT_EQ(cell->Text(), QStringLiteral("да"));

    cell->SetText(QStringLiteral("Может быть"));
    EXPECT_EQ(cell->ItemIndex(), -1);
    EXPECT_EQ(cell->Text(), QStringLiteral("Может быть"));
}

TEST_F(CellsTest, ItemIndexOutOfRangeEmptiesTheTextAndKeepsTheIndex)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctCombo);
    cell->SetItems(QStringList{QStringLiteral("ВЫКЛ"), QStringLiteral("ВКЛ")});
    cell->SetItemIndex(1);
    EXPECT_EQ(cell->Text(), QStringLiteral("ВКЛ"));
    for (int index : {2, -1, -7}) {
        // Resetting to the valid index 1 first means each bad index starts from the text "ВКЛ", so
        // the empty result comes from the bad index itself.
        cell->SetItemIndex(1);
        cell->SetItemIndex(index);
        EXPECT_EQ(cell->Text(), QString()) << index;
        EXPECT_EQ(cell->ItemIndex(), index);
    }
}

// With the pointer overload the cell reads the caller's list directly, so a later append on that
// list shows through Items().
TEST_F(CellsTest, ACellMayReferToAListItNeverFrees)
{
    auto shared = std::make_unique<QStringList>(QStringList{QStringLiteral("ПОЖ1"), QStringLiteral("ПОЖ2"),
                                                            QStringLiteral("ЛОГ")});
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctCombo);
    cell->SetItems(shared.get());
    cell->SetItemIndex(2);
    EXPECT_EQ(cell->Text(), QStringLiteral("ЛОГ"));
    shared->append(QStringLiteral("new"));
    EXPECT_EQ(cell->Items()->size(), 4); // the very list, not a copy
    Grid.SetRowCount(2);                 // cells go; the list stays with its owner
    EXPECT_EQ(shared->size(), 4);
}

// Indents are held within 0..255: a value outside that range leaves the old value of 2 in place,
// for the cell and for the grid alike, and both ends of the range are accepted.
TEST_F(CellsTest, IndentsOutsideByteRangeAreIgnored)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    for (int bad : {256, -1, 1000}) {
        cell->SetIndentH(bad);
        cell->SetIndentV(bad);
        Grid.SetIndentH(bad);
        EXPECT_EQ(cell->IndentH(), 2);
        EXPECT_EQ(cell->IndentV(), 2);
        EXPECT_EQ(Grid.IndentH(), 2);
    }
    cell->SetIndentH(255);
    cell->SetIndentV(0);
    EXPECT_EQ(cell->IndentH(), 255);
    EXPECT_EQ(cell->IndentV(), 0);
}

// Progress is clamped to [MinValue, MaxValue] = [10, 100]: 150 becomes 100, -3 becomes 10, and 42
// is kept.
TEST_F(CellsTest, ProgressIsKeptWithinTheLimits)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctProgress);
    cell->SetMinValue(10);
    cell->SetMaxValue(100);
    cell->SetProgress(150);
    EXPECT_EQ(cell->Progress(), 100);
    cell->SetProgress(-3);
    EXPECT_EQ(cell->Progress(), 10);
    cell->SetProgress(42);
    EXPECT_EQ(cell->Progress(), 42);
    cell->SetText(QStringLiteral("ignored"));
    EXPECT_EQ(cell->Text(), QString()); // a progress cell keeps its text
}

// The first SetDTKind on a cell with no text format fills in that kind's default; once a format is
// set, a later kind change keeps it. A fresh cell given dtkDate gets "dd/mm/yyyy".
TEST_F(CellsTest, DateTimeKindGivesTheDefaultTextFormatOnlyOnce)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetDTKind(dtkTime);
    EXPECT_EQ(cell->DTTextFormat(), QStringLiteral("h:nn:ss"));
    cell->SetDTKind(dtkDate);
    EXPECT_EQ(cell->DTTextFormat(), QStringLiteral("h:nn:ss")); // kept

    TMultiCell *date = Grid.Cells(2, 1);
    date->SetDTKind(dtkDate);
    EXPECT_EQ(date->DTTextFormat(), QStringLiteral("dd/mm/yyyy"));
}

// With no text yet, changing the format has nothing to convert, so it does not throw and the text
// stays empty.
TEST_F(CellsTest, TextFormatSetBeforeTheTextLeavesAnEmptyText)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkTime);
    EXPECT_NO_THROW(cell->SetDTTextFormat(QStringLiteral("hh:nn")));
    EXPECT_EQ(cell->Text(), QString());
    EXPECT_EQ(cell->DTTextFormat(), QStringLiteral("hh:nn"));
}

// The stored text is re-rendered in the new format: "7:05:09" under "hh:nn" gets a two-digit hour,
// loses its seconds, and uses the platform's time separator.
TEST_F(CellsTest, TextFormatRewritesTheTextInTheNewFormat)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkTime);
    cell->SetText(QStringLiteral("7:05:09"));
    EXPECT_EQ(cell->Text(), QStringLiteral("7:05:09"));
    cell->SetDTTextFormat(QStringLiteral("hh:nn"));
    const QString sep = platform::TimeSeparator();
    EXPECT_EQ(cell->Text(), QStringLiteral("07") + sep + QStringLiteral("05"));
}

// Because 31 cannot be a month, keeping "31/01/2024" shows the text was read day first. The same
// order reads "05/03/2024" as 5 March, which the year-first format then rewrites as 2024/03/05.
TEST_F(CellsTest, DateTextsAreReadInTheCellsOwnFieldOrder)
{
    const QString sep = platform::DateSeparator();
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkDate);
    cell->SetDTTextFormat(QStringLiteral("dd/mm/yyyy"));
    // Day first, whatever the system's own order: 31 is no month.
    const QString text = QStringLiteral("31") + sep + QStringLiteral("01") + sep + QStringLiteral("2024");
    cell->SetText(text);
    EXPECT_EQ(cell->Text(), text);
    cell->SetText(QStringLiteral("05") + sep + QStringLiteral("03") + sep + QStringLiteral("2024"));
    EXPECT_EQ(cell->Text(), QStringLiteral("05") + sep + QStringLiteral("03") + sep + QStringLiteral("2024"));

    // Year first in the cell's format.
    cell->SetDTTextFormat(QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(cell->Text(), QStringLiteral("2024") + sep + QStringLiteral("03") + sep + QStringLiteral("05"));
}

// A rejected text raises EConvertError with the text quoted in its message and leaves the earlier
// good text in place; an hour of 25 is rejected in the same way.
TEST_F(CellsTest, UnreadableDateRaisesAndKeepsTheOldText)
{
    TMultiCell *cell = Grid.Cells(1, 1);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkDate);
    const QString sep = platform::DateSeparator();
    const QString good = QStringLiteral("01") + sep + QStringLiteral("02") + sep + QStringLiteral("2003");
    cell->SetText(good);
    try {
        cell->SetText(QStringLiteral("32.13.x"));
        FAIL() << "no exception";
    } catch (const platform::EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'32.13.x' is not a valid date"));
    }
    EXPECT_EQ(cell->Text(), good);

    TMultiCell *time = Grid.Cells(2, 1);
    time->SetCellType(mctDateTime);
    time->SetDTKind(dtkTime);
    EXPECT_THROW(time->SetText(QStringLiteral("25:00")), platform::EConvertError);
}

// A negative index gives nullptr even when the other index is also out of range, as with (-1, 7);
// an index at or past the count of 3 throws EListError with that index in its message.
TEST_F(CellsTest, AddressingOutsideTheGrid)
{
    EXPECT_EQ(Grid.Cells(-1, 0), nullptr);
    EXPECT_EQ(Grid.Cells(-1, 7), nullptr);
    EXPECT_EQ(Grid.Cells(0, -1), nullptr);
    EXPECT_EQ(Grid.Column(-1), nullptr);
    for (auto [c, r] : {std::pair{3, 0}, std::pair{0, 3}}) {
        try {
            Grid.Cells(c, r);
            FAIL() << "no exception";
        } catch (const platform::EListError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (3)"));
        }
    }
    EXPECT_THROW(Grid.Column(3), platform::EListError);
}

// A column reads as enabled while any of its cells is enabled, so it turns false only after all
// three cells are disabled, and re-enabling one cell makes it true again.
TEST_F(CellsTest, ColumnEnabledIsTheAggregateOfItsCells)
{
    TMultiColumn *column = Grid.Column(1);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(column->Enabled());
        Grid.Cells(1, r)->SetEnabled(false);
    }
    EXPECT_FALSE(column->Enabled());
    Grid.Cells(1, 1)->SetEnabled(true);
    EXPECT_TRUE(column->Enabled());

    column->SetEnabled(false); // written straight into the cells
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(Grid.Cells(1, r)->Enabled());
    Grid.SetRowCount(4); // an enabled new cell does not recompute the column
    EXPECT_FALSE(column->Enabled());
    EXPECT_TRUE(Grid.Cells(1, 3)->Enabled());
}

// One read-only cell does not make the column read-only. Once the column is read-only, another
// read-only write keeps it so, but a single editable cell clears it.
TEST_F(CellsTest, ColumnReadOnlyIsClearedByAnEditableCellButNeverSetByOne)
{
    TMultiColumn *column = Grid.Column(2);
    Grid.Cells(2, 0)->SetReadOnly(true);
    EXPECT_FALSE(column->ReadOnly());
    column->SetReadOnly(true);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(Grid.Cells(2, r)->ReadOnly());
    Grid.Cells(2, 1)->SetReadOnly(true);
    EXPECT_TRUE(column->ReadOnly());
    Grid.Cells(2, 1)->SetReadOnly(false);
    EXPECT_FALSE(column->ReadOnly());
}

// Setting the count it already has fires nothing. 20000 rows checks that every column really holds
// that many cells, each with its own row index.
TEST_F(CellsTest, SizeChangesFireOnlyOnChange)
{
    int cols = 0, rows = 0;
    Grid.OnColCountChange = [&](QObject *) { ++cols; };
    Grid.OnRowCountChange = [&](QObject *) { ++rows; };
    Grid.SetColCount(3);
    Grid.SetRowCount(3);
    EXPECT_EQ(cols + rows, 0);
    Grid.SetColCount(6);
    Grid.SetRowCount(20000);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Grid.Column(5)->MultiCellsList()->Count(), 20000);
    EXPECT_EQ(Grid.Cells(5, 19999)->RowIndex(), 19999);
}

// Both fixed counts default to 1 here, and a column count of 1 is no larger than that, so the call
// throws before anything is removed; a row count of 0 fails the same way.
TEST_F(CellsTest, ShrinkingChecksTheFixedCountsFirstAndKeepsTheCurrentCellInside)
{
    Grid.SetColCount(5);
    Grid.SetRowCount(6);
    Grid.resize(600, 400);
    Grid.SetCol(4);
    Grid.SetRow(5);
    EXPECT_THROW(Grid.SetColCount(1), EInvalidGridOperation);
    EXPECT_THROW(Grid.SetRowCount(0), EInvalidGridOperation);
    EXPECT_EQ(Grid.GetMultiCollection()->Count(), 5); // nothing removed
    EXPECT_EQ(Grid.Column(0)->MultiCellsList()->Count(), 6);

    // Shrinking to 3 × 2 moves the current cell from (4,5) to the last remaining cell, (2,1), and
    // clips the selection to match.
    Grid.SetColCount(3);
    Grid.SetRowCount(2);
    EXPECT_EQ(Grid.Col(), 2);
    EXPECT_EQ(Grid.Row(), 1);
    EXPECT_NE(Grid.Cells(Grid.Col(), Grid.Row()), nullptr);
    const TGridRect sel = Grid.Selection();
    EXPECT_LE(sel.Right, 2);
    EXPECT_LE(sel.Bottom, 1);
}

// Dropping the fixed rows to 0 moves the current cell to the first scrolling cell, column
// FixedCols = 1 and row 0, scrolls to the top and shrinks the selection to that one cell.
TEST_F(CellsTest, ANewFixedCountStartsAtTheFirstScrollingCell)
{
    Grid.SetRowCount(12);
    Grid.SetCol(2);
    Grid.SetRow(5);
    Grid.SetFixedRows(0);
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 0);
    EXPECT_EQ(Grid.TopRow(), 0);
    EXPECT_EQ(Grid.Selection(), (TGridRect{1, 0, 1, 0}));
    // Three fixed columns in a three-column grid would leave no scrolling column, so the call
    // throws and FixedCols stays 1.
    EXPECT_THROW(Grid.SetFixedCols(3), EInvalidGridOperation);
    EXPECT_EQ(Grid.FixedCols(), 1);
}

// With one fixed row and one fixed column, only cells with both indexes at least 1 lose their
// text; every tag survives. The before handler still sees the old text and the after handler sees
// it emptied.
TEST_F(CellsTest, ClearEmptiesOnlyScrollingTextsAndKeepsTags)
{
    Grid.SetFixedRows(1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            Grid.Cells(c, r)->SetText(QStringLiteral("t"));
            Grid.Cells(c, r)->SetTag(c * 10 + r);
        }
    QStringList events;
    Grid.OnBeforeClear = [&](QObject *) { events << Grid.Cells(1, 1)->Text() + QStringLiteral(" before"); };
    Grid.OnAfterClear = [&](QObject *) { events << Grid.Cells(1, 1)->Text() + QStringLiteral(" after"); };
    Grid.Clear();
    EXPECT_EQ(events, (QStringList{QStringLiteral("t before"), QStringLiteral(" after")}));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            // A cell is fixed if it lies in column 0 or row 0.
            const bool fixed = c < 1 || r < 1;
            EXPECT_EQ(Grid.Cells(c, r)->Text(), fixed ? QStringLiteral("t") : QString()) << c << "," << r;
            EXPECT_EQ(Grid.Cells(c, r)->Tag(), c * 10 + r);
        }
}

TEST_F(CellsTest, CopyingACellTakesItsPropertiesButNotItsPlace)
{
    TMultiCell *source = Grid.Cells(1, 1);
    source->SetCellType(mctSpin);
    source->SetMaxValue(16);
    source->SetText(QStringLiteral("9"));
    source->SetEnabled(false);
    // SetCells copies the source's properties, its disabled state included, into the cell already
    // at (2,2); that cell keeps its own column and row.
    Grid.SetCells(2, 2, source);
    const TMultiCell *copy = Grid.Cells(2, 2);
    EXPECT_EQ(copy->CellType(), mctSpin);
    EXPECT_EQ(copy->MaxValue(), 16);
    EXPECT_EQ(copy->Text(), QStringLiteral("9"));
    EXPECT_EQ(copy->ColIndex(), 2);
    EXPECT_EQ(copy->RowIndex(), 2);
    // Only these two cells are disabled here; the column reads as disabled because the copy at
    // (2,2) brought the source's disabled state with it.
    Grid.Cells(2, 0)->SetEnabled(false);
    Grid.Cells(2, 1)->SetEnabled(false);
    EXPECT_FALSE(Grid.Column(2)->Enabled());
}

} // namespace
