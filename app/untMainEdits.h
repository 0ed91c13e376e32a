#pragma once
// What the edit handlers of the settings grids share: the Editing flag held
// for a handler's whole run, and the refusal of a value.
#include <QString>

#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FlagScope.h"
#include "platform/SysUtils.h"

namespace edits {

// Sets the window's Editing flag and clears it on every way out; keeps the
// text the cell had when it was selected, before the handler's own changes
// of the current cell select it anew.
class TEditingScope
{
public:
    explicit TEditingScope(TfrmMain &w)
        : FEditing(w.Editing, true)
    {
        w.EditOldText = w.OldCellText;
    }

private:
    platform::TFlagScope FEditing;
};

// Puts the text the cell had back.
inline void RestoreCell(TfrmMain &w, TMultiGrid *grid, int col, int row)
{
    grid->Cells(col, row)->SetText(w.RefusedEditText(grid, col, row));
}

// Refuses an edit: the old text goes back, then the task-bar button flashes
// and the message is shown.
inline void Refuse(TfrmMain &w, TMultiGrid *grid, int col, int row, const QString &message)
{
    RestoreCell(w, grid, col, row);
    platform::ShowError(message);
}

// The whole number of a number cell. A text that is no whole number (only a
// file can hold one) puts the old text back and raises the class library's
// conversion error; so does a number the panel's field cannot hold, which
// would spoil the frame it is written in.
inline int TakeNumber(TfrmMain &w, TMultiGrid *grid, int col, int row, const QString &text, int lo, int hi)
{
    int value = 0;
    if (!platform::TryStrToInt(text, value)) {
        RestoreCell(w, grid, col, row);
        throw platform::InvalidInteger(text);
    }
    if (value < lo || value > hi) {
        RestoreCell(w, grid, col, row);
        throw platform::EConvertError(QStringLiteral("Значение должно находиться между ") + QString::number(lo) +
                                      QStringLiteral(" и ") + QString::number(hi));
    }
    return value;
}

// The selected item of a combo cell; -1 when its text is none of its items
// (a damaged file): the old text then goes back and nothing changes.
inline int TakeItem(TfrmMain &w, TMultiGrid *grid, int col, int row)
{
    TMultiCell *cell = grid->Cells(col, row);
    const int index = cell->ItemIndex();
    if (index < 0 || index >= cell->Items()->size()) {
        RestoreCell(w, grid, col, row);
        return -1;
    }
    return index;
}

// The same for a cell whose text must be one of its items: any other text
// (a damaged file) is refused with the items named.
inline int TakeListedItem(TfrmMain &w, TMultiGrid *grid, int col, int row)
{
    TMultiCell *cell = grid->Cells(col, row);
    const int index = cell->ItemIndex();
    if (index < 0 || index >= cell->Items()->size()) {
        Refuse(w, grid, col, row,
               QStringLiteral("Необходимо выбрать значение из списка: ") + cell->Items()->join(QStringLiteral(", ")));
        return -1;
    }
    return index;
}

} // namespace edits
