#pragma once
// The draw grid under the program's grid control: a scrolling table of cells
// that draws nothing itself but the lines between cells and asks DrawCell for
// every visible cell. Fixed rows and columns stay in place; the rest scrolls
// by whole cells. Cell rectangles are in viewport coordinates with the right
// and bottom edges exclusive.

#include <QAbstractScrollArea>
#include <QColor>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "platform/Exceptions.h"

class QPainter;

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;   // exclusive
    int Bottom = 0;  // exclusive
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // The rectangle of a cell that is not visible is all zeros.
    bool IsEmpty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TRect &) const = default;
};

// A rectangle of cells, both corners included.
struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect &) const = default;
};

struct TGridCoord
{
    int X = -1;
    int Y = -1;
};

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goTabs = 1u << 8,
    goRowSelect = 1u << 9,
    goThumbTracking = 1u << 10,
};
using TGridOptions = unsigned;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a key or mouse event.
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

// A grid operation that cannot be done (fixed counts too big and the like).
class EInvalidGridOperation : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

class TDrawGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget *parent = nullptr);
    ~TDrawGrid() override;

    virtual int ColCount() const { return FColCount; }
    virtual void SetColCount(int value);
    virtual int RowCount() const { return FRowCount; }
    virtual void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    // A new fixed count moves the current cell and the scrolling to the
    // first scrolling cell.
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);

    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);  // every column takes it
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value); // every row takes it
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);

    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    QColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(const QColor &value);
    // Background of the area beyond the last cells.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);

    // The current cell. Writing it moves the current cell like a click would:
    // SelectCell is asked first and may refuse.
    int Col() const { return FCol; }
    void SetCol(int value);
    int Row() const { return FRow; }
    void SetRow(int value);
    TGridRect Selection() const { return FSelection; }
    void SetSelection(const TGridRect &value);

    // First visible scrolling column and row; scrolling is by whole cells.
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int value);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int value);
    // Scrolling columns and rows wholly visible.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The height at which the grid shows whole rows only: all its rows when
    // they fit in room pixels, else as many as fit (at least one), with the
    // frame and, when the columns outgrow the grid's width, the horizontal
    // scroll bar. The scroll bars are those the policies would show at that
    // height.
    int WholeRowsHeight(int room) const;

    // Rectangle of a cell in viewport coordinates, all zeros when it is not
    // visible (at least partly).
    TRect CellRect(int col, int row) const;
    // Cell under a viewport point, -1 and -1 outside the cells.
    void MouseToCell(int x, int y, int &col, int &row) const;
    TGridCoord MouseCoord(int x, int y) const;

    // Repaint one cell (when visible) or the whole grid.
    void InvalidateCell(int col, int row);
    void InvalidateGrid();

    // Events of the draw grid that the grid control passes on unchanged.
    // Sender is the grid. Key codes are Qt's.
    std::function<void(QObject *Sender)> OnClick;
    std::function<void(QObject *Sender)> OnDblClick;
    std::function<void(QObject *Sender, QChar &Key)> OnKeyPress;
    std::function<void(QObject *Sender, int &Key, TShiftState Shift)> OnKeyUp;
    // Fired by the grid control after every commit of an in-place editor.
    std::function<void(QObject *Sender, int ACol, int ARow, const QString &Value)> OnSetEditText;

    // Paint the visible part of the grid onto a painter (the viewport's paint
    // event uses it; benchmarks and tests may too).
    void PaintGrid(QPainter &painter, const QRect &clip);

    static TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

protected:
    // Asked before the current cell moves (and when it is selected again);
    // false keeps the current cell.
    virtual bool SelectCell(int col, int row);
    virtual void DrawCell(QPainter &painter, int col, int row, const TRect &rect, TGridDrawState state);
    virtual void TopLeftChanged();
    // Key and mouse processing; the grid's navigation runs in the base
    // versions. Key set to 0 stops the navigation.
    virtual void KeyDown(int &key, TShiftState shift);
    virtual void KeyPress(QChar &key);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The current cell was moved without a selection (size change, new
    // fixed count).
    virtual void CurrentClamped() {}

    // Moves the current cell (asks SelectCell); false when refused.
    bool MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void ClampInView(int col, int row);
    int MaxTopRow() const { return MaxTopRowAt(viewport()->height()); }
    int MaxLeftCol() const { return MaxLeftColAt(viewport()->width()); }
    // The same for a viewport of the given height or width.
    int MaxTopRowAt(int viewportHeight) const;
    int MaxLeftColAt(int viewportWidth) const;
    void UpdateScrollBars();
    void ClampCurrent();
    void Initialize();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    int ColLeft(int col) const;  // viewport x of a visible column, -1 when hidden
    int RowTop(int row) const;
    int LineW() const;           // vertical line width in effect
    int LineH() const;           // horizontal line width in effect

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TScrollStyle FScrollBars = ssBoth;
    QColor FFixedColor;
    QColor FColor;
    int FCol = 1;
    int FRow = 1;
    int FAnchorCol = 1;
    int FAnchorRow = 1;
    TGridRect FSelection{1, 1, 1, 1};
    int FLeftCol = 1;
    int FTopRow = 1;
    bool FUpdatingScrollBars = false;
    bool FMouseSelecting = false;
};

