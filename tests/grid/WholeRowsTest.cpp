// A grid sized to whole rows: all its rows when they fit, else whole rows
// only, with the scroll bars Qt then shows.
#include <QScrollBar>

#include "tests/grid/GridFixture.h"

namespace {

class WholeRowsTest : public GridFixture
{
};

TEST_F(WholeRowsTest, HeightShowsWholeRowsAndRoomForTheScrollBarsThatShow)
{
    // The grid is 400 pixels wide; rows are 25 pixels high with their line,
    // columns 64 wide with theirs unless a width is given.
    struct TCase
    {
        const char *what;
        int rows, fixedRows, cols, colWidth;
        TScrollStyle bars;
        int room;
        int wholeRows;           // rows wholly in sight, fixed ones included
        bool down, across;       // scroll bars shown
    };
    const TCase cases[] = {
        {"all rows fit", 6, 1, 3, 64, ssBoth, 240, 6, false, false},
        {"more rows than fit", 40, 1, 3, 64, ssBoth, 240, 9, true, false},
        {"more rows, no fixed row", 40, 0, 3, 64, ssVertical, 240, 9, true, false},
        {"wide columns under all rows", 6, 1, 12, 64, ssBoth, 240, 6, false, true},
        {"wide columns under too many rows", 40, 1, 12, 64, ssBoth, 240, 8, true, true},
        // The columns fit the full width, not the width the vertical scroll
        // bar leaves.
        {"columns outgrown by the vertical bar", 40, 1, 5, 77, ssBoth, 240, 8, true, true},
        {"columns beside all rows", 6, 1, 5, 77, ssBoth, 240, 6, false, false},
        {"no room for a second row", 6, 0, 3, 64, ssBoth, 10, 1, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        Grid->setGeometry(0, 0, 400, 240);
        Grid->SetRowCount(c.rows);
        Grid->SetColCount(c.cols);
        Grid->SetFixedRows(c.fixedRows);
        Grid->SetDefaultRowHeight(24);
        Grid->SetDefaultColWidth(c.colWidth);
        Grid->SetScrollBars(c.bars);
        Grid->resize(400, Grid->WholeRowsHeight(c.room));
        QApplication::processEvents();

        EXPECT_TRUE(Grid->height() <= c.room || c.wholeRows == 1) << Grid->height();
        EXPECT_EQ(Grid->verticalScrollBar()->isVisible(), c.down);
        EXPECT_EQ(Grid->horizontalScrollBar()->isVisible(), c.across);
        // The viewport ends with the line under the last row it shows.
        EXPECT_EQ(Grid->viewport()->height(), c.wholeRows * 25);
        EXPECT_EQ(Grid->VisibleRowCount() + c.fixedRows, c.wholeRows);
        // Scrolled to the end, the last row is whole too.
        Grid->SetTopRow(c.rows - 1);
        const TRect last = Grid->CellRect(0, c.rows - 1);
        EXPECT_FALSE(last.IsEmpty());
        EXPECT_LE(last.Bottom, Grid->viewport()->height());
        Grid->SetTopRow(c.fixedRows);
    }
}

} // namespace
