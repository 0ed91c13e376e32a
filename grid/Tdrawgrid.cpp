/*
 * Implements a scrolling grid of cells on QAbstractScrollArea, with a width per column, a height
 * per row and leading fixed columns and rows that never scroll. Painting, hit testing and cell
 * rectangles all measure from the top-left scrolling cell (FTopRow, FLeftCol). The current cell,
 * its anchor and the selection rectangle are moved by the key and mouse handlers through
 * MoveCurrent, after Qt events pass through platform::Guarded. Scroll bar values are cell indices
 * kept in step by UpdateScrollBars, whose FUpdatingScrollBars flag stops its own changes from
 * coming back through scrollContentsBy. Each count change ends in ClampCurrent, so stored indices
 * stay inside the grid.
 */
#include "grid/Tdrawgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Colors.h"

namespace {

// Texts of the EInvalidGridOperation thrown by the setters when the fixed cells would leave no
// scrolling column or row, or when an index lies outside the grid.
const QString kFixedColTooBig = QStringLiteral("Fixed column count must be less than column count");
const QString kFixedRowTooBig = QStringLiteral("Fixed row count must be less than row count");
const QString kIndexOutOfRange = QStringLiteral("Grid index out of range");

// Any button other than right or middle is reported as the left one.
TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

} // namespace

TDrawGrid::TDrawGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , FFixedColor(platform::clBtnFace)
    , FColor(platform::clWindow)
{
    // Sized from the member defaults of the counts and sizes. SetColCount and SetRowCount resize
    // these arrays, so they hold one entry per column and per row.
    FColWidths.assign(FColCount, FDefaultColWidth);
    FRowHeights.assign(FRowCount, FDefaultRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // PaintGrid fills its whole clip rectangle itself, so Qt need not erase the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held too; MouseMove drops them unless the left button
    // is down.
    viewport()->setMouseTracking(true);
    SetScrollBars(ssBoth);
    UpdateScrollBars();
}

TDrawGrid::~TDrawGrid() = default;

// Keyboard callers pass only the modifiers, leaving the button bits clear.
TShiftState TDrawGrid::ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// ---- sizes -----------------------------------------------------------------

void TDrawGrid::SetColCount(int value)
{
    // The value is raised to 1 before the fixed check, so SetColCount(0) with one fixed column
    // still throws. An unchanged count returns before any clamping or repaint.
    if (value < 1)
        value = 1;
    if (value <= FFixedCols)
        throw EInvalidGridOperation(kFixedColTooBig);
    if (value == FColCount)
        return;
    FColCount = value;
    // Existing widths are kept and new columns take the default width.
    FColWidths.resize(value, FDefaultColWidth);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetRowCount(int value)
{
    if (value < 1)
        value = 1;
    if (value <= FFixedRows)
        throw EInvalidGridOperation(kFixedRowTooBig);
    if (value == FRowCount)
        return;
    FRowCount = value;
    FRowHeights.resize(value, FDefaultRowHeight);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetFixedCols(int value)
{
    // At least one scrolling column must remain: with 5 columns, 4 fixed is the most.
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= FColCount)
        throw EInvalidGridOperation(kFixedColTooBig);
    if (value == FFixedCols)
        return;
    FFixedCols = value;
    Initialize();
}

void TDrawGrid::SetFixedRows(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= FRowCount)
        throw EInvalidGridOperation(kFixedRowTooBig);
    if (value == FFixedRows)
        return;
    FFixedRows = value;
    Initialize();
}

void TDrawGrid::Initialize()
{
    // A new count of fixed cells starts the grid over at its first scrolling
    // cell.
    const int oldCol = FCol, oldRow = FRow;
    // Anchor and selection collapse onto the new current cell; with goRowSelect the selection
    // still runs on to the last column.
    FLeftCol = FCol = FAnchorCol = FFixedCols;
    FTopRow = FRow = FAnchorRow = FFixedRows;
    FSelection = TGridRect{FCol, FRow, FCol, FRow};
    if (FOptions & goRowSelect)
        FSelection.Right = FColCount - 1;
    UpdateScrollBars();
    viewport()->update();
    // CurrentClamped is raised only when the current cell really moved.
    if (oldCol != FCol || oldRow != FRow)
        CurrentClamped();
}

// Pulls every stored index back inside the grid after a count has shrunk. The scroll bounds use
// std::max so the upper bound never falls below the lower one, which std::clamp requires.
void TDrawGrid::ClampCurrent()
{
    const int oldCol = FCol, oldRow = FRow;
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
    FAnchorCol = std::clamp(FAnchorCol, FFixedCols, FColCount - 1);
    FAnchorRow = std::clamp(FAnchorRow, FFixedRows, FRowCount - 1);
    FSelection.Left = std::clamp(FSelection.Left, FFixedCols, FColCount - 1);
    FSelection.Right = std::clamp(FSelection.Right, FFixedCols, FColCount - 1);
    FSelection.Top = std::clamp(FSelection.Top, FFixedRows, FRowCount - 1);
    FSelection.Bottom = std::clamp(FSelection.Bottom, FFixedRows, FRowCount - 1);
    FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
    FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, MaxTopRow()));
    if (oldCol != FCol || oldRow != FRow)
        CurrentClamped();
}

void TDrawGrid::SetDefaultColWidth(int value)
{
    FDefaultColWidth = std::max(0, value);
    // Every column takes the new default, discarding widths set one by one.
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = std::max(0, value);
    std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
    UpdateScrollBars();
    viewport()->update();
}

int TDrawGrid::ColWidths(int col) const
{
    // An out-of-range column reads the default width instead of throwing as the setter does.
    if (col < 0 || col >= FColCount)
        return FDefaultColWidth;
    return FColWidths[col];
}

void TDrawGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= FColCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    FColWidths[col] = std::max(0, width);
    UpdateScrollBars();
    viewport()->update();
}

int TDrawGrid::RowHeights(int row) const
{
    if (row < 0 || row >= FRowCount)
        return FDefaultRowHeight;
    return FRowHeights[row];
}

void TDrawGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= FRowCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    FRowHeights[row] = std::max(0, height);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetGridLineWidth(int value)
{
    FGridLineWidth = std::max(0, value);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetOptions(TGridOptions value)
{
    FOptions = value;
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetScrollBars(TScrollStyle value)
{
    FScrollBars = value;
    setHorizontalScrollBarPolicy(value == ssHorizontal || value == ssBoth ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(value == ssVertical || value == ssBoth ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
    UpdateScrollBars();
}

void TDrawGrid::SetFixedColor(const QColor &value)
{
    FFixedColor = value;
    viewport()->update();
}

void TDrawGrid::SetColor(const QColor &value)
{
    FColor = value;
    viewport()->update();
}

int TDrawGrid::LineW() const
{
    // The gap is reserved whenever either vertical line option is on, for fixed and scrolling
    // columns alike. PaintGrid fills it only where that kind of line is enabled; elsewhere it
    // keeps the background colour.
    return (FOptions & (goVertLine | goFixedVertLine)) ? FGridLineWidth : 0;
}

int TDrawGrid::LineH() const
{
    return (FOptions & (goHorzLine | goFixedHorzLine)) ? FGridLineWidth : 0;
}

// ---- geometry --------------------------------------------------------------

int TDrawGrid::ColLeft(int col) const
{
    if (col < 0 || col >= FColCount)
        return -1;
    const int lw = LineW();
    int x = 0;
    if (col < FFixedCols) {
        for (int i = 0; i < col; ++i)
            x += FColWidths[i] + lw;
        return x;
    }
    if (col < FLeftCol)
        return -1;
    for (int i = 0; i < FFixedCols; ++i)
        x += FColWidths[i] + lw;
    const int w = viewport()->width();
    for (int i = FLeftCol; i < col; ++i) {
        x += FColWidths[i] + lw;
        if (x >= w)
            return -1;
    }
    return x < w ? x : -1;
}

int TDrawGrid::RowTop(int row) const
{
    if (row < 0 || row >= FRowCount)
        return -1;
    const int lh = LineH();
    int y = 0;
    if (row < FFixedRows) {
        for (int i = 0; i < row; ++i)
            y += FRowHeights[i] + lh;
        return y;
    }
    if (row < FTopRow)
        return -1;
    for (int i = 0; i < FFixedRows; ++i)
        y += FRowHeights[i] + lh;
    const int h = viewport()->height();
    for (int i = FTopRow; i < row; ++i) {
        y += FRowHeights[i] + lh;
        if (y >= h)
            return -1;
    }
    return y < h ? y : -1;
}

// Empty when either edge is off screen. A partly visible cell keeps its full size, and the
// rectangle leaves out the grid line on its right and bottom.
TRect TDrawGrid::CellRect(int col, int row) const
{
    const int x = ColLeft(col);
    if (x < 0)
        return {};
    const int y = RowTop(row);
    if (y < 0)
        return {};
    return TRect{x, y, x + FColWidths[col], y + FRowHeights[row]};
}

void TDrawGrid::MouseToCell(int x, int y, int &col, int &row) const
{
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

TGridCoord TDrawGrid::MouseCoord(int x, int y) const
{
    TGridCoord result;
    // A point outside the viewport returns the default coordinate untouched.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return result;
    const int lw = LineW(), lh = LineH();
    int col = -1;
    int pos = 0;
    for (int i = 0; i < FFixedCols && col < 0; ++i) {
        // Each span includes the line after the cell, so a click on a grid line belongs to the
        // cell on its left or above.
        const int stop = pos + FColWidths[i] + lw;
        if (x >= pos && x < stop)
            col = i;
        pos = stop;
    }
    // Stops once the scan has passed x, so columns right of the point are not walked.
    for (int i = FLeftCol; i < FColCount && col < 0 && pos <= x; ++i) {
        const int stop = pos + FColWidths[i] + lw;
        if (x >= pos && x < stop)
            col = i;
        pos = stop;
    }
    int row = -1;
    pos = 0;
    for (int i = 0; i < FFixedRows && row < 0; ++i) {
        const int stop = pos + FRowHeights[i] + lh;
        if (y >= pos && y < stop)
            row = i;
        pos = stop;
    }
    for (int i = FTopRow; i < FRowCount && row < 0 && pos <= y; ++i) {
        const int stop = pos + FRowHeights[i] + lh;
        if (y >= pos && y < stop)
            row = i;
        pos = stop;
    }
    if (col < 0 || row < 0)
        return result;
    result.X = col;
    result.Y = row;
    return result;
}

// Counts only whole columns; the last one's trailing line may be cut. The result is at least 1, so
// paging always moves.
int TDrawGrid::VisibleColCount() const
{
    const int lw = LineW();
    int x = 0;
    for (int i = 0; i < FFixedCols; ++i)
        x += FColWidths[i] + lw;
    const int w = viewport()->width();
    int n = 0;
    for (int i = FLeftCol; i < FColCount; ++i) {
        x += FColWidths[i];
        if (x > w)
            break;
        x += lw;
        ++n;
    }
    return std::max(1, n);
}

int TDrawGrid::VisibleRowCount() const
{
    const int lh = LineH();
    int y = 0;
    for (int i = 0; i < FFixedRows; ++i)
        y += FRowHeights[i] + lh;
    const int h = viewport()->height();
    int n = 0;
    for (int i = FTopRow; i < FRowCount; ++i) {
        y += FRowHeights[i];
        if (y > h)
            break;
        y += lh;
        ++n;
    }
    return std::max(1, n);
}

// Walks up from the last row while the rows still fit; the extra lh lets the last line be cut.
// Example: with 100 pixels free, rows 20 high and lines of 1, four rows use 83 plus a cut line. A
// fifth would need 104, so the top is the fourth row from the end.
int TDrawGrid::MaxTopRowAt(int viewportHeight) const
{
    const int lh = LineH();
    int fixed = 0;
    for (int i = 0; i < FFixedRows; ++i)
        fixed += FRowHeights[i] + lh;
    const int avail = viewportHeight - fixed;
    int top = FRowCount - 1;
    int used = FRowHeights[top] + lh;
    while (top - 1 >= FFixedRows && used + FRowHeights[top - 1] + lh <= avail + lh) {
        used += FRowHeights[top - 1] + lh;
        --top;
    }
    return std::max(FFixedRows, top);
}

int TDrawGrid::MaxLeftColAt(int viewportWidth) const
{
    const int lw = LineW();
    int fixed = 0;
    for (int i = 0; i < FFixedCols; ++i)
        fixed += FColWidths[i] + lw;
    const int avail = viewportWidth - fixed;
    int left = FColCount - 1;
    int used = FColWidths[left] + lw;
    while (left - 1 >= FFixedCols && used + FColWidths[left - 1] + lw <= avail + lw) {
        used += FColWidths[left - 1] + lw;
        --left;
    }
    return std::max(FFixedCols, left);
}

// Returns the widget height, within the given room, that shows the fixed rows and as many whole
// scrolling rows as fit (at least one), with the frame and any horizontal scroll bar added.
int TDrawGrid::WholeRowsHeight(int room) const
{
    const int frame = 2 * frameWidth();
    const int lh = LineH();
    const bool mayScrollDown = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool mayScrollAcross = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int across = horizontalScrollBar()->sizeHint().height();
    const int down = verticalScrollBar()->sizeHint().width();
    // First without the horizontal scroll bar; when the columns then do not
    // fit, again with it, which leaves less room for the rows.
    int height = 0;
    for (const bool acrossShown : {false, true}) {
        const int avail = room - frame - (acrossShown ? across : 0);
        // The rows with their lines: the fixed ones and the first scrolling
        // one always, the others while they fit.
        int rows = 0;
        int r = 0;
        for (; r < FRowCount; ++r) {
            const int next = rows + FRowHeights[r] + lh;
            if (r > FFixedRows && next > avail)
                break;
            rows = next;
        }
        // The vertical bar appears when some rows were left out. It narrows the viewport, which
        // may in turn call for the horizontal bar.
        const bool downShown = mayScrollDown && r < FRowCount;
        const int viewportWidth = width() - frame - (downShown ? down : 0);
        const bool acrossNeeded = mayScrollAcross && MaxLeftColAt(viewportWidth) > FFixedCols;
        height = rows + frame + (acrossShown ? across : 0);
        // When the assumed horizontal bar matches what the columns need, the height stands.
        // Otherwise the second pass assumes the bar, and its result is returned whichever way it
        // turns out.
        if (acrossNeeded == acrossShown)
            break;
    }
    return height;
}

void TDrawGrid::UpdateScrollBars()
{
    // The setRange and setValue calls below make Qt call scrollContentsBy; the flag makes that
    // call return, so these changes are not taken for user scrolling.
    FUpdatingScrollBars = true;
    const int maxTop = MaxTopRow();
    const int maxLeft = MaxLeftCol();
    if (FTopRow > maxTop)
        FTopRow = maxTop;
    if (FLeftCol > maxLeft)
        FLeftCol = maxLeft;
    // Scroll bar positions are cell indices starting at the fixed count, not pixels, and the page
    // step is the number of whole rows or columns on screen.
    verticalScrollBar()->setRange(FFixedRows, maxTop);
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(FTopRow);
    horizontalScrollBar()->setRange(FFixedCols, maxLeft);
    horizontalScrollBar()->setPageStep(VisibleColCount());
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(FLeftCol);
    FUpdatingScrollBars = false;
}

// The pixel deltas are ignored: the new top row and left column are read from the scroll bar
// values and clamped. TopLeftChanged runs only when one of them changed.
void TDrawGrid::scrollContentsBy(int, int)
{
    if (FUpdatingScrollBars)
        return;
    platform::Guarded([this] {
        const int top = verticalScrollBar()->value();
        const int left = horizontalScrollBar()->value();
        if (top != FTopRow || left != FLeftCol) {
            FTopRow = std::clamp(top, FFixedRows, MaxTopRow());
            FLeftCol = std::clamp(left, FFixedCols, MaxLeftCol());
            viewport()->update();
            TopLeftChanged();
        }
    });
}

void TDrawGrid::SetTopRow(int value)
{
    // Out-of-range values are clamped rather than refused.
    value = std::clamp(value, FFixedRows, MaxTopRow());
    if (value == FTopRow)
        return;
    FTopRow = value;
    UpdateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

void TDrawGrid::SetLeftCol(int value)
{
    value = std::clamp(value, FFixedCols, MaxLeftCol());
    if (value == FLeftCol)
        return;
    FLeftCol = value;
    UpdateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

// Scrolls as little as needed to show the cell whole. A cell above or left of the view becomes the
// first scrolling one; a cell past the far edge ends up as the last whole row or column. Fixed
// rows and columns never scroll the view.
void TDrawGrid::ClampInView(int col, int row)
{
    int top = FTopRow, left = FLeftCol;
    if (row >= FFixedRows) {
        if (row < FTopRow) {
            top = row;
        } else {
            const int lh = LineH();
            int fixed = 0;
            for (int i = 0; i < FFixedRows; ++i)
                fixed += FRowHeights[i] + lh;
            const int avail = viewport()->height() - fixed;
            int used = 0;
            for (int i = FTopRow; i <= row; ++i)
                used += FRowHeights[i] + lh;
            // Subtracting lh lets the trailing line of the cell fall outside the viewport.
            if (used - lh > avail) {
                // the lowest top row that shows the row whole
                top = row;
                int u = FRowHeights[row] + lh;
                while (top - 1 >= FFixedRows && u + FRowHeights[top - 1] + lh <= avail + lh) {
                    u += FRowHeights[top - 1] + lh;
                    --top;
                }
            }
        }
    }
    if (col >= FFixedCols) {
        if (col < FLeftCol) {
            left = col;
        } else {
            const int lw = LineW();
            int fixed = 0;
            for (int i = 0; i < FFixedCols; ++i)
                fixed += FColWidths[i] + lw;
            const int avail = viewport()->width() - fixed;
            int used = 0;
            for (int i = FLeftCol; i <= col; ++i)
                used += FColWidths[i] + lw;
            if (used - lw > avail) {
                left = col;
                int u = FColWidths[col] + lw;
                while (left - 1 >= FFixedCols && u + FColWidths[left - 1] + lw <= avail + lw) {
                    u += FColWidths[left - 1] + lw;
                    --left;
                }
            }
        }
    }
    top = std::clamp(top, FFixedRows, std::max(FFixedRows, MaxTopRow()));
    left = std::clamp(left, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
    if (top != FTopRow || left != FLeftCol) {
        FTopRow = top;
        FLeftCol = left;
        UpdateScrollBars();
        viewport()->update();
        TopLeftChanged();
    }
}

// ---- current cell and selection --------------------------------------------

bool TDrawGrid::SelectCell(int, int)
{
    // Accepts every cell; returning false makes MoveCurrent leave the current cell, anchor and
    // selection unchanged.
    return true;
}

bool TDrawGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // Only indices outside the grid throw; fixed cells are kept out by the key and mouse handlers,
    // not here.
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (!SelectCell(col, row))
        return false;
    const TGridRect old = FSelection;
    // The old and the new current cell are both repainted so the focus mark moves.
    InvalidateCell(FCol, FRow);
    FCol = col;
    FRow = row;
    if (moveAnchor) {
        FAnchorCol = col;
        FAnchorRow = row;
    }
    // Under goRowSelect the selection covers all scrolling columns of the rows from the anchor to
    // the new row. For example, anchor row 2 and row 5 give rows 2 to 5 across the whole width.
    if (FOptions & goRowSelect) {
        FSelection = TGridRect{FFixedCols, std::min(FAnchorRow, row), FColCount - 1, std::max(FAnchorRow, row)};
    } else {
        FSelection = TGridRect{std::min(FAnchorCol, col), std::min(FAnchorRow, row), std::max(FAnchorCol, col),
                               std::max(FAnchorRow, row)};
    }
    // A changed selection, or an extended one with the anchor held, needs the whole viewport
    // repainted; a plain move needs only the two cells.
    if (!(old == FSelection) || !moveAnchor)
        viewport()->update();
    InvalidateCell(FCol, FRow);
    if (show)
        ClampInView(col, row);
    return true;
}

void TDrawGrid::SetCol(int value)
{
    if (value == FCol)
        return;
    // Moves the anchor too, so any selected range collapses to the new cell.
    MoveCurrent(value, FRow, true, true);
}

void TDrawGrid::SetRow(int value)
{
    if (value == FRow)
        return;
    MoveCurrent(FCol, value, true, true);
}

// Orders and clamps the rectangle, then puts the current cell on its top-left and the anchor on
// its bottom-right. It calls neither SelectCell, scrolling nor CurrentClamped, and does not widen
// the rectangle for goRowSelect.
void TDrawGrid::SetSelection(const TGridRect &value)
{
    TGridRect v = value;
    v.Left = std::clamp(v.Left, FFixedCols, FColCount - 1);
    v.Right = std::clamp(v.Right, FFixedCols, FColCount - 1);
    v.Top = std::clamp(v.Top, FFixedRows, FRowCount - 1);
    v.Bottom = std::clamp(v.Bottom, FFixedRows, FRowCount - 1);
    if (v.Left > v.Right)
        std::swap(v.Left, v.Right);
    if (v.Top > v.Bottom)
        std::swap(v.Top, v.Bottom);
    FSelection = v;
    FAnchorCol = v.Right;
    FAnchorRow = v.Bottom;
    FCol = v.Left;
    FRow = v.Top;
    viewport()->update();
}

// Hook called after the top row or left column changed, by scrolling, a setter or a resize; it
// does nothing here.
void TDrawGrid::TopLeftChanged() {}

void TDrawGrid::InvalidateCell(int col, int row)
{
    const TRect r = CellRect(col, row);
    if (r.IsEmpty())
        return;
    // The update includes the grid lines to the right of and below the cell.
    viewport()->update(r.Left, r.Top, r.Width() + LineW(), r.Height() + LineH());
}

void TDrawGrid::InvalidateGrid()
{
    viewport()->update();
}

// ---- painting ---------------------------------------------------------------

void TDrawGrid::DrawCell(QPainter &painter, int, int, const TRect &rect, TGridDrawState state)
{
    // Fills fixed cells with FFixedColor and others with FColor; state also carries gdFocused and
    // gdSelected for drawing that needs them.
    painter.fillRect(rect.ToQRect(), (state & gdFixed) ? FFixedColor : FColor);
}

void TDrawGrid::PaintGrid(QPainter &painter, const QRect &clip)
{
    const int w = viewport()->width();
    const int h = viewport()->height();
    // Clears the clip first, so space past the last column or row shows the grid colour.
    painter.fillRect(clip, FColor);
    const int lw = LineW(), lh = LineH();

    // The visible columns and rows: fixed ones first, then the scrolling ones.
    std::vector<std::pair<int, int>> cols; // index, x
    int x = 0;
    // A column is listed when its left edge lies inside the viewport, so the last one may be only
    // partly shown.
    for (int i = 0; i < FFixedCols && x < w; ++i) {
        cols.emplace_back(i, x);
        x += FColWidths[i] + lw;
    }
    for (int i = FLeftCol; i < FColCount && x < w; ++i) {
        cols.emplace_back(i, x);
        x += FColWidths[i] + lw;
    }
    std::vector<std::pair<int, int>> rows;
    int y = 0;
    for (int i = 0; i < FFixedRows && y < h; ++i) {
        rows.emplace_back(i, y);
        y += FRowHeights[i] + lh;
    }
    for (int i = FTopRow; i < FRowCount && y < h; ++i) {
        rows.emplace_back(i, y);
        y += FRowHeights[i] + lh;
    }

    const QColor fixedLine = platform::clGray;
    const QColor line = platform::clSilver;
    for (const auto &[row, ry] : rows) {
        const int rh = FRowHeights[row];
        for (const auto &[col, cx] : cols) {
            const int cw = FColWidths[col];
            const QRect full(cx, ry, cw + lw, rh + lh);
            if (!full.intersects(clip))
                continue;
            const bool fixed = col < FFixedCols || row < FFixedRows;
            TGridDrawState state = 0;
            if (fixed)
                state |= gdFixed;
            if (col == FCol && row == FRow)
                state |= gdFocused;
            if (col >= FSelection.Left && col <= FSelection.Right && row >= FSelection.Top && row <= FSelection.Bottom)
                state |= gdSelected;
            // DrawCell runs between save and restore, so any pen, brush or clip it sets never
            // reaches the next cell. Cells of zero width or height are skipped, but their lines
            // are still drawn.
            if (cw > 0 && rh > 0) {
                painter.save();
                DrawCell(painter, col, row, TRect{cx, ry, cx + cw, ry + rh}, state);
                painter.restore();
            }
            const bool vert = fixed ? (FOptions & goFixedVertLine) : (FOptions & goVertLine);
            const bool horz = fixed ? (FOptions & goFixedHorzLine) : (FOptions & goHorzLine);
            // Lines fill the gap on the cell's right and bottom: grey for fixed cells, silver for
            // the others.
            if (lw > 0 && vert)
                painter.fillRect(QRect(cx + cw, ry, lw, rh + lh), fixed ? fixedLine : line);
            if (lh > 0 && horz)
                painter.fillRect(QRect(cx, ry + rh, cw + lw, lh), fixed ? fixedLine : line);
        }
    }
}

void TDrawGrid::paintEvent(QPaintEvent *event)
{
    platform::Guarded([&] {
        QPainter painter(viewport());
        PaintGrid(painter, event->rect());
    });
}

void TDrawGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    platform::Guarded([this] {
        // A larger viewport can lower the greatest top row and left column. UpdateScrollBars pulls
        // the view back, and TopLeftChanged runs only when it moved.
        const int top = FTopRow, left = FLeftCol;
        UpdateScrollBars();
        if (top != FTopRow || left != FLeftCol)
            TopLeftChanged();
    });
}

// ---- keyboard ----------------------------------------------------------------

void TDrawGrid::KeyDown(int &key, TShiftState shift)
{
    // A key of 0 is ignored, and keys not listed below return without any change.
    if (key == 0)
        return;
    int col = FCol, row = FRow;
    const bool ctrl = shift & ssCtrl;
    switch (key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    // Paging moves the current cell by the number of whole rows on screen; ClampInView in
    // MoveCurrent then scrolls to it.
    case Qt::Key_PageUp: row -= VisibleRowCount(); break;
    case Qt::Key_PageDown: row += VisibleRowCount(); break;
    // Home goes to the first scrolling column and, with Ctrl, to the first scrolling row too; End
    // does likewise for the last column and row.
    case Qt::Key_Home:
        if (ctrl)
            row = FFixedRows;
        col = FFixedCols;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = FRowCount - 1;
        col = FColCount - 1;
        break;
    // Tab and Backtab move only under goTabs. Going forward past the last column wraps to the
    // first scrolling column of the next row, and past the last row back to the first, so the last
    // cell leads to the top-left scrolling cell. Backtab, or Tab with Shift, goes the other way.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(FOptions & goTabs))
            return;
        if (key == Qt::Key_Backtab || (shift & ssShift)) {
            if (--col < FFixedCols) {
                col = FColCount - 1;
                if (--row < FFixedRows)
                    row = FRowCount - 1;
            }
        } else if (++col >= FColCount) {
            col = FFixedCols;
            if (++row >= FRowCount)
                row = FFixedRows;
        }
        break;
    default:
        return;
    }
    col = std::clamp(col, FFixedCols, FColCount - 1);
    row = std::clamp(row, FFixedRows, FRowCount - 1);
    // A move that clamps back onto the current cell raises no OnClick.
    if (col == FCol && row == FRow)
        return;
    // Shift extends the selection from the anchor only under goRangeSelect and never for Tab;
    // otherwise the anchor follows the move.
    const bool extend = (shift & ssShift) && (FOptions & goRangeSelect) && key != Qt::Key_Tab && key != Qt::Key_Backtab;
    if (MoveCurrent(col, row, !extend, true) && OnClick)
        OnClick(this);
}

void TDrawGrid::KeyPress(QChar &key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TDrawGrid::keyPressEvent(QKeyEvent *event)
{
    // Every key is accepted, so it is not passed on to the parent.
    event->accept();
    platform::Guarded([&] {
        int key = event->key();
        KeyDown(key, ShiftOf(event->modifiers()));
    });
    const QString text = event->text();
    // Only printable text without Ctrl reaches KeyPress, after KeyDown has seen the key.
    if (!text.isEmpty() && !(event->modifiers() & Qt::ControlModifier) && text[0].isPrint()) {
        platform::Guarded([&] {
            QChar ch = text[0];
            KeyPress(ch);
        });
    }
}

void TDrawGrid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    platform::Guarded([&] {
        int key = event->key();
        if (OnKeyUp)
            OnKeyUp(this, key, ShiftOf(event->modifiers()));
    });
}

bool TDrawGrid::focusNextPrevChild(bool next)
{
    // Returning false under goTabs keeps Tab and Backtab from moving focus, so they reach
    // keyPressEvent and move between cells.
    if (FOptions & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- mouse -------------------------------------------------------------------

void TDrawGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only a single left press selects. The press that MouseDown gets from a double click carries
    // ssDouble and is dropped, and a press on a fixed cell does nothing.
    if (button != mbLeft || (shift & ssDouble))
        return;
    const TGridCoord c = MouseCoord(x, y);
    if (c.X < FFixedCols || c.Y < FFixedRows)
        return;
    const bool extend = (shift & ssShift) && (FOptions & goRangeSelect);
    // Dragging extends the selection only when range selection is on; MouseUp ends it.
    FMouseSelecting = (FOptions & goRangeSelect) != 0;
    if (MoveCurrent(c.X, c.Y, !extend, true) && OnClick)
        OnClick(this);
}

void TDrawGrid::MouseMove(TShiftState shift, int x, int y)
{
    if (!FMouseSelecting || !(shift & ssLeft))
        return;
    const TGridCoord c = MouseCoord(x, y);
    // Moves over fixed cells or within the current cell are skipped, so MoveCurrent runs once per
    // new cell.
    if (c.X < FFixedCols || c.Y < FFixedRows || (c.X == FCol && c.Y == FRow))
        return;
    // The anchor stays, so the selection spans from the pressed cell to the one under the pointer.
    MoveCurrent(c.X, c.Y, false, true);
}

void TDrawGrid::MouseUp(TMouseButton, TShiftState, int, int)
{
    FMouseSelecting = false;
}

void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    platform::Guarded([&] {
        MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    platform::Guarded([&] { MouseMove(ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y()); });
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    platform::Guarded([&] {
        MouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    platform::Guarded([&] {
        // Qt sends a normal press before the double click, so the current cell has already moved
        // by now; OnDblClick then runs for any button.
        MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
        if (OnDblClick)
            OnDblClick(this);
    });
}
