// The wrong-arguments report: its fixed texts and the table the formula
// check fills.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/untWrongArgs.h"
#include "grid/Tmultigrid.h"
#include "support/UiRecorder.h"

namespace {

class WrongArgs : public ::testing::Test
{
protected:
    void SetUp() override { UiRecorder::Instance().Reset(); }
    UiRecorder &Ui() { return UiRecorder::Instance(); }
    // Cells are addressed column first, then row; row 0 is the fixed header.
    QString Text(int col, int row) { return Dialog.mgdWrongArgs->Cells(col, row)->Text(); }

    TfrmWrongArgs Dialog;
};

TEST_F(WrongArgs, FixedTexts)
{
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Недопустимые аргументы"));
    EXPECT_EQ(Dialog.size(), QSize(281, 327));
    const QString message = QStringLiteral(
        "В некоторых формулах присутствуют аргументы, не соответствующие типам шлейфов (например,  состояние "
        "\"пожар\" для логического шлейфа). Для дальнейшей работы необходимо исправить логические формулы "
        "перечисленных ключей или изменить тип соответствующих шлейфов.");
    EXPECT_EQ(Dialog.lblMsg->text(), message);
    EXPECT_EQ(Dialog.lblMsg->toolTip(), message);
    EXPECT_TRUE(Dialog.lblMsg->wordWrap());
    EXPECT_EQ(Dialog.lblMsg->size(), QSize(252, 87));
    EXPECT_EQ(Dialog.lblMsg->parentWidget(), Dialog.GroupBox1);
    // Measures the message wrapped to the label's 252-pixel width; the 10000-pixel height leaves
    // room so the result is the height really needed, which must fit in 87.
    const QRect needed = Dialog.lblMsg->fontMetrics().boundingRect(
        QRect(0, 0, 252, 10000), Qt::AlignCenter | Qt::TextWordWrap, message);
    EXPECT_LE(needed.height(), 87) << "the whole explanation is readable";
    EXPECT_EQ(Dialog.btnClose->text(), QStringLiteral("OK"));
    EXPECT_TRUE(Dialog.btnClose->isDefault());

    TMultiGrid &grid = *Dialog.mgdWrongArgs;
    EXPECT_EQ(Text(0, 0), QStringLiteral("Ключ"));
    EXPECT_EQ(Text(1, 0), QStringLiteral("Ошибок"));
    EXPECT_EQ(grid.ColCount(), 2);
    // At creation there is the header row and one empty row.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.ColWidths(0), 179);
    EXPECT_EQ(grid.ColWidths(1), 65);
    EXPECT_EQ(grid.DefaultRowHeight(), 20);
    // Only the horizontal lines of the fixed row are drawn.
    EXPECT_EQ(grid.Options(), TGridOptions(goFixedHorzLine));
    EXPECT_EQ(grid.ScrollBars(), ssVertical);
    EXPECT_EQ(grid.height(), 174);
    EXPECT_TRUE(grid.ReadOnly());
    EXPECT_TRUE(grid.HideSelection());
    EXPECT_EQ(grid.Cells(0, 1)->AlignmentH(), mahCenter);
}

TEST_F(WrongArgs, EntriesFillRowsAndKeepOneEmptyRow)
{
    Dialog.ClearEntries();
    Dialog.AddEntry(QStringLiteral("К_03"), 1);
    Dialog.AddEntry(QStringLiteral("ЛК_02"), 3);
    // Header, two entries and one empty row make 4 rows.
    EXPECT_EQ(Dialog.mgdWrongArgs->RowCount(), 4);
    EXPECT_EQ(Dialog.EntryCount(), 2);
    EXPECT_EQ(Text(0, 1), QStringLiteral("К_03"));
    // The error count is written as decimal text.
    EXPECT_EQ(Text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(Text(0, 2), QStringLiteral("ЛК_02"));
    EXPECT_EQ(Text(1, 2), QStringLiteral("3"));
    EXPECT_EQ(Text(0, 3), QString());
    EXPECT_EQ(Text(1, 3), QString());
    EXPECT_EQ(Dialog.mgdWrongArgs->Cells(1, 2)->AlignmentH(), mahCenter) << "added rows are centred too";

    // The next check starts from the header alone.
    Dialog.ClearEntries();
    // Clearing goes back to the header and one empty row while keeping the header texts.
    EXPECT_EQ(Dialog.mgdWrongArgs->RowCount(), 2);
    EXPECT_EQ(Dialog.EntryCount(), 0);
    EXPECT_EQ(Text(0, 0), QStringLiteral("Ключ"));
    EXPECT_EQ(Text(1, 0), QStringLiteral("Ошибок"));
    EXPECT_EQ(Text(0, 1), QString());
    EXPECT_EQ(Text(1, 1), QString());
    // The first entry after clearing goes into row 1 again.
    Dialog.AddEntry(QStringLiteral("СВЕТ"), 12);
    EXPECT_EQ(Text(0, 1), QStringLiteral("СВЕТ"));
    EXPECT_EQ(Text(1, 1), QStringLiteral("12"));
}

TEST_F(WrongArgs, ShownModallyClosedByOkOrEnterAndScrollsLongLists)
{
    Dialog.ClearEntries();
    // arg pads the number to two digits, so 1 gives "ЛК_01"; 20 entries make 22 rows of 20 pixels,
    // 440 in all, far more than the 174-pixel grid holds.
    for (int i = 0; i < 20; ++i)
        Dialog.AddEntry(QStringLiteral("ЛК_%1").arg(i + 1, 2, 10, QLatin1Char('0')), i + 1);
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey);
        bool scrolls = false;
        Ui().ModalAnswers.push_back([&](QDialog &d) {
            // The scroll range is read while the window is shown and laid out.
            scrolls = Dialog.mgdWrongArgs->verticalScrollBar()->maximum() > 0;
            if (byKey)
                QTest::keyClick(&d, Qt::Key_Return);
            else
                Dialog.btnClose->click();
            return d.result();
        });
        Dialog.ShowModal();
        EXPECT_TRUE(scrolls) << "more rows than fit scroll vertically";
        EXPECT_FALSE(Dialog.isVisible());
        // OK and Enter both accept.
        EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Ui().ModalDialogs, QStringList(2, QStringLiteral("Недопустимые аргументы")));
    // Row 20 still holds the twentieth entry after both closes.
    EXPECT_EQ(Text(0, 20), QStringLiteral("ЛК_20")) << "the rows stay until the next check";
}

} // namespace
