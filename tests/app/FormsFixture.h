#pragma once
// A test with the program's forms created as at start-up (the main window
// shown) and freed afterwards.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "support/UiRecorder.h"

class FormsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        QApplication::setQuitOnLastWindowClosed(false);
        CreateForms();
        frmMain->show();
    }
    void TearDown() override { FreeForms(); }

    TfrmMain &W() { return *frmMain; }
};

// The rows a grid shows now: none cut off at the bottom, and the number of
// rows wholly in sight.
inline ::testing::AssertionResult WholeRowsShown(TMultiGrid *grid, int &whole)
{
    whole = 0;
    const int bottom = grid->viewport()->height();
    for (int r = grid->TopRow(); r < grid->RowCount(); ++r) {
        const TRect cell = grid->CellRect(0, r);
        if (cell.IsEmpty())
            continue;
        if (cell.Bottom > bottom)
            return ::testing::AssertionFailure() << "row " << r + 1 << " of " << grid->RowCount() << " cut off: "
                                                 << bottom - cell.Top << " of its " << cell.Height()
                                                 << " pixels from " << cell.Top << ", viewport " << bottom << " high";
        ++whole;
    }
    return ::testing::AssertionSuccess();
}
