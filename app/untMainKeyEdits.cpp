// Edits of the key grids, the communicator's settings and event codes, the
// users' passwords and access levels and the event log filter. The key
// grids reach the panel model; the other grids are the only store of their
// values. The two copy buttons copy one phone's communicator settings to
// the other.
#include <QPushButton>

#include "app/FormBuilder.h"
#include "app/untMain.h"
#include "app/untMainEdits.h"
#include "texts/untMainTexts.h"
#include "grid/Tmultigrid.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"

using edits::TEditingScope;

namespace {

// Columns of the key grids.
enum : int { kcActiveTime = 1, kcFlashOn, kcFlashOff, kcDelay, kcLogEntry, kcConnect, kcText };
// Rows of the communicator's settings.
enum : int { rmPhone, rmProtocol, rmObjectCode, rmTestTime, rmInterval };

// The active time travels in units of 10 s, one byte.
constexpr int ActiveTimeUnit = 10;
// 255 × 10 + 9 = 2559 is the largest number of seconds whose whole tens still fit the byte: 2559 /
// 10 = 255.
constexpr int ActiveTimeMax = 255 * ActiveTimeUnit + ActiveTimeUnit - 1;
// The communicator's codes are two bytes; its interval one BCD byte.
constexpr int CodeMax = 0xFFFF;
constexpr int IntervalMax = 99;

// The key shown in a row of a key grid.
TKey *KeyOfRow(TfrmMain &w, TMultiGrid *grid, int row)
{
    // Main and logic rows are offset by their group's first index, so row 2 of the logic grid is
    // key kiLogicFirst + 2. Special rows go through SpecialKeyOrder, bounds checked first. A grid
    // that is none of the three leaves −1.
    int index = -1;
    if (grid == w.mgdMainKeys)
        index = row + kiMainFirst;
    else if (grid == w.mgdLogicKeys)
        index = row + kiLogicFirst;
    else if (grid == w.mgdSpecialKeys && row >= 0 && row < static_cast<int>(SpecialKeyOrder.size()))
        index = SpecialKeyOrder[row];
    // Negative rows are refused for all three grids. The computed index must also pass IsKeyIndex
    // before the model is asked.
    if (row < 0 || !IsKeyIndex(index))
        return nullptr;
    return w.Zulen->GetKey(index);
}

// The key's formula title shows whether its output is connected; the fault
// and fire keys have no formula.
void ShowKeyConnection(TfrmMain &w, TMultiGrid *grid, int row, const TKey &key)
{
    // The formula grid is chosen by the key grid, and its rows match the key grid's rows one to
    // one. Any grid that is neither main nor logic maps to the special formulas.
    TMultiGrid *formulas = grid == w.mgdMainKeys    ? w.mgdMKFormulas
                           : grid == w.mgdLogicKeys ? w.mgdLKFormulas
                                                    : w.mgdSKFormulas;
    // The title cell is black while the output is connected and gray otherwise.
    if (formulas && row < formulas->RowCount())
        formulas->Cells(0, row)->SetFontColor(key.Connected ? platform::clBlack : platform::clGray);
}

// The default case covers kcDelay and any other column, so callers pass only the four timer
// columns.
TKeyTimer &TimerOfColumn(TKey &key, int col)
{
    switch (col) {
    case kcActiveTime: return *key.ActiveTimer;
    case kcFlashOn: return *key.FlashOnTimer;
    case kcFlashOff: return *key.FlashOffTimer;
    default: return *key.DelayTimer;
    }
}

// Carries a tag set from outside the editor into the cell's text and the model. It is skipped
// while Editing is set. The edit handlers hold a TEditingScope around their own tag writes, so
// those writes are not handled here a second time.
void KeyCellsTagChange(TfrmMain &w, TMultiGrid *grid, TMultiCell *cell, int col, int row, int value)
{
    if (w.Editing || !cell)
        return;
    TKey *key = KeyOfRow(w, grid, row);
    if (!key)
        return;
    switch (col) {
    case kcActiveTime:
        // The tag counts tens of seconds: a tag of 12 gives a period of 120 and the text "120".
        key->ActiveTimer->Period = value * ActiveTimeUnit;
        cell->SetText(QString::number(key->ActiveTimer->Period));
        break;
    case kcFlashOn:
    case kcFlashOff:
    case kcDelay:
        cell->SetText(QString::number(value));
        TimerOfColumn(*key, col).Period = value;
        break;
    case kcLogEntry:
        cell->SetItemIndex(value);
        key->LogEntry = value != 0;
        break;
    case kcConnect:
        // A tag of 0 means connected, as KeySetEditText stores it. The list then shows item 1 for
        // connected and item 0 otherwise.
        key->SetConnected(value == 0);
        cell->SetItemIndex(key->Connected ? 1 : 0);
        ShowKeyConnection(w, grid, row, *key);
        break;
    default:
        // The name reaches its cell through the column's codec.
        break;
    }
    // This runs for every column, the name column included.
    w.KeepRowTexts(grid, row);
}

// Turns text typed into a key grid cell into the cell's tag and the key's model value. Rows with
// no key and column 0 are ignored.
void KeySetEditText(TfrmMain &w, TMultiGrid *grid, int col, int row, const QString &value)
{
    TKey *key = KeyOfRow(w, grid, row);
    if (!key || col < 1 || col >= grid->ColCount())
        return;
    TEditingScope editing(w);
    TMultiCell *cell = grid->Cells(col, row);
    switch (col) {
    case kcActiveTime: {
        // Whole tens of seconds, as the text then shows them (125 gives 120).
        const int seconds = edits::TakeNumber(w, grid, col, row, value, 0, ActiveTimeMax);
        QString shown = cell->Text();
        if (!shown.isEmpty())
            shown[shown.size() - 1] = QLatin1Char('0');
        cell->SetText(shown);
        cell->SetTag(seconds / ActiveTimeUnit);
        key->ActiveTimer->Period = cell->Tag() * ActiveTimeUnit;
        break;
    }
    case kcFlashOn:
    case kcFlashOff: {
        const int seconds = edits::TakeNumber(w, grid, col, row, value, 0, 255);
        cell->SetTag(seconds);
        TimerOfColumn(*key, col).Period = seconds;
        // The two FLASH periods are both 0 or both at least 1 s. The number,
        // not its text, decides: "00" is 0 as well.
        const int other = col == kcFlashOn ? kcFlashOff : kcFlashOn;
        TMultiCell *pair = grid->Cells(other, row);
        // If this period is 0, the pair is set to 0. If this period is nonzero and the pair is 0,
        // the pair becomes 1. Otherwise the pair stays as it is, marked −1. Example: typing 5 into
        // FLASH on while FLASH off is 0 sets FLASH off to 1.
        const int pairValue = seconds == 0 ? 0 : (pair->Tag() == 0 ? 1 : -1);
        if (pairValue >= 0) {
            pair->SetText(QString::number(pairValue));
            pair->SetTag(pairValue);
            TimerOfColumn(*key, other).Period = pairValue;
        }
        break;
    }
    case kcDelay: {
        const int seconds = edits::TakeNumber(w, grid, col, row, value, 0, 255);
        cell->SetTag(seconds);
        key->DelayTimer->Period = cell->Tag();
        break;
    }
    case kcLogEntry: {
        const int item = edits::TakeItem(w, grid, col, row);
        // A negative item leaves both the tag and the model unchanged.
        if (item < 0)
            break;
        cell->SetTag(item);
        key->LogEntry = cell->Tag() != 0;
        break;
    }
    case kcConnect: {
        // Only the two items say whether the output is connected.
        const int item = edits::TakeListedItem(w, grid, col, row);
        if (item < 0)
            break;
        key->SetConnected(item != 0);
        // A connected key gets tag 0 and a disconnected one gets KeyDisconnectedBit. This is the
        // inverse of the value == 0 test in KeyCellsTagChange.
        cell->SetTag(key->Connected ? 0 : KeyDisconnectedBit);
        ShowKeyConnection(w, grid, row, *key);
        break;
    }
    case kcText: {
        // The editor holds 31 characters; a longer name from a file is cut
        // to what the panel's display record takes.
        QString name = value;
        // A MaxLength of 0 or less applies no cut here.
        if (cell->MaxLength() > 0 && name.size() > cell->MaxLength()) {
            name.truncate(cell->MaxLength());
            cell->SetText(name);
        }
        key->Name = name;
        break;
    }
    default:
        break;
    }
    w.KeepRowTexts(grid, row);
}

// A communicator code typed or stored as hexadecimal digits; false for a
// text that is none or a code beyond the panel's two bytes.
bool ReadCode(const QString &text, int &code)
{
    // The "0x" prefix makes the digits read as hexadecimal: "1A2B" gives 6699. Anything above
    // 65535 is refused.
    return platform::TryStrToInt(QStringLiteral("0x") + text, code) && code >= 0 && code <= CodeMax;
}

// Refuses a communicator code: the old text and its code come back.
void RefuseCode(TfrmMain &w, TMultiGrid *grid, int col, int row, const QString &message)
{
    // After the old text is restored, the tag is read back from it so that the tag and the text
    // agree. If that text is not a valid code, the tag is left as it was.
    edits::Refuse(w, grid, col, row, message);
    int code = 0;
    TMultiCell *cell = grid->Cells(col, row);
    if (ReadCode(cell->Text(), code))
        cell->SetTag(code);
}

// An empty text counts as not digits, so a password cannot be blank. Only the ASCII digits 0 to 9
// pass.
bool OnlyDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// ---- Binding -------------------------------------------------------------------------

void TfrmMain::BindKeyEditHandlers()
{
    using TTagHandler = void (TfrmMain::*)(QObject *, TMultiCell *, int, int, int);
    using TEditHandler = void (TfrmMain::*)(QObject *, int, int, const QString &);
    // Grids not yet created are skipped. The member pointers are captured by value, while the
    // inner [&] captures only the handler's arguments, which live for the call.
    auto bind = [this](TMultiGrid *grid, TTagHandler onTag, TEditHandler onEdit) {
        if (!grid)
            return;
        grid->OnCellsTagChange = [this, onTag](QObject *sender, TMultiCell *cell, int col, int row, int value) {
            platform::Guarded([&] { (this->*onTag)(sender, cell, col, row, value); });
        };
        grid->OnSetEditText = [this, onEdit](QObject *sender, int col, int row, const QString &value) {
            platform::Guarded([&] { (this->*onEdit)(sender, col, row, value); });
        };
    };
    bind(mgdMainKeys, &TfrmMain::mgdMainKeysCellsTagChange, &TfrmMain::mgdMainKeysSetEditText);
    bind(mgdLogicKeys, &TfrmMain::mgdLogicKeysCellsTagChange, &TfrmMain::mgdLogicKeysSetEditText);
    bind(mgdSpecialKeys, &TfrmMain::mgdSpecialKeysCellsTagChange, &TfrmMain::mgdSpecialKeysSetEditText);
    bind(mgdRM6Settings, &TfrmMain::mgdRM6SettingsCellsTagChange, &TfrmMain::mgdRM6SettingsSetEditText);
    bind(mgdRM6Events, &TfrmMain::mgdRM6EventsCellsTagChange, &TfrmMain::mgdRM6EventsSetEditText);
    bind(mgdAccess, &TfrmMain::mgdAccessCellsTagChange, &TfrmMain::mgdAccessSetEditText);
    bind(mgdLogFilter, &TfrmMain::mgdLogFilterCellsTagChange, &TfrmMain::mgdLogFilterSetEditText);

    // The copy buttons under the communicator's settings.
    btnCopySettingsT1toT2 = form::MakeButton(tabshtRM6Settings, "btnCopySettingsT1toT2",
                                             QStringLiteral("Скопировать в телефон №2"),
                                             QStringLiteral("Скопировать события телефона №1 в события телефона №2"),
                                             323, 142, 200, 25);
    // The second button starts 323 + 200 + 4 = 527, 4 pixels right of the first.
    btnCopySettingsT2toT1 = form::MakeButton(tabshtRM6Settings, "btnCopySettingsT2toT1",
                                             QStringLiteral("Скопировать в телефон №1"),
                                             QStringLiteral("Скопировать события телефона №2 в события телефона №1"),
                                             527, 142, 200, 25);
    BindHandler(btnCopySettingsT1toT2, &QPushButton::clicked, &TfrmMain::btnCopySettingsT1toT2Click);
    BindHandler(btnCopySettingsT2toT1, &QPushButton::clicked, &TfrmMain::btnCopySettingsT2toT1Click);
}

// ---- Keys ----------------------------------------------------------------------------

void TfrmMain::mgdMainKeysCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    // The key handlers differ only in the grid they pass, which selects the key group in KeyOfRow
    // and the formula grid in ShowKeyConnection.
    KeyCellsTagChange(*this, mgdMainKeys, Cell, ACol, ARow, Value);
}

void TfrmMain::mgdMainKeysSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    KeySetEditText(*this, mgdMainKeys, ACol, ARow, Value);
}

void TfrmMain::mgdLogicKeysCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    KeyCellsTagChange(*this, mgdLogicKeys, Cell, ACol, ARow, Value);
}

void TfrmMain::mgdLogicKeysSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    KeySetEditText(*this, mgdLogicKeys, ACol, ARow, Value);
}

void TfrmMain::mgdSpecialKeysCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    KeyCellsTagChange(*this, mgdSpecialKeys, Cell, ACol, ARow, Value);
}

void TfrmMain::mgdSpecialKeysSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    KeySetEditText(*this, mgdSpecialKeys, ACol, ARow, Value);
}

// ---- Communicator ----------------------------------------------------------------------

void TfrmMain::mgdRM6SettingsCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    // Column 0 holds the row titles, so it is never touched.
    if (Editing || !Cell || ACol < 1)
        return;
    switch (ARow) {
    case rmProtocol: Cell->SetItemIndex(Value); break;
    // The object code is shown as four hexadecimal digits: tag 4660 gives "1234".
    case rmObjectCode: Cell->SetText(platform::IntToHex(Value, 4)); break;
    case rmInterval: Cell->SetText(QString::number(Value)); break;
    default: break;   // the phone number and the test time travel as their texts
    }
    KeepCellText(mgdRM6Settings, ACol, ARow);
}

void TfrmMain::mgdRM6SettingsSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    TMultiGrid *grid = mgdRM6Settings;
    if (ACol < 1 || ACol >= grid->ColCount() || ARow < 0 || ARow >= grid->RowCount())
        return;
    TEditingScope editing(*this);
    TMultiCell *cell = grid->Cells(ACol, ARow);
    switch (ARow) {
    case rmProtocol: {
        const int item = edits::TakeItem(*this, grid, ACol, ARow);
        if (item >= 0)
            cell->SetTag(item);
        break;
    }
    case rmObjectCode: {
        int code = 0;
        // A refused code returns before KeepCellText, so the restored text, not the typed one,
        // stays.
        if (!ReadCode(Value, code)) {
            RefuseCode(*this, grid, ACol, ARow, QStringLiteral("Необходимо ввести шестнадцатеричный код объекта"));
            return;
        }
        cell->SetTag(code);
        break;
    }
    case rmInterval:
        // The interval's tag is the number taken from the text, kept within 0 to 99.
        cell->SetTag(edits::TakeNumber(*this, grid, ACol, ARow, Value, 0, IntervalMax));
        break;
    default:
        break;   // the texts are the values
    }
    KeepCellText(grid, ACol, ARow);
}

void TfrmMain::mgdRM6EventsCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Editing || !Cell || ACol < 1)
        return;
    // Every event cell holds one two-byte code, shown as four hexadecimal digits.
    Cell->SetText(platform::IntToHex(Value, 4));
    KeepCellText(mgdRM6Events, ACol, ARow);
}

void TfrmMain::mgdRM6EventsSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    TMultiGrid *grid = mgdRM6Events;
    if (ACol < 1 || ACol >= grid->ColCount() || ARow < 0 || ARow >= grid->RowCount())
        return;
    TEditingScope editing(*this);
    int code = 0;
    // As with the object code, a refusal returns before KeepCellText.
    if (!ReadCode(Value, code)) {
        RefuseCode(*this, grid, ACol, ARow, QStringLiteral("Необходимо ввести шестнадцатеричный код события"));
        return;
    }
    grid->Cells(ACol, ARow)->SetTag(code);
    KeepCellText(grid, ACol, ARow);
}

// Copies text and tag together for every row, so the two stay paired in the target column. The
// texts are kept once, after the whole column is copied.
void TfrmMain::btnCopySettingsT1toT2Click(QObject *)
{
    for (int r = 0; r < mgdRM6Settings->RowCount(); ++r) {
        TMultiCell *from = mgdRM6Settings->Cells(1, r);
        TMultiCell *to = mgdRM6Settings->Cells(2, r);
        to->SetText(from->Text());
        to->SetTag(from->Tag());
    }
    KeepGridTexts(mgdRM6Settings);
}

// The mirror of the copy above, from column 2 into column 1.
void TfrmMain::btnCopySettingsT2toT1Click(QObject *)
{
    for (int r = 0; r < mgdRM6Settings->RowCount(); ++r) {
        TMultiCell *from = mgdRM6Settings->Cells(2, r);
        TMultiCell *to = mgdRM6Settings->Cells(1, r);
        to->SetText(from->Text());
        to->SetTag(from->Tag());
    }
    KeepGridTexts(mgdRM6Settings);
}

// ---- Users -------------------------------------------------------------------------------

void TfrmMain::mgdAccessCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int)
{
    // Only column 2, the access level, has a tag to show. The item is taken from the cell's own
    // tag rather than from the value passed in.
    if (Editing || !Cell || ACol != 2)
        return;
    Cell->SetItemIndex(Cell->Tag());
    KeepCellText(mgdAccess, ACol, ARow);
}

void TfrmMain::mgdAccessSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    TMultiGrid *grid = mgdAccess;
    if (ACol < 1 || ACol >= grid->ColCount() || ARow < 0 || ARow >= grid->RowCount())
        return;
    TEditingScope editing(*this);
    // The password keeps its text as typed, so "0012" stays "0012". Non-digit text is refused
    // before anything is kept.
    if (ACol == 1) {
        // The password is the text itself, leading zeros included.
        if (!OnlyDigits(Value)) {
            edits::Refuse(*this, grid, ACol, ARow, QStringLiteral("Пароль должен состоять только из цифр"));
            return;
        }
    } else if (ACol == 2) {
        const int item = edits::TakeItem(*this, grid, ACol, ARow);
        if (item >= 0)
            grid->Cells(ACol, ARow)->SetTag(item);
    }
    KeepCellText(grid, ACol, ARow);
}

// ---- Event log filter ----------------------------------------------------------------------

void TfrmMain::mgdLogFilterCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Editing || !Cell)
        return;
    // The tag is the index of the item shown.
    Cell->SetItemIndex(Value);
    KeepCellText(mgdLogFilter, ACol, ARow);
}

// The typed text is not used; the item is taken from the cell itself.
void TfrmMain::mgdLogFilterSetEditText(QObject *, int ACol, int ARow, const QString &)
{
    TMultiGrid *grid = mgdLogFilter;
    if (ACol < 1 || ACol >= grid->ColCount() || ARow < 0 || ARow >= grid->RowCount())
        return;
    TEditingScope editing(*this);
    const int item = edits::TakeItem(*this, grid, ACol, ARow);
    if (item >= 0)
        grid->Cells(ACol, ARow)->SetTag(item);
    KeepCellText(grid, ACol, ARow);
}
