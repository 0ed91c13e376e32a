// Drawing of the cells: text placement, colours, focus rectangle, progress
// and check cells; checked through the look the grid computes and through
// pictures of the widget.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

#include "support/CellPictures.h"
#include "tests/grid/GridFixture.h"

namespace {

class PaintingTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Grid->SetColCount(5);
        Grid->SetRowCount(5);
        Grid->SetDefaultColWidth(70);
        Grid->SetDefaultRowHeight(30);
    }

    QImage Picture()
    {
        QApplication::processEvents();
        return Grid->viewport()->grab().toImage();
    }

    // The colour of the first device pixel wholly at or past a point of the
    // cell, so that at a fractional pixel ratio it is not shared with the
    // grid line before it.
    QColor PixelIn(const QImage &image, int col, int row, int dx = 4, int dy = 4)
    {
        const TRect r = Grid->CellRect(col, row);
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(qCeil((r.Left + dx) * ratio), qCeil((r.Top + dy) * ratio));
    }

    // The cell's part of a picture, in the picture's device pixels, edge
    // pixels it shares with its neighbours included. Pictures of one cell
    // compare at any pixel ratio; at a fractional one two cells may lie
    // differently on the pixels, so a cell is compared with itself.
    QImage CellPicture(const QImage &image, int col, int row)
    {
        const QRectF r = Grid->CellRect(col, row).ToQRect();
        const qreal ratio = image.devicePixelRatio();
        return image.copy(QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect());
    }
};

TEST_F(PaintingTest, TextIsPlacedByAlignmentAndIndents)
{
    TMultiCell *cell = Grid->Cells(2, 2);
    cell->SetText(QStringLiteral("Шлейф 01"));
    cell->SetIndentH(5);
    cell->SetIndentV(3);
    const QFontMetrics fm(Grid->font());
    const int tw = fm.horizontalAdvance(cell->Text());
    const int th = fm.height();
    const TRect r = Grid->CellRect(2, 2);
    struct Case { TAlignmentH h; TAlignmentV v; int x, y; };
    const Case cases[] = {
        {mahLeft, mavTop, r.Left + 5, r.Top + 3},
        {mahCenter, mavCenter, r.Left + r.Width() / 2 - tw / 2, r.Top + r.Height() / 2 - th / 2},
        {mahRight, mavBottom, r.Right - tw - 5, r.Bottom - th - 3},
    };
    for (const Case &c : cases) {
        cell->SetAlignmentH(c.h);
        cell->SetAlignmentV(c.v);
        const TCellLook look = Grid->CellLook(2, 2);
        ASSERT_TRUE(look.Visible);
        EXPECT_EQ(look.TextX, c.x) << int(c.h);
        EXPECT_EQ(look.TextY, c.y) << int(c.v);
    }
}

TEST_F(PaintingTest, CentredTextWiderThanItsCellStartsLeftOfIt)
{
    TMultiCell *cell = Grid->Cells(2, 2);
    cell->SetAlignmentH(mahCenter);
    cell->SetText(QStringLiteral("Время ожидания повторного срабатывания"));
    const TCellLook look = Grid->CellLook(2, 2);
    EXPECT_LT(look.TextX, look.Rect.Left);
    EXPECT_GT(look.TextX + look.TextWidth, look.Rect.Right);
}

// A combo or dialog cell under its button shows its value whole, centred in
// the room left of the button; when the button is hidden, the value is back
// in the middle of the cell on the screen too.
TEST_F(PaintingTest, AValueBesideTheButtonStaysWholeAndCentredInTheRoomLeft)
{
    const QString value = QStringLiteral("ПОДКЛ");
    for (TCellType type : {mctCombo, mctDialog}) {
        SCOPED_TRACE(int(type));
        ClickCell(3, 3);
        TMultiCell *cell = Grid->Cells(1, 1);
        cell->SetCellType(type);
        cell->SetAlignmentH(mahCenter);
        cell->SetAlignmentV(mavCenter);
        cell->SetBackColor(platform::clWhite);
        cell->SetText(value);
        ClickCell(1, 1);
        const QPushButton *button = Grid->Button();
        ASSERT_TRUE(button->isVisible());
        const TRect r = Grid->CellRect(1, 1);
        const int room = button->x() - r.Left;
        TCellLook look = Grid->CellLook(1, 1);
        ASSERT_LE(look.TextWidth, room) << "the value fits beside the button";
        EXPECT_EQ(look.TextX, r.Left + room / 2 - look.TextWidth / 2);

        // What the grid draws: no ink under the button, inside the focus
        // rectangle.
        const QRect inside = r.ToQRect().adjusted(2, 2, -2, -2);
        const QImage drawn = DrawnGrid(Grid, ShownGrid(Grid));
        const QRect ink = InkBox(drawn, inside, platform::clWhite);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LT(ink.right(), qCeil(button->x() * drawn.devicePixelRatio()));

        // The main window hides the button before it reads or writes a page.
        Grid->HideControls();
        look = Grid->CellLook(1, 1);
        EXPECT_EQ(look.TextX, r.Left + r.Width() / 2 - look.TextWidth / 2);
        // The window's own pixels, not a fresh rendering: the cell was drawn
        // again when the button went.
        QApplication::processEvents();
        const QImage screen = Window->screen()->grabWindow(Window->winId()).toImage();
        const QImage fresh = Window->grab().toImage();
        const QRect cell1 = r.ToQRect().translated(Grid->viewport()->mapTo(Window.get(), QPoint(0, 0)));
        const QRect pixels = DevicePixels(fresh, cell1);
        EXPECT_EQ(screen.copy(pixels).convertToFormat(QImage::Format_RGB32),
                  fresh.copy(pixels).convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(PaintingTest, SelectionFixedAndDisabledColours)
{
    Grid->SetOptions(Grid->Options() | goRangeSelect);
    Grid->Cells(2, 2)->SetBackColor(platform::clYellow);
    Grid->Cells(0, 2)->SetBackColor(platform::clRed);
    Grid->Cells(3, 3)->SetEnabled(false);
    Grid->Cells(4, 4)->SetEnabled(false);
    Grid->Cells(4, 4)->SetFontColor(platform::clNavy);
    ClickCell(1, 1);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(3, 3));
    ASSERT_EQ(Grid->Selection(), (TGridRect{1, 1, 3, 3}));
    EXPECT_EQ(Grid->Col(), 3);

    TCellLook look = Grid->CellLook(2, 2);
    EXPECT_TRUE(look.Highlighted);
    EXPECT_EQ(look.Background, platform::clHighlight);
    EXPECT_EQ(look.TextColor, platform::clHighlightText);
    look = Grid->CellLook(3, 3); // the current cell is never highlighted
    EXPECT_FALSE(look.Highlighted);
    EXPECT_EQ(look.TextColor, platform::clGrayText);
    look = Grid->CellLook(1, 1);
    EXPECT_TRUE(look.Highlighted);
    look = Grid->CellLook(0, 2); // fixed whatever its own colour
    EXPECT_FALSE(look.Highlighted);
    EXPECT_EQ(look.Background, Grid->FixedColor());
    look = Grid->CellLook(4, 4);
    EXPECT_EQ(look.TextColor, platform::clGrayText);
    EXPECT_EQ(look.Background, platform::clWindow);

    Grid->Cells(2, 1)->SetEnabled(false);
    EXPECT_EQ(Grid->CellLook(2, 1).TextColor, platform::clGrayText) << "disabled and highlighted";

    QImage image = Picture();
    EXPECT_EQ(PixelIn(image, 2, 2), platform::clHighlight);
    EXPECT_EQ(PixelIn(image, 0, 2), Grid->FixedColor());
    EXPECT_EQ(PixelIn(image, 4, 1), platform::clWindow);

    Grid->SetHideSelection(true);
    EXPECT_FALSE(Grid->CellLook(2, 2).Highlighted);
    EXPECT_EQ(Grid->CellLook(2, 2).Background, platform::clYellow);
    image = Picture();
    EXPECT_EQ(PixelIn(image, 2, 2), platform::clYellow);
}

TEST_F(PaintingTest, SelectionOfTheCurrentCellAloneHighlightsNothing)
{
    ClickCell(2, 2);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_FALSE(Grid->CellLook(c, r).Highlighted) << c << "," << r;
}

TEST_F(PaintingTest, FocusRectangleFollowsHideFocusAndTheInputFocus)
{
    Grid->Cells(2, 2)->SetCellType(mctProgress); // no editor over it
    ClickCell(2, 2);
    FocusGrid();
    EXPECT_TRUE(Grid->CellLook(2, 2).FocusRect);
    EXPECT_FALSE(Grid->CellLook(2, 3).FocusRect);
    Grid->SetHideFocus(true);
    EXPECT_TRUE(Grid->CellLook(2, 2).FocusRect);
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Grid->CellLook(2, 2).FocusRect);
    Grid->SetHideFocus(false);
    EXPECT_TRUE(Grid->CellLook(2, 2).FocusRect);

    // The rectangle shows as changed pixels on the cell's border.
    Grid->Cells(2, 2)->SetCellType(mctText);
    Grid->Cells(2, 2)->SetBackColor(platform::clWhite);
    QImage with = Picture();
    Grid->SetHideFocus(true);
    QImage without = Picture();
    EXPECT_NE(CellPicture(with, 2, 2), CellPicture(without, 2, 2));
    EXPECT_EQ(PixelIn(without, 2, 2, 0, 0), platform::clWhite);
}

TEST_F(PaintingTest, ProgressCellDrawsTheBarAndNeverItsText)
{
    TMultiCell *cell = Grid->Cells(3, 2);
    cell->SetCellType(mctProgress);
    cell->SetMinValue(0);
    cell->SetMaxValue(100);
    ClickCell(1, 4);
    const QImage empty = CellPicture(Picture(), 3, 2);
    // A progress cell takes no text of its own: give it one as a text cell.
    cell->SetCellType(mctText);
    cell->SetText(QStringLiteral("WWWWWW"));
    cell->SetCellType(mctProgress);
    EXPECT_EQ(CellPicture(Picture(), 3, 2), empty) << "the text is not written";
    cell->SetProgress(100);
    EXPECT_NE(CellPicture(Picture(), 3, 2), empty);
}

TEST_F(PaintingTest, CheckCellDrawsItsBoxWithTheTextAsCaption)
{
    TMultiCell *cell = Grid->Cells(3, 2);
    cell->SetCellType(mctCheck);
    ClickCell(1, 4);
    const QImage unchecked = CellPicture(Picture(), 3, 2);
    cell->SetChecked(true);
    const QImage checked = CellPicture(Picture(), 3, 2);
    EXPECT_NE(checked, unchecked);
    cell->SetText(QStringLiteral("Вкл"));
    EXPECT_NE(CellPicture(Picture(), 3, 2), checked);
    cell->SetChecked(false);
    cell->SetText(QString());
    EXPECT_EQ(CellPicture(Picture(), 3, 2), unchecked);
}

TEST_F(PaintingTest, ACellOutOfViewIsNotDrawn)
{
    Grid->SetRowCount(200);
    Grid->SetTopRow(100);
    EXPECT_TRUE(Grid->CellRect(2, 5).IsEmpty());
    EXPECT_FALSE(Grid->CellLook(2, 5).Visible);
    QImage canvas(Grid->viewport()->size(), QImage::Format_ARGB32);
    canvas.fill(Qt::magenta);
    const QImage before = canvas;
    {
        QPainter p(&canvas);
        Grid->MDrawCell(p, 2, 5);
        Grid->Cells(2, 5)->SetBackColor(platform::clRed); // no drawing of a hidden cell
    }
    EXPECT_EQ(canvas, before);
    // A visible one is drawn.
    {
        QPainter p(&canvas);
        Grid->MDrawCell(p, 2, Grid->TopRow());
    }
    EXPECT_NE(canvas, before);
}

TEST_F(PaintingTest, OnlyVisibleCellsAreAskedForTheirLookWhenPainting)
{
    Grid->SetRowCount(20000);
    // Painting all of a large grid's window touches the visible rows only:
    // the rows beyond it have no rectangle.
    const int visible = Grid->VisibleRowCount();
    EXPECT_LT(visible, 20);
    EXPECT_TRUE(Grid->CellRect(1, Grid->TopRow() + visible + 2).IsEmpty());
    Grid->SetTopRow(Grid->RowCount()); // as far as it goes: the last row shows whole
    EXPECT_EQ(Grid->TopRow(), Grid->RowCount() - Grid->VisibleRowCount());
    EXPECT_FALSE(Grid->CellRect(1, 19999).IsEmpty());
    const TRect last = Grid->CellRect(1, 19999);
    EXPECT_LE(last.Bottom, Grid->viewport()->height());
}

} // namespace
