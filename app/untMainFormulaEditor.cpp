// The formula editor of the "Формулы" page: the three formula grids bound to
// their keys, token-by-token editing through the buttons and hot keys, the
// argument picker, deletion, restore, the formula clipboard, and applying the
// rows to the keys once every row passes the checks.
#include "app/untMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolTip>

#include "dialogs/untAddArg.h"
#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"

namespace {

// Token cells run from column 1 up to this column, since column 0 holds the row's title; a row
// whose cell here is filled is full and takes no further insertion.
constexpr int LastTokenCol = FormulaTokenCells;     // 128
// Deletion shifts cells left up to this column, so the end cell's content is copied into the last
// token cell and nothing past it is read.
constexpr int EndCol = FormulaTokenCells + 1;       // 129, the end cell
// Column of mgdBusesSettings that EnableLoopTypes turns on and off for every loop row.
constexpr int LoopTypeCol = 4;                      // of mgdBusesSettings

// An empty cell ends a formula: the scans in this file stop at, or step back over, the first empty
// cell.
bool IsEmptyCell(TMultiGrid *grid, int col, int row)
{
    return grid->Cells(col, row)->Text().isEmpty();
}

// Sets the colour twice: through the palette, and through a style sheet that matches only a label
// whose object name is pnlError and also sets its background and border; clRed, for example, is
// written as its "#rrggbb" name.
void SetErrorLine(QLabel *panel, const QString &text, const QColor &color)
{
    if (!panel)
        return;
    panel->setText(text);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, color);
    panel->setPalette(palette);
    panel->setStyleSheet(QStringLiteral("QLabel#pnlError { background-color: #FFFFE1; border: 1px solid #808080; "
                                        "color: %1; }")
                             .arg(color.name()));
}

} // namespace

// ---- Set-up -------------------------------------------------------------------

void TfrmMain::SetupFormulaGrids()
{
    // Once only: the loop-settings table object keeps the formula objects
    // made here, so they live as long as the window.
    if (GridsData.Formula(0))
        return;
    // Binds a grid to the title of its formula object and to the key indices of its rows: row i
    // stands for keys[i].
    struct TDef
    {
        TMultiGrid *grid;
        QString title;
        std::vector<int> keys;
    };
    // The array index becomes the grid's Tag, so the grids hold 9, 12 and 3 rows.
    const TDef defs[3] = {
        {mgdMKFormulas, QStringLiteral("Формулы ключей"), {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {mgdLKFormulas, QStringLiteral("Формулы логических ключей"), {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        {mgdSKFormulas, QStringLiteral("Формулы специальных ключей"), {0, 1, 11}},
    };
    // Titles of the special-key grid's three rows, in the order of its keys 0, 1 and 11.
    const QString special[3] = {QStringLiteral("Ключ \"Свет\" ="), QStringLiteral("Ключ \"Звук\" ="),
                                QStringLiteral("Ключ \"ППИ\" =")};

    for (int tag = 0; tag < 3; ++tag) {
        const TDef &def = defs[tag];
        TMultiGrid *grid = def.grid;
        // The Tag is the grid's index in GridsData: every handler gets back to the formula object
        // through GridsData.Formula(grid->Tag()).
        grid->SetTag(tag);
        grid->SetColCount(FormulaColCount);
        grid->SetRowCount(static_cast<int>(def.keys.size()));
        grid->SetFixedRows(0);
        // The single fixed column is the title column; mouse clicks left of FixedCols are ignored.
        grid->SetFixedCols(1);
        grid->SetDefaultColWidth(60);
        grid->SetColWidths(0, 120);
        grid->SetDefaultRowHeight(25);
        grid->SetOptions(goFixedHorzLine | goHorzLine);
        grid->SetScrollBars(ssHorizontal);
        grid->SetReadOnly(true);
        grid->SetAlignmentH(mahCenter);
        grid->SetAlignmentV(mavCenter);

        std::vector<int> records;
        std::vector<TKey *> keys;
        for (int row = 0; row < grid->RowCount(); ++row) {
            QString title;
            // Numbers are two digits with leading zeros: main keys start at 03 ("Ключ 03 ="),
            // logic keys at 01. The argument report cuts the name before '=': "Ключ 03 =" has '='
            // at 8 and yields "Ключ 03".
            if (tag == 0)
                title = QStringLiteral("Ключ %1 =").arg(row + 3, 2, 10, QLatin1Char('0'));
            else if (tag == 1)
                title = QStringLiteral("Логический ключ %1 =").arg(row + 1, 2, 10, QLatin1Char('0'));
            else
                title = special[row];
            TMultiCell *titleCell = grid->Cells(0, row);
            titleCell->SetAlignmentH(mahRight);
            titleCell->SetIndentH(5);
            // The title's ReadOnly flag is the row's edit permission, read by FormulaCellEditable
            // and by Apply; every row starts editable.
            titleCell->SetReadOnly(false);
            titleCell->SetText(title);
            // Every cell of a logic-key row starts disabled, so FormulaCellEditable refuses it and
            // the argument check skips it until its cells are enabled.
            if (tag == 1)
                for (int col = 0; col < grid->ColCount(); ++col)
                    grid->Cells(col, row)->SetEnabled(false);
            // Each row's record number is its key index plus one: key 2 gives record 3.
            records.push_back(def.keys[row] + 1);
            keys.push_back(Zulen->GetKey(def.keys[row]));
        }
        auto *data = new TFGridsData(grid, Connection.get(), def.title, records,
                                     std::vector<bool>(records.size(), false), keys, tcKeyFormula, tcKeyFormulaArgs);
        // Each formula read or write steps the progress window's gauge as the
        // table objects do.
        data->OnProgressStep = [] { TDGridsData::AdvanceGauge(); };
        // Owning the object under its tag is what makes GridsData.Formula(0) non-null, so a second
        // call of this method returns at once.
        GridsData.Own(tag, data);

        // All three grids share one set of handlers; the select handler is passed the grid itself,
        // so it can find the right formula object by its tag.
        grid->OnSelectCell = [this, grid](QObject *, int col, int row, bool &canSelect) {
            mgdLKFormulasSelectCell(grid, col, row, canSelect);
        };
        grid->OnKeyPress = [this](QObject *sender, QChar &key) { mgdMKFormulasKeyPress(sender, key); };
        grid->OnKeyDown = [this](QObject *sender, int &key, TShiftState) { mgdMKFormulasKeyDown(sender, key); };
        grid->OnMouseDown = [this](QObject *sender, TMouseButton, TShiftState, int, int, int col, int row) {
            mgdMKFormulasMouseDown(sender, col, row);
        };
        grid->OnMouseMove = [this](QObject *sender, TShiftState shift, int x, int y, int col, int row) {
            // Only a held left or right button counts as a drag, which lets mouse move drag the
            // cursor across cells.
            mgdMKFormulasMouseMove(sender, x, y, (shift & (ssLeft | ssRight)) != 0, col, row);
        };
        if (pumFormulas) {
            // The popup menu's actions are added to each grid, and the menu opens at the request
            // point, mapped from the viewport to the screen.
            grid->addActions(pumFormulas->actions());
            grid->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
                platform::Guarded([this, grid, pos] { pumFormulas->popup(grid->viewport()->mapToGlobal(pos)); });
            });
        }
    }

    // The token buttons follow the grammar from the first showing: they act
    // on the grid shown at start, its current cell.
    if (pnlFormulas)
        platform::SetTag(pnlFormulas, mgdMKFormulas->Tag());
    // std::max keeps a grid with no current cell (-1) showing the state of column 1, row 0,
    // because ShowFormulaCellState ignores column 0.
    ShowFormulaCellState(mgdMKFormulas, std::max(mgdMKFormulas->Col(), 1), std::max(mgdMKFormulas->Row(), 0));
}

// ---- Helpers ------------------------------------------------------------------

TMultiGrid *TfrmMain::CurrentFormulaGrid() const
{
    // The panel's tag names the grid shown now; without the panel the first grid is taken.
    const TFGridsData *data = GridsData.Formula(pnlFormulas ? platform::Tag(pnlFormulas) : 0);
    return data ? data->Grid : nullptr;
}

// True when no row of any formula grid waits to be applied; it decides whether the loop types may
// change and helps decide the write lock.
bool TfrmMain::NoFormulaRowModified() const
{
    for (int tag = 0; tag < TGridsDataList::FormulaCount; ++tag) {
        const TFGridsData *data = GridsData.Formula(tag);
        if (!data)
            continue;
        for (bool modified : data->Modified)
            if (modified)
                return false;
    }
    return true;
}

namespace {

// A row the permissions or the loop type do not lock.
bool FormulaCellEditable(TMultiGrid *grid, int col, int row)
{
    if (!grid || row < 0 || row >= grid->RowCount() || col < 0 || col >= grid->ColCount())
        return false;
    // A cell can be edited only when it is enabled itself and its row's title cell is not
    // read-only.
    return grid->Cells(col, row)->Enabled() && !grid->Cells(0, row)->ReadOnly();
}

// The formula row under the cursor, with its grid's formula object; Data is
// null when there is none or the row may not be edited.
struct TEditableFormulaRow
{
    TMultiGrid *Grid = nullptr;
    TFGridsData *Data = nullptr;
    int Row = -1;
};

// Row is set whenever a grid exists, even when Data stays null, so callers test Data alone.
TEditableFormulaRow EditableFormulaRow(TfrmMain &window)
{
    TEditableFormulaRow r;
    r.Grid = window.CurrentFormulaGrid();
    if (!r.Grid)
        return r;
    r.Row = r.Grid->Row();
    if (FormulaCellEditable(r.Grid, r.Grid->Col(), r.Row))
        r.Data = window.GridsData.Formula(r.Grid->Tag());
    return r;
}

// The loop types may change only while no formula row waits to be applied.
void EnableLoopTypes(TMultiGrid *settings, bool enabled)
{
    if (!settings || settings->ColCount() <= LoopTypeCol)
        return;
    for (int row = 0; row < settings->RowCount(); ++row) {
        TMultiCell *cell = settings->Cells(LoopTypeCol, row);
        // A read-only loop-type cell stays disabled even when the types are enabled.
        cell->SetEnabled(enabled && !cell->ReadOnly());
    }
}

// An edit of a row: its title turns blue, it waits to be applied, and
// meanwhile the loop types are fixed and writing is locked.
void MarkRowModified(TfrmMain &window, TMultiGrid *grid, TFGridsData *data, int row)
{
    grid->Cells(0, row)->SetFontColor(platform::clBlue);
    // Modified is set before NoFormulaRowModified runs, so the loop types lock with this very
    // edit; writing stays locked until Apply succeeds.
    data->Modified[row] = true;
    EnableLoopTypes(window.mgdBusesSettings, window.NoFormulaRowModified());
    window.SetWriteLocked(true);
}

void RaiseSelectCell(TMultiGrid *grid, QObject *sender)
{
    // Raised with the cursor's own cell, so ShowFormulaCellState refreshes the error line and the
    // buttons.
    if (grid->OnSelectCell) {
        bool canSelect = true;
        grid->OnSelectCell(sender, grid->Col(), grid->Row(), canSelect);
    }
}

// Moves the cursor to a column; the panel and the buttons follow even when
// the cursor stays where it was.
void MoveCursor(TMultiGrid *grid, int col, QObject *sender)
{
    const int before = grid->Col();
    grid->SetCol(col);
    // When the column did not change, OnSelectCell is raised here by hand, so the state display is
    // refreshed anyway.
    if (grid->Col() == before)
        RaiseSelectCell(grid, sender);
}

} // namespace

// ---- Editing ------------------------------------------------------------------

void TfrmMain::InsertFormulaToken(TMultiGrid *grid, const QString &text)
{
    TFGridsData *data = grid ? GridsData.Formula(grid->Tag()) : nullptr;
    if (!data)
        return;
    const int row = grid->Row();
    if (row < 0 || row >= grid->RowCount() || !FormulaCellEditable(grid, grid->Col(), row))
        return;
    // The edit makes the last check stale: RefreshRow drops the row's marks with their colours,
    // and the error line is hidden.
    data->RefreshRow(row);
    if (pnlError)
        pnlError->hide();

    // The last token cell being filled means the row is full; this also guarantees that the right
    // shift below never pushes a token out.
    if (!IsEmptyCell(grid, LastTokenCol, row)) {
        platform::ShowError(QStringLiteral("Формула имеет максимальную длинну: ") + QString::number(FormulaTokenCells) +
                            QStringLiteral(" элементов"));
        return;
    }

    // The cursor column is clamped to the token cells and moved left over empty cells, so no gap
    // is left: with tokens in 1..3 and the cursor at 10, a becomes 4.
    int a = std::clamp(grid->Col(), 1, LastTokenCol);
    while (a > 1 && IsEmptyCell(grid, a - 1, row))
        --a;
    // On a filled cell the token goes in before it: with tokens in 1..5 and a = 3, end is 6 and
    // cells 6←5, 5←4, 4←3 are shifted before cell 3 is written.
    if (!IsEmptyCell(grid, a, row)) {
        int end = a + 1;
        while (end < LastTokenCol && !IsEmptyCell(grid, end, row))
            ++end;
        for (int col = end; col > a; --col)
            grid->Cells(col, row)->SetText(grid->Cells(col - 1, row)->Text());
        for (int col = a + 1; col <= end; ++col)
            data->ColorCell(col, row);
    }

    grid->Cells(a, row)->SetText(text);
    data->ColorCell(a, row);
    MarkRowModified(*this, grid, data, row);
    // The cursor moves behind the new token, so the buttons show what the grammar allows next.
    MoveCursor(grid, a + 1, this);
}

void TfrmMain::btn0Click(QObject *Sender)
{
    if (auto *button = qobject_cast<QPushButton *>(Sender))
        InsertFormulaToken(CurrentFormulaGrid(), button->text());
}

void TfrmMain::btnNotClick(QObject *Sender)
{
    if (auto *button = qobject_cast<QPushButton *>(Sender))
        InsertFormulaToken(CurrentFormulaGrid(), button->text() + QStringLiteral(" ("));
}

namespace {

void PickArgument(TfrmMain &window, QPushButton *button, int mode)
{
    TMultiGrid *grid = window.CurrentFormulaGrid();
    if (!frmAddArg || !grid || !button)
        return;
    // Places the picker a third of its size up and to the left of the pressed button, level with
    // btnBus.
    const QPoint client(window.pnlFormulas->x() + button->x() - frmAddArg->width() / 3,
                        window.pnlFormulas->y() + window.btnBus->y() - frmAddArg->height() / 3 - 3);
    frmAddArg->move(window.mapToGlobal(client));
    frmAddArg->SetMode(mode);
    frmAddArg->ShowModal();
    if (!frmAddArg->Accepted)
        return;
    const QString object = frmAddArg->cbxArg->currentText();
    // A state token is its name with a leading '.', the form the argument check compares against.
    const QString state = QStringLiteral(".") + frmAddArg->cbxStatus->currentText();
    // The state lands right after the object, because the first insertion left the cursor behind
    // the object.
    window.InsertFormulaToken(grid, object);
    window.InsertFormulaToken(grid, state);
}

} // namespace

void TfrmMain::btnBusClick(QObject *)
{
    PickArgument(*this, btnBus, 0);
}

void TfrmMain::btnKeyClick(QObject *)
{
    PickArgument(*this, btnKey, 1);
}

void TfrmMain::btnDeleteClick(QObject *)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    TFGridsData *data = grid ? GridsData.Formula(grid->Tag()) : nullptr;
    if (!data)
        return;
    const int row = grid->Row();
    int x = grid->Col();
    // Only token columns can be deleted; the title column and the end cell cannot.
    if (!FormulaCellEditable(grid, x, row) || x < 1 || x > LastTokenCol)
        return;
    data->RefreshRow(row);
    if (pnlError)
        pnlError->hide();

    // A state cell is never deleted alone: the cursor steps back to its object, so the pair goes
    // together.
    if (IsStateCell(grid->Cells(x, row)->Text()) && x > 1)
        --x;
    if (!IsEmptyCell(grid, x, row)) {
        // Each pass shifts the run from x up to the first empty cell one step left, carrying
        // colour and alignment. It repeats while a state now sits at x: with "ШС_01", ".ПОЖ",
        // "And" in 1..3 and the cursor at 2, x becomes 1 and two passes leave "And" in 1.
        do {
            int end = x + 1;
            while (end < EndCol && !IsEmptyCell(grid, end, row))
                ++end;
            for (int col = x; col < end; ++col) {
                TMultiCell *to = grid->Cells(col, row);
                const TMultiCell *from = grid->Cells(col + 1, row);
                to->SetText(from->Text());
                to->SetFontColor(from->FontColor());
                to->SetAlignmentH(from->AlignmentH());
                to->SetAlignmentV(from->AlignmentV());
            }
        } while (IsStateCell(grid->Cells(x, row)->Text()));
    }
    grid->SetCol(x);
    MarkRowModified(*this, grid, data, row);
    RaiseSelectCell(grid, this);
}

void TfrmMain::btnDeleteLineClick(QObject *)
{
    const auto [grid, data, row] = EditableFormulaRow(*this);
    if (!data)
        return;
    // Even an emptied row counts as modified, so writing stays locked until Apply.
    data->ClearRow(row);
    if (pnlError)
        pnlError->hide();
    MarkRowModified(*this, grid, data, row);
    MoveCursor(grid, 1, this);
}

void TfrmMain::btnRestoreFormulaClick(QObject *)
{
    const auto [grid, data, row] = EditableFormulaRow(*this);
    if (!data)
        return;
    data->ClearRow(row);
    if (pnlError)
        pnlError->hide();
    // Decode refills the row from its key, and the row no longer waits to be applied.
    data->Decode(row);
    data->Modified[row] = false;
    RaiseSelectCell(grid, this);
    // The lock stays while the restored row fails syntax, any argument check fails, or another row
    // still waits. || stops early, so a syntax error skips the argument check.
    const bool locked = CheckFormulaSyntax(grid, row) || CheckFormulaArguments(true) || !NoFormulaRowModified();
    SetWriteLocked(locked);
    EnableLoopTypes(mgdBusesSettings, NoFormulaRowModified());
}

void TfrmMain::btnApplyClick(QObject *)
{
    setEnabled(false);
    // The destructor enables the window again on every way out of this method.
    struct TEnableAgain
    {
        TfrmMain *window;
        ~TEnableAgain() { window->setEnabled(true); }
    } enableAgain{this};

    bool errors = false;
    for (int tag = 0; tag < TGridsDataList::FormulaCount; ++tag) {
        TFGridsData *data = GridsData.Formula(tag);
        if (!data)
            continue;
        for (int row = 0; row < data->Grid->RowCount(); ++row)
            errors = CheckFormulaSyntax(data->Grid, row) || errors;
    }
    // With false, passing rows keep the state the syntax pass gave them, and the error line is not
    // hidden here.
    errors = CheckFormulaArguments(false) || errors;

    if (errors) {
        ShowFirstFormulaError();
    } else {
        SetErrorLine(pnlError, QStringLiteral("Ошибок не обнаружено"), platform::clGreen);
        for (int tag = 0; tag < TGridsDataList::FormulaCount; ++tag) {
            TFGridsData *data = GridsData.Formula(tag);
            if (!data)
                continue;
            // Only rows whose title is not read-only are encoded; a failed Encode keeps writing
            // locked.
            for (int row = 0; row < data->Grid->RowCount(); ++row)
                if (!data->Grid->Cells(0, row)->ReadOnly() && !data->Encode(row))
                    errors = true;   // kept as it is, still modified
        }
    }
    SetWriteLocked(errors);
    if (TMultiGrid *shown = CurrentFormulaGrid())
        shown->InvalidateGrid();
    if (pnlError)
        pnlError->show();
    // The loop types open again once nothing waits, or when every row passed.
    EnableLoopTypes(mgdBusesSettings, NoFormulaRowModified() || !errors);
}

// ---- The cell's state ---------------------------------------------------------

void TfrmMain::mgdLKFormulasSelectCell(QObject *Sender, int ACol, int ARow, bool &)
{
    auto *grid = qobject_cast<TMultiGrid *>(Sender);
    // A sender that is not a registered formula grid falls back to the grid shown now.
    if (!grid || !GridsData.Formula(grid->Tag()) || GridsData.Formula(grid->Tag())->Grid != grid)
        grid = CurrentFormulaGrid();
    ShowFormulaCellState(grid, ACol, ARow);
}

void TfrmMain::ShowFormulaCellState(TMultiGrid *grid, int col, int row)
{
    TFGridsData *data = grid ? GridsData.Formula(grid->Tag()) : nullptr;
    // The title column and cells outside the grid change nothing.
    if (!data || row < 0 || row >= grid->RowCount() || col < 1 || col >= grid->ColCount())
        return;
    const bool editable = FormulaCellEditable(grid, col, row);
    btnRestoreFormula->setEnabled(editable);
    btnDeleteLine->setEnabled(editable);

    // AnalyseContext fills Expected with the token kinds the grammar allows at this cell; the
    // flags below are tested against it.
    data->AnalyseContext(col, row);
    const std::uint16_t ex = data->Expected;

    // The error line follows the row's title mark. A marked cell that the grammar accepts can only
    // have been marked for the length limits, and an unmarked cell in a marked row reports no
    // error.
    if (grid->Cells(0, row)->Tag() == 0) {
        pnlError->hide();
    } else {
        const int mark = grid->Cells(col, row)->Tag();
        if (mark == 2) {
            SetErrorLine(pnlError, QStringLiteral("Недопустимый аргумент"), platform::clRed);
        } else if (mark != 0 && data->Fits(grid->Cells(col, row)->Text())) {
            // Marked although the grammar allows it: beyond the limits.
            SetErrorLine(pnlError, QStringLiteral("Формула длиннее допустимой: не более 64 элементов и 32 аргументов"),
                         platform::clRed);
        } else if (mark != 0) {
            QString text = QStringLiteral("Ожидается:");
            if (ex & exOperand)
                text += QStringLiteral(" 0 1 ШС К ЛК");
            if (ex & exOpen)
                text += QStringLiteral(" '('");
            if (ex & exClose)
                text += QStringLiteral(" ')'");
            if (ex & exOperator)
                text += QStringLiteral(" And Or Xor");
            if (ex & exNot)
                text += QStringLiteral(" Not");
            if (ex & exMaj)
                text += QStringLiteral(" Maj");
            if (ex & (exBusState | exKeyState))
                text += QStringLiteral(" состояние");
            if (ex & exBusState)
                text += QStringLiteral(" ШС");
            if (ex & exKeyState)
                text += QStringLiteral(" К ЛК");
            SetErrorLine(pnlError, text, platform::clRed);
        } else {
            SetErrorLine(pnlError, QStringLiteral("В ячейке нет ошибок"), platform::clBlue);
        }
        pnlError->show();
    }

    btnDelete->setEnabled(editable && !IsEmptyCell(grid, col, row));

    // All token buttons go off when the row cannot be edited, the token limits are reached, the
    // previous cell holds an object that still needs its state, or the last token cell is filled.
    const bool afterObject = col > 1 && IsObjectCell(grid->Cells(col - 1, row)->Text());
    const bool none = !editable || (ex & exTokensFull) || afterObject || !IsEmptyCell(grid, LastTokenCol, row);
    auto enable = [none](QPushButton *button, bool on) { button->setEnabled(!none && on); };
    // An argument needs two free cells, one for the object and one for its state, so the cell
    // before the last must be empty as well.
    const bool argument = (ex & exOperand) && !(ex & exArgsFull) && IsEmptyCell(grid, LastTokenCol - 1, row);
    enable(btn0, ex & exOperand);
    enable(btn1, ex & exOperand);
    enable(btnBus, argument);
    enable(btnKey, argument);
    enable(btnOpenP, ex & exOpen);
    enable(btnCloseP, ex & exClose);
    enable(btnAnd, ex & exOperator);
    enable(btnOr, ex & exOperator);
    enable(btnXor, ex & exOperator);
    enable(btnNot, ex & exNot);
    enable(btnMaj, ex & exMaj);
}

// ---- Keys and mouse -----------------------------------------------------------

void TfrmMain::mgdMKFormulasKeyPress(QObject *, QChar &Key)
{
    QPushButton *button = nullptr;
    switch (Key.unicode()) {
    case u'(': button = btnOpenP; break;
    case u')': button = btnCloseP; break;
    case u'0': button = btn0; break;
    case u'1': button = btn1; break;
    // Each hot key also has the Cyrillic letter on the same key of the Russian layout (A and Ф, B
    // and И, and so on).
    case u'A': case u'a': case u'Ф': case u'ф': button = btnAnd; break;
    case u'B': case u'b': case u'И': case u'и': button = btnBus; break;
    case u'K': case u'k': case u'Л': case u'л': button = btnKey; break;
    case u'M': case u'm': case u'Ь': case u'ь': button = btnMaj; break;
    case u'N': case u'n': case u'Т': case u'т': button = btnNot; break;
    case u'O': case u'o': case u'Щ': case u'щ': button = btnOr; break;
    case u'X': case u'x': case u'Ч': case u'ч': button = btnXor; break;
    default: break;
    }
    // Only an enabled button is clicked, so hot keys follow the same grammar as the buttons.
    if (button && button->isEnabled())
        button->click();
}

void TfrmMain::mgdMKFormulasKeyDown(QObject *, int &Key)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    if (!grid)
        return;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Zeroing the key consumes it; Enter applies every grid, not only the one shown.
        Key = 0;
        btnApply->click();
        break;
    case Qt::Key_End: {
        Key = 0;
        int col = 1;
        // End moves to the first empty cell of the row, just behind the last token, clamped to the
        // last column.
        while (col < grid->ColCount() && !IsEmptyCell(grid, col, grid->Row()))
            ++col;
        grid->SetCol(std::min(col, grid->ColCount() - 1));
        break;
    }
    case Qt::Key_Home:
        Key = 0;
        grid->SetCol(1);
        break;
    case Qt::Key_Delete:
        Key = 0;
        if (btnDelete->isEnabled())
            btnDelete->click();
        break;
    default:
        break;
    }
}

void TfrmMain::mgdMKFormulasMouseDown(QObject *, int ACol, int ARow)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    if (!grid || ACol < grid->FixedCols() || ARow < 0)
        return;
    grid->SetCol(ACol);
    grid->SetRow(ARow);
}

void TfrmMain::mgdMKFormulasMouseMove(QObject *, int X, int Y, bool buttonHeld, int ACol, int ARow)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    if (!grid)
        return;
    if (ACol < 0 || ARow < 0 || ACol >= grid->ColCount() || ARow >= grid->RowCount()) {
        grid->setToolTip(QString());
        QToolTip::hideText();
        return;
    }
    // The hint shows the whole formula: the title, then tokens joined by two spaces, with each
    // state attached to its object, as in "Ключ 03 =  ШС_01.ПОЖ".
    QString hint = grid->Cells(0, ARow)->Text();
    for (int col = 1; col < grid->ColCount(); ++col) {
        const QString text = grid->Cells(col, ARow)->Text();
        if (text.isEmpty())
            break;
        hint += IsStateCell(text) ? text : QStringLiteral("  ") + text;
    }
    grid->setToolTip(hint);
    QToolTip::showText(grid->viewport()->mapToGlobal(QPoint(X, Y)), hint, grid);
    // Dragging with a button held moves the cursor along, but never into the title column.
    if (buttonHeld && ACol >= grid->FixedCols()) {
        grid->SetCol(ACol);
        grid->SetRow(ARow);
    }
}

// ---- Formula clipboard --------------------------------------------------------

void TfrmMain::pumFormulas_CopyClick(QObject *)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    if (!grid || grid->Row() < 0 || grid->Row() >= grid->RowCount())
        return;
    int count = 0;
    // Copies tokens from column 1 up to the first empty cell; Count bounds later reads, so tokens
    // left over from an earlier copy are ignored.
    while (count < FormulaTokenCells && !IsEmptyCell(grid, count + 1, grid->Row())) {
        FormulaClipboard.Tokens[count] = grid->Cells(count + 1, grid->Row())->Text();
        ++count;
    }
    FormulaClipboard.Count = count;
}

void TfrmMain::pumFormulas_PasteClick(QObject *)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    TFGridsData *data = grid ? GridsData.Formula(grid->Tag()) : nullptr;
    if (!data || FormulaClipboard.Count <= 0 || !FormulaCellEditable(grid, grid->Col(), grid->Row()))
        return;
    // Clearing through the delete-line handler also marks the row modified and moves the cursor to
    // column 1 before the tokens are written.
    btnDeleteLineClick(btnDeleteLine);
    const int row = grid->Row();
    const int count = std::min(FormulaClipboard.Count, FormulaTokenCells);
    for (int i = 0; i < count; ++i)
        grid->Cells(i + 1, row)->SetText(FormulaClipboard.Tokens[i]);
    for (int i = 0; i < count; ++i)
        data->ColorCell(i + 1, row);
    // The buttons follow the pasted row.
    RaiseSelectCell(grid, this);
}

void TfrmMain::pumFormulasPopup(QObject *)
{
    TMultiGrid *grid = CurrentFormulaGrid();
    if (!grid || grid->Row() < 0 || grid->Row() >= grid->RowCount())
        return;
    const bool editable = FormulaCellEditable(grid, grid->Col(), grid->Row());
    // Copy needs a filled first token; Restore and Delete follow the buttons that
    // ShowFormulaCellState set.
    pumFormulas_Copy->setEnabled(!IsEmptyCell(grid, 1, grid->Row()));
    pumFormulas_Paste->setEnabled(editable && FormulaClipboard.Count > 0);
    pumFormulas_Restore->setEnabled(btnRestoreFormula->isEnabled());
    pumFormulas_Delete->setEnabled(btnDeleteLine->isEnabled());
}
