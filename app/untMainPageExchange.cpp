// Reading and writing the table of the settings page shown, and reading and
// writing the loop settings with every key formula from the formula page.
#include "app/untMainExchange.h"

#include <QLabel>

#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "dialogs/untSuccess.h"
#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "platform/Application.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"

void TfrmMain::BindPageExchangeControls()
{
    // Each speed button's click goes to its TfrmMain handler through BindHandler.
    auto bind = [this](platform::TSpeedButton *button, void (TfrmMain::*handler)(QObject *)) {
        BindHandler(button, &QToolButton::clicked, handler);
    };
    bind(spdbtnReadTable, &TfrmMain::spdbtnReadTableClick);
    bind(spdbtnWriteTable, &TfrmMain::spdbtnWriteTableClick);
    bind(spdbtnReadFormulas, &TfrmMain::spdbtnReadFormulasClick);
    bind(spdbtnWriteFormulas, &TfrmMain::spdbtnWriteFormulasClick);
}

void TfrmMain::SelectCurrentFormulaCell()
{
    // The formula grid shown is chosen by pnlFormulas' tag; without its data or a select handler
    // nothing happens.
    const TFGridsData *data = GridsData.Formula(platform::Tag(pnlFormulas));
    TMultiGrid *grid = data ? data->Grid : nullptr;
    if (grid && grid->OnSelectCell) {
        // The grid's own select handler is replayed for the current column and row; the answer it
        // leaves in canSelect is not used.
        bool canSelect = true;
        grid->OnSelectCell(grid, grid->Col(), grid->Row(), canSelect);
    }
}

// ---- The page's own table ---------------------------------------------------------------

void TfrmMain::spdbtnReadTableClick(QObject *Sender)
{
    (void)Sender;
    // Table slots follow the formula slots, so the button's tag is counted from FormulaCount.
    TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + platform::Tag(spdbtnReadTable));
    if (!Connection || !table)
        return;
    table->Grid->HideControls();
    TExchangeSession session(*this, TExchangeSession::ekRead, true);

    // A key page shows outputs left off as connected only on the panel they
    // were left off on.
    const bool judge = TExchangeSession::ShowsKeyConnections(table);
    session.ShowProgress(pmRead);
    // Steps: the table's reads, one for the permissions and, on a key page, the steps of judging
    // the keys left off.
    session.SetMaximum(table->ReadCount(false) + 1 + (judge ? session.JudgeSteps() : 0));
    if (!session.CountAnswered(table))
        return session.Fail();

    // The permissions are read first; the table comes after them and after the judging of keys.
    if (!session.Run([this] { return ReadPermissions(); }) || Connection->Aborted)
        return session.Fail();
    session.Step();
    if (judge && (Connection->Aborted || !session.JudgeKeysLeftOff()))
        return session.Fail();

    // A cancel found between two columns ends the read as cancelled too.
    if (Connection->Aborted || !session.RunTable(table, false, false) || Connection->Aborted)
        return session.Fail();

    session.EndLink();
    // After the link ends, writing stays locked while a formula argument is wrong or any formula
    // row is modified.
    EnableBusTypeCells();
    const bool wrongArguments = CheckFormulaArguments(true);
    SetWriteLocked(wrongArguments || !NoFormulaRowModified());
    session.CloseProgress();
}

void TfrmMain::spdbtnWriteTableClick(QObject *Sender)
{
    (void)Sender;
    TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + platform::Tag(spdbtnWriteTable));
    if (!Connection || !table)
        return;
    // Taken before the session starts; it decides both the step count and how the write is
    // finished.
    const bool switchKeys = table->SwitchKeys;
    table->Grid->HideControls();
    // The verify lists start empty for each write.
    VerifyRequests->clear();
    VerifyData->clear();
    TExchangeSession session(*this, TExchangeSession::ekWrite, false);

    session.ShowProgress(pmWrite);
    // With switched keys the maximum holds 25 steps beyond the table's writes, otherwise one.
    session.SetMaximum(table->WriteCount(false) + (switchKeys ? 25 : 1));
    if (!session.CountAnswered(table))
        return session.Fail();

    // Without the permissions the write ends: the link or the reply handler
    // has said why. A record that cannot be read is this write's failure.
    if (!session.Run([this] { return ReadPermissions(); }) || Connection->Aborted)
        return session.Converted() ? session.Fail() : session.EndQuietly();
    session.Step();

    // A table that switches keys turns off only its own keys before writing; otherwise the keys
    // already left off are taken in. The table is then written and the keys turned on again.
    if (switchKeys) {
        if (!session.KeysOff({table}))
            return session.Fail();
        session.Step();
    } else if (!session.IncludeKeysLeftOff()) {
        return session.Fail();
    }
    if (Connection->Aborted || !session.RunTable(table, true, false))
        return session.Fail();
    if (Connection->Aborted || !session.KeysOn())
        return session.Fail();
    // Told whether keys were switched and whether the loop-settings grid was written.
    session.FinishWrite(switchKeys, table->Grid == mgdBusesSettings);
}

// ---- All formulas -----------------------------------------------------------------------

void TfrmMain::spdbtnReadFormulasClick(QObject *Sender)
{
    (void)Sender;
    // The loop-settings table, found by its grid's tag after the formula slots, is read together
    // with every formula.
    TDGridsData *buses = GridsData.Table(TGridsDataList::FormulaCount + mgdBusesSettings->Tag());
    if (!Connection || !buses)
        return;
    TExchangeSession session(*this, TExchangeSession::ekRead, true);

    // Every formula grid is refreshed and the error panel hidden before the read.
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i)
        if (TFGridsData *formulas = GridsData.Formula(i))
            formulas->RefreshAll();
    pnlError->hide();

    session.ShowProgress(pmRead);
    // Steps: two for each formula row plus the loop table's reads; the permissions take the first.
    session.SetMaximum(2 * FormulaRowCount() + buses->ReadCount(true));

    if (!session.Run([this] { return ReadPermissions(); }) || Connection->Aborted)
        return session.Fail();
    session.Step();

    if (Connection->Aborted || !session.RunTable(buses, false, true))
        return session.Fail();
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i) {
        TFGridsData *formulas = GridsData.Formula(i);
        // A cancel is checked before every formula row.
        for (int row = 0; formulas && row < formulas->Rows; ++row)
            if (Connection->Aborted || !session.Run([&] { return formulas->ReadFormula(row); }))
                return session.Fail();
    }
    session.EndLink();

    // Every row is checked, also after an error has been found.
    bool errors = CheckFormulaArguments(true);
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i) {
        TFGridsData *formulas = GridsData.Formula(i);
        for (int row = 0; formulas && row < formulas->Grid->RowCount(); ++row)
            errors = CheckFormulaSyntax(formulas->Grid, row) || errors;
    }
    SetWriteLocked(errors || !NoFormulaRowModified());
    // The current formula cell is selected anew only when no row has an error.
    if (!errors)
        SelectCurrentFormulaCell();

    EnableBusTypeCells();
    session.CloseProgress();
}

void TfrmMain::spdbtnWriteFormulasClick(QObject *Sender)
{
    (void)Sender;
    TDGridsData *buses = GridsData.Table(TGridsDataList::FormulaCount + mgdBusesSettings->Tag());
    if (!Connection || !buses)
        return;
    VerifyRequests->clear();
    VerifyData->clear();
    TExchangeSession session(*this, TExchangeSession::ekWrite, false);

    session.ShowProgress(pmWrite);
    // 25 steps for the keys, besides two for each formula row and the loop table's writes.
    session.SetMaximum(25 + 2 * FormulaRowCount() + buses->WriteCount(true));

    if (!session.Run([this] { return ReadPermissions(); }) || Connection->Aborted)
        return session.Converted() ? session.Fail() : session.EndQuietly();
    session.Step();

    // Keys are turned off here with no table named, where the single-table write names its one
    // table; the loop settings and then the formulas follow.
    if (!session.KeysOff())
        return session.Fail();
    session.Step();

    if (Connection->Aborted || !session.RunTable(buses, true, true))
        return session.Fail();
    if (!session.WriteFormulas())
        return session.Fail();
    if (Connection->Aborted || !session.KeysOn())
        return session.Fail();
    // Finished as a write with switched keys on the loop grid; the current formula cell is then
    // selected anew.
    session.FinishWrite(true, true);
    SelectCurrentFormulaCell();
}
