// The permission grids, the permissions record and the locks it sets.
#include "app/untMain.h"
#include "app/untMainExchange.h"

#include <QTabBar>
#include <vector>

#include "app/Edition.h"
#include "app/FormBuilder.h"
#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"

using namespace form;

namespace {

// The permission columns of the loop grid and of each key grid, not counting the fixed title
// column. makePair puts one "Да"/"Нет" pair under each of these columns.
constexpr int BusPermissionColumns = 7;
constexpr int KeyPermissionColumns = 6;
// 12 x 7 + 9 x 6 + 12 x 6 + 5 x 6 bits, two hexadecimal digits a byte.
constexpr int PermissionBits = 240;
// Each hexadecimal digit carries four bits, so a whole record is 60 characters long.
// IsPermissionRecord refuses any other length.
constexpr int PermissionDigits = PermissionBits / 4;
// These widths must agree with the literal 140, 84 and 96 that SetupPermissionGrids gives the
// grids' columns. If they differ, the button pairs no longer line up under their columns.
constexpr int LoopTitleWidth = 140;
constexpr int LoopColumnWidth = 84;
constexpr int KeyTitleWidth = 140;
constexpr int KeyColumnWidth = 96;
// The formula permission of the keys.
constexpr int FormulaPermissionColumn = 6;
// Rows of mgdSpecialKeysPermission whose keys have a formula (light, sound,
// transmission).
constexpr int SpecialKeysWithFormula = 3;

using platform::Hex2;

// Returns true only for exactly 60 characters that are all hexadecimal digits. An empty or padded
// reply is refused before any byte is parsed.
bool IsPermissionRecord(const QString &text)
{
    if (text.size() != PermissionDigits)
        return false;
    for (QChar c : text)
        if (platform::HexDigitValue(c) < 0)
            return false;
    return true;
}

// The key of a row of a key permission grid (1 main, 2 logic, 3 special).
int PermissionKey(int grid, int row)
{
    // Main and logic rows count on from their first key index. A special row is looked up in
    // SpecialKeyOrder, and a row out of its range gives -1, which LockKeySettings checks before
    // asking for the key.
    switch (grid) {
    case 1: return kiMainFirst + row;
    case 2: return kiLogicFirst + row;
    default: return row >= 0 && row < static_cast<int>(SpecialKeyOrder.size()) ? SpecialKeyOrder[row] : -1;
    }
}

} // namespace

void TfrmMain::SetupPermissionGrids()
{
    // Rows times columns per grid: 84, 54, 72 and 30 cells. In this order they make the 240 bits
    // of the record.
    struct GridDef { TMultiGrid *grid; int rows; int columns; };
    const GridDef grids[4] = {
        {mgdBusesPermission, 12, 7},
        {mgdMainKeysPermission, 9, 6},
        {mgdLogicKeysPermission, 12, 6},
        {mgdSpecialKeysPermission, 5, 6},
    };
    const QString specialTitles[5] = {
        QStringLiteral("\"Свет\""), QStringLiteral("\"Звук\""), QStringLiteral("\"ППИ\""),
        QStringLiteral("\"Неисправность\""), QStringLiteral("\"Пожар\"")};
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };

    // The loop index becomes the grid's Tag and its slot in PermissionGrids. pclMainChange (page
    // tag minus 100) and SetPermissionColumn find the grid again by this number.
    for (int tag = 0; tag < 4; ++tag) {
        TMultiGrid *grid = grids[tag].grid;
        grid->SetTag(tag);
        PermissionGrids[tag] = grid;
        // One more column than permissions, for the fixed title column 0, so the permission
        // columns are 1 to columns.
        grid->SetColCount(grids[tag].columns + 1);
        grid->SetRowCount(grids[tag].rows);
        grid->SetFixedRows(0);
        grid->SetFixedCols(1);
        grid->SetScrollBars(ssNone);   // every row and column shows
        grid->SetDefaultColWidth(tag == 0 ? 84 : 96);
        grid->SetColWidths(0, 140);
        for (int row = 0; row < grids[tag].rows; ++row) {
            QString title;
            switch (tag) {
            case 0: title = QStringLiteral("Шлейф ") + twoDigits(row + 1); break;
            // Key rows are numbered from 3: row 0 reads "Ключ 03" and row 8 reads "Ключ 11".
            case 1: title = QStringLiteral("Ключ ") + twoDigits(row + 3); break;
            case 2: title = QStringLiteral("Логический ключ ") + twoDigits(row + 1); break;
            default: title = specialTitles[row]; break;
            }
            grid->Cells(0, row)->SetText(title);
            for (int col = 1; col <= grids[tag].columns; ++col) {
                TMultiCell *cell = grid->Cells(col, row);
                // Item 1 is "Да", so the item index and the cell's Tag agree. Tag 1 is a granted
                // permission, and it is the bit PackPermissions writes.
                cell->SetCellType(mctCombo);
                cell->SetItems(QStringList{QStringLiteral("Нет"), QStringLiteral("Да")});
                cell->SetItemIndex(1);
                cell->SetTag(1);
            }
        }
    }
    // The fault and fire keys have no formula: their formula permission is
    // "Нет" for good.
    for (int row : {3, 4}) {
        // Disabled, these cells keep Tag 0. UnpackPermissions and the column buttons change only
        // enabled cells, while PackPermissions still writes their 0 bit.
        TMultiCell *cell = mgdSpecialKeysPermission->Cells(6, row);
        cell->SetEnabled(false);
        cell->SetItemIndex(0);
        cell->SetTag(0);
    }
}

void TfrmMain::BuildPermissionControls()
{
    // The grids' handlers first: setting the start Tags (FormCreate) runs
    // them.
    using TTagHandler = void (TfrmMain::*)(QObject *, TMultiCell *, int, int, int);
    using TEditHandler = void (TfrmMain::*)(QObject *, int, int, const QString &);
    struct GridHandlers { TMultiGrid *grid; TTagHandler tag; TEditHandler edit; };
    const GridHandlers handlers[] = {
        {mgdBusesPermission, &TfrmMain::mgdBusesPermissionCellsTagChange, &TfrmMain::mgdBusesPermissionSetEditText},
        {mgdMainKeysPermission, &TfrmMain::mgdMainKeysPermissionCellsTagChange, &TfrmMain::mgdMainKeysPermissionSetEditText},
        {mgdLogicKeysPermission, &TfrmMain::mgdLogicKeysPermissionCellsTagChange, &TfrmMain::mgdLogicKeysPermissionSetEditText},
        {mgdSpecialKeysPermission, &TfrmMain::mgdSpecialKeysPermissionCellsTagChange, &TfrmMain::mgdSpecialKeysPermissionSetEditText},
    };
    for (const GridHandlers &h : handlers) {
        if (!h.grid)
            continue;
        // The member pointers are copied out of the table, so each lambda holds its own handler
        // after the loop ends.
        const TTagHandler tag = h.tag;
        const TEditHandler edit = h.edit;
        h.grid->OnCellsTagChange = [this, tag](QObject *Sender, TMultiCell *Cell, int ACol, int ARow, int Value) {
            (this->*tag)(Sender, Cell, ACol, ARow, Value);
        };
        h.grid->OnSetEditText = [this, edit](QObject *Sender, int ACol, int ARow, const QString &Value) {
            (this->*edit)(Sender, ACol, ARow, Value);
        };
    }

    // Loop page: the note, then the read and write buttons and a "Да"/"Нет"
    // pair under every permission column.
    QWidget *loopPage = tabshtBusesPermission;
    if (lblPermissions)
        lblPermissions->setGeometry(80, 446, 600, 17);
    // The read and write buttons sit side by side at x 4 and 36 and y 440. That is under the
    // 436-pixel edge that BuildGridHeadings keeps the grids above.
    spdbtnReadPermissions = MakeSpeedButton(loopPage, "spdbtnReadPermissions", QStringLiteral(":/images/menu00_read.png"),
                                            QStringLiteral("Считать все разрешения"), 4, 440);
    spdbtnWritePermissions = MakeSpeedButton(loopPage, "spdbtnWritePermissions", QStringLiteral(":/images/menu01_write.png"),
                                             QStringLiteral("Записать все разрешения"), 36, 440);
    // Shown while connected.
    spdbtnReadPermissions->hide();
    spdbtnWritePermissions->hide();
    BindHandler(spdbtnReadPermissions, &QToolButton::clicked, &TfrmMain::spdbtnReadPermissionsClick);
    BindHandler(spdbtnWritePermissions, &QToolButton::clicked, &TfrmMain::spdbtnWritePermissionsClick);

    pnlKeysPermission = Named(new QWidget(tabshtKeysPermission), "pnlKeysPermission");
    // With no main key grid, the panel is placed as if that grid ended at 390, so at y 392.
    const int keyGridBottom = mgdMainKeysPermission ? mgdMainKeysPermission->y() + mgdMainKeysPermission->height() : 390;
    pnlKeysPermission->setGeometry(4, keyGridBottom + 2, 766, 26);

    // Makes two buttons numbered first and first+1, "Да" then "Нет". Both are tagged with their
    // permission column and stored at PermissionButtons[number - 2].
    auto makePair = [this](QWidget *parent, int first, int column, int x, int y) {
        for (int i = 0; i < 2; ++i) {
            const int number = first + i;
            const QByteArray name = "SpeedButton" + QByteArray::number(number);
            auto *button = Named(new platform::TSpeedButton(parent), name.constData());
            button->setText(i == 0 ? QStringLiteral("Да") : QStringLiteral("Нет"));
            button->setGeometry(x + i * 38, y, 36, 22);
            platform::SetTag(button, column);
            // Loop pairs are numbered 2 to 15 and key pairs 16 to 27, so slots 0 to 25 are filled.
            PermissionButtons[static_cast<std::size_t>(number - 2)] = button;
            // "Да" sets the whole column to 1 and "Нет" sets it to 0. Each click runs inside
            // platform::Guarded.
            if (i == 0)
                connect(button, &QToolButton::clicked, this,
                        [this, button] { platform::Guarded([this, button] { SpeedButton2Click(button); }); });
            else
                connect(button, &QToolButton::clicked, this,
                        [this, button] { platform::Guarded([this, button] { SpeedButton3Click(button); }); });
        }
    };
    // The pair of loop column 1 starts at 4 + 140 + 3 = 147, and column 2 at 231. A pair spans 36
    // + 2 + 36 = 74 pixels of an 84-pixel column.
    for (int column = 1; column <= BusPermissionColumns; ++column)
        makePair(loopPage, 2 * column, column, 4 + LoopTitleWidth + (column - 1) * LoopColumnWidth + 3, 388);
    // On the panel, the pair of key column 1 starts at 140 + 10 = 150, and each next pair starts
    // 96 pixels further on.
    for (int column = 1; column <= KeyPermissionColumns; ++column)
        makePair(pnlKeysPermission, 14 + 2 * column, column, KeyTitleWidth + (column - 1) * KeyColumnWidth + 10, 2);

    if (tabctrKeysPermission)
        BindHandler(tabctrKeysPermission, &QTabBar::currentChanged, &TfrmMain::tabctrKeysPermissionChange);
}

// ---- The record ----------------------------------------------------------------

QString TfrmMain::PackPermissions()
{
    // Bits are collected in the order of PermissionGrids, each grid row by row, leaving out the
    // fixed title column. Any nonzero Tag counts as 1.
    QString bits;
    bits.reserve(PermissionBits);
    for (TMultiGrid *grid : PermissionGrids) {
        if (!grid)
            continue;
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = grid->FixedCols(); col < grid->ColCount(); ++col)
                bits += grid->Cells(col, row)->Tag() != 0 ? QLatin1Char('1') : QLatin1Char('0');
    }
    // With all four grids the 240 bits already fill 30 bytes, so nothing is added. Padding comes
    // in only when a grid is missing.
    while (bits.size() % 8 != 0)
        bits += QLatin1Char('0');

    QString text;
    text.reserve(bits.size() / 4);
    // Each eight bits make one byte, with the first bit highest. For example, 1,0,1,0,0,0,0,0 is
    // 160, written as its two hexadecimal digits.
    for (qsizetype p = 0; p < bits.size(); p += 8) {
        int byte = 0;
        for (qsizetype i = 0; i < 8; ++i)
            byte = byte * 2 + (bits.at(p + i) == QLatin1Char('1') ? 1 : 0);
        text += Hex2(byte);
    }
    return text;
}

bool TfrmMain::UnpackPermissions(const QString &text)
{
    // Only a whole record is taken: a short, long or damaged one changes no
    // cell.
    if (!IsPermissionRecord(text))
        return false;
    std::vector<int> bits;
    bits.reserve(PermissionBits);
    // Two digits give one byte, unpacked highest bit first: the exact reverse of PackPermissions.
    for (qsizetype p = 0; p < text.size(); p += 2) {
        const int byte = platform::HexByteAt(text, p);
        for (int b = 7; b >= 0; --b)
            bits.push_back((byte >> b) & 1);
    }

    // position advances over every permission cell, disabled ones included. A disabled cell keeps
    // its value, yet the cells after it stay aligned with their bits.
    std::size_t position = 0;
    for (TMultiGrid *grid : PermissionGrids) {
        if (!grid)
            continue;
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = grid->FixedCols(); col < grid->ColCount(); ++col, ++position) {
                TMultiCell *cell = grid->Cells(col, row);
                if (cell->Enabled() && position < bits.size())
                    cell->SetTag(bits[position]);
            }
    }
    return true;
}

bool TfrmMain::ReadPermissions()
{
    // A single request for the permissions table. It counts only when a reply came, the exchange
    // was not aborted and the reply is a whole record.
    Connection->Request(Hex2(tcPermissions) + QStringLiteral("0001"), Busy);
    if (Connection->ReplyOk && !Connection->Aborted && UnpackPermissions(Connection->ReplyData))
        return true;
    // Any failure leaves tcPermissions in LastTable before false is returned.
    Connection->LastTable = tcPermissions;
    return false;
}

bool TfrmMain::WritePermissions()
{
    // The configurator edition never changes the panel's permissions.
    if constexpr (ConfiguratorEdition) {
        // Done is set and true returned without any exchange with the panel.
        Connection->Done = true;
        return true;
    }
    Connection->Done = false;
    const QString header = Hex2(tcPermissions) + QStringLiteral("0001");
    const QString data = PackPermissions();
    // The record is sent and then read back. Success needs the reply to begin with the data sent;
    // the letter case of its hexadecimal digits does not matter.
    Connection->Send(header + data);
    if (!Connection->Aborted) {   // else the port failed and has said so
        Connection->Request(header, Busy);
        if (Connection->ReplyOk && !Connection->Aborted
            && Connection->ReplyData.startsWith(data, Qt::CaseInsensitive)) {
            Connection->Done = true;
            return true;
        }
    }
    Connection->LastTable = tcPermissions;
    return false;
}

// ---- The read and write buttons ----------------------------------------------

void TfrmMain::spdbtnReadPermissionsClick(QObject *)
{
    if constexpr (ConfiguratorEdition)
        return;
    if (!Connection)
        return;
    // A progress of one step. A false result from ReadPermissions ends the session through Fail.
    TExchangeSession session(*this, TExchangeSession::ekRead, true);
    session.ShowProgress(pmRead);
    session.SetMaximum(1);
    session.Step();
    if (!session.Run([this] { return ReadPermissions(); }))
        return session.Fail();
}

void TfrmMain::spdbtnWritePermissionsClick(QObject *)
{
    if constexpr (ConfiguratorEdition)
        return;
    if (!Connection)
        return;
    // The verify lists are emptied before the session starts.
    VerifyRequests->clear();
    VerifyData->clear();
    TExchangeSession session(*this, TExchangeSession::ekWrite, true);
    session.ShowProgress(pmWrite);
    session.SetMaximum(1);
    session.Step();
    // Outputs an earlier write left off on this panel come on after the
    // record.
    if (!session.IncludeKeysLeftOff())
        return session.Fail();
    // The order is: outputs left off are included, the record is written, then the keys are
    // switched on. Even a true result fails the session if the connection was aborted meanwhile.
    if (!session.Run([this] { return WritePermissions(); }) || Connection->Aborted)
        return session.Fail();
    if (!session.KeysOn())
        return session.Fail();
    session.FinishWrite(false, false);
}

// ---- The "Да"/"Нет" buttons and the key page's tabs ----------------------------

namespace {

void SetPermissionColumn(TfrmMain &window, QObject *sender, int value)
{
    auto *button = qobject_cast<platform::TSpeedButton *>(sender);
    if (!button)
        return;
    // The grid is the one whose index pclMainChange or tabctrKeysPermissionChange last stored in
    // lblPermissions' Tag. The column comes from the button's Tag, and out-of-range values do
    // nothing.
    const int tag = platform::Tag(window.lblPermissions);
    if (tag < 0 || tag >= static_cast<int>(window.PermissionGrids.size()))
        return;
    TMultiGrid *grid = window.PermissionGrids[static_cast<std::size_t>(tag)];
    const int col = platform::Tag(button);
    if (!grid || col < grid->FixedCols() || col >= grid->ColCount())
        return;
    // Disabled cells are skipped, so "Да" never grants a formula to the special rows whose formula
    // cells SetupPermissionGrids disabled.
    for (int row = 0; row < grid->RowCount(); ++row) {
        TMultiCell *cell = grid->Cells(col, row);
        if (cell->Enabled())
            cell->SetTag(value);
    }
}

} // namespace

void TfrmMain::SpeedButton2Click(QObject *Sender)
{
    SetPermissionColumn(*this, Sender, 1);
}

void TfrmMain::SpeedButton3Click(QObject *Sender)
{
    SetPermissionColumn(*this, Sender, 0);
}

void TfrmMain::tabctrKeysPermissionChange(QObject *)
{
    // Index 1 shows the logic keys, index 2 the special keys, and any other index the main keys.
    const int index = tabctrKeysPermission->currentIndex();
    TMultiGrid *shown = index == 1 ? mgdLogicKeysPermission : index == 2 ? mgdSpecialKeysPermission : mgdMainKeysPermission;
    for (TMultiGrid *grid : {mgdMainKeysPermission, mgdLogicKeysPermission, mgdSpecialKeysPermission})
        grid->setVisible(grid == shown);
    // The shown grid's Tag (1, 2 or 3) is stored on the tab bar, which pclMainChange reads when
    // the key page is entered again. It is also stored on lblPermissions, which the column buttons
    // read.
    platform::SetTag(tabctrKeysPermission, shown->Tag());
    platform::SetTag(lblPermissions, shown->Tag());
    if (pnlKeysPermission)
        pnlKeysPermission->move(pnlKeysPermission->x(), shown->y() + shown->height() + 2);
}

// ---- The grids' handlers --------------------------------------------------------

// The edit handlers: the developer edition takes the chosen item as the
// permission; the configurator edition does not edit permissions.
namespace {

void TakeChosenPermission(TMultiGrid *grid, int ACol, int ARow)
{
    if constexpr (ConfiguratorEdition)
        return;
    if (!grid || ACol < grid->FixedCols() || ACol >= grid->ColCount() || ARow < 0 || ARow >= grid->RowCount())
        return;
    TMultiCell *cell = grid->Cells(ACol, ARow);
    // Item 0 ("Нет") gives 0, and any later item gives 1.
    cell->SetTag(cell->ItemIndex() > 0 ? 1 : 0);
}

} // namespace

void TfrmMain::mgdBusesPermissionSetEditText(QObject *, int ACol, int ARow, const QString &)
{
    TakeChosenPermission(mgdBusesPermission, ACol, ARow);
}

void TfrmMain::mgdMainKeysPermissionSetEditText(QObject *, int ACol, int ARow, const QString &)
{
    TakeChosenPermission(mgdMainKeysPermission, ACol, ARow);
}

void TfrmMain::mgdLogicKeysPermissionSetEditText(QObject *, int ACol, int ARow, const QString &)
{
    TakeChosenPermission(mgdLogicKeysPermission, ACol, ARow);
}

void TfrmMain::mgdSpecialKeysPermissionSetEditText(QObject *, int ACol, int ARow, const QString &)
{
    TakeChosenPermission(mgdSpecialKeysPermission, ACol, ARow);
}

// The tag handlers mirror the permission in the cell; in the configurator
// edition they also lock what the permission governs.
void TfrmMain::mgdBusesPermissionCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    // The combo's item index follows the Tag, so Tag 1 shows "Да" and Tag 0 shows "Нет".
    if (Cell)
        Cell->SetItemIndex(Value);
    if constexpr (ConfiguratorEdition) {
        // The same column number is used in the settings grid. A refusal (Value 0) makes that
        // settings cell read-only. Rows or columns outside either grid are left alone.
        if (mgdBusesSettings && ARow >= 0 && ARow < mgdBusesSettings->RowCount() && ACol >= 1
            && ACol <= BusPermissionColumns && ACol < mgdBusesSettings->ColCount())
            mgdBusesSettings->Cells(ACol, ARow)->SetReadOnly(Value == 0);
        // The type lists of every row are rebuilt, not only the row that changed.
        ResetBusTypeColumn();
    }
}

void TfrmMain::mgdMainKeysPermissionCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Cell)
        Cell->SetItemIndex(Value);
    if constexpr (ConfiguratorEdition)
        LockKeySettings(1, ACol, ARow, Value == 0);
}

void TfrmMain::mgdLogicKeysPermissionCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Cell)
        Cell->SetItemIndex(Value);
    if constexpr (ConfiguratorEdition)
        LockKeySettings(2, ACol, ARow, Value == 0);
}

void TfrmMain::mgdSpecialKeysPermissionCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Cell)
        Cell->SetItemIndex(Value);
    if constexpr (ConfiguratorEdition)
        LockKeySettings(3, ACol, ARow, Value == 0);
}

void TfrmMain::LockKeySettings(int permissionGrid, int ACol, int ARow, bool locked)
{
    // Grid number 1 means the main keys and 2 the logic keys; any other number means the special
    // keys.
    TMultiGrid *keys = permissionGrid == 1 ? mgdMainKeys : permissionGrid == 2 ? mgdLogicKeys : mgdSpecialKeys;
    TMultiGrid *formulas = permissionGrid == 1 ? mgdMKFormulas : permissionGrid == 2 ? mgdLKFormulas : mgdSKFormulas;
    if (ARow < 0)
        return;
    auto lock = [&](int col) {
        if (keys && ARow < keys->RowCount() && col < keys->ColCount())
            keys->Cells(col, ARow)->SetReadOnly(locked);
    };
    // Maps a permission column to key-grid columns: 1 to 1, 2 to 2, 3 to both 3 and 4, 4 to 5, 5
    // to 6. Any other column locks nothing.
    switch (ACol) {
    case 1: lock(1); break;
    case 2: lock(2); break;
    case 3: lock(3); lock(4); break;
    case 4: lock(5); break;
    case 5: lock(6); break;
    case FormulaPermissionColumn: {
        // The fault and fire keys have no formula.
        if (permissionGrid == 3 && ARow >= SpecialKeysWithFormula)
            break;
        // Locks column 0 of the key's formula row. It also sets FormulaLocked on the model's key
        // when PermissionKey and Zulen yield one.
        if (formulas && ARow < formulas->RowCount())
            formulas->Cells(0, ARow)->SetReadOnly(locked);
        const int key = PermissionKey(permissionGrid, ARow);
        if (TKey *k = Zulen && key >= 0 ? Zulen->GetKey(key) : nullptr)
            k->FormulaLocked = locked;
        break;
    }
    default: break;
    }
}

void TfrmMain::ResetBusTypeColumn()
{
    // Nothing is done without the settings grid and the default list BusTypeLists[0].
    if (!mgdBusesSettings || !BusTypeLists[0])
        return;
    for (int row = 0; row < mgdBusesSettings->RowCount(); ++row) {
        QStringList *list = BusTypeLists[0].get();
        // Outside the configurator edition every row gets BusTypeLists[0].
        if constexpr (ConfiguratorEdition) {
            // The permission is read from the text of the bus-type cell in the permission grid;
            // only "Да" grants it.
            const bool permitted = mgdBusesPermission && row < mgdBusesPermission->RowCount()
                && BusTypeColumn < mgdBusesPermission->ColCount()
                && mgdBusesPermission->Cells(BusTypeColumn, row)->Text() == QStringLiteral("Да");
            if (!permitted) {
                const TBus *bus = Zulen ? Zulen->GetBus(row) : nullptr;
                // Without the permission, a logic bus gets BusTypeLists[2]. Any other bus, or a
                // row with no bus, gets BusTypeLists[1].
                list = bus && bus->Type == btLogic ? BusTypeLists[2].get() : BusTypeLists[1].get();
            }
        }
        if (!list)
            continue;
        TMultiCell *cell = mgdBusesSettings->Cells(BusTypeColumn, row);
        cell->SetItems(list);
        // The shown type keeps its place in the list offered.
        const int index = static_cast<int>(list->indexOf(cell->Text()));
        // If the shown text is not in the new list, the item index is left as it was. Each pass
        // leaves the type cell editable.
        if (index >= 0)
            cell->SetItemIndex(index);
        cell->SetReadOnly(false);
    }
}
