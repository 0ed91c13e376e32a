// The formula checks of the main window: the syntax check of one row, the
// argument check of all rows against the loop types with its report, the
// way to the first error, and the write lock that the results decide.
//
// Marks (cell Tag): 1 syntax, 2 argument; the row's title cell carries the
// mark of its row.
#include "app/untMain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

#include "dialogs/untWrongArgs.h"
#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untZulen.h"
#include "platform/Colors.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"

namespace {

// The last column a check looks at: the end cell behind the 128 token cells.
constexpr int LastCheckedCol = FormulaTokenCells + 1;

void Mark(TMultiCell *cell, TMultiCell *title, int mark)
{
    cell->SetTag(mark);
    if (mark == 1) {
        cell->SetBackColor(platform::clRed);
        cell->SetFontColor(platform::clWhite);
    } else {
        cell->SetBackColor(platform::clYellow);
        cell->SetFontColor(platform::clNavy);
    }
    title->SetTag(mark);
    title->SetFontColor(platform::clRed);
}

// The loop number of a "ШС_" or "ЛК_" object: its characters 4 and 5; 0
// when they are no number.
int ObjectLoopNumber(const QString &text)
{
    bool ok = false;
    const int number = text.mid(3, 2).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

bool TfrmMain::CheckFormulaSyntax(TMultiGrid *grid, int row)
{
    TFGridsData *data = grid ? GridsData.Formula(grid->Tag()) : nullptr;
    if (!data || data->Grid != grid || row < 0 || row >= grid->RowCount() || grid->ColCount() < 2)
        return false;

    // A row still marked by an earlier check loses its marks with their
    // colours, so no cell keeps the look of a mark it no longer carries.
    TMultiCell *title = grid->Cells(0, row);
    if (title->Tag() != 0)
        data->RefreshRow(row);
    title->SetTag(0);

    bool marked = false;
    // A formula holds at most 64 tokens and 32 arguments: the first cell
    // beyond either limit is marked, however the row came to be so long
    // (read from the panel or a file, pasted).
    int tokens = 0;
    int args = 0;
    bool overLimit = false;
    const int last = std::min(LastCheckedCol, grid->ColCount() - 1);
    for (int col = 1; col <= last; ++col) {
        data->AnalyseContext(col, row);
        TMultiCell *cell = grid->Cells(col, row);
        const QString text = cell->Text();
        bool fits = data->Fits(text);
        if (!text.isEmpty() && !IsStateCell(text))
            ++tokens;
        if (IsObjectCell(text))
            ++args;
        if (!overLimit && (tokens > MaxFormulaTokens || args > MaxFormulaArgs)) {
            overLimit = true;
            fits = false;
        }
        if (fits) {
            cell->SetTag(0);
        } else {
            Mark(cell, title, 1);
            marked = true;
        }
        if (text.isEmpty())
            break;
    }
    grid->InvalidateGrid();
    return marked;
}

bool TfrmMain::CheckFormulaArguments(bool refresh)
{
    // File opening and the panel exchanges check once at their end.
    if (Loading)
        return false;

    // The state cells accepted after a loop of each kind.
    static const QString LogicStates = QStringLiteral(".ОБР .КЗ .L1 .L2 .L3 .L4 .L5");
    static const QString FireStates = QStringLiteral(".ОБР .КЗ .НРМ .ВНМ .ПОЖ .ВКЛ .ВЫКЛ");

    if (frmWrongArgs)
        frmWrongArgs->ClearEntries();

    // The loop of an object; null for a number that names no loop.
    auto loopOf = [this](const QString &object) -> const TBus * {
        const int number = ObjectLoopNumber(object);
        return number > 0 && Zulen ? Zulen->GetBus(number - 1) : nullptr;
    };

    bool wrong = false;
    for (int index = 0; index < TGridsDataList::FormulaCount; ++index) {
        TFGridsData *data = GridsData.Formula(index);
        TMultiGrid *grid = data ? data->Grid : nullptr;
        if (!grid || grid->ColCount() < 2)
            continue;
        const int lastCol = std::min(LastCheckedCol, grid->ColCount() - 1);
        for (int row = 0; row < std::min(grid->RowCount(), data->Rows); ++row) {
            TMultiCell *title = grid->Cells(0, row);
            if (!title->Enabled())
                continue;
            int count = 0;
            auto markWrong = [&](int col) {
                Mark(grid->Cells(col, row), title, 2);
                ++count;
            };
            for (int col = 1; col < lastCol; ++col) {
                const QString text = grid->Cells(col, row)->Text();
                if (text.isEmpty())
                    break;
                if (IsBusObjectCell(text)) {
                    const TBus *bus = loopOf(text);
                    const QString state = grid->Cells(col + 1, row)->Text();
                    const QString &accepted = bus && bus->Type == btLogic ? LogicStates : FireStates;
                    if (!bus || state.isEmpty() || !accepted.contains(state))
                        markWrong(col + 1);
                } else if (text.contains(LogicKeyObjectMark)) {
                    const TBus *bus = loopOf(text);
                    if (!bus || bus->Type != btLogic)
                        markWrong(col);
                }
            }
            if (count > 0) {
                wrong = true;
                const QString name = title->Text();
                const int equals = name.indexOf(QLatin1Char('='));
                if (frmWrongArgs)
                    frmWrongArgs->AddEntry(name.left(std::max(0, equals - 1)), count);
            } else if (refresh) {
                data->RefreshRow(row);
                if (pnlError)
                    pnlError->hide();
            }
        }
        grid->InvalidateGrid();
    }

    if (!wrong)
        return false;
    if (frmWrongArgs)
        frmWrongArgs->ShowModal();   // makes the report read-only
    ShowFirstFormulaError();
    return true;
}

void TfrmMain::ShowFirstFormulaError()
{
    for (TMultiGrid *grid : {mgdMKFormulas, mgdLKFormulas, mgdSKFormulas}) {
        if (!grid || grid->ColCount() < 2)
            continue;
        int markedRow = -1;
        for (int row = 0; row < grid->RowCount() && markedRow < 0; ++row) {
            if (grid->Cells(0, row)->Tag() != 0)
                markedRow = row;
        }
        if (markedRow < 0)
            continue;
        int markedCol = -1;
        for (int col = 1; col < grid->ColCount() && markedCol < 0; ++col) {
            if (grid->Cells(col, markedRow)->Tag() != 0)
                markedCol = col;
        }
        if (markedCol < 0)
            return;

        if (tabctrFormulas) {
            {
                const QSignalBlocker blocker(tabctrFormulas);
                tabctrFormulas->setCurrentIndex(grid->Tag());
            }
            tabctrFormulasChange(this);
        }
        grid->SetCol(markedCol);
        grid->SetRow(markedRow);
        if (grid->OnSelectCell) {
            bool canSelect = true;
            grid->OnSelectCell(this, markedCol, markedRow, canSelect);
        }
        return;
    }
}

void TfrmMain::SetWriteLocked(bool locked)
{
    WriteLocked = locked;
    const bool canWrite = Connection && Connection->IsOpen && !locked;

    if (btnWrite)
        btnWrite->setEnabled(canWrite);
    if (mnuConfig_Write)
        mnuConfig_Write->setEnabled(canWrite);
    if (spdbtnWriteTable) {
        const TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + platform::Tag(spdbtnReadTable));
        spdbtnWriteTable->setEnabled(canWrite && table && table->Grid && !table->Grid->ReadOnly());
    }
    if (spdbtnWriteFormulas)
        spdbtnWriteFormulas->setEnabled(canWrite);

    for (QPushButton *button : {btnSave, btnExport})
        if (button)
            button->setEnabled(!locked);
    for (QAction *item : {mnuConfig_Save, mnuConfig_Export})
        if (item)
            item->setEnabled(!locked);
}
