// The formula editor of the main window: the three formula grids, editing a
// row token by token through the buttons and hot keys, the argument picker,
// deletion, the formula clipboard, applying and restoring.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "app/untMain.h"
#include "dialogs/untAddArg.h"
#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Colors.h"
#include "platform/Tag.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"

namespace {

// Drives the main window's formula page as a user would: tab and cursor through Select, hot keys
// through Type and Press, and menu state through OpenMenu.
class FormulaEditor : public FormsFixture
{
protected:
    UiRecorder &Ui() { return UiRecorder::Instance(); }
    TMultiGrid *MK() { return W().mgdMKFormulas; }
    TFGridsData *Data(int tag) { return W().GridsData.Formula(tag); }

    // Reads from column 1 up to the first empty cell, so text behind a gap is not returned. For
    // example, cells "1", "", "And" read as {"1"}.
    QStringList Row(TMultiGrid *grid, int row)
    {
        QStringList cells;
        for (int col = 1; col < grid->ColCount() && !grid->Cells(col, row)->Text().isEmpty(); ++col)
            cells << grid->Cells(col, row)->Text();
        return cells;
    }
    // Writes cells directly, so it sets neither Modified nor the write lock; tests that need them
    // set Modified by hand or use the buttons.
    void SetRow(TMultiGrid *grid, int row, const QStringList &cells)
    {
        for (int col = 1; col < grid->ColCount(); ++col)
            grid->Cells(col, row)->SetText(col - 1 < cells.size() ? cells.at(col - 1) : QString());
    }
    // The grid's tab chosen and the cursor moved onto (col, row), as the
    // user does: the buttons then act on that grid and follow that cell.
    void Select(TMultiGrid *grid, int col, int row)
    {
        // The tab index is the grid's Tag, 0 to 2.
        W().tabctrFormulas->setCurrentIndex(grid->Tag());
        grid->SetRow(row);
        // The cursor first steps to another column, so the final SetCol is always a real move,
        // even when the cursor already stood on the target.
        grid->SetCol(col == 1 ? 2 : 1);
        grid->SetCol(col);
    }
    // A character typed into the grid shown.
    void Type(QChar ch)
    {
        // A key press with key code 0 and only text, sent to the grid of the current tab, so the
        // hot keys act on the typed character alone.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(CurrentGrid(), &press);
    }
    void Press(int key)
    {
        // QTest::keyClick sends both press and release of the key.
        QTest::keyClick(CurrentGrid(), static_cast<Qt::Key>(key));
    }
    TMultiGrid *CurrentGrid() { return W().CurrentFormulaGrid(); }
    // The grids' pop-up menu opened (and closed again) on the cursor's cell.
    void OpenMenu()
    {
        // The tests read the menu items' enabled state after this; hiding right away leaves no
        // menu open.
        W().pumFormulas->popup(QPoint(0, 0));
        W().pumFormulas->hide();
    }
    // Column 4 of the loop settings grid; editing a formula disables it until the formulas are
    // applied.
    bool LoopTypeEnabled(int row) { return W().mgdBusesSettings->Cells(4, row)->Enabled(); }
};

TEST_F(FormulaEditor, SetupLaysOutTheThreeGridsFromTheKeys)
{
    // Rows are 9 main keys, 12 logic keys and 3 special keys, each with 130 columns and the title
    // in fixed column 0. The LK grid's cells start disabled, the others enabled.
    const struct { TMultiGrid *grid; int rows; QString first; QString last; } cases[3] = {
        {W().mgdMKFormulas, 9, QStringLiteral("Ключ 03 ="), QStringLiteral("Ключ 11 =")},
        {W().mgdLKFormulas, 12, QStringLiteral("Логический ключ 01 ="), QStringLiteral("Логический ключ 12 =")},
        {W().mgdSKFormulas, 3, QStringLiteral("Ключ \"Свет\" ="), QStringLiteral("Ключ \"ППИ\" =")},
    };
    for (int tag = 0; tag < 3; ++tag) {
        TMultiGrid *grid = cases[tag].grid;
        ASSERT_NE(Data(tag), nullptr);
        EXPECT_EQ(Data(tag)->Grid, grid);
        EXPECT_EQ(grid->Tag(), tag);
        EXPECT_EQ(grid->ColCount(), 130);
        EXPECT_EQ(grid->RowCount(), cases[tag].rows);
        EXPECT_EQ(grid->FixedCols(), 1);
        EXPECT_EQ(grid->ColWidths(0), 120);
        EXPECT_EQ(grid->ColWidths(1), 60);
        EXPECT_EQ(grid->Cells(0, 0)->Text(), cases[tag].first);
        EXPECT_EQ(grid->Cells(0, cases[tag].rows - 1)->Text(), cases[tag].last);
        EXPECT_EQ(grid->Cells(0, 0)->AlignmentH(), mahRight);
        EXPECT_EQ(grid->Cells(5, 0)->Enabled(), tag != 1);
        EXPECT_EQ(grid->Cells(0, 0)->Enabled(), tag != 1);
    }
    EXPECT_EQ(Data(0)->RowRecords.front(), 3);
    EXPECT_EQ(Data(1)->RowRecords.back(), 26);
    // The SK grid's third row has record 12 and key GetKey(11).
    EXPECT_EQ(Data(2)->RowRecords, (std::vector<int>{1, 2, 12}));
    EXPECT_EQ(Data(2)->Keys[2], W().Zulen->GetKey(11));

    // The rows are rendered from the keys' strings (the default "0F").
    EXPECT_EQ(Row(W().mgdSKFormulas, 2), QStringList{QStringLiteral("0")});
    // Rendering the rows from the keys does not count as an edit.
    EXPECT_TRUE(W().NoFormulaRowModified());
}

TEST_F(FormulaEditor, SetupRunsOnceAndTheLoopSettingsKeepTheirFormulaObjects)
{
    const TFGridsData *before[3] = {Data(0), Data(1), Data(2)};
    // The key's tokens change before the second setup call; the row still showing "0" proves the
    // grids were not re-rendered.
    W().Zulen->GetKey(2)->Tokens = QStringLiteral("1F");
    W().SetupFormulaGrids();
    for (int tag = 0; tag < 3; ++tag)
        EXPECT_EQ(Data(tag), before[tag]) << tag;
    EXPECT_EQ(Row(MK(), 0), QStringList{QStringLiteral("0")}) << "the grids are not built again";
    // The loop settings table sits at FormulaCount plus its grid's Tag, and must point at the same
    // three formula objects.
    auto *buses = dynamic_cast<TDBusesGridsData *>(
        W().GridsData.Table(TGridsDataList::FormulaCount + W().mgdBusesSettings->Tag()));
    ASSERT_NE(buses, nullptr);
    for (int tag = 0; tag < 3; ++tag)
        EXPECT_EQ(buses->FormulaGrids[tag], Data(tag)) << tag;
}

TEST_F(FormulaEditor, FirstShowingOffersOnlyWhatMayStartAFormula)
{
    // The user opens the page and the first row is empty: no operator, no
    // ")" may start it.
    W().pclMain->setCurrentWidget(W().tabshtFormulas);
    // The current row 0 is empty, so only starting tokens are offered.
    for (QPushButton *button : {W().btnAnd, W().btnOr, W().btnXor, W().btnCloseP})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    for (QPushButton *button : {W().btn0, W().btn1, W().btnOpenP, W().btnNot, W().btnMaj})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // Another tab: the buttons act on its grid and follow its cell.
    W().tabctrFormulas->setCurrentIndex(1);
    EXPECT_EQ(CurrentGrid(), W().mgdLKFormulas);
    EXPECT_FALSE(W().btn1->isEnabled()) << "logic-key rows start locked";
    W().tabctrFormulas->setCurrentIndex(0);
    EXPECT_TRUE(W().btn1->isEnabled());
}

TEST_F(FormulaEditor, ButtonsInsertAtTheAppendPositionAndMarkTheRowModified)
{
    // Row 0 is emptied first, and the loop type's enabled state is kept to compare after applying.
    SetRow(MK(), 0, {});
    const bool typeEnabled = LoopTypeEnabled(0);
    // The cursor stands behind the empty row's end, at column 5, yet the token goes to column 1,
    // the append position, and the cursor moves to 2.
    Select(MK(), 5, 0);
    EXPECT_TRUE(W().btn1->isEnabled());
    EXPECT_FALSE(W().btnAnd->isEnabled());
    W().btn1->click();
    EXPECT_EQ(Row(MK(), 0), QStringList{QStringLiteral("1")});
    EXPECT_EQ(MK()->Col(), 2);
    EXPECT_TRUE(Data(0)->Modified[0]);
    EXPECT_FALSE(W().NoFormulaRowModified());
    // An edited row's title turns blue, writing to the panel is locked, and the loop type of row 0
    // in the loop settings is disabled.
    EXPECT_EQ(MK()->Cells(0, 0)->FontColor(), platform::clBlue);
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_FALSE(LoopTypeEnabled(0));
    // The buttons follow the cursor: after a constant an operator.
    EXPECT_FALSE(W().btn1->isEnabled());
    EXPECT_TRUE(W().btnAnd->isEnabled());

    W().btnAnd->click();
    // "Not" is a single cell "Not (" that the later ")" closes.
    W().btnNot->click();
    W().btn0->click();
    W().btnCloseP->click();
    EXPECT_EQ(Row(MK(), 0), (QStringList{"1", "And", "Not (", "0", ")"}));

    // Inserting in the middle shifts the rest right.
    Select(MK(), 1, 0);
    // The "(" goes to column 1 and the rest move one column right; the cursor follows to column 2,
    // behind the inserted token.
    W().btnOpenP->click();
    EXPECT_EQ(Row(MK(), 0), (QStringList{"(", "1", "And", "Not (", "0", ")"}));
    EXPECT_EQ(MK()->Col(), 2);

    // Applying clears the flag and frees the loop types again.
    SetRow(MK(), 0, {"1"});
    // The row is reset to a correct one, so applying succeeds, clears the flag and lifts both
    // locks.
    W().btnApply->click();
    EXPECT_TRUE(W().NoFormulaRowModified());
    EXPECT_EQ(LoopTypeEnabled(0), typeEnabled);
    EXPECT_FALSE(W().WriteLocked);
}

TEST_F(FormulaEditor, HotKeysClickOnlyEnabledButtons)
{
    SetRow(MK(), 0, {});
    Select(MK(), 1, 0);
    // Typed on the empty row, 'ф' maps to a disabled button, so nothing is inserted.
    Type(QChar(u'ф'));   // no operator may start a formula
    EXPECT_TRUE(Row(MK(), 0).isEmpty());
    Type(QChar(u'1'));
    Type(QChar(u'ф'));
    Type(QChar(u'Т'));
    Type(QChar(u'0'));
    Type(QChar(u')'));
    Type(QChar(u'q'));   // no button
    // As the expected row shows, after "1" the typed 'ф' gave "And" and 'Т' gave "Not (". 'q' has
    // no button and added nothing.
    EXPECT_EQ(Row(MK(), 0), (QStringList{"1", "And", "Not (", "0", ")"}));

    Press(Qt::Key_Home);
    EXPECT_EQ(MK()->Col(), 1);
    Press(Qt::Key_End);
    // End goes to column 6, one past the last of the five tokens.
    EXPECT_EQ(MK()->Col(), 6);
    Press(Qt::Key_Home);
    int key = Qt::Key_Delete;
    // Called directly, the handler sets the key to 0 once it has used Delete.
    W().mgdMKFormulasKeyDown(MK(), key);
    EXPECT_EQ(key, 0);   // consumed
    EXPECT_EQ(Row(MK(), 0), (QStringList{"And", "Not (", "0", ")"}));
    Press(Qt::Key_Delete);
    EXPECT_EQ(Row(MK(), 0), (QStringList{"Not (", "0", ")"}));

    // Enter applies: the wrong row is kept and explained, nothing is encoded.
    SetRow(MK(), 0, {"And", "Not (", "0", ")"});
    // The key's encoded tokens are kept to show that a failed apply leaves them alone.
    const QString tokens = Data(0)->Keys[0]->Tokens;
    Press(Qt::Key_Return);
    // The row starts with "And", so Enter applies nothing: the row stays modified, the title gets
    // a mark and writing stays locked.
    EXPECT_TRUE(Data(0)->Modified[0]);
    EXPECT_EQ(Data(0)->Keys[0]->Tokens, tokens);
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_NE(MK()->Cells(0, 0)->Tag(), 0);
}

TEST_F(FormulaEditor, PickerInsertsObjectAndStateAndDeleteRemovesBoth)
{
    SetRow(MK(), 0, {});
    QString object;
    QString state;
    // Picks entry 1 of the object list. cbxArgSelect fills the state list for it, the chosen texts
    // are kept, and OK closes the dialog with result 1.
    Ui().ModalAnswers.push_back([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmAddArg &>(dialog);
        picker.cbxArg->setCurrentIndex(1);
        picker.cbxArgSelect();
        object = picker.cbxArg->currentText();
        state = picker.cbxStatus->currentText();
        picker.btnOKClick();
        return 1;
    });
    Select(MK(), 1, 0);
    W().btnBus->click();
    ASSERT_FALSE(object.isEmpty());
    EXPECT_TRUE(object.contains(BusObjectMark));
    // An argument takes two cells, the object and "." plus the state, and the cursor lands after
    // them at column 3.
    EXPECT_EQ(Row(MK(), 0), (QStringList{object, QStringLiteral(".") + state}));
    EXPECT_EQ(MK()->Col(), 3);

    // Cancelled: nothing inserted.
    W().btnOr->click();
    W().btnKey->click();   // no answer queued: the picker is cancelled
    EXPECT_EQ(Row(MK(), 0).size(), 3);

    // On the state cell no token may be inserted; Delete takes the argument.
    Select(MK(), 2, 0);
    // On a state cell no token may be inserted, since it would split the argument, but Delete is
    // allowed.
    EXPECT_FALSE(W().btn0->isEnabled());
    EXPECT_FALSE(W().btnBus->isEnabled());
    EXPECT_TRUE(W().btnDelete->isEnabled());
    W().btnDelete->click();
    // Delete removes object and state together, and "Or" moves back to column 1.
    EXPECT_EQ(Row(MK(), 0), QStringList{QStringLiteral("Or")});
    EXPECT_EQ(MK()->Col(), 1);
}

TEST_F(FormulaEditor, DeletingNotLeavesItsOperandAndTheLengthLimitHolds)
{
    SetRow(MK(), 0, {"Not (", "1", ")"});
    Select(MK(), 1, 0);
    W().btnDelete->click();
    // Only the "Not (" cell goes; its ")" stays, so the row is left wrong for the checks to find.
    EXPECT_EQ(Row(MK(), 0), (QStringList{"1", ")"}));
    EXPECT_TRUE(Data(0)->Modified[0]);

    QStringList full;
    // FormulaTokenCells copies of "1" fill the row's token cells completely.
    for (int i = 0; i < FormulaTokenCells; ++i)
        full << QStringLiteral("1");
    SetRow(MK(), 1, full);
    Select(MK(), 129, 1);
    EXPECT_FALSE(W().btn1->isEnabled());
    Ui().Reset();
    // Calling the insert directly bypasses the disabled button. It raises one message naming 128
    // elements and changes neither the row nor Modified.
    W().InsertFormulaToken(MK(), QStringLiteral("0"));
    ASSERT_EQ(Ui().Messages.size(), 1);
    EXPECT_TRUE(Ui().Messages[0].startsWith(QStringLiteral("Формула имеет максимальную длинну: 128 элементов")));
    EXPECT_EQ(Row(MK(), 1), full);
    EXPECT_FALSE(Data(0)->Modified[1]);
}

TEST_F(FormulaEditor, CopyAndPasteAFormula)
{
    SetRow(MK(), 0, {"1", "Or", "0"});
    Select(MK(), 2, 0);
    OpenMenu();
    // Paste stays disabled until something has been copied.
    EXPECT_TRUE(W().pumFormulas_Copy->isEnabled());
    EXPECT_FALSE(W().pumFormulas_Paste->isEnabled());   // nothing copied yet
    W().pumFormulas_Copy->trigger();
    // Copy takes the whole row, 3 tokens, whichever cell the cursor was on.
    EXPECT_EQ(W().FormulaClipboard.Count, 3);

    SetRow(MK(), 4, {"0"});
    Select(MK(), 1, 4);
    OpenMenu();
    ASSERT_TRUE(W().pumFormulas_Paste->isEnabled());
    W().pumFormulas_Paste->trigger();
    // The pasted formula replaces row 4's "0" instead of being inserted in front of it.
    EXPECT_EQ(Row(MK(), 4), (QStringList{"1", "Or", "0"}));
    EXPECT_TRUE(Data(0)->Modified[4]);
    EXPECT_TRUE(W().WriteLocked);

    // A logic-key row whose loop is no logic loop: copy only.
    TMultiGrid *lk = W().mgdLKFormulas;
    // The LK grid's row 0 is still disabled as set up, so only copying is allowed and every change
    // is refused.
    SetRow(lk, 0, {"1"});
    Select(lk, 1, 0);
    OpenMenu();
    EXPECT_TRUE(W().pumFormulas_Copy->isEnabled());
    EXPECT_FALSE(W().pumFormulas_Paste->isEnabled());
    EXPECT_FALSE(W().pumFormulas_Restore->isEnabled());
    EXPECT_FALSE(W().pumFormulas_Delete->isEnabled());
    EXPECT_FALSE(W().btnDelete->isEnabled());
    EXPECT_FALSE(W().btn0->isEnabled());
}

TEST_F(FormulaEditor, ApplyWritesOnlyWhenEveryRowPasses)
{
    SetRow(MK(), 0, {"1"});
    SetRow(MK(), 1, {"1", "1"});   // wrong
    // SetRow does not mark rows, so both rows are flagged here by hand for Apply to pick them up.
    Data(0)->Modified[0] = Data(0)->Modified[1] = true;
    const QString tokens = Data(0)->Keys[0]->Tokens;
    W().btnApply->click();
    // Row 1 is wrong, so even the correct row 0 is not encoded. The cursor moves to the wrong row
    // and the window is enabled again afterwards.
    EXPECT_EQ(Data(0)->Keys[0]->Tokens, tokens);
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_FALSE(W().NoFormulaRowModified());
    EXPECT_EQ(MK()->Row(), 1);
    EXPECT_TRUE(W().isEnabled());

    SetRow(MK(), 1, {QStringLiteral("ШС_01"), QStringLiteral(".ПОЖ")});
    W().btnApply->click();
    // Once every row passes, both rows are encoded, the locks lift and the error line turns to
    // green text.
    EXPECT_EQ(Data(0)->Keys[0]->Tokens, QStringLiteral("1F"));
    EXPECT_EQ(Data(0)->Keys[1]->Tokens, QStringLiteral("5F"));
    EXPECT_EQ(Data(0)->Keys[1]->Args, QStringLiteral("1401"));
    EXPECT_TRUE(W().NoFormulaRowModified());
    EXPECT_FALSE(W().WriteLocked);
    EXPECT_EQ(W().pnlError->text(), QStringLiteral("Ошибок не обнаружено"));
    EXPECT_EQ(W().pnlError->palette().color(QPalette::WindowText), platform::clGreen);
}

TEST_F(FormulaEditor, RestoreAndDeleteLine)
{
    // MK row 0 belongs to key 2; Decode(0) renders its new tokens into the row as "1".
    W().Zulen->GetKey(2)->Tokens = QStringLiteral("1F");
    Data(0)->Decode(0);   // as a read from the panel renders it
    Select(MK(), 1, 0);
    W().btnDeleteLine->click();
    // Deleting the line empties the row and counts as an edit.
    EXPECT_TRUE(Row(MK(), 0).isEmpty());
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_FALSE(W().NoFormulaRowModified());

    W().btnRestoreFormula->click();
    // Restore renders the key's stored formula again and clears the edit state.
    EXPECT_EQ(Row(MK(), 0), QStringList{"1"});
    EXPECT_TRUE(W().NoFormulaRowModified());
    EXPECT_FALSE(W().WriteLocked);
}

} // namespace

namespace {

TEST_F(FormulaEditor, ButtonsFollowEvenWhenTheCursorStaysPut)
{
    SetRow(MK(), 0, {});
    // The row is empty, so "1" goes to column 1 while the cursor stays on column 2. The buttons
    // must update anyway, now offering operators.
    Select(MK(), 2, 0);   // behind the end of an empty row
    W().btn1->click();
    EXPECT_EQ(Row(MK(), 0), QStringList{"1"});
    EXPECT_EQ(MK()->Col(), 2);
    EXPECT_FALSE(W().btn0->isEnabled());
    EXPECT_TRUE(W().btnOr->isEnabled());
}

TEST_F(FormulaEditor, MouseMoveShowsTheWholeFormulaAsHint)
{
    SetRow(MK(), 0, {BusObjectText(1), QStringLiteral(".ПОЖ"), QStringLiteral("Or"), QStringLiteral("1")});
    // The hint is the title, then the tokens separated by two spaces, with object and state kept
    // together, as in the expected text.
    W().mgdMKFormulasMouseMove(MK(), 10, 10, false, 3, 0);
    EXPECT_EQ(MK()->toolTip(),
              QStringLiteral("Ключ 03 =  ") + BusObjectText(1) + QStringLiteral(".ПОЖ  Or  1"));
    // A cell of -1, -1 clears the hint.
    W().mgdMKFormulasMouseMove(MK(), 10, 10, false, -1, -1);
    EXPECT_TRUE(MK()->toolTip().isEmpty());

    W().pclMain->setCurrentWidget(W().tabshtFormulas);
    W().tabctrFormulas->setCurrentIndex(0);
    // A real click on the centre of cell (3, 2) must move the cursor there.
    QTest::mouseClick(MK()->viewport(), Qt::LeftButton, {}, MK()->CellRect(3, 2).ToQRect().center());
    EXPECT_EQ(MK()->Col(), 3);
    EXPECT_EQ(MK()->Row(), 2);
}

} // namespace

namespace {

TEST_F(FormulaEditor, FullRowsAndLockedTitlesDisableTheTokenButtons)
{
    // "1", then 31 "Or" "1" pairs, then "Or", which gives 64 tokens and fills the row.
    QStringList cells{QStringLiteral("1")};
    for (int i = 0; i < 31; ++i)
        cells << QStringLiteral("Or") << QStringLiteral("1");
    cells << QStringLiteral("Or");   // 64 tokens
    SetRow(MK(), 0, cells);
    for (int col : {1, 30, 65}) {
        Select(MK(), col, 0);
        for (QPushButton *button : {W().btn0, W().btn1, W().btnBus, W().btnKey, W().btnOpenP, W().btnCloseP,
                                    W().btnAnd, W().btnOr, W().btnXor, W().btnNot, W().btnMaj})
            EXPECT_FALSE(button->isEnabled()) << col << ' ' << button->objectName().toStdString();
        // On a full row no token may be added anywhere. Delete works on every token cell but not
        // at column 65, one past the end.
        EXPECT_EQ(W().btnDelete->isEnabled(), col != 65) << col;
    }

    // A title the permissions made read-only locks the row.
    SetRow(MK(), 1, {});
    // A read-only title locks the whole row, the direct insert included, and leaves Modified
    // unset.
    MK()->Cells(0, 1)->SetReadOnly(true);
    Select(MK(), 1, 1);
    EXPECT_FALSE(W().btn1->isEnabled());
    EXPECT_FALSE(W().btnDeleteLine->isEnabled());
    EXPECT_FALSE(W().btnRestoreFormula->isEnabled());
    W().InsertFormulaToken(MK(), QStringLiteral("1"));
    EXPECT_TRUE(Row(MK(), 1).isEmpty());
    EXPECT_FALSE(Data(0)->Modified[1]);
}

} // namespace

namespace {


// 64 tokens: "1", then 31 times "Or" "1", then "Or".
QStringList SixtyFourTokens()
{
    // 1 + 31·2 + 1 = 64 tokens, with "Or" at the end.
    QStringList cells{QStringLiteral("1")};
    for (int i = 0; i < 31; ++i)
        cells << QStringLiteral("Or") << QStringLiteral("1");
    cells << QStringLiteral("Or");
    return cells;
}

TEST_F(FormulaEditor, AFormulaLongerThanARowIsMarkedAndNeverAppliedCut)
{
    // Read from the panel: 64 times "5B" and "5F", 65 arguments.
    TKey *key = Data(0)->Keys[0];
    // An encoded formula longer than a row can show; only the end cell FormulaTokenCells + 1 is
    // checked to stay empty.
    const QString tokens = QStringLiteral("5B").repeated(64) + QStringLiteral("5F");
    const QString args = QStringLiteral("1401").repeated(65);
    key->Tokens = tokens;
    key->Args = args;
    Data(0)->Decode(0);
    EXPECT_TRUE(MK()->Cells(FormulaTokenCells + 1, 0)->Text().isEmpty()) << "the end cell stays empty";

    // The user edits another row and applies.
    SetRow(MK(), 1, {});
    Select(MK(), 1, 1);
    // A correct edit in row 1 is not applied either while row 0 is wrong; its key keeps "0F".
    W().btn1->click();
    W().btnApply->click();

    EXPECT_EQ(key->Tokens, tokens);
    EXPECT_EQ(key->Args, args);
    EXPECT_EQ(Data(0)->Keys[1]->Tokens, QStringLiteral("0F")) << "no row is applied while one is wrong";
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_NE(MK()->Cells(0, 0)->Tag(), 0);
    EXPECT_EQ(MK()->Row(), 0) << "the long formula is shown as the error";
    EXPECT_FALSE(W().pnlError->isHidden());
    // The error line names 64, and the cursor goes to row 0.
    EXPECT_TRUE(W().pnlError->text().contains(QStringLiteral("64")));
}

TEST_F(FormulaEditor, PastedRowsSetTheButtonsAndTheLimitsHold)
{
    SetRow(MK(), 0, SixtyFourTokens());
    Select(MK(), 1, 0);
    // The copy reads all 64 tokens, up to the end of the row.
    W().pumFormulas_Copy->trigger();
    ASSERT_EQ(W().FormulaClipboard.Count, 64);

    SetRow(MK(), 3, {});
    Select(MK(), 1, 3);
    OpenMenu();
    ASSERT_TRUE(W().pumFormulas_Paste->isEnabled());
    W().pumFormulas_Paste->trigger();
    ASSERT_EQ(Row(MK(), 3), SixtyFourTokens());
    // A full row: no token may be added, whatever was offered before.
    for (QPushButton *button : {W().btn0, W().btn1, W().btnOpenP, W().btnNot, W().btnMaj, W().btnBus})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // On a full row only Delete remains, and typing '1' adds nothing.
    EXPECT_TRUE(W().btnDelete->isEnabled());
    Type(QChar(u'1'));
    EXPECT_EQ(Row(MK(), 3).size(), 64);

    // A row over the limits, however it came about, is never applied.
    QStringList over = SixtyFourTokens();
    // Row 3's Modified flag was set by the paste above, so Apply considers the row, refuses it and
    // marks column 65 with Tag 1.
    over << QStringLiteral("1");   // 65 tokens
    SetRow(MK(), 3, over);
    const QString before = Data(0)->Keys[3]->Tokens;
    W().btnApply->click();
    EXPECT_EQ(Data(0)->Keys[3]->Tokens, before);
    EXPECT_TRUE(Data(0)->Modified[3]);
    EXPECT_EQ(MK()->Cells(65, 3)->Tag(), 1);
    EXPECT_TRUE(W().WriteLocked);
}

TEST_F(FormulaEditor, AfterAKeyObjectWithoutStateOnlyAStateFits)
{
    // Key 3 as a panel read gives it: inside a majority group a key object
    // whose code has no state.
    TKey *key = Data(0)->Keys[0];
    // As decoded, " К_03" sits at column 2 with column 3 empty: a key object inside a majority
    // group with no state.
    key->Tokens = QStringLiteral("D511DF");
    key->Args = QStringLiteral("3503");
    Data(0)->Decode(0);
    ASSERT_EQ(MK()->Cells(2, 0)->Text(), QStringLiteral(" К_03"));
    ASSERT_TRUE(MK()->Cells(3, 0)->Text().isEmpty());

    // Column 3, the gap after the object, and column 4 both refuse constants, objects and ")".
    for (int col : {3, 4}) {
        Select(MK(), col, 0);
        for (QPushButton *button : {W().btn0, W().btn1, W().btnBus, W().btnKey, W().btnCloseP})
            EXPECT_FALSE(button->isEnabled()) << col << ' ' << button->objectName().toStdString();
    }
    Type(QChar(u'1'));
    EXPECT_TRUE(MK()->Cells(3, 0)->Text().isEmpty());

    // The same row with a constant after the object is refused by the check.
    SetRow(MK(), 0, {QStringLiteral("Maj ("), QStringLiteral(" К_03"), QStringLiteral("1"), QStringLiteral("1"),
                     QStringLiteral("1"), QStringLiteral(")")});
    // SetRow leaves Modified alone, so it is set here for Apply to judge the row. The constant in
    // column 3 gets the syntax mark, and the key keeps its stored tokens and arguments.
    Data(0)->Modified[0] = true;
    W().btnApply->click();
    EXPECT_EQ(key->Tokens, QStringLiteral("D511DF"));
    EXPECT_EQ(key->Args, QStringLiteral("3503"));
    EXPECT_EQ(MK()->Cells(3, 0)->Tag(), 1);
    EXPECT_TRUE(W().WriteLocked);
}

} // namespace
