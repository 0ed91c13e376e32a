// The ten settings grids as the main window sets them up: size, titles, cell
// kinds, limits and start values, the column Tags, the device-table objects
// bound to them, and the start state they give the model and the emulator
// page, in both editions (ZULEN_TEST_CONFIGURATOR tells which one).
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "FormsFixture.h"
#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/SysUtils.h"
#include "support/FakePanel.h"
#include "tables/untDGridsData.h"

namespace {

// Configurator is true only when the build defines ZULEN_TEST_CONFIGURATOR as nonzero. Tests
// compare behavior that differs between editions against it, so the same source checks both
// builds.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// The fixture maps one index from 0 to 9 to both a grid widget and its device-table object. That
// index is also the grid's Tag, so each test can walk all ten grids with one loop and index its
// case tables the same way.
class SettingsGrids : public FormsFixture
{
protected:
    // The array order must match the Tag each grid carries, because every tag-indexed case table
    // in this file relies on it. The tag must lie in 0..9, since no bounds check is made.
    TMultiGrid *Grid(int tag)
    {
        TfrmMain &w = W();
        TMultiGrid *grids[10] = {w.mgdBusesSettings, w.mgdBusesLevels, w.mgdMainKeys, w.mgdLogicKeys,
                                 w.mgdSpecialKeys, w.mgdRM6Settings, w.mgdRM6Events, w.mgdTimeDate,
                                 w.mgdLogFilter, w.mgdAccess};
        return grids[tag];
    }
    // The settings grids' device tables start at index 3 in GridsData. So tag 0 gives Table(3) and
    // tag 9 gives Table(12).
    TDGridsData *Data(int tag) { return W().GridsData.Table(3 + tag); }
};

// Pads a number to two digits, e.g. 9 gives "09" and 12 stays "12". Wider numbers are left as they
// are, because rightJustified does not truncate by default.
QString Two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// ---- Shape ----------------------------------------------------------------------

TEST_F(SettingsGrids, EachGridHasItsSizeWidthsTagAndLook)
{
    // Each case gives the expected object name, row count and column widths. The number of widths
    // is also the column count. The two flags say whether a vertical scroll bar is set and whether
    // the rows are the 25-pixel kind.
    struct Case { const char *name; int rows; std::vector<int> widths; bool scroll; bool tallRows; };
    const std::vector<int> keyWidths{140, 60, 60, 60, 60, 60, 60, 214};
    // The levels grid has a 140-pixel title column followed by thirteen 43-pixel columns, 14
    // columns in all.
    std::vector<int> levelWidths{140};
    levelWidths.insert(levelWidths.end(), 13, 43);
    const Case cases[10] = {
        {"mgdBusesSettings", 12, {140, 53, 53, 53, 66, 53, 55, 55, 185}, false, true},
        {"mgdBusesLevels", 12, levelWidths, false, true},
        {"mgdMainKeys", 9, keyWidths, false, true},
        {"mgdLogicKeys", 12, keyWidths, false, true},
        {"mgdSpecialKeys", 5, keyWidths, false, true},
        {"mgdRM6Settings", 5, {315, 202, 202}, false, true},
        {"mgdRM6Events", 56, {315, 405}, true, true},
        {"mgdTimeDate", 2, {315, 405}, true, true},
        {"mgdLogFilter", 2, {315, 405}, true, true},
        {"mgdAccess", 8, {315, 253, 150}, false, false},
    };
    // The loop index is at once the grid's Tag, the argument to Grid() and the position in the
    // case table.
    for (int tag = 0; tag < 10; ++tag) {
        const Case &c = cases[tag];
        SCOPED_TRACE(c.name);
        TMultiGrid *grid = Grid(tag);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->objectName(), QString::fromLatin1(c.name));
        // Counting children by name catches a duplicate object name, which would make lookups by
        // name ambiguous.
        EXPECT_EQ(W().findChildren<TMultiGrid *>(QString::fromLatin1(c.name)).size(), 1);
        EXPECT_EQ(grid->Tag(), tag);
        EXPECT_EQ(grid->RowCount(), c.rows);
        ASSERT_EQ(grid->ColCount(), static_cast<int>(c.widths.size()));
        EXPECT_EQ(grid->FixedCols(), 1);
        EXPECT_EQ(grid->FixedRows(), 0);
        // As wide as its columns with their lines, and its scroll bar where
        // the rows outgrow the grid (only the communicator's 56 events).
        int columns = 2 * grid->frameWidth();
        for (int w : c.widths)
            columns += w + grid->GridLineWidth();
        // Only the events grid adds the scroll bar's width. The time/date and log-filter grids
        // also set ssVertical, yet they are expected without the extra width.
        const int scrollBar = tag == 6 ? grid->verticalScrollBar()->sizeHint().width() : 0;
        EXPECT_EQ(grid->width(), columns + scrollBar);
        for (int col = 0; col < grid->ColCount(); ++col)
            EXPECT_EQ(grid->ColWidths(col), c.widths[col]) << "column " << col;
        // For tall-row grids only row 0 is checked at 25. The access grid is only checked for a
        // default row height other than 25.
        if (c.tallRows)
            EXPECT_EQ(grid->RowHeights(0), 25);
        else
            EXPECT_NE(grid->DefaultRowHeight(), 25);
        EXPECT_EQ(grid->ScrollBars(), c.scroll ? ssVertical : ssNone);
        // Options is a set of flags, so each line style is tested with a bitwise AND.
        EXPECT_TRUE(grid->Options() & goVertLine);
        EXPECT_TRUE(grid->Options() & goHorzLine);
        EXPECT_EQ(grid->AlignmentH(), mahCenter);
        EXPECT_EQ(grid->AlignmentV(), mavCenter);
        EXPECT_TRUE(grid->HideSelection());
        EXPECT_TRUE(grid->HideFocus());
    }
    // Only the levels grid is read-only as a whole, and only in the
    // configurator edition.
    EXPECT_EQ(W().mgdBusesLevels->ReadOnly(), Configurator);
    EXPECT_FALSE(W().mgdBusesSettings->ReadOnly());
}

// ---- Column Tags and device-table objects ----------------------------------------------

TEST_F(SettingsGrids, ColumnTagsAreThePanelTables)
{
    // Collects every column's Tag in column order, the title column included.
    auto tags = [&](int tag) {
        std::vector<int> t;
        for (int c = 0; c < Grid(tag)->ColCount(); ++c)
            t.push_back(Grid(tag)->Column(c)->Tag());
        return t;
    };
    // Takes the first n entries of a table-code array, so the array may be longer than the grid's
    // column count. n must not exceed the array's size.
    auto codes = [](const auto &array, int n) { return std::vector<int>(array.begin(), array.begin() + n); };
    EXPECT_EQ(tags(0), codes(BusSettingsTableCodes, 9));
    EXPECT_EQ(tags(1), codes(BusLevelsTableCodes, 14));
    for (int tag : {2, 3, 4})
        EXPECT_EQ(tags(tag), codes(KeysTableCodes, 8)) << tag;
    EXPECT_EQ(tags(5), codes(RM6SettingsTableCodes, 3));
    EXPECT_EQ(tags(6), codes(RM6EventsTableCodes, 2));
    EXPECT_EQ(tags(7), codes(TimeDateTableCodes, 2));
    // The log-filter and access grids are compared with literal lists, in which the title column's
    // Tag is 0.
    EXPECT_EQ(tags(8), (std::vector<int>{0, tcLogFilter}));
    EXPECT_EQ(tags(9), (std::vector<int>{0, tcPasswords, tcAccessLevels}));
}

TEST_F(SettingsGrids, DeviceTableObjectsCarryTheGridsFlagsRecordsAndCodecs)
{
    // The range is inclusive at both ends. For example, range(3, 11) gives nine records, one per
    // main-key row.
    auto range = [](int first, int last) {
        std::vector<int> r;
        for (int i = first; i <= last; ++i)
            r.push_back(i);
        return r;
    };
    // Turns a 0/1 list into bools indexed by column, where index 0 is the title column.
    auto flags = [](std::initializer_list<int> v) {
        std::vector<bool> b;
        for (int x : v)
            b.push_back(x != 0);
        return b;
    };
    // kind names the subclass the data object must be; "plain" means none of the three subclasses
    // checked. records lists the panel record number for each grid row, in row order. The four
    // flag lists are per column.
    struct Case
    {
        const char *kind;
        bool standalone, switchKeys, exported;
        std::vector<int> records;
        std::vector<bool> blockRead, blockWrite, reader, writer;
    };
    // The record counts equal the grids' row counts: 12, 12, 9, 12, 5, 5, 56, 2, 2 and 8. The
    // special keys take records 1, 2 and 12 to 14, around the main keys' 3 to 11.
    const Case cases[10] = {
        {"buses", false, true, true, range(1, 12), flags({1, 1, 1, 1, 1, 1, 1, 1, 0}),
         flags({1, 1, 1, 1, 1, 1, 1, 0, 0}), flags({0, 0, 0, 0, 1, 0, 0, 1, 1}), flags({0, 0, 0, 0, 1, 0, 0, 1, 1})},
        {"levels", false, true, true, range(1, 12), std::vector<bool>(14, true), std::vector<bool>(14, true),
         std::vector<bool>(14, false), std::vector<bool>(14, false)},
        {"plain", false, true, true, range(3, 11), flags({1, 1, 1, 1, 1, 1, 1, 0}), flags({1, 1, 1, 1, 1, 1, 1, 0}),
         flags({0, 0, 0, 0, 0, 0, 1, 1}), flags({0, 0, 0, 0, 0, 0, 1, 1})},
        {"plain", false, true, true, range(15, 26), flags({1, 1, 1, 1, 1, 1, 1, 0}), flags({1, 1, 1, 1, 1, 1, 1, 0}),
         flags({0, 0, 0, 0, 0, 0, 1, 1}), flags({0, 0, 0, 0, 0, 0, 1, 1})},
        {"plain", false, true, true, {1, 2, 12, 13, 14}, std::vector<bool>(8, false), std::vector<bool>(8, false),
         flags({0, 0, 0, 0, 0, 0, 1, 1}), flags({0, 0, 0, 0, 0, 0, 1, 1})},
        {"rm6", true, false, false, range(0, 4), flags({0, 0, 0}), flags({0, 0, 0}), flags({0, 1, 1}),
         flags({0, 1, 1})},
        {"rm6", true, false, false, range(1, 56), flags({0, 0}), flags({0, 0}), flags({0, 0}), flags({0, 1})},
        {"plain", true, false, false, {1, 2}, flags({0, 0}), flags({0, 0}), flags({0, 1}), flags({0, 1})},
        {"plain", false, false, true, {1, 2}, flags({1, 1}), flags({1, 1}), flags({0, 0}), flags({0, 0})},
        {"plain", true, false, false, range(1, 8), flags({1, 0, 1}), flags({1, 0, 1}), flags({0, 1, 0}),
         flags({0, 1, 0})},
    };
    for (int tag = 0; tag < 10; ++tag) {
        const Case &c = cases[tag];
        SCOPED_TRACE(GridTitles[tag].toStdString());
        TDGridsData *data = Data(tag);
        ASSERT_NE(data, nullptr);
        const std::string kind = c.kind;
        // Together the three cast checks pin down the exact kind. For "plain" all three casts must
        // fail.
        EXPECT_EQ(dynamic_cast<TDBusesGridsData *>(data) != nullptr, kind == "buses");
        EXPECT_EQ(dynamic_cast<TDBLvlsGridsData *>(data) != nullptr, kind == "levels");
        EXPECT_EQ(dynamic_cast<TDRM6GridsData *>(data) != nullptr, kind == "rm6");
        EXPECT_EQ(data->Grid, Grid(tag));
        EXPECT_EQ(data->Link, W().Connection.get());
        EXPECT_EQ(data->Title, GridTitles[tag]);
        EXPECT_EQ(data->Standalone, c.standalone);
        EXPECT_EQ(data->SwitchKeys, c.switchKeys);
        EXPECT_EQ(data->Exported, c.exported);
        EXPECT_EQ(data->RowRecords, c.records);
        // Column 0 is no device column: its flags are never used.
        for (int col = 1; col < data->Cols; ++col) {
            SCOPED_TRACE(col);
            EXPECT_EQ(data->ColNames[col], GridColumnTitles[tag][col]);
            EXPECT_EQ(data->BlockRead[col], c.blockRead[col]);
            EXPECT_EQ(data->BlockWrite[col], c.blockWrite[col]);
            // Readers and Writers are checked only for being set or empty, not for which codec
            // they hold.
            EXPECT_EQ(static_cast<bool>(data->Readers[col]), c.reader[col]);
            EXPECT_EQ(static_cast<bool>(data->Writers[col]), c.writer[col]);
        }
        // All ten tables must point at the window's own verify objects; the check compares
        // pointers.
        EXPECT_EQ(data->VerifyRequests, W().VerifyRequests.get());
        EXPECT_EQ(data->VerifyData, W().VerifyData.get());
    }
    // The loop settings carry the three formula objects, the levels the loops.
    const auto *buses = dynamic_cast<TDBusesGridsData *>(Data(0));
    ASSERT_NE(buses, nullptr);
    // The formula objects are compared as a vector, so their order Formula(0), Formula(1),
    // Formula(2) matters.
    EXPECT_EQ(buses->FormulaGrids, (std::vector<TFGridsData *>{W().GridsData.Formula(0), W().GridsData.Formula(1),
                                                               W().GridsData.Formula(2)}));
    const auto *levels = dynamic_cast<TDBLvlsGridsData *>(Data(1));
    ASSERT_NE(levels, nullptr);
    // The levels table holds one bus pointer per loop row, in the same index order as the model's
    // GetBus.
    ASSERT_EQ(levels->Buses.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(levels->Buses[i], W().Zulen->GetBus(i));
}

// ---- Row titles -------------------------------------------------------------------------

TEST_F(SettingsGrids, RowTitles)
{
    // Rows are numbered from 1 with two digits: row 0 ends in "01" and row 11 in "12".
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(W().mgdBusesSettings->Cells(0, r)->Text(), "Шлейф " + Two(r + 1));
        EXPECT_EQ(W().mgdBusesLevels->Cells(0, r)->Text(), "Шлейф " + Two(r + 1));
        EXPECT_EQ(W().mgdLogicKeys->Cells(0, r)->Text(), "Логический ключ " + Two(r + 1));
    }
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(W().mgdMainKeys->Cells(0, r)->Text(), "Ключ " + Two(r + 3));
    // These literal spot checks test the padding independently of Two(), which both sides of the
    // loop comparisons use.
    EXPECT_EQ(W().mgdBusesSettings->Cells(0, 8)->Text(), QStringLiteral("Шлейф 09"));
    EXPECT_EQ(W().mgdMainKeys->Cells(0, 7)->Text(), QStringLiteral("Ключ 10"));
    const QStringList special{"\"Свет\"", "\"Звук\"", "\"ППИ\"", "\"Неисправность\"", "\"Пожар\""};
    const QStringList rm6{"Номер телефона", "Тип протокола", "Код объекта",
                          "Время следующей передачи тестового сообщения, чч:мм",
                          "Интервал между передачей тестовых сообщений, ч"};
    // The special-key and communicator-settings grids both have five rows, so one loop covers
    // both.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(W().mgdSpecialKeys->Cells(0, r)->Text(), special[r]);
        EXPECT_EQ(W().mgdRM6Settings->Cells(0, r)->Text(), rm6[r]);
    }
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(W().mgdAccess->Cells(0, r)->Text(), "Пользователь " + QString::number(r + 1));
    EXPECT_EQ(W().mgdTimeDate->Cells(0, 0)->Text(), QStringLiteral("Время"));
    EXPECT_EQ(W().mgdTimeDate->Cells(0, 1)->Text(), QStringLiteral("Дата"));
    EXPECT_EQ(W().mgdLogFilter->Cells(0, 0)->Text(), QStringLiteral("Неправильный пароль"));
    EXPECT_EQ(W().mgdLogFilter->Cells(0, 1)->Text(), QStringLiteral("Ошибка системной шины"));

    // Titles are spot-checked at chosen rows of the 56 events. The loop after it only requires
    // every row to be non-blank.
    const struct { int row; const char *title; } events[] = {
        {0, "Вход по паролю"}, {13, "Понижение питания 12В"}, {39, "Передача \"Пожар\""},
        {40, "Передача \"Неисправность\""}, {54, "Уровень L5 в шлейфе"}, {55, "Тестовое сообщение"}};
    for (const auto &e : events)
        EXPECT_EQ(W().mgdRM6Events->Cells(0, e.row)->Text(), QString::fromUtf8(e.title)) << e.row;
    for (int r = 0; r < 56; ++r)
        EXPECT_FALSE(W().mgdRM6Events->Cells(0, r)->Text().isEmpty()) << r;
}

// ---- Cells -------------------------------------------------------------------------------

struct CellCase
{
    // Describes one cell's expected kind, limits, text and Tag. The min, max and increment apply
    // only to spin cells. A maxLength of 0 means the length is not checked, and an empty item list
    // means the items are not checked.
    int grid, col, row;
    TCellType type;
    int minValue, maxValue, increment, maxLength;
    QString text;
    int tag;
    QStringList items;
};

TEST_F(SettingsGrids, CellKindsLimitsAndStartValues)
{
    const QStringList noYes{"Нет", "Да"};
    const QStringList onOff{"ВЫКЛ", "ВКЛ"};
    const QStringList connect{"ОТКЛ", "ПОДКЛ"};
    const QStringList types{"ПОЖ1", "ПОЖ2", "ЛОГ"};
    const QStringList filter{"Не записывать в журнал событий", "Записывать в журнал событий"};
    const QStringList levels{"2A", "2B", "3"};
    // Tag holds the value the cell carries, and text is what it shows. For combos these differ,
    // e.g. a cell showing "Да" with Tag 1. Text cells that are not numeric carry -1.
    const CellCase cases[] = {
        // Loop settings, first and last row.
        {0, 1, 0, mctSpin, 3, 16, 1, 0, "10", 10, {}},
        {0, 2, 11, mctSpin, 3, 10, 1, 0, "3", 3, {}},
        {0, 3, 5, mctSpin, 1, 255, 1, 0, "10", 10, {}},
        {0, 4, 0, mctCombo, 0, 0, 1, 0, "ПОЖ2", 0x10, types},
        {0, 5, 11, mctSpin, 1, 16, 1, 0, "3", 3, {}},
        {0, 6, 3, mctCombo, 0, 0, 1, 0, "Да", 1, noYes},
        {0, 7, 4, mctCombo, 0, 0, 1, 0, "ВКЛ", 128, onOff},
        {0, 8, 11, mctText, 0, 0, 1, 31, "Шлейф #12", -1, {}},
        // Key grids.
        {2, 1, 0, mctSpin, 0, 2550, 10, 0, "0", 0, {}},
        {2, 2, 8, mctSpin, 0, 255, 1, 0, "0", 0, {}},
        {3, 3, 0, mctSpin, 0, 255, 1, 0, "0", 0, {}},
        {4, 4, 4, mctSpin, 0, 255, 1, 0, "0", 0, {}},
        {2, 5, 0, mctCombo, 0, 0, 1, 0, "Да", 1, noYes},
        {3, 5, 11, mctCombo, 0, 0, 1, 0, "Да", 1, noYes},
        {4, 5, 2, mctCombo, 0, 0, 1, 0, "Да", 1, noYes},
        {2, 6, 8, mctCombo, 0, 0, 1, 0, "ПОДКЛ", 0, connect},
        {4, 6, 4, mctCombo, 0, 0, 1, 0, "ПОДКЛ", 0, connect},
        {2, 7, 0, mctText, 0, 0, 1, 31, "", -1, {}},
        // Communicator, both phones.
        {5, 1, 0, mctText, 0, 0, 1, 22, "0", 0, {}},
        {5, 2, 1, mctCombo, 0, 0, 1, 0, "Contact ID DDTMF", 2, {}},
        {5, 1, 2, mctText, 0, 0, 1, 4, "7777", 0x7777, {}},
        {5, 2, 3, mctText, 0, 0, 1, 0, "24:00", 0, {}},
        {5, 1, 4, mctSpin, 0, 23, 1, 0, "0", 0, {}},
        {6, 1, 0, mctText, 0, 0, 1, 4, "0000", 0, {}},
        {6, 1, 55, mctText, 0, 0, 1, 4, "0000", 0, {}},
        {8, 1, 0, mctCombo, 0, 0, 1, 0, "Записывать в журнал событий", 1, filter},
        {8, 1, 1, mctCombo, 0, 0, 1, 0, "Записывать в журнал событий", 1, filter},
        {9, 2, 7, mctCombo, 0, 0, 1, 0, "2A", 0, levels},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.grid << " cell " << c.col << "," << c.row);
        // Cells takes the column first, then the row.
        TMultiCell *cell = Grid(c.grid)->Cells(c.col, c.row);
        EXPECT_EQ(cell->CellType(), c.type);
        if (c.type == mctSpin) {
            EXPECT_EQ(cell->MinValue(), c.minValue);
            EXPECT_EQ(cell->MaxValue(), c.maxValue);
            EXPECT_EQ(cell->Increment(), c.increment);
        }
        if (c.maxLength)
            EXPECT_EQ(cell->MaxLength(), c.maxLength);
        EXPECT_EQ(cell->Tag(), c.tag);
        // The main keys' name column is skipped here, because its text comes from the model and is
        // checked after the loop.
        if (c.grid != 2 || c.col != 7)
            EXPECT_EQ(cell->Text(), c.text);
        if (!c.items.isEmpty())
            EXPECT_EQ(*cell->Items(), c.items);
        // For every combo, the selected item must equal the shown text, even where the full list
        // is unchecked. value() returns an empty string for an out-of-range index, so an unset
        // ItemIndex fails instead of crashing.
        if (c.type == mctCombo)
            EXPECT_EQ(cell->Items()->value(cell->ItemIndex()), c.text);
    }
    // Key names come from the model.
    EXPECT_EQ(W().mgdMainKeys->Cells(7, 0)->Text(), W().Zulen->GetKey(kiMainFirst)->Name);
    EXPECT_EQ(W().mgdSpecialKeys->Cells(7, 4)->Text(), W().Zulen->GetKey(kiFire)->Name);
    // The type cells share the window's list, they do not copy it.
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(W().mgdBusesSettings->Cells(4, r)->Items(), W().BusTypeLists[0].get());
    // The communicator's details.
    const QStringList protocols{"SurGard4/3+ODTMF", "SurGard4/3+DDTMF", "Contact ID DDTMF", "Contact ID+DDTMF",
                                "Express 4/2 DTMF", "Ademco slow 4/2 10pps", "Silent Knight Fast 4/2 14pps",
                                "Franklin 4/2 20pps", "Radionics 4/2 40pps", "Radionics 4/2 Ext 40pps"};
    // Both phone columns get the same protocol list, the same time mask and an hour spin that does
    // not wrap.
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(*W().mgdRM6Settings->Cells(c, 1)->Items(), protocols);
        EXPECT_EQ(W().mgdRM6Settings->Cells(c, 3)->EditMask(), QStringLiteral("!00:00;1;_"));
        EXPECT_FALSE(W().mgdRM6Settings->Cells(c, 4)->SpinWrap());
    }
    // Passwords: digits, shown as typed, one per user, travelling as text.
    QStringList passwords;
    // Every user's password must be a non-empty string of digits, at most 7 long. It is kept as
    // edit text with Tag -1.
    for (int r = 0; r < 8; ++r) {
        TMultiCell *cell = W().mgdAccess->Cells(1, r);
        EXPECT_EQ(cell->CellType(), mctText);
        EXPECT_EQ(cell->MaxLength(), 7);
        EXPECT_TRUE(cell->UseEditText());
        EXPECT_EQ(cell->Tag(), -1);
        EXPECT_FALSE(cell->Text().isEmpty());
        for (QChar ch : cell->Text())
            EXPECT_TRUE(ch.isDigit());
        passwords << cell->Text();
    }
    // removeDuplicates shrinks the list if two users share a password, so a size of 8 proves that
    // all eight differ.
    passwords.removeDuplicates();
    EXPECT_EQ(passwords.size(), 8);
}

TEST_F(SettingsGrids, LevelsShowNominalCurrentsWhileTheTagsHoldPanelUnits)
{
    // For columns 1 to 13, tags holds the value each cell carries and mA the current it shows. For
    // example, column 1 shows "5" while its Tag is 41.
    const int tags[13] = {41, 24, 16, 69, 16, 65, 213, 41, 82, 114, 147, 180, 213};
    const double mA[13] = {5, 3, 2, 8.5, 2, 8, 26, 5, 10, 14, 18, 22, 26};
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 13; ++c) {
            TMultiCell *cell = W().mgdBusesLevels->Cells(c, r);
            EXPECT_EQ(cell->CellType(), mctText);
            EXPECT_EQ(cell->MaxLength(), 4);
            EXPECT_EQ(cell->Tag(), tags[c - 1]) << c;
            // The expected text is produced by the same FloatToStr, so the decimal mark in 8.5
            // matches whatever that function yields.
            EXPECT_EQ(cell->Text(), platform::FloatToStr(mA[c - 1])) << c;
            // "Норма" is read-only; the configurator edition locks the whole grid.
            EXPECT_EQ(cell->ReadOnly(), Configurator || c == 4) << c;
            // Fire loops at start: the logic levels are disabled.
            EXPECT_EQ(cell->Enabled(), c <= 7) << c;
        }
    // This literal guards against the grid and FloatToStr agreeing on a wrong value, and shows
    // that whole currents appear without a fraction.
    EXPECT_EQ(W().mgdBusesLevels->Cells(1, 0)->Text(), QStringLiteral("5")); // not 4.9
}

TEST_F(SettingsGrids, StartStateOfCellsFollowsTheLoopTypes)
{
    // At start every loop is a fire loop. Loop columns 1, 2, 3 and 7 are enabled and column 6 is
    // disabled. Every logic-key cell, title column included, is disabled.
    for (int r = 0; r < 12; ++r) {
        for (int c : {1, 2, 3, 7})
            EXPECT_TRUE(W().mgdBusesSettings->Cells(c, r)->Enabled()) << c;
        EXPECT_FALSE(W().mgdBusesSettings->Cells(6, r)->Enabled());
        for (int c = 0; c < 8; ++c)
            EXPECT_FALSE(W().mgdLogicKeys->Cells(c, r)->Enabled()) << c << "," << r;
    }
    // Every main-key cell is enabled, the title column included.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_TRUE(W().mgdMainKeys->Cells(c, r)->Enabled());
    // The fire loops' logic-key formula rows, as far as the formula grid has them.
    TMultiGrid *formulas = W().mgdLKFormulas;
    ASSERT_NE(formulas, nullptr);
    // min() keeps the check inside the formula grid when it has fewer than 12 rows.
    for (int r = 0; r < std::min(12, formulas->RowCount()); ++r)
        for (int c = 0; c < formulas->ColCount(); ++c)
            EXPECT_FALSE(formulas->Cells(c, r)->Enabled()) << c << "," << r;
}

TEST_F(SettingsGrids, ClockShowsTheTimeAndDateOfTheStart)
{
    // Column 1 holds the values, with the time in row 0 and the date in row 1.
    TMultiCell *time = W().mgdTimeDate->Cells(1, 0);
    TMultiCell *date = W().mgdTimeDate->Cells(1, 1);
    EXPECT_EQ(time->CellType(), mctDateTime);
    EXPECT_EQ(time->DTKind(), dtkTime);
    // DTTextFormat uses FormatDateTime tokens, where nn is minutes. DTFormat uses Qt tokens, where
    // mm is minutes and MM is months, together with the platform separators. The two formats must
    // describe the same layout.
    EXPECT_EQ(time->DTTextFormat(), QStringLiteral("hh:nn"));
    EXPECT_EQ(time->DTFormat(), QStringLiteral("HH") + platform::TimeSeparator() + QStringLiteral("mm"));
    EXPECT_EQ(time->MaxLength(), 5);
    EXPECT_EQ(date->CellType(), mctDateTime);
    EXPECT_EQ(date->DTKind(), dtkDate);
    EXPECT_EQ(date->DTTextFormat(), QStringLiteral("dd/mm/yyyy"));
    const QChar ds = platform::DateSeparator();
    EXPECT_EQ(date->DTFormat(), QStringLiteral("dd") + ds + "MM" + ds + "yyyy");
    // These limits bound what the date editor accepts.
    EXPECT_EQ(date->MinDate(), platform::EncodeDate(2000, 1, 1));
    EXPECT_EQ(date->MaxDate(), platform::EncodeDate(2255, 12, 31));
    // Both clock cells carry Tag 0.
    EXPECT_EQ(time->Tag(), 0);
    EXPECT_EQ(date->Tag(), 0);

    // Set up within the last minute (or across midnight, the day before).
    const platform::TDateTime now = platform::Now();
    const QStringList times{platform::FormatDateTime("hh:nn", now),
                            platform::FormatDateTime("hh:nn", now - 1.0 / 1440)};
    EXPECT_TRUE(times.contains(time->Text())) << time->Text().toStdString();
    const QStringList dates{platform::FormatDateTime("dd/mm/yyyy", now),
                            platform::FormatDateTime("dd/mm/yyyy", now - 1.0 / 1440)};
    EXPECT_TRUE(dates.contains(date->Text())) << date->Text().toStdString();
    // Ten characters: a two-digit day and month, a four-digit year and two separators.
    EXPECT_EQ(date->Text().size(), 10);
}

// ---- Select-cell handler ----------------------------------------------------------------

TEST_F(SettingsGrids, SelectingACellKeepsItsText)
{
    // One cell from each of nine grids; only the logic-key grid is left out.
    const struct { int grid, col, row; } cells[] = {
        {0, 4, 2}, {1, 4, 0}, {2, 7, 1}, {4, 5, 3}, {5, 1, 2}, {6, 1, 40}, {7, 1, 1}, {8, 1, 1}, {9, 2, 5}};
    for (const auto &c : cells) {
        TMultiGrid *grid = Grid(c.grid);
        ASSERT_TRUE(grid->OnSelectCell) << c.grid;
        // OldCellText is seeded with a marker, so the check can only pass if the handler overwrote
        // it.
        W().OldCellText = QStringLiteral("-");
        bool canSelect = true;
        // The handler is called directly with the grid as sender, and it must leave canSelect
        // true.
        grid->OnSelectCell(grid, c.col, c.row, canSelect);
        EXPECT_TRUE(canSelect);
        EXPECT_EQ(W().OldCellText, grid->Cells(c.col, c.row)->Text()) << c.grid;
    }
    // Through the grid's own selection, also in the levels grid.
    W().OldCellText.clear();
    // Column 6, row 3 of the levels grid shows the 8 mA nominal value. This checks that the grid's
    // own selection reaches the handler.
    W().mgdBusesLevels->SelectCell(6, 3);
    EXPECT_EQ(W().OldCellText, platform::FloatToStr(8));
    // Another sender changes nothing.
    W().OldCellText = QStringLiteral("kept");
    bool canSelect = true;
    // The sender here is the window rather than a grid, so the handler must leave OldCellText
    // untouched.
    W().ConfigGridSelectCell(&W(), 1, 1, canSelect);
    EXPECT_EQ(W().OldCellText, QStringLiteral("kept"));
}

// ---- The model and the emulator page at start --------------------------------------------

TEST_F(SettingsGrids, StartSettingsReachTheModelAndTheEmulatorPage)
{
    // After startup all 12 buses are of type btFire2, enabled and powered. Each emulator combo
    // lists all bus state names with index 1 selected, and its label is enabled.
    TZulen &z = *W().Zulen;
    for (int i = 0; i < 12; ++i) {
        TBus *bus = z.GetBus(i);
        EXPECT_EQ(bus->Type, btFire2);
        EXPECT_TRUE(bus->Enabled);
        EXPECT_TRUE(bus->Powered);
        QComboBox *combo = W().EmuControls.BusStateCombos[i];
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), z.BusStateNames.size());
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_TRUE(W().EmuControls.BusLabels[i]->isEnabled());
        // A fire loop's logic key takes no part in the emulation.
        EXPECT_FALSE(z.GetKey(14 + i)->Used);
    }
    // All 26 keys start connected. A key with no disconnected image is skipped rather than failed.
    for (int k = 0; k < 26; ++k) {
        EXPECT_TRUE(z.GetKey(k)->Connected) << k;
        if (QWidget *image = W().EmuControls.DisconnectedImages[k])
            EXPECT_TRUE(image->isHidden()) << k;
    }
}

// ---- Writing the start values ---------------------------------------------------------------

TEST_F(SettingsGrids, WritingTheMainKeysSendsTheirStartValues)
{
    // The fake panel serves table records through a port. The record sizes set here are one byte
    // for each key table and 0 for the text table.
    FakePanel panel;
    ASSERT_TRUE(panel.IsValid());
    for (int table : {tcKeyActiveTime, tcKeyFlashOn, tcKeyFlashOff, tcKeyDelay, tcKeyLogEntry, tcKeyState})
        panel.SetRecordSize(table, 1);
    panel.SetRecordSize(tcKeyText, 0);
    // Opens the window's own connection on the fake panel's port at 38400 baud, so Write goes
    // through the real link code.
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    {
        // The capture lives only for this block, so capturing ends before the records are
        // inspected.
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        ASSERT_TRUE(Data(2)->Write(true));
    }
    // After Write, each main-key record from 3 to 11 holds the start values: 1 for the log entry
    // and 0 for the active time.
    for (int record = 3; record <= 11; ++record) {
        EXPECT_EQ(panel.Record(tcKeyLogEntry, record), QByteArray(1, '\x01')) << record;
        EXPECT_EQ(panel.Record(tcKeyActiveTime, record), QByteArray(1, '\x00')) << record;
    }
    // The log-entry column goes as one block of nine records.
    EXPECT_TRUE(panel.FrameBodies().contains(QStringLiteral("00013A0309") + QStringLiteral("01").repeated(9)))
        << panel.FrameBodies().join(' ').toStdString();
    // The connection is closed before the fake panel is destroyed at the end of the test.
    W().Connection->Close();
}

TEST_F(SettingsGrids, ReadingTheUsersGoesThroughThePasswordReader)
{
    FakePanel panel;
    ASSERT_TRUE(panel.IsValid());
    panel.SetRecordSize(tcPasswords, 0);
    panel.SetRecordSize(tcAccessLevels, 1);
    for (int user = 1; user <= 8; ++user) {
        // Each user's password record is a leading byte followed by the digits of 100*user+23,
        // e.g. "123" for user 1 and "823" for user 8.
        panel.SetRecord(tcPasswords, user, QByteArray("\x03") + QByteArray::number(100 * user + 23));
        // Access levels are user % 3, so users 1 to 8 get 1, 2, 0, 1, 2, 0, 1, 2.
        panel.SetRecord(tcAccessLevels, user, QByteArray(1, char(user % 3)));
    }
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    {
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        ASSERT_TRUE(Data(9)->Read(true));
    }
    for (int r = 0; r < 8; ++r) {
        // After the read, the password cell shows only the digits and its Tag stays -1. The level
        // cell's Tag is (r+1) % 3, e.g. row 2, which is user 3, gets 0.
        EXPECT_EQ(W().mgdAccess->Cells(1, r)->Text(), QString::number(100 * (r + 1) + 23)) << r;
        EXPECT_EQ(W().mgdAccess->Cells(1, r)->Tag(), -1) << r;
        EXPECT_EQ(W().mgdAccess->Cells(2, r)->Tag(), (r + 1) % 3) << r;
    }
    // Passwords row by row, the levels as one block.
    const QStringList bodies = panel.FrameBodies();
    // These literal bodies are two of the row-by-row password requests and the single block
    // request for the levels.
    EXPECT_TRUE(bodies.contains(QStringLiteral("0000050101"))) << bodies.join(' ').toStdString();
    EXPECT_TRUE(bodies.contains(QStringLiteral("0000050801")));
    EXPECT_TRUE(bodies.contains(QStringLiteral("0000090108")));
    // The connection is closed while the fake panel still exists, before both go out of scope.
    W().Connection->Close();
}

} // namespace
