// Edits of the loop settings and loop levels grids. The user's edits and the
// cell texts of an opened file are checked here and reach the panel model;
// values read from the panel arrive as cell Tags and are shown from there.
// A loop's type decides which of its settings, levels, logic key and
// logic-key formula can be edited.
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "app/Edition.h"
#include "app/untMain.h"
#include "app/untMainEdits.h"
#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"
#include "tables/untDGridsData.h"

using edits::TEditingScope;

namespace {

// One panel unit of a loop current, in mA.
constexpr double LevelUnit = 0.12195;
// mA to panel units: the reciprocal of LevelUnit.
constexpr double LevelPerMA = 20000.0 / 2439.0;
// Column of "Норма +", and the Tag above which it counts as set.
constexpr int ColNormPlus = 5;
constexpr double NormPlusSet = 0.9756;
constexpr int LevelCols = 13;
// The largest value a level cell holds: the panel keeps a level in a byte.
constexpr int LevelMaxTag = 255;

// The model's field of each levels column (1..13).
int TBus::*const LevelFields[LevelCols + 1] = {
    nullptr,          &TBus::MaxOpen,       &TBus::AttentionMinus, &TBus::NormMinus, &TBus::Norm,
    &TBus::NormPlus,  &TBus::AttentionPlus, &TBus::MinShort,       &TBus::MaxOpenLog, &TBus::MaxL1,
    &TBus::MaxL2,     &TBus::MaxL3,         &TBus::MaxL4,          &TBus::MinShortLog};

// The default levels: Tag and nominal current of columns 1..13.
struct TDefaultLevel { int Tag; double MA; };
constexpr TDefaultLevel DefaultLevels[LevelCols + 1] = {
    {0, 0},    {41, 5},   {24, 3},   {16, 2},   {69, 8.5},  {16, 2},   {65, 8},
    {213, 26}, {41, 5},   {82, 10},  {114, 14}, {147, 18},  {180, 22}, {213, 26}};

// The model's field of the number columns of the loop settings.
int *SettingsField(TBus *bus, int col)
{
    switch (col) {
    case 1: return &bus->ProcessDelay;
    case 2: return &bus->ResetTime;
    case 3: return &bus->RetriggerWait;
    case 5: return &bus->LevelCount;
    default: return nullptr;
    }
}

// Computed limits carry the noise of binary fractions (3.5 - 0.1); they are
// compared and shown as the decimals they stand for.
double Tidy(double v)
{
    return std::round(v * 1e9) / 1e9;
}

// The range of a level the user may enter (mA), from the neighbours of that
// moment: N "Норма", P the column on the left, X the one on the right;
// normPlusSet: "Норма +" holds a level above zero.
void LevelEditRange(int col, double N, double P, double X, bool normPlusSet, double &lo, double &hi)
{
    switch (col) {
    case 1: lo = 0; hi = 5; break;
    case 2:
        lo = normPlusSet ? std::max(X + 0.1, 3.0) : 3;
        hi = normPlusSet ? std::min(std::fabs(N - P - 0.1), 10.0) : 3;
        break;
    case 3: lo = 2; hi = normPlusSet ? std::min(std::fabs(P - 0.1), 5.0) : 2; break;
    case 4: lo = 2; hi = 26.1; break;
    case 5: lo = 2; hi = std::min(std::fabs(X - 0.1), 5.0); break;
    case 6: lo = std::max(P + 0.1, 3.0); hi = std::min(std::fabs(26 - N - 0.1), 10.0); break;
    case 7: lo = 26; hi = 26; break;
    case 8: lo = 2; hi = 5; break;
    case 13: lo = 26; hi = 26; break;
    default: lo = P + 0.5; hi = X - 0.5; break;   // 9..12, "max L1".."max L4"
    }
    lo = Tidy(lo);
    hi = Tidy(hi);
}

// The normalised form of a typed level: "." or "," becomes the system's
// separator, ".5" becomes "0,5", "5." becomes "5", and one decimal is kept.
// changed: the text had a separator (the cell shows the new form).
QString NormaliseLevel(const QString &text, bool &changed)
{
    QString s = text;
    qsizetype p = s.indexOf(QLatin1Char('.'));
    if (p < 0)
        p = s.indexOf(QLatin1Char(','));
    changed = p >= 0;
    if (!changed)
        return s;
    const QChar separator = platform::DecimalSeparator();
    s.remove(p, 1);
    s.insert(p, separator);
    if (p == s.size() - 1)
        s.chop(1);
    if (p == 0) {
        s.prepend(QLatin1Char('0'));
        p = 1;
    }
    if (s.size() > p + 2)
        s.truncate(p + 2);
    return s;
}

// While a file is opened: the panel value whose shown form the text is
// exactly, so that a level saved as shown comes back unchanged ("4,9" is 41,
// where the typed-value rule would give 40). The nominal text of a column's
// default ("8,5" for "Норма") stays the default it was shown for.
bool ShownLevelTag(int col, const QString &text, int &tag)
{
    if (text == TfrmMain::DefaultLevelText(col)) {
        tag = TfrmMain::DefaultLevelTag(col);
        return true;
    }
    for (int t = 0; t <= LevelMaxTag; ++t)
        if (TfrmMain::LevelTagToText(t) == text) {
            tag = t;
            return true;
        }
    return false;
}

TDBLvlsGridsData *LevelsData(TfrmMain &w)
{
    return dynamic_cast<TDBLvlsGridsData *>(w.GridsData.Table(3 + 1));
}

} // namespace

// ---- Conversions and defaults ------------------------------------------------------

QString TfrmMain::LevelTagToText(int tag)
{
    QString s = platform::FloatToStr(tag * LevelUnit);
    const qsizetype p = s.indexOf(platform::DecimalSeparator());
    if (p >= 0 && s.size() > p + 2)
        s.truncate(p + 2);
    return s;
}

int TfrmMain::LevelMAToTag(double mA)
{
    return static_cast<int>(std::trunc(mA * LevelPerMA));
}

int TfrmMain::DefaultLevelTag(int col)
{
    return col >= 1 && col <= LevelCols ? DefaultLevels[col].Tag : 0;
}

QString TfrmMain::DefaultLevelText(int col)
{
    return col >= 1 && col <= LevelCols ? platform::FloatToStr(DefaultLevels[col].MA) : QString();
}

// ---- Texts a refused file value puts back ------------------------------------------

QString TfrmMain::RefusedEditText(TMultiGrid *grid, int col, int row) const
{
    if (!FileLoading)
        return EditOldText;
    TMultiCell *cell = grid->Cells(col, row);
    const int tag = grid->Tag();
    if (tag >= 0 && tag < static_cast<int>(KeptCellTexts.size())) {
        const QStringList &kept = KeptCellTexts[tag];
        const int index = col * grid->RowCount() + row;
        if (index < kept.size())
            return kept[index];
    }
    return cell ? cell->Text() : QString();
}

void TfrmMain::KeepCellText(TMultiGrid *grid, int col, int row)
{
    const int tag = grid ? grid->Tag() : -1;
    if (tag < 0 || tag >= static_cast<int>(KeptCellTexts.size()) || col < 0 || row < 0 ||
        col >= grid->ColCount() || row >= grid->RowCount())
        return;
    QStringList &kept = KeptCellTexts[tag];
    const int size = grid->ColCount() * grid->RowCount();
    if (kept.size() != size)
        kept.resize(size);
    kept[col * grid->RowCount() + row] = grid->Cells(col, row)->Text();
}

void TfrmMain::KeepRowTexts(TMultiGrid *grid, int row)
{
    if (grid)
        for (int c = 0; c < grid->ColCount(); ++c)
            KeepCellText(grid, c, row);
}

void TfrmMain::KeepGridTexts(TMultiGrid *grid)
{
    if (grid)
        for (int r = 0; r < grid->RowCount(); ++r)
            KeepRowTexts(grid, r);
}

// ---- Binding -------------------------------------------------------------------------

void TfrmMain::BindBusEditHandlers()
{
    mgdBusesSettings->OnCellsTagChange = [this](QObject *sender, TMultiCell *cell, int col, int row, int value) {
        platform::Guarded([&] { mgdBusesSettingsCellsTagChange(sender, cell, col, row, value); });
    };
    mgdBusesSettings->OnSetEditText = [this](QObject *sender, int col, int row, const QString &value) {
        platform::Guarded([&] { mgdBusesSettingsSetEditText(sender, col, row, value); });
    };
    mgdBusesLevels->OnCellsTagChange = [this](QObject *sender, TMultiCell *cell, int col, int row, int value) {
        platform::Guarded([&] { mgdBusesLevelsCellsTagChange(sender, cell, col, row, value); });
    };
    mgdBusesLevels->OnSetEditText = [this](QObject *sender, int col, int row, const QString &value) {
        platform::Guarded([&] { mgdBusesLevelsSetEditText(sender, col, row, value); });
    };
    connect(btnDefaultLvls, &QPushButton::clicked, this,
            [this] { platform::Guarded([this] { btnDefaultLvlsClick(btnDefaultLvls); }); });
}

// ---- Loop settings -------------------------------------------------------------------

void TfrmMain::mgdBusesSettingsCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Editing || !IsBusIndex(ARow) || !Cell)
        return;
    TBus *bus = Zulen->GetBus(ARow);
    switch (ACol) {
    case 1:
    case 2:
    case 3:
    case 5:
        Cell->SetText(QString::number(Value));
        *SettingsField(bus, ACol) = Value;
        break;
    case 4:
        // A value of none of the three types changes nothing but the
        // pages that follow the loop's (old) type.
        for (int type = 0; type < BusTypeCount; ++type)
            if (Value == BusTypePanelValues[type]) {
                bus->SetType(static_cast<TBusType>(type));
                Cell->SetText(QString::fromUtf16(BusTypeNames[type]));
            }
        BusTypeUpdate(ARow, false);
        break;
    case 6:
        Cell->SetItemIndex(Value);
        bus->LogEntry = Value != 0;
        break;
    case 7:
        // A logic loop is always switched on, whatever the panel holds.
        bus->SetEnabled(bus->Type == btLogic || Value == 128);
        Cell->SetItemIndex(bus->Enabled ? 1 : 0);
        break;
    default:
        break;
    }
    KeepRowTexts(mgdBusesSettings, ARow);
}

void TfrmMain::mgdBusesSettingsSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    TMultiGrid *grid = mgdBusesSettings;
    if (!IsBusIndex(ARow) || ACol < 1 || ACol >= grid->ColCount())
        return;
    TEditingScope editing(*this);
    TMultiCell *cell = grid->Cells(ACol, ARow);
    TBus *bus = Zulen->GetBus(ARow);
    switch (ACol) {
    case 1:
    case 2:
    case 3:
    case 5: {
        const int value = edits::TakeNumber(*this, grid, ACol, ARow, Value, 0, 255);
        cell->SetTag(value);
        *SettingsField(bus, ACol) = cell->Tag();
        break;
    }
    case 4:
        for (int type = 0; type < BusTypeCount; ++type)
            if (Value == QString::fromUtf16(BusTypeNames[type]))
                bus->SetType(static_cast<TBusType>(type));
        cell->SetTag(BusTypePanelValues[bus->Type]);
        BusTypeUpdate(ARow, true);
        break;
    case 6: {
        const int item = edits::TakeItem(*this, grid, ACol, ARow);
        if (item < 0)
            break;
        cell->SetTag(item);
        bus->LogEntry = cell->Tag() != 0;
        break;
    }
    case 7: {
        const int item = edits::TakeItem(*this, grid, ACol, ARow);
        if (item < 0)
            break;
        bus->SetEnabled(item != 0);
        cell->SetTag(bus->Enabled ? 128 : 64);
        break;
    }
    case 8: {
        // The editor holds 31 characters; a longer name from a file is cut
        // to what the panel's display record takes.
        QString name = Value;
        if (cell->MaxLength() > 0 && name.size() > cell->MaxLength()) {
            name.truncate(cell->MaxLength());
            cell->SetText(name);
        }
        bus->Name = name;
        break;
    }
    default:
        break;
    }
    KeepRowTexts(grid, ARow);
}

void TfrmMain::BusTypeUpdate(int row, bool edit)
{
    if (!IsBusIndex(row))
        return;
    TBus *bus = Zulen->GetBus(row);
    const bool logic = bus->Type == btLogic;
    TKey *key = Zulen->GetKey(row + LogicKeyBase);
    auto rowOf = [row](TMultiGrid *grid) { return grid && row < grid->RowCount(); };
    std::exception_ptr decodeFailure;

    // 1. The type cells offer the types allowed.
    ResetBusTypeColumn();
    // 2. The settings a loop of this type has.
    for (int c : {1, 2, 3, 7})
        mgdBusesSettings->Cells(c, row)->SetEnabled(!logic);
    mgdBusesSettings->Cells(6, row)->SetEnabled(logic);
    // 3. The logic key's formula title shows whether the key is connected.
    if (rowOf(mgdLKFormulas))
        mgdLKFormulas->Cells(0, row)->SetFontColor(key->Connected ? platform::clBlack : platform::clGray);
    // 4. The logic key's connection as the key holds it, for either kind of
    // loop: the outputs a write switches on are those shown, and a saved
    // file holds the connection it shows.
    if (rowOf(mgdLogicKeys) && mgdLogicKeys->ColCount() > 6)
        mgdLogicKeys->Cells(6, row)->SetItemIndex(key->Connected ? 1 : 0);
    // 5. The user's change: a logic loop is switched on; a fire loop's
    // logic-key formula is shown as the key holds it again.
    if (edit) {
        if (logic) {
            mgdBusesSettings->Cells(7, row)->SetItemIndex(1);
            bus->SetEnabled(true);
        } else {
            if (pnlError)
                pnlError->hide();
            // A formula the row cannot show is reported once the rest of
            // the update is done, so the pages still follow the new type.
            if (rowOf(mgdLKFormulas))
                if (TFGridsData *formulas = GridsData.Formula(mgdLKFormulas->Tag())) {
                    try {
                        formulas->Decode(row);
                    } catch (...) {
                        decodeFailure = std::current_exception();
                    }
                }
            mgdBusesSettings->Cells(6, row)->SetItemIndex(1);
        }
    }
    // 6. The logic key and its formula count for a logic loop only.
    for (TMultiGrid *grid : {mgdLogicKeys, mgdLKFormulas})
        if (rowOf(grid))
            for (int c = 0; c < grid->ColCount(); ++c)
                grid->Cells(c, row)->SetEnabled(logic);
    // 7. The levels of this kind of loop.
    if (rowOf(mgdBusesLevels))
        for (int c = 1; c < mgdBusesLevels->ColCount(); ++c)
            mgdBusesLevels->Cells(c, row)->SetEnabled(c <= 7 ? !logic : logic);
    // 8. A Tag from outside: only the shown items.
    if (!edit) {
        if (logic)
            mgdBusesSettings->Cells(7, row)->SetItemIndex(1);
        else
            mgdBusesSettings->Cells(6, row)->SetItemIndex(1);
    }
    // 9. Formula arguments that no longer fit the loop types lock writing.
    if (edit)
        SetWriteLocked(CheckFormulaArguments(true));
    // 10. Memorising a level is for fire loops of a connected panel.
    if (btnMemorizeBus)
        btnMemorizeBus->setEnabled(Connection && Connection->IsOpen && !logic);
    // Which levels are tested follows the type.
    if (TDBLvlsGridsData *levels = LevelsData(*this))
        levels->CheckLevels();
    KeepRowTexts(mgdLogicKeys, row);
    KeepRowTexts(mgdBusesLevels, row);
    if (decodeFailure)
        std::rethrow_exception(decodeFailure);
}

// ---- Levels --------------------------------------------------------------------------

void TfrmMain::mgdBusesLevelsCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int ARow, int Value)
{
    if (Editing || !IsBusIndex(ARow) || ACol < 1 || ACol > LevelCols || !Cell)
        return;
    Cell->SetText(LevelTagToText(Value));
    Zulen->GetBus(ARow)->*LevelFields[ACol] = Value;
    KeepCellText(mgdBusesLevels, ACol, ARow);
    // "Норма +" at zero: "Внимание -" and "Норма -" take 3 mA and 2 mA.
    if (ACol == ColNormPlus && Value <= NormPlusSet) {
        mgdBusesLevels->Cells(2, ARow)->SetTag(DefaultLevelTag(2));
        mgdBusesLevels->Cells(3, ARow)->SetTag(DefaultLevelTag(3));
    }
}

void TfrmMain::mgdBusesLevelsSetEditText(QObject *, int ACol, int ARow, const QString &Value)
{
    TMultiGrid *grid = mgdBusesLevels;
    if (!IsBusIndex(ARow) || ACol < 1 || ACol > LevelCols || ACol >= grid->ColCount())
        return;
    TEditingScope editing(*this);
    TMultiCell *cell = grid->Cells(ACol, ARow);

    // 1. The text in the grid's form.
    bool changed = false;
    const QString s = NormaliseLevel(Value, changed);
    if (changed)
        cell->SetText(s);

    // 2, 3. The range from the neighbours as they are now. A neighbour whose
    // text is no number counts with the level its Tag holds.
    auto shown = [&](int col) {
        TMultiCell *neighbour = grid->Cells(col, ARow);
        double v = 0;
        return platform::TryStrToFloat(neighbour->Text(), v) ? v : neighbour->Tag() * LevelUnit;
    };
    const double N = shown(4);
    const double P = ACol > 1 ? shown(ACol - 1) : 0;
    const double X = ACol < LevelCols ? shown(ACol + 1) : 0;
    double lo = 0, hi = 0;
    LevelEditRange(ACol, N, P, X, grid->Cells(ColNormPlus, ARow)->Tag() > NormPlusSet, lo, hi);
    const QString rangeMessage =
        QStringLiteral("Значение данного уровня должно находиться между ") + platform::FloatToStr(lo) +
        QStringLiteral(" и ") + platform::FloatToStr(hi) +
        QStringLiteral(". Если необходимо выйти за данные пределы, сначала нужно изменить значения других уровней") +
        QStringLiteral(". Разница между уровнями должна составлять не менее ") +
        platform::FloatToStr(ACol >= 8 ? 0.5 : 0.1) + QStringLiteral(" мА.");

    // 4. A number at all (also while a file is opened).
    double v = 0;
    if (!platform::TryStrToFloat(s, v) || !std::isfinite(v)) {
        edits::Refuse(*this, grid, ACol, ARow,
                      QStringLiteral("Необходимо ввести вещественное число от ") + platform::FloatToStr(lo) +
                          QStringLiteral(" до ") + platform::FloatToStr(hi));
        return;
    }
    // 5. Within its range (a file's levels are taken as they are).
    if (!FileLoading && (v < lo || v > hi)) {
        edits::Refuse(*this, grid, ACol, ARow, rangeMessage);
        return;
    }
    // 6. The panel value.
    int tag = 0;
    if (!FileLoading || !ShownLevelTag(ACol, s, tag)) {
        const double units = std::trunc(v * LevelPerMA);
        // Even a file's level must fit the panel's byte.
        if (units < 0 || units > LevelMaxTag) {
            edits::Refuse(*this, grid, ACol, ARow, rangeMessage);
            return;
        }
        tag = static_cast<int>(units);
    }
    cell->SetTag(tag);
    Zulen->GetBus(ARow)->*LevelFields[ACol] = cell->Tag();
    KeepCellText(grid, ACol, ARow);
    // A row whose levels are in order again loses its mark.
    if (TDBLvlsGridsData *levels = LevelsData(*this))
        levels->CheckLevels();
}

void TfrmMain::btnDefaultLvlsClick(QObject *)
{
    // The configurator edition hides the button and loads no defaults.
    if constexpr (ConfiguratorEdition)
        return;
    for (int r = 0; r < mgdBusesLevels->RowCount(); ++r)
        for (int c = 1; c <= LevelCols && c < mgdBusesLevels->ColCount(); ++c) {
            TMultiCell *cell = mgdBusesLevels->Cells(c, r);
            cell->SetTag(DefaultLevelTag(c));
            cell->SetText(DefaultLevelText(c));
        }
    KeepGridTexts(mgdBusesLevels);
    if (TDBLvlsGridsData *levels = LevelsData(*this))
        levels->CheckLevels();
}
