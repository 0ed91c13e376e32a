// The ten settings grids of the main window: their places on the pages, and
// the set-up that gives every cell its kind, limits and starting value, every
// column the panel table of its data, and every grid its device-table object
// (GridsData entry 3 + the grid's Tag).
#include "app/untMain.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <functional>
#include <vector>

#include "texts/untMainTexts.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/SysUtils.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"

namespace {

// Lays out the main window's ten settings grids and then fills them with their starting cells,
// column codecs and device-table objects. BuildSettingsPages places each grid on its page and sets
// its size, columns and look through ShapeGrid. SetupConfigGrids then handles each grid in turn:
// begin gives it its Tag and the shared select-cell handler, BeginGrid builds the per-column
// arrays, column overrides are applied, the cells are filled from the Zulen model, and the
// device-table object is stored in GridsData. ConfigGridSelectCell keeps the text of the selected
// cell and switches the memorise button. BuildSettingsPages must run before SetupConfigGrids,
// which reads the grid pointers and their row and column counts.
constexpr int GridWidth = 726;
// Row height used whenever ShapeGrid gets defaultRowHeight false; only mgdAccess passes true and
// keeps the grid's own default.
constexpr int SettingsRowHeight = 25;

// Grid Tags.
enum : int {
    // Values 0..9 in this order; each one indexes GridTitles and GridColumnTitles, and its
    // device-table object goes to GridsData slot 3 + Tag, so slots 3 to 12.
    gtBusesSettings, gtBusesLevels, gtMainKeys, gtLogicKeys, gtSpecialKeys,
    gtRM6Settings, gtRM6Events, gtTimeDate, gtLogFilter, gtAccess
};

// QString::arg treats the width as a minimum, so 3 gives "03", 12 gives "12", and 123 stays "123".
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The look every settings grid shares; the size and widths are the grid's.
void ShapeGrid(TMultiGrid *grid, int tag, int rows, const std::vector<int> &widths, bool defaultRowHeight,
               bool verticalScroll, int x, int y, int height)
{
    // The grid's own Tag set here is the one BeginGrid later reads through grid->Tag() to pick
    // column titles.
    platform::SetTag(grid, tag);
    grid->SetTag(tag);
    // The widths vector fixes both the column count and the sizes, e.g. the levels grid gets 1 +
    // 13 = 14 columns.
    grid->SetColCount(static_cast<int>(widths.size()));
    grid->SetRowCount(rows);
    // There is no fixed header row; the fixed column 0 holds the row titles that SetupConfigGrids
    // writes.
    grid->SetFixedRows(0);
    grid->SetFixedCols(1);
    if (!defaultRowHeight)
        grid->SetDefaultRowHeight(SettingsRowHeight);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        grid->SetColWidths(c, widths[c]);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
    // Only the event-code, clock and log-filter grids ask for a vertical bar; e.g. 56 event rows
    // at 25 px need 1400 px, against a height of 460.
    grid->SetScrollBars(verticalScroll ? ssVertical : ssNone);
    grid->SetAlignmentH(mahCenter);
    grid->SetAlignmentV(mavCenter);
    grid->SetIndentH(2);
    grid->SetIndentV(2);
    grid->SetHideSelection(true);
    grid->SetHideFocus(true);
    // Every grid is GridWidth wide; only its position and height differ.
    grid->setGeometry(x, y, GridWidth, height);
}

// Each pair is (width, count) and is expanded in order, e.g. {{140,1},{43,13}} gives 140 followed
// by thirteen 43s, 14 entries in all.
std::vector<int> Widths(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> widths;
    for (const auto &[width, count] : runs)
        widths.insert(widths.end(), count, width);
    return widths;
}

// The arrays a device-table object is built from; the constructor copies them.
struct TGridArrays
{
    // One record number per grid row, starting at 0; each set-up block then writes the panel
    // record for its rows.
    std::vector<int> RowRecords;
    QStringList ColNames;
    // One flag per column; BeginGrid sets all of them to the grid's block value, and set-up blocks
    // clear single columns.
    std::vector<bool> BlockRead;
    std::vector<bool> BlockWrite;
    // Default-constructed, empty codecs unless a set-up block puts a member function in a column's
    // place.
    std::vector<TColumnReader> Readers;
    std::vector<TColumnWriter> Writers;
};

// Steps 2 and 3 of a grid's set-up: the arrays with the grid's common values
// and the column Tags from the table codes (0 for column 0).
template <std::size_t N>
TGridArrays BeginGrid(TMultiGrid *grid, const std::array<int, N> &codes, bool block,
                      const std::function<void(int)> &eachColumn = {})
{
    // The grid's Tag and its row and column counts must already be set, by ShapeGrid and begin,
    // because the tag picks the GridColumnTitles row and the counts size the arrays.
    const int tag = grid->Tag();
    const int cols = grid->ColCount();
    TGridArrays a;
    a.RowRecords.assign(grid->RowCount(), 0);
    for (int c = 0; c < cols; ++c) {
        // Columns past the end of the code array get Tag 0; e.g. the log filter passes {0,
        // tcLogFilter}, so column 0 gets 0 and column 1 the table code.
        grid->Column(c)->SetTag(c < static_cast<int>(N) ? codes[c] : 0);
        a.BlockRead.push_back(block);
        a.BlockWrite.push_back(block);
        a.Readers.emplace_back();
        a.Writers.emplace_back();
        a.ColNames << GridColumnTitles[tag][c];
        // Called for every column, column 0 included, after that column's array entries have been
        // added.
        if (eachColumn)
            eachColumn(c);
    }
    return a;
}

// Sets the Tag of a combo cell from its item and shows the item.
void SetCombo(TMultiCell *cell, const QStringList &items, int index, int tag)
{
    // The type, items and index are set first and the Tag last, so the Tag is applied to a combo
    // whose item is already shown.
    cell->SetCellType(mctCombo);
    cell->SetItems(items);
    cell->SetItemIndex(index);
    cell->SetTag(tag);
}

// The Tag starts equal to the shown number; the limits are not checked against the starting value
// here.
void SetSpin(TMultiCell *cell, int minValue, int maxValue, int value)
{
    cell->SetCellType(mctSpin);
    cell->SetMinValue(minValue);
    cell->SetMaxValue(maxValue);
    cell->SetText(QString::number(value));
    cell->SetTag(value);
}

// Index 0 is "Нет" and 1 is "Да", so a bool maps straight to the item index.
const QStringList &NoYes()
{
    static const QStringList items{QStringLiteral("Нет"), QStringLiteral("Да")};
    return items;
}

// The communicator's protocols; the item index is the panel's value.
const QStringList &RM6Protocols()
{
    static const QStringList items{
        QStringLiteral("SurGard4/3+ODTMF"), QStringLiteral("SurGard4/3+DDTMF"), QStringLiteral("Contact ID DDTMF"),
        QStringLiteral("Contact ID+DDTMF"), QStringLiteral("Express 4/2 DTMF"), QStringLiteral("Ademco slow 4/2 10pps"),
        QStringLiteral("Silent Knight Fast 4/2 14pps"), QStringLiteral("Franklin 4/2 20pps"),
        QStringLiteral("Radionics 4/2 40pps"), QStringLiteral("Radionics 4/2 Ext 40pps")};
    return items;
}

// The titles of the communicator's event codes, record 1 first.
const QStringList &RM6EventTitles()
{
    static const QStringList titles{
        QStringLiteral("Вход по паролю"),
        QStringLiteral("Неправильный пароль"),
        QStringLiteral("Сброс шлейфов"),
        QStringLiteral("Включение шлейфа"),
        QStringLiteral("Выключение шлейфа"),
        QStringLiteral("Запоминание шлейфа"),
        QStringLiteral("Настройка шлейфа"),
        QStringLiteral("Настройка ключа"),
        QStringLiteral("Изменение даты и времени"),
        QStringLiteral("Изменение пароля пользователя"),
        QStringLiteral("Изменение уровня доступа пользователя"),
        QStringLiteral("Загрузка параметров по умолчанию"),
        QStringLiteral("Очистка журнала событий"),
        QStringLiteral("Понижение питания 12В"),
        QStringLiteral("Восстановление питания 12В"),
        QStringLiteral("Пониженное питание 4х-проводных шлейфов"),
        QStringLiteral("Восстановление питания 4х-проводных шлейфов"),
        QStringLiteral("Пониженное питание 220В"),
        QStringLiteral("Восстановление питания 220В"),
        QStringLiteral("Ошибка системной шины"),
        QStringLiteral("Сработка блокировки"),
        QStringLiteral("Выход из помещения"),
        QStringLiteral("Вход в помещение"),
        QStringLiteral("Тревога в шлейфе"),
        QStringLiteral("Обрыв в шлейфе"),
        QStringLiteral("Короткое замыкание в шлейфе"),
        QStringLiteral("Внимание в шлейфе"),
        QStringLiteral("Пожар в шлейфе"),
        QStringLiteral("Отказ основного источника питания"),
        QStringLiteral("Восстановление основного источника питания"),
        QStringLiteral("Восстановление шлейфа по вниманию"),
        QStringLiteral("Сброс пожарного шлейфа"),
        QStringLiteral("Сброс охранного шлейфа"),
        QStringLiteral("Отключение выхода ключа"),
        QStringLiteral("Подключение выхода ключа"),
        QStringLiteral("Неисправность источника питания"),
        QStringLiteral("Неисправность АСПТ"),
        QStringLiteral("Неисправность ПЦН"),
        QStringLiteral("Неисправность выхода ключа"),
        QStringLiteral("Передача \"Пожар\""),
        QStringLiteral("Передача \"Неисправность\""),
        QStringLiteral("Неисправность ЗВОП"),
        QStringLiteral("Неисправность СВОП"),
        QStringLiteral("Неисправность ППИ"),
        QStringLiteral("Неисправность извещателей"),
        QStringLiteral("Отключение тестового режима"),
        QStringLiteral("Включение тестового режима"),
        QStringLiteral("Восстановление источника питания"),
        QStringLiteral("Переход выхода ключа в активное состояние"),
        QStringLiteral("Переход выхода ключа в пассивное состояние"),
        QStringLiteral("Уровень L1 в шлейфе"),
        QStringLiteral("Уровень L2 в шлейфе"),
        QStringLiteral("Уровень L3 в шлейфе"),
        QStringLiteral("Уровень L4 в шлейфе"),
        QStringLiteral("Уровень L5 в шлейфе"),
        QStringLiteral("Тестовое сообщение"),
    };
    return titles;
}

// The panel's value of a loop type in the type column.
int BusTypeTag(int type)
{
    switch (type) {
    case btFire1: return 0x30;
    case btFire2: return 0x10;
    default: return 0x00;
    }
}

// The default password of user `user` (1..8): its number four times.
QString DefaultPassword(int user)
{
    // u'0' + user gives the digit character for 1..9, so user 3 gets "3333"; the users grid has 8
    // rows, so 1..8 are passed.
    return QString(4, QChar(u'0' + user));
}

} // namespace

// Creates the grids on their pages and gives each its Tag, row count, column widths, scrolling and
// geometry through ShapeGrid; no cell content is set here.
void TfrmMain::BuildSettingsPages()
{
    // "Шлейфы" and "Уровни".
    mgdBusesSettings = new TMultiGrid(tabshtBusesSettings);
    mgdBusesSettings->setObjectName(QStringLiteral("mgdBusesSettings"));
    // Widths 140 + 3×53 + 66 + 53 + 55 + 55 + 185 = 713 fit inside the 726-pixel grid without a
    // horizontal bar.
    ShapeGrid(mgdBusesSettings, gtBusesSettings, 12, {140, 53, 53, 53, 66, 53, 55, 55, 185}, false, false, 4, 4, 308);
    ShapeGrid(mgdBusesLevels, gtBusesLevels, 12, Widths({{140, 1}, {43, 13}}), false, false, 4, 4, 308);

    // "Ключи": the three key grids under their tab bar; the main keys show first.
    tabctrKeys = new QTabBar(tabshtKeys);
    tabctrKeys->setObjectName(QStringLiteral("tabctrKeys"));
    // The three tabs follow the order main, logic, special, matching gtMainKeys, gtLogicKeys and
    // gtSpecialKeys.
    tabctrKeys->setGeometry(4, 4, 766, 24);
    tabctrKeys->addTab(QStringLiteral("Настройка общих ключей"));
    tabctrKeys->addTab(QStringLiteral("Настройка логических ключей"));
    tabctrKeys->addTab(QStringLiteral("Настройка специальных ключей"));
    gbxKeys = new QGroupBox(tabshtKeys);
    gbxKeys->setObjectName(QStringLiteral("gbxKeys"));
    gbxKeys->setGeometry(4, 30, 766, 340);
    // The group box starts with the main-keys Tag, the same as the grid that is visible at start.
    platform::SetTag(gbxKeys, gtMainKeys);
    // 140 + 6×60 + 214 = 714 across 8 columns, shared by all three key grids.
    const std::vector<int> keyWidths = Widths({{140, 1}, {60, 6}, {214, 1}});
    mgdMainKeys = new TMultiGrid(gbxKeys);
    mgdMainKeys->setObjectName(QStringLiteral("mgdMainKeys"));
    // The three key grids share one position inside the group box; setupKeys reads keys[r] for
    // each of the 9, 12 and 5 rows, so its key lists need at least that many entries.
    ShapeGrid(mgdMainKeys, gtMainKeys, 9, keyWidths, false, false, 8, 16, 308);
    mgdLogicKeys = new TMultiGrid(gbxKeys);
    mgdLogicKeys->setObjectName(QStringLiteral("mgdLogicKeys"));
    ShapeGrid(mgdLogicKeys, gtLogicKeys, 12, keyWidths, false, false, 8, 16, 308);
    mgdSpecialKeys = new TMultiGrid(gbxKeys);
    mgdSpecialKeys->setObjectName(QStringLiteral("mgdSpecialKeys"));
    ShapeGrid(mgdSpecialKeys, gtSpecialKeys, 5, keyWidths, false, false, 8, 16, 308);
    // Only the main-key grid stays visible, so it is the one shown first.
    mgdLogicKeys->hide();
    mgdSpecialKeys->hide();

    // The communicator, the clock, the log filter and the users.
    mgdRM6Settings = new TMultiGrid(tabshtRM6Settings);
    mgdRM6Settings->setObjectName(QStringLiteral("mgdRM6Settings"));
    // Column 0 holds the five row titles; columns 1 and 2 each get a full set of the five values
    // in SetupConfigGrids.
    ShapeGrid(mgdRM6Settings, gtRM6Settings, 5, {315, 202, 202}, false, false, 4, 4, 132);
    mgdRM6Events = new TMultiGrid(tabshtRM6Events);
    mgdRM6Events->setObjectName(QStringLiteral("mgdRM6Events"));
    // The 56 rows match the 56 entries of RM6EventTitles, one per event code.
    ShapeGrid(mgdRM6Events, gtRM6Events, 56, {315, 405}, false, true, 4, 4, 460);
    mgdTimeDate = new TMultiGrid(tabshtTimeDate);
    mgdTimeDate->setObjectName(QStringLiteral("mgdTimeDate"));
    ShapeGrid(mgdTimeDate, gtTimeDate, 2, {315, 405}, false, true, 4, 4, 56);
    mgdLogFilter = new TMultiGrid(tabshtLogFilter);
    mgdLogFilter->setObjectName(QStringLiteral("mgdLogFilter"));
    ShapeGrid(mgdLogFilter, gtLogFilter, 2, {315, 405}, false, true, 4, 4, 56);
    mgdAccess = new TMultiGrid(tabshtAccess);
    mgdAccess->setObjectName(QStringLiteral("mgdAccess"));
    // The 8 rows are users 1..8, the range DefaultPassword is given; this grid keeps the default
    // row height.
    ShapeGrid(mgdAccess, gtAccess, 8, {315, 253, 150}, true, false, 4, 4, 220);
}

// Runs on every cell selection in any settings grid; it stores the selected cell's text in
// OldCellText, so the text from before an edit is kept, and never changes canSelect.
void TfrmMain::ConfigGridSelectCell(QObject *Sender, int ACol, int ARow, bool &)
{
    auto *grid = qobject_cast<TMultiGrid *>(Sender);
    if (!grid)
        return;
    if (TMultiCell *cell = grid->Cells(ACol, ARow))
        OldCellText = cell->Text();
    // "Запомнить шлейф" acts on the loop of the selected levels row: it is
    // offered for a fire loop of a connected panel.
    if (grid == mgdBusesLevels && btnMemorizeBus && ARow >= 0 && ARow < BusCount && Zulen)
        btnMemorizeBus->setEnabled(Connection && Connection->IsOpen && Zulen->GetBus(ARow)->Type != btLogic);
}

// Needs the grids from BuildSettingsPages and the Zulen model, the connection, the verify objects
// and GridsData formulas 0..2 to exist, because each block reads them.
void TfrmMain::SetupConfigGrids()
{
    // Every Tag set below runs the grid's tag handler, which shows the value,
    // stores it in the panel model and applies what follows from it (a loop's
    // type decides its editable cells, its logic key and formula row, the
    // emulator's states): the start state is the state those handlers leave.
    auto reader = [this](void (TfrmMain::*codec)(TMultiGrid *, int, int, int, const QString &)) -> TColumnReader {
        return std::bind_front(codec, this);
    };
    auto writer = [this](void (TfrmMain::*codec)(TMultiGrid *, int, int, int, QString &, QString &)) -> TColumnWriter {
        return std::bind_front(codec, this);
    };
    auto selectCell = [this](QObject *sender, int col, int row, bool &canSelect) {
        ConfigGridSelectCell(sender, col, row, canSelect);
    };
    // Step 1 of every grid: its Tag and the select-cell handler.
    auto begin = [&](TMultiGrid *grid, int tag) {
        grid->SetTag(tag);
        grid->OnSelectCell = selectCell;
    };
    // Slot 3 + tag, e.g. gtAccess (9) goes to slot 12.
    auto store = [this](int tag, TDGridsData *object) { GridsData.Own(3 + tag, object); };
    // The three flags are passed positionally as standalone, switchKeys and exported; the key
    // grids pass false, true, true and the clock false-true-false reversed as true, false, false.
    auto makePlain = [this](TMultiGrid *grid, bool standalone, bool switchKeys, bool exported, const TGridArrays &a) {
        return new TDGridsData(grid, Connection.get(), GridTitles[grid->Tag()], standalone, switchKeys, exported,
                               a.RowRecords, a.ColNames, a.BlockRead, a.BlockWrite, a.Readers, a.Writers,
                               VerifyRequests.get(), VerifyData.get());
    };

    // ---- 0: loop settings ------------------------------------------------------
    {
        TMultiGrid *grid = mgdBusesSettings;
        begin(grid, gtBusesSettings);
        // With block true every column starts block-read and block-written; the lines below give
        // columns 4, 7 and 8 their own codecs and flags.
        TGridArrays a = BeginGrid(grid, BusSettingsTableCodes, true);
        a.Readers[4] = reader(&TfrmMain::ReadBusTypeColumn);
        a.Writers[4] = writer(&TfrmMain::WriteBusTypeColumn);
        // The enable column is written on its own but still read in the block.
        a.BlockWrite[7] = false;
        a.Readers[7] = reader(&TfrmMain::ReadBusEnableColumn);
        a.Writers[7] = writer(&TfrmMain::WriteBusEnableColumn);
        // The name column is neither read nor written in the block.
        a.BlockRead[8] = a.BlockWrite[8] = false;
        a.Readers[8] = reader(&TfrmMain::ReadTextColumn);
        a.Writers[8] = writer(&TfrmMain::WriteTextColumn);

        for (int r = 0; r < grid->RowCount(); ++r) {
            TBus *bus = Zulen->GetBus(r);
            // Records are 1-based: row 0 is record 1, shown as "Шлейф 01".
            a.RowRecords[r] = r + 1;
            grid->Cells(0, r)->SetText(QStringLiteral("Шлейф ") + TwoDigits(r + 1));
            SetSpin(grid->Cells(1, r), 3, 16, bus->ProcessDelay);
            SetSpin(grid->Cells(2, r), 3, 10, bus->ResetTime);
            SetSpin(grid->Cells(3, r), 1, 255, bus->RetriggerWait);
            TMultiCell *type = grid->Cells(4, r);
            type->SetCellType(mctCombo);
            type->SetItems(BusTypeLists[0].get());
            // The item index is the raw type while the Tag is its panel value, e.g. btFire2 shows
            // its item and gets Tag 0x10.
            type->SetItemIndex(bus->Type);
            type->SetTag(BusTypeTag(bus->Type));
            SetSpin(grid->Cells(5, r), 1, 16, bus->LevelCount);
            SetCombo(grid->Cells(6, r), NoYes(), bus->LogEntry ? 1 : 0, bus->LogEntry ? 1 : 0);
            // Every loop starts on "ВКЛ" with Tag 128, whatever the model holds.
            SetCombo(grid->Cells(7, r), {QStringLiteral("ВЫКЛ"), QStringLiteral("ВКЛ")}, 1, 128);
            TMultiCell *text = grid->Cells(8, r);
            text->SetMaxLength(31);
            text->SetText(bus->Name);
            // The name cells get Tag -1; their value is the text, limited to 31 characters.
            text->SetTag(-1);
        }
        // Besides the column arrays, the loop table object gets GridsData formulas 0, 1 and 2, so
        // those must be in place before this block.
        store(gtBusesSettings,
              new TDBusesGridsData(grid, Connection.get(), GridTitles[gtBusesSettings], false, true, true,
                                   a.RowRecords, a.ColNames, a.BlockRead, a.BlockWrite, a.Readers, a.Writers,
                                   VerifyRequests.get(), VerifyData.get(),
                                   {GridsData.Formula(0), GridsData.Formula(1), GridsData.Formula(2)}));
    }

    // ---- 1: loop current levels --------------------------------------------------
    {
        TMultiGrid *grid = mgdBusesLevels;
        begin(grid, gtBusesLevels);
        // Every column of the levels grid stays in the block, and no codec is replaced.
        TGridArrays a = BeginGrid(grid, BusLevelsTableCodes, true);
        for (int r = 0; r < grid->RowCount(); ++r) {
            a.RowRecords[r] = r + 1;
            grid->Cells(0, r)->SetText(QStringLiteral("Шлейф ") + TwoDigits(r + 1));
            // Each of the 13 level columns takes at most 4 characters.
            for (int c = 1; c <= 13; ++c)
                grid->Cells(c, r)->SetMaxLength(4);
            for (int c = 1; c <= 13; ++c) {
                TMultiCell *cell = grid->Cells(c, r);
                if (c == 4)   // "Норма" is set by memorising the loop's current
                    cell->SetReadOnly(true);
                // The starting Tag and the shown text come from separate functions for the same
                // column number.
                cell->SetTag(DefaultLevelTag(c));
                // The nominal current, not the Tag converted.
                cell->SetText(DefaultLevelText(c));
            }
        }
        // The object gets all BusCount loops from the model, not a count taken from the grid rows.
        std::vector<TBus *> buses;
        for (int i = 0; i < BusCount; ++i)
            buses.push_back(Zulen->GetBus(i));
        store(gtBusesLevels,
              new TDBLvlsGridsData(grid, Connection.get(), GridTitles[gtBusesLevels], false, true, true,
                                   a.RowRecords, a.ColNames, a.BlockRead, a.BlockWrite, a.Readers, a.Writers,
                                   VerifyRequests.get(), VerifyData.get(), buses));
    }

    // ---- 2, 3, 4: the key grids ------------------------------------------------------
    auto setupKeys = [&](TMultiGrid *grid, int tag, const std::vector<int> &keys, bool block,
                         const std::function<QString(int row)> &title, bool titlesLast, bool disable) {
        // The disable callback turns off every cell, titles included, one column at a time as
        // BeginGrid passes each column; titlesLast writes the titles only after all rows are
        // filled.
        begin(grid, tag);
        TGridArrays a = BeginGrid(grid, KeysTableCodes, block, [&](int c) {
            if (disable)
                for (int r = 0; r < grid->RowCount(); ++r)
                    grid->Cells(c, r)->SetEnabled(false);
        });
        // The connect column is read with its own codec, but its writer is SkipWriteColumn.
        a.Readers[6] = reader(&TfrmMain::ReadKeyConnectColumn);
        a.Writers[6] = writer(&TfrmMain::SkipWriteColumn);
        // Key names are neither read nor written in the block.
        a.BlockRead[7] = a.BlockWrite[7] = false;
        a.Readers[7] = reader(&TfrmMain::ReadTextColumn);
        a.Writers[7] = writer(&TfrmMain::WriteTextColumn);
        for (int r = 0; r < grid->RowCount(); ++r) {
            TKey *key = Zulen->GetKey(keys[r]);
            // The record is the model key index + 1, so row order follows the key list and not the
            // row number.
            a.RowRecords[r] = keys[r] + 1;
            if (!titlesLast)
                grid->Cells(0, r)->SetText(title(r));
            TMultiCell *active = grid->Cells(1, r);
            active->SetCellType(mctSpin);
            active->SetMinValue(0);
            active->SetMaxValue(2550);
            active->SetIncrement(10);
            active->SetText(QString::number(key->ActiveTimer->Period));
            // The spin steps by 10 up to 2550 and shows the period, while the Tag holds the period
            // / 10; e.g. 150 shows "150" with Tag 15, the largest 2550 gives 255.
            active->SetTag(key->ActiveTimer->Period / 10);
            SetSpin(grid->Cells(2, r), 0, 255, key->FlashOnTimer->Period);
            SetSpin(grid->Cells(3, r), 0, 255, key->FlashOffTimer->Period);
            SetSpin(grid->Cells(4, r), 0, 255, key->DelayTimer->Period);
            SetCombo(grid->Cells(5, r), NoYes(), key->LogEntry ? 1 : 0, key->LogEntry ? 1 : 0);
            // The index follows Connected directly, but the Tag is inverted: a connected key gets
            // 0, a disconnected one gets KeyDisconnectedBit.
            SetCombo(grid->Cells(6, r), {QStringLiteral("ОТКЛ"), QStringLiteral("ПОДКЛ")},
                     key->Connected ? 1 : 0, key->Connected ? 0 : KeyDisconnectedBit);
            TMultiCell *text = grid->Cells(7, r);
            text->SetMaxLength(31);
            text->SetText(key->Name);
            text->SetTag(-1);
        }
        if (titlesLast)
            for (int r = 0; r < grid->RowCount(); ++r)
                grid->Cells(0, r)->SetText(title(r));
        // All three key grids get standalone false, switchKeys true and exported true.
        store(tag, makePlain(grid, false, true, true, a));
    };
    {
        std::vector<int> keys;
        for (int k = kiMainFirst; k <= kiMainLast; ++k)
            keys.push_back(k);
        // Titles are offset by two: row 0 reads "Ключ 03".
        setupKeys(mgdMainKeys, gtMainKeys, keys, true,
                  [](int r) { return QStringLiteral("Ключ ") + TwoDigits(r + 3); }, false, false);
    }
    {
        std::vector<int> keys;
        for (int k = kiLogicFirst; k <= kiLogicLast; ++k)
            keys.push_back(k);
        // The logic-key grid is block-read and block-written like the main keys, but all its cells
        // start disabled.
        setupKeys(mgdLogicKeys, gtLogicKeys, keys, true,
                  [](int r) { return QStringLiteral("Логический ключ ") + TwoDigits(r + 1); }, false, true);
    }
    {
        static const QString titles[5] = {
            QStringLiteral("\"Свет\""), QStringLiteral("\"Звук\""), QStringLiteral("\"ППИ\""),
            QStringLiteral("\"Неисправность\""), QStringLiteral("\"Пожар\"")};
        // The special keys follow SpecialKeyOrder and are not blocked; row r takes titles[r], so
        // the order must have 5 entries.
        setupKeys(mgdSpecialKeys, gtSpecialKeys, {SpecialKeyOrder.begin(), SpecialKeyOrder.end()}, false,
                  [](int r) { return titles[r]; }, true, false);
    }

    // ---- 5: the communicator's settings -----------------------------------------------
    {
        TMultiGrid *grid = mgdRM6Settings;
        begin(grid, gtRM6Settings);
        // Block false: the communicator's columns are not read or written in the block.
        TGridArrays a = BeginGrid(grid, RM6SettingsTableCodes, false);
        for (int c = 1; c <= 2; ++c) {
            a.Readers[c] = reader(&TfrmMain::ReadRM6SettingsColumn);
            a.Writers[c] = writer(&TfrmMain::WriteRM6SettingsColumn);
        }
        // Records here are 0-based, row 0 is record 0, unlike the 1-based grids.
        for (int r = 0; r < grid->RowCount(); ++r)
            a.RowRecords[r] = r;
        for (int c = 1; c <= 2; ++c) {
            TMultiCell *phone = grid->Cells(c, 0);
            phone->SetMaxLength(22);
            // The phone number starts as "0" with Tag 0 and takes up to 22 characters.
            phone->SetText(QStringLiteral("0"));
            phone->SetTag(0);
            // Both columns start on the third protocol, index 2, with Tag 2.
            SetCombo(grid->Cells(c, 1), RM6Protocols(), 2, 2);
            TMultiCell *object = grid->Cells(c, 2);
            object->SetMaxLength(4);
            object->SetText(QStringLiteral("7777"));
            // The Tag holds the four shown digits read as hex: "7777" gives 0x7777.
            object->SetTag(0x7777);
            TMultiCell *testTime = grid->Cells(c, 3);
            // The mask forces the hh:mm form; this cell gets no Tag, only the text "24:00".
            testTime->SetEditMask(QStringLiteral("!00:00;1;_"));
            testTime->SetText(QStringLiteral("24:00"));
            TMultiCell *interval = grid->Cells(c, 4);
            // Wrap is switched off before SetSpin, so the 0..23 hour spin stops at its ends.
            interval->SetSpinWrap(false);
            SetSpin(interval, 0, 23, 0);
        }
        static const QString titles[5] = {
            QStringLiteral("Номер телефона"), QStringLiteral("Тип протокола"), QStringLiteral("Код объекта"),
            QStringLiteral("Время следующей передачи тестового сообщения, чч:мм"),
            QStringLiteral("Интервал между передачей тестовых сообщений, ч")};
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->Cells(0, r)->SetText(titles[r]);
        // Both communicator grids build a TDRM6GridsData with standalone true and switchKeys and
        // exported false.
        store(gtRM6Settings,
              new TDRM6GridsData(grid, Connection.get(), GridTitles[gtRM6Settings], true, false, false,
                                 a.RowRecords, a.ColNames, a.BlockRead, a.BlockWrite, a.Readers, a.Writers,
                                 VerifyRequests.get(), VerifyData.get()));
    }

    // ---- 6: the communicator's event codes ----------------------------------------------
    {
        TMultiGrid *grid = mgdRM6Events;
        begin(grid, gtRM6Events);
        TGridArrays a = BeginGrid(grid, RM6EventsTableCodes, false);
        // Only a writer is set for the code column; its reader stays empty.
        a.Writers[1] = writer(&TfrmMain::WriteRM6EventsColumn);
        for (int r = 0; r < grid->RowCount(); ++r) {
            a.RowRecords[r] = r + 1;
            TMultiCell *cell = grid->Cells(1, r);
            cell->SetMaxLength(4);
            // Each of the 56 codes starts as "0000" with Tag 0 and takes 4 characters.
            cell->SetText(QStringLiteral("0000"));
            cell->SetTag(0);
        }
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->Cells(0, r)->SetText(RM6EventTitles().value(r));
        store(gtRM6Events,
              new TDRM6GridsData(grid, Connection.get(), GridTitles[gtRM6Events], true, false, false,
                                 a.RowRecords, a.ColNames, a.BlockRead, a.BlockWrite, a.Readers, a.Writers,
                                 VerifyRequests.get(), VerifyData.get()));
    }

    // ---- 7: the panel clock (travels as the cells' texts) --------------------------------
    {
        TMultiGrid *grid = mgdTimeDate;
        begin(grid, gtTimeDate);
        TGridArrays a = BeginGrid(grid, TimeDateTableCodes, false);
        a.Readers[1] = reader(&TfrmMain::ReadTimeDateColumn);
        a.Writers[1] = writer(&TfrmMain::WriteTimeDateColumn);
        // One reading of the clock feeds both the time and the date cell, so they come from the
        // same instant.
        const platform::TDateTime now = platform::Now();
        const QChar ds = platform::DateSeparator();

        a.RowRecords[0] = 1;
        grid->Cells(0, 0)->SetText(QStringLiteral("Время"));
        TMultiCell *time = grid->Cells(1, 0);
        time->SetCellType(mctDateTime);
        time->SetDTKind(dtkTime);
        // The editor format uses the platform time separator, while the text format is fixed as
        // "hh:nn".
        time->SetDTFormat(QStringLiteral("HH") + platform::TimeSeparator() + QStringLiteral("mm"));
        time->SetDTTextFormat(QStringLiteral("hh:nn"));
        time->SetMaxLength(5);
        time->SetText(platform::FormatDateTime(QStringLiteral("hh:nn"), now));

        a.RowRecords[1] = 2;
        grid->Cells(0, 1)->SetText(QStringLiteral("Дата"));
        TMultiCell *date = grid->Cells(1, 1);
        date->SetCellType(mctDateTime);
        date->SetDTKind(dtkDate);
        date->SetDTFormat(QStringLiteral("dd") + ds + QStringLiteral("MM") + ds + QStringLiteral("yyyy"));
        date->SetDTTextFormat(QStringLiteral("dd/mm/yyyy"));
        // Both limits, 01.01.2000 and 31.12.2255, are built with the platform date separator so
        // StrToDate reads them in that form.
        date->SetMinDate(platform::StrToDate(QStringLiteral("01") + ds + QStringLiteral("01") + ds + QStringLiteral("2000")));
        date->SetMaxDate(platform::StrToDate(QStringLiteral("31") + ds + QStringLiteral("12") + ds + QStringLiteral("2255")));
        date->SetText(platform::FormatDateTime(QStringLiteral("dd/mm/yyyy"), now));
        // The clock gets readers and writers on column 1 only, and is standalone, not switchKeys
        // and not exported.
        store(gtTimeDate, makePlain(grid, true, false, false, a));
    }

    // ---- 8: the event log filter ------------------------------------------------------------
    {
        TMultiGrid *grid = mgdLogFilter;
        begin(grid, gtLogFilter);
        TGridArrays a = BeginGrid(grid, std::array<int, 2>{0, tcLogFilter}, true);
        const QStringList items{QStringLiteral("Не записывать в журнал событий"),
                                QStringLiteral("Записывать в журнал событий")};
        const QString titles[2] = {QStringLiteral("Неправильный пароль"), QStringLiteral("Ошибка системной шины")};
        for (int r = 0; r < grid->RowCount(); ++r) {
            a.RowRecords[r] = r + 1;
            grid->Cells(0, r)->SetText(titles[r]);
            // Both filter rows start on "Записывать в журнал событий", index 1, with Tag 1.
            SetCombo(grid->Cells(1, r), items, 1, 1);
        }
        store(gtLogFilter, makePlain(grid, false, false, true, a));
    }

    // ---- 9: the users -------------------------------------------------------------------------
    {
        TMultiGrid *grid = mgdAccess;
        begin(grid, gtAccess);
        TGridArrays a = BeginGrid(grid, std::array<int, 3>{0, tcPasswords, tcAccessLevels}, true);
        // The password column gets its own codecs outside the block, while the level column stays
        // block-read and block-written.
        a.BlockRead[1] = a.BlockWrite[1] = false;
        a.Readers[1] = reader(&TfrmMain::ReadPasswordColumn);
        a.Writers[1] = writer(&TfrmMain::WritePasswordColumn);
        const QStringList levels{QStringLiteral("2A"), QStringLiteral("2B"), QStringLiteral("3")};
        for (int r = 0; r < grid->RowCount(); ++r) {
            a.RowRecords[r] = r + 1;
            grid->Cells(0, r)->SetText(QStringLiteral("Пользователь ") + QString::number(r + 1));
            TMultiCell *password = grid->Cells(1, r);
            password->SetMaxLength(7);
            password->SetUseEditText(true);
            // A 4-character default such as "1111" for user 1, in a cell that allows up to 7
            // characters and edits through its edit text.
            password->SetText(DefaultPassword(r + 1));
            password->SetTag(-1);
            // Every user starts at level "2A", index 0, with Tag 0.
            SetCombo(grid->Cells(2, r), levels, 0, 0);
        }
        store(gtAccess, makePlain(grid, true, false, false, a));
    }

    // What the grids show now is what a refused file value puts back.
    for (TMultiGrid *grid : {mgdBusesSettings, mgdBusesLevels, mgdMainKeys, mgdLogicKeys, mgdSpecialKeys,
                             mgdRM6Settings, mgdRM6Events, mgdTimeDate, mgdLogFilter, mgdAccess})
        KeepGridTexts(grid);
}
