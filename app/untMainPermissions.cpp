// The permission grids, the permissions record and the locks it sets.
#include "app/untMain.h"

#include "grid/Tmultigrid.h"

void TfrmMain::SetupPermissionGrids()
{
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

    for (int tag = 0; tag < 4; ++tag) {
        TMultiGrid *grid = grids[tag].grid;
        grid->SetTag(tag);
        PermissionGrids[tag] = grid;
        grid->SetColCount(grids[tag].columns + 1);
        grid->SetRowCount(grids[tag].rows);
        grid->SetFixedRows(0);
        grid->SetFixedCols(1);
        grid->SetDefaultColWidth(tag == 0 ? 84 : 96);
        grid->SetColWidths(0, 140);
        for (int row = 0; row < grids[tag].rows; ++row) {
            QString title;
            switch (tag) {
            case 0: title = QStringLiteral("Шлейф ") + twoDigits(row + 1); break;
            case 1: title = QStringLiteral("Ключ ") + twoDigits(row + 3); break;
            case 2: title = QStringLiteral("Логический ключ ") + twoDigits(row + 1); break;
            default: title = specialTitles[row]; break;
            }
            grid->Cells(0, row)->SetText(title);
            for (int col = 1; col <= grids[tag].columns; ++col) {
                TMultiCell *cell = grid->Cells(col, row);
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
        TMultiCell *cell = mgdSpecialKeysPermission->Cells(6, row);
        cell->SetEnabled(false);
        cell->SetItemIndex(0);
        cell->SetTag(0);
    }
}

void TfrmMain::BuildPermissionControls() {}
QString TfrmMain::PackPermissions() { return QString(); }
bool TfrmMain::UnpackPermissions(const QString &) { return false; }
bool TfrmMain::ReadPermissions() { return false; }
bool TfrmMain::WritePermissions() { return false; }
void TfrmMain::ResetBusTypeColumn() {}
void TfrmMain::spdbtnReadPermissionsClick(QObject *) {}
void TfrmMain::spdbtnWritePermissionsClick(QObject *) {}
void TfrmMain::tabctrKeysPermissionChange(QObject *) {}
