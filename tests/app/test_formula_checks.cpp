// The formula checks of the main window: the syntax check of a row, the
// argument check against the loop types with its report, the way to the
// first error, and the write lock.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FormsFixture.h"
#include "app/untMain.h"
#include "dialogs/untWrongArgs.h"
#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untZulen.h"
#include "platform/Colors.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"

namespace {

// Builds a row of cell texts from UTF-16 literals, so the Cyrillic tokens arrive unchanged; an
// empty list gives an empty row.
QStringList Cells(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *t : texts)
        list << QString::fromUtf16(t);
    return list;
}

// One recorded call of a formula grid's OnSelectCell: who sent it and which cell. Tests read the
// last entry to see where the window put the cursor when it showed an error.
struct TSelectEvent
{
    QObject *Sender;
    int Col;
    int Row;
};

// What the wrong-arguments report held when it was shown.
struct TReport
{
    // Whether the report's grid was read-only. Rows holds columns 0 and 1 of each grid row from
    // row 1 on, in order, so a trailing empty row is counted too.
    bool ReadOnly = false;
    std::vector<std::pair<QString, QString>> Rows;
};

// Builds on FormsFixture's window W(). Each test starts with the three formula grids confirmed
// against GridsData, and every cell selection on them recorded in Selected.
class FormulaChecks : public FormsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because both steps below go through W().
        FormsFixture::SetUp();
        MakeFormulaGrids();
    }

    // The three formula grids as the window set them up, their grid-data
    // objects in GridsData 0 to 2; the selection events are recorded.
    void MakeFormulaGrids()
    {
        // ASSERT_* in a void helper returns only from this helper. A failed check therefore skips
        // hooking OnSelectCell, but SetUp and the test still run, marked as failed.
        for (int tag = 0; tag < 3; ++tag) {
            ASSERT_NE(W().GridsData.Formula(tag), nullptr);
            ASSERT_EQ(W().GridsData.Formula(tag)->Grid, Grids()[tag]);
        }
        // Each grid's OnSelectCell is set to a recorder that stores sender, column and row. The
        // bool out-parameter is left as it comes.
        for (TMultiGrid *grid : Grids())
            grid->OnSelectCell = [this](QObject *sender, int col, int row, bool &) {
                Selected.push_back({sender, col, row});
            };
    }

    // The order must match the tags, MK 0, LK 1 and SK 2, because MakeFormulaGrids pairs
    // GridsData.Formula(tag) with Grids()[tag].
    std::vector<TMultiGrid *> Grids() { return {W().mgdMKFormulas, W().mgdLKFormulas, W().mgdSKFormulas}; }

    // Writes tokens from column 1 on and leaves the title in column 0 alone. Columns past the list
    // are emptied, so an older, longer formula leaves no tail. For example, {"1", "And"} fills
    // columns 1 and 2 and clears 3 up to ColCount() - 1.
    void SetRow(TMultiGrid *grid, int row, const QStringList &cells)
    {
        for (int col = 1; col < grid->ColCount(); ++col)
            grid->Cells(col, row)->SetText(col - 1 < cells.size() ? cells.at(col - 1) : QString());
    }

    // Columns of the row (title included as 0) that carry a mark.
    std::set<int> Marked(TMultiGrid *grid, int row)
    {
        // Column 0 is included, so a row with any mark also returns the title, as the expectations
        // below assume.
        std::set<int> cols;
        for (int col = 0; col < grid->ColCount(); ++col)
            if (grid->Cells(col, row)->Tag() != 0)
                cols.insert(col);
        return cols;
    }

    // Loop numbers are 1-based, as in "ШС_03", while GetBus takes an index, so loop 3 is bus 2.
    void SetLoopType(int loop, TBusType type) { W().Zulen->GetBus(loop - 1)->SetType(type); }

    // Answers the next report: keeps what it showed and closes it.
    void ExpectReport()
    {
        // Queues one answer for the next modal dialog. The reference dynamic_cast throws
        // std::bad_cast if that dialog is not the wrong-arguments report.
        Ui().ModalAnswers.push_back([this](QDialog &dialog) {
            auto &report = dynamic_cast<TfrmWrongArgs &>(dialog);
            Report.ReadOnly = report.mgdWrongArgs->ReadOnly();
            // Grid row 0 is not read.
            for (int row = 1; row < report.mgdWrongArgs->RowCount(); ++row)
                Report.Rows.push_back({report.mgdWrongArgs->Cells(0, row)->Text(),
                                       report.mgdWrongArgs->Cells(1, row)->Text()});
            // 0 is handed back as the dialog's result.
            return 0;
        });
    }

    // The one shared recorder. Tests that loop over cases call Reset, so answers, dialogs and
    // messages from an earlier case don't carry over.
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // Filled by the recorders set in MakeFormulaGrids; tests clear it before the step whose
    // selection they check.
    std::vector<TSelectEvent> Selected;
    // ExpectReport appends to it, so a second report in the same test needs it reset first.
    TReport Report;
};

// ---- syntax ------------------------------------------------------------------

// A well-formed row of n tokens (n odd): "1", then "Or" "1" pairs.
QStringList TokenRow(int n)
{
    // An even n still gives an odd count, because pairs are added until the size reaches n. For
    // example, n = 4 grows 1, 3, 5 and gives 5 tokens.
    QStringList row{QStringLiteral("1")};
    while (row.size() < n)
        row << QStringLiteral("Or") << QStringLiteral("1");
    return row;
}

// A well-formed majority group of n arguments (n odd), n + 2 tokens.
QStringList ArgumentRow(int n)
{
    // For example, n = 31 gives "Maj (", 62 object/state cells and ")", so 64 tokens. Argument i
    // (counting from 0) has its object in column 2 + 2i.
    QStringList row{QStringLiteral("Maj (")};
    for (int i = 0; i < n; ++i)
        row << QStringLiteral("ШС_01") << QStringLiteral(".ПОЖ");
    row << QStringLiteral(")");
    return row;
}

struct TSyntaxCase
{
    const char *Name;
    QStringList Row;
    std::set<int> Marked;   // token columns marked; the title too when any
};

TEST_F(FormulaChecks, SyntaxMarksTheCellsThatDoNotFit)
{
    // In "operator in a majority, even count", column 3 ("Or") and column 5 (the ")" that closes
    // two operands) are both marked. The limit cases put the first excess cell at column 65 for 65
    // tokens. For 33 arguments it is column 66, the object of argument 32 (2 + 2·32).
    const TSyntaxCase cases[] = {
        {"empty row", {}, {1}},
        {"constant", Cells({u"1"}), {}},
        {"operator at the end", Cells({u"1", u"And"}), {3}},
        {"two operands", Cells({u"0", u"1"}), {2}},
        {"arguments", Cells({u"ШС_01", u".ПОЖ", u"Or", u"ЛК_02", u".ВКЛ", u"Xor", u" К_05", u".ВЫКЛ"}), {}},
        {"state without object", Cells({u".ПОЖ"}), {1}},
        {"object without state", Cells({u"ШС_01", u"And", u"1"}), {2}},
        {"brackets", Cells({u"Not (", u"(", u"1", u"Or", u"0", u")", u")"}), {}},
        {"open bracket at the end", Cells({u"1", u"And", u"("}), {4}},
        {"unclosed bracket", Cells({u"Not (", u"1"}), {3}},
        {"bracket closing nothing", Cells({u"1", u")"}), {2}},
        {"majority", Cells({u"Maj (", u"1", u"0", u"ШС_01", u".ПОЖ", u")"}), {}},
        {"operator in a majority, even count", Cells({u"Maj (", u"1", u"Or", u"0", u")"}), {3, 5}},
        {"constant after an object in a majority", Cells({u"Maj (", u" К_03", u"1", u"1", u"1", u")"}), {3}},
        {"object without state in a majority", Cells({u"Maj (", u" К_03"}), {3}},
        // The limits: the first cell beyond them is marked.
        {"65 tokens", TokenRow(65), {65}},
        {"63 tokens", TokenRow(63), {}},
        {"33 arguments", ArgumentRow(33), {66}},
        {"31 arguments", ArgumentRow(31), {}},
    };
    // Every case reuses row 0 of the MK grid, so each case has to leave the row as its
    // expectations require for the next one.
    TMultiGrid *grid = W().mgdMKFormulas;
    for (const TSyntaxCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetRow(grid, 0, c.Row);
        W().GridsData.Formula(0)->RefreshRow(0);
        // true means the check found and marked something, not that the row passed.
        const bool result = W().CheckFormulaSyntax(grid, 0);
        std::set<int> expected = c.Marked;
        // The title joins the expected marks only when some token is marked; a correct row expects
        // no marks at all.
        if (!expected.empty())
            expected.insert(0);
        EXPECT_EQ(Marked(grid, 0), expected);
        EXPECT_EQ(result, !c.Marked.empty());
        for (int col : c.Marked) {
            // Syntax marks carry Tag 1 with white text on red; argument marks further down use Tag
            // 2 instead.
            EXPECT_EQ(grid->Cells(col, 0)->Tag(), 1);
            EXPECT_EQ(grid->Cells(col, 0)->BackColor(), platform::clRed);
            EXPECT_EQ(grid->Cells(col, 0)->FontColor(), platform::clWhite);
        }
        if (result) {
            // A marked row's title gets Tag 1 and red text; its background is not checked.
            EXPECT_EQ(grid->Cells(0, 0)->Tag(), 1);
            EXPECT_EQ(grid->Cells(0, 0)->FontColor(), platform::clRed);
        }
    }
    // Checked once after all cases: no case may raise a message, wrong rows only get marks.
    EXPECT_TRUE(Ui().Messages.isEmpty()) << "the checks raise no messages";
}

TEST_F(FormulaChecks, SyntaxStopsAfterTheFirstEmptyCell)
{
    TMultiGrid *grid = W().mgdMKFormulas;
    // Cells behind the first empty one are not judged.
    SetRow(grid, 1, Cells({u"1", u"", u"And", u"And"}));
    // Columns 3 and 4 would be errors, but the empty column 2 ends the row, and "1" alone is well
    // formed, so nothing is marked.
    EXPECT_FALSE(W().CheckFormulaSyntax(grid, 1));
    EXPECT_TRUE(Marked(grid, 1).empty());
}

TEST_F(FormulaChecks, SyntaxRecheckClearsAnOldMarkWithItsColours)
{
    TMultiGrid *grid = W().mgdMKFormulas;
    // As in the "operator at the end" case, this marks column 3, the cell after "And". Completing
    // the row must then remove that Tag and the red look.
    SetRow(grid, 0, Cells({u"1", u"And"}));
    ASSERT_TRUE(W().CheckFormulaSyntax(grid, 0));
    SetRow(grid, 0, Cells({u"1", u"And", u"0"}));
    EXPECT_FALSE(W().CheckFormulaSyntax(grid, 0));
    EXPECT_TRUE(Marked(grid, 0).empty());
    EXPECT_NE(grid->Cells(3, 0)->BackColor(), platform::clRed) << "no cell keeps the look of a mark";
    EXPECT_NE(grid->Cells(0, 0)->FontColor(), platform::clRed);
}

TEST_F(FormulaChecks, SyntaxOfEveryDefaultRowPasses)
{
    // Every row of all three grids as set up must pass, the disabled logic-key rows included.
    for (TMultiGrid *grid : Grids())
        for (int row = 0; row < grid->RowCount(); ++row)
            EXPECT_FALSE(W().CheckFormulaSyntax(grid, row)) << grid->objectName().toStdString() << " row " << row;
}

// ---- arguments ------------------------------------------------------------------

TEST_F(FormulaChecks, LogicStateOfAFireLoopIsReported)
{
    // ".L2" on loop 3 as a fire loop is the wrong argument; the state column 2 gets the mark, not
    // the object column.
    SetLoopType(3, btFire1);
    SetRow(W().mgdMKFormulas, 0, Cells({u"ШС_03", u".L2"}));
    ExpectReport();

    // true means wrong arguments were found; the passed true is the refresh flag that
    // RefreshClearsTheRowsFoundCorrect below exercises.
    EXPECT_TRUE(W().CheckFormulaArguments(true));

    TMultiGrid *grid = W().mgdMKFormulas;
    EXPECT_EQ(Marked(grid, 0), (std::set<int>{0, 2}));
    // Argument marks use Tag 2 and navy on yellow; the title takes Tag 2 and red text.
    EXPECT_EQ(grid->Cells(2, 0)->Tag(), 2);
    EXPECT_EQ(grid->Cells(2, 0)->BackColor(), platform::clYellow);
    EXPECT_EQ(grid->Cells(2, 0)->FontColor(), platform::clNavy);
    EXPECT_EQ(grid->Cells(0, 0)->Tag(), 2);
    EXPECT_EQ(grid->Cells(0, 0)->FontColor(), platform::clRed);

    // One check raises one report, which the answer queued by ExpectReport filled in.
    ASSERT_EQ(Ui().ModalDialogs.size(), 1);
    EXPECT_TRUE(Report.ReadOnly);
    ASSERT_EQ(Report.Rows.size(), 2u) << "one key and the empty row";
    EXPECT_EQ(Report.Rows[0].first, QStringLiteral("Ключ 03"));
    // The second column counts the key's wrong arguments, here 1.
    EXPECT_EQ(Report.Rows[0].second, QStringLiteral("1"));
    EXPECT_TRUE(Report.Rows[1].first.isEmpty());

    // Then the first error is shown and explained.
    EXPECT_EQ(grid->Col(), 2);
    // After the report the cursor sits on the marked state cell, and the selection came from the
    // window itself.
    EXPECT_EQ(grid->Row(), 0);
    ASSERT_FALSE(Selected.empty());
    EXPECT_EQ(Selected.back().Sender, &W());
    EXPECT_EQ(Selected.back().Col, 2);
    EXPECT_EQ(Selected.back().Row, 0);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(FormulaChecks, WrongArgumentsByLoopType)
{
    struct TCase
    {
        const char *Name;
        // Loop 5's type is set per case; only loop 5 is changed between cases.
        TBusType Type;   // of loop 5
        QStringList Row;
        std::set<int> Marked;
    };
    // Row 4 of the MK grid is used. The marked column is the object for a logic key ("ЛК_05",
    // column 1) and the state otherwise. For "loop without a state" it is the empty column 2. In
    // "second argument", columns 1–5 pass and column 8 ("ШС_05.НРМ" on a logic loop) is the one
    // marked.
    const TCase cases[] = {
        {"logic key of a fire loop", btFire2, Cells({u"ЛК_05", u".ВКЛ"}), {0, 1}},
        {"logic key of a logic loop", btLogic, Cells({u"ЛК_05", u".ВКЛ"}), {}},
        {"fire state of a fire loop", btFire2, Cells({u"ШС_05", u".ПОЖ"}), {}},
        {"switched-on state of a fire loop", btFire1, Cells({u"ШС_05", u".ВКЛ"}), {}},
        {"fire state of a logic loop", btLogic, Cells({u"ШС_05", u".ПОЖ"}), {0, 2}},
        {"level of a logic loop", btLogic, Cells({u"ШС_05", u".L5"}), {}},
        {"open circuit of a logic loop", btLogic, Cells({u"ШС_05", u".ОБР"}), {}},
        {"switched-off state, logic loop", btLogic, Cells({u"ШС_05", u".ОТКЛ"}), {0, 2}},
        {"switched-off state, fire loop", btFire1, Cells({u"ШС_05", u".ОТКЛ"}), {0, 2}},
        {"part of a state", btFire1, Cells({u"ШС_05", u".П"}), {}},
        {"loop without a state", btFire1, Cells({u"ШС_05"}), {0, 2}},
        {"keys are not tested", btFire1, Cells({u" К_05", u".L1"}), {}},
        {"loop the panel does not have", btFire1, Cells({u"ШС_13", u".ПОЖ"}), {0, 2}},
        {"second argument", btLogic, Cells({u"ШС_01", u".ПОЖ", u"And", u"ЛК_05", u".ВКЛ", u"And", u"ШС_05", u".НРМ"}),
         {0, 8}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset per case keeps ModalDialogs counting only this case's report.
        Ui().Reset();
        SetLoopType(5, c.Type);
        W().GridsData.Formula(0)->RefreshRow(4);
        SetRow(W().mgdMKFormulas, 4, c.Row);
        // An answer is queued only when a report is expected, so the ModalDialogs check below
        // proves a report appears exactly when marks do.
        if (!c.Marked.empty())
            ExpectReport();
        EXPECT_EQ(W().CheckFormulaArguments(true), !c.Marked.empty());
        EXPECT_EQ(Marked(W().mgdMKFormulas, 4), c.Marked);
        EXPECT_EQ(Ui().ModalDialogs.size(), c.Marked.empty() ? 0 : 1);
    }
}

TEST_F(FormulaChecks, ReportCountsEachKeysWrongArguments)
{
    // MK row 2 holds three wrong arguments. "ШС_01.ПОЖ" on logic loop 1 is marked at column 2,
    // "ЛК_02" on fire loop 2 at column 4, and ".ОТКЛ" at column 8. The SK row adds one, so the
    // report lists counts 3 and 1 plus the empty row.
    SetLoopType(1, btLogic);
    SetLoopType(2, btFire1);
    SetRow(W().mgdMKFormulas, 2, Cells({u"ШС_01", u".ПОЖ", u"Or", u"ЛК_02", u".ВКЛ", u"Or", u"ШС_02", u".ОТКЛ"}));
    SetRow(W().mgdSKFormulas, 0, Cells({u"ШС_02", u".L1"}));
    ExpectReport();

    // Without refresh the check still reports.
    EXPECT_TRUE(W().CheckFormulaArguments(false));

    ASSERT_EQ(Report.Rows.size(), 3u);
    EXPECT_EQ(Report.Rows[0], std::make_pair(QStringLiteral("Ключ 05"), QStringLiteral("3")));
    EXPECT_EQ(Report.Rows[1], std::make_pair(QStringLiteral("Ключ \"Свет\""), QStringLiteral("1")));
    EXPECT_EQ(Marked(W().mgdMKFormulas, 2), (std::set<int>{0, 2, 4, 8}));
}

TEST_F(FormulaChecks, DisabledLogicKeyRowIsSkippedWhileItsUsesAreReported)
{
    // Loop 2 was a logic loop; now it is a fire loop and its logic-key row
    // is disabled again.
    SetLoopType(2, btFire1);
    // LK row 1 belongs to loop 2, whose fire type disables it, so its ".L1" is not judged. The MK
    // row's uses of that loop are still marked: the logic key at column 1 and ".L3" at column 5,
    // making 2.
    SetRow(W().mgdLKFormulas, 1, Cells({u"ШС_02", u".L1"}));
    SetRow(W().mgdMKFormulas, 0, Cells({u"ЛК_02", u".ВКЛ", u"And", u"ШС_02", u".L3"}));
    ExpectReport();

    EXPECT_TRUE(W().CheckFormulaArguments(true));

    EXPECT_TRUE(Marked(W().mgdLKFormulas, 1).empty());
    EXPECT_EQ(Marked(W().mgdMKFormulas, 0), (std::set<int>{0, 1, 5}));
    ASSERT_EQ(Report.Rows.size(), 2u);
    EXPECT_EQ(Report.Rows[0].second, QStringLiteral("2"));

    // Enabled, the same row is checked.
    for (int col = 0; col < W().mgdLKFormulas->ColCount(); ++col)
        W().mgdLKFormulas->Cells(col, 1)->SetEnabled(true);
    // Reset before a second report, since ExpectReport appends to Report.Rows.
    Report = {};
    ExpectReport();
    EXPECT_TRUE(W().CheckFormulaArguments(true));
    // Once enabled, the LK row's ".L1" on fire loop 2 is marked at column 2, and the report grows
    // to two keys plus the empty row.
    EXPECT_EQ(Marked(W().mgdLKFormulas, 1), (std::set<int>{0, 2}));
    EXPECT_EQ(Report.Rows.size(), 3u);
}

TEST_F(FormulaChecks, RefreshClearsTheRowsFoundCorrect)
{
    SetLoopType(3, btFire1);
    SetRow(W().mgdMKFormulas, 0, Cells({u"ШС_03", u".L2"}));
    ExpectReport();
    ASSERT_TRUE(W().CheckFormulaArguments(true));
    // The error line is shown by hand, so the later steps can observe whether a check hides it.
    W().pnlError->show();

    // Without refresh a row now correct keeps its marks.
    SetLoopType(3, btLogic);
    // Loop 3 is now a logic loop, so ".L2" is valid. Without refresh nothing is reported, yet the
    // old marks and the error line stay.
    EXPECT_FALSE(W().CheckFormulaArguments(false));
    EXPECT_EQ(Marked(W().mgdMKFormulas, 0), (std::set<int>{0, 2}));
    EXPECT_FALSE(W().pnlError->isHidden());

    // With refresh it loses them and the error line goes.
    EXPECT_FALSE(W().CheckFormulaArguments(true));
    // With refresh the row found correct loses its marks, their yellow background, and the error
    // line.
    EXPECT_TRUE(Marked(W().mgdMKFormulas, 0).empty());
    EXPECT_NE(W().mgdMKFormulas->Cells(2, 0)->BackColor(), platform::clYellow);
    EXPECT_TRUE(W().pnlError->isHidden());
    // No Reset ran in this test, so the single dialog is the first check's report.
    EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "no report without wrong arguments";
}

TEST_F(FormulaChecks, RefreshKeepsSyntaxMarksOfRowsWithWrongArguments)
{
    SetLoopType(3, btFire1);
    SetRow(W().mgdMKFormulas, 0, Cells({u"ШС_03", u".L2", u"And"}));
    // The trailing "And" gets syntax mark Tag 1 at column 4.
    ASSERT_TRUE(W().CheckFormulaSyntax(W().mgdMKFormulas, 0));
    ExpectReport();
    EXPECT_TRUE(W().CheckFormulaArguments(false));
    // The argument check adds Tag 2 at column 2 and leaves the syntax mark in place, so both kinds
    // sit in one row.
    EXPECT_EQ(Marked(W().mgdMKFormulas, 0), (std::set<int>{0, 2, 4}));
    EXPECT_EQ(W().mgdMKFormulas->Cells(4, 0)->Tag(), 1);
    EXPECT_EQ(W().mgdMKFormulas->Cells(2, 0)->Tag(), 2);
}

TEST_F(FormulaChecks, NoArgumentCheckWhileLoading)
{
    SetLoopType(3, btFire1);
    SetRow(W().mgdMKFormulas, 0, Cells({u"ШС_03", u".L2"}));
    // While Loading is set the check returns false without marking or reporting. The flag is put
    // back afterwards so later steps see the window as usual.
    W().Loading = true;
    EXPECT_FALSE(W().CheckFormulaArguments(true));
    EXPECT_TRUE(Marked(W().mgdMKFormulas, 0).empty());
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    W().Loading = false;
}

// ---- first error ------------------------------------------------------------------

TEST_F(FormulaChecks, FirstErrorIsSearchedGridByGrid)
{
    // The LK row 0 is enabled by hand so it can be checked. Its trailing "And" is marked at column
    // 3, while MK row 6 is marked at column 2, where "(" follows the constant "0". The SK tab is
    // current before the search.
    W().pclMain->setCurrentWidget(W().tabshtFormulas);
    for (int col = 0; col < W().mgdLKFormulas->ColCount(); ++col)
        W().mgdLKFormulas->Cells(col, 0)->SetEnabled(true);
    SetRow(W().mgdLKFormulas, 0, Cells({u"1", u"And"}));
    SetRow(W().mgdMKFormulas, 6, Cells({u"0", u"(", u"1"}));
    ASSERT_TRUE(W().CheckFormulaSyntax(W().mgdLKFormulas, 0));
    ASSERT_TRUE(W().CheckFormulaSyntax(W().mgdMKFormulas, 6));
    W().tabctrFormulas->setCurrentIndex(2);
    Selected.clear();

    W().ShowFirstFormulaError();

    // The search follows grid order, so MK's error wins even though the LK grid was marked first
    // and the SK tab was current.
    EXPECT_EQ(W().tabctrFormulas->currentIndex(), 0);
    EXPECT_FALSE(W().mgdMKFormulas->isHidden());
    EXPECT_TRUE(W().mgdSKFormulas->isHidden());
    EXPECT_EQ(platform::Tag(W().pnlFormulas), 0);
    EXPECT_EQ(platform::Tag(W().tabshtFormulas), -1);
    EXPECT_EQ(W().mgdMKFormulas->Col(), 2);
    EXPECT_EQ(W().mgdMKFormulas->Row(), 6);
    ASSERT_FALSE(Selected.empty());
    EXPECT_EQ(Selected.back().Sender, &W());
    EXPECT_EQ(Selected.back().Col, 2);
    EXPECT_EQ(Selected.back().Row, 6);

    // With the main keys correct, the logic keys' error is next.
    W().GridsData.Formula(0)->RefreshAll();
    // RefreshAll on the MK data removes its marks, as the next search shows: it moves on to the LK
    // grid's error at (3, 0) on tab 1.
    W().ShowFirstFormulaError();
    EXPECT_EQ(W().tabctrFormulas->currentIndex(), 1);
    EXPECT_FALSE(W().mgdLKFormulas->isHidden());
    EXPECT_TRUE(W().mgdMKFormulas->isHidden());
    EXPECT_EQ(platform::Tag(W().pnlFormulas), 1);
    EXPECT_EQ(W().mgdLKFormulas->Col(), 3);
    EXPECT_EQ(W().mgdLKFormulas->Row(), 0);
}

TEST_F(FormulaChecks, FirstErrorWithoutMarksDoesNothing)
{
    W().tabctrFormulas->setCurrentIndex(2);
    Selected.clear();
    // With no marks anywhere the tab stays and no cell is selected.
    W().ShowFirstFormulaError();
    EXPECT_EQ(W().tabctrFormulas->currentIndex(), 2);
    EXPECT_TRUE(Selected.empty());
}

// ---- write lock ------------------------------------------------------------------

TEST_F(FormulaChecks, WriteLockSetAndCleared)
{
    // The current settings table: a writable grid.
    auto *grid = new TMultiGrid(&W());
    // A one-row, two-column grid with no fixed rows is enough to hold a table whose ReadOnly state
    // the cases switch.
    grid->SetFixedRows(0);
    grid->SetColCount(2);
    grid->SetRowCount(1);
    // Table slots follow the formula slots, so slot FormulaCount + 9 is the one the button tag 9
    // below points at.
    W().GridsData.Own(TGridsDataList::FormulaCount + 9,
                      new TDGridsData(grid, W().Connection.get(), QStringLiteral("Таблица"), false, false, false, {1},
                                      QStringList(2, QString()), {false, false}, {false, false}, {}, {}, nullptr,
                                      nullptr));
    platform::SetTag(W().spdbtnReadTable, 9);
    platform::SetTag(W().spdbtnWriteTable, 9);

    struct TCase
    {
        bool Open;
        bool Locked;
        bool ReadOnlyGrid;
    };
    // Writing needs an open link and no lock, and the table's write button also needs a writable
    // grid. Save and export depend on the lock alone. The five cases cover every open/lock pair
    // and a read-only grid while writing is possible.
    for (const TCase &c : {TCase{false, false, false}, TCase{false, true, false}, TCase{true, false, false},
                           TCase{true, true, false}, TCase{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "open " << c.Open << " locked " << c.Locked << " read-only "
                                        << c.ReadOnlyGrid);
        W().Connection->IsOpen = c.Open;
        grid->SetReadOnly(c.ReadOnlyGrid);
        W().SetWriteLocked(c.Locked);
        const bool canWrite = c.Open && !c.Locked;
        EXPECT_EQ(W().WriteLocked, c.Locked);
        EXPECT_EQ(W().btnWrite->isEnabled(), canWrite);
        EXPECT_EQ(W().mnuConfig_Write->isEnabled(), canWrite);
        EXPECT_EQ(W().spdbtnWriteFormulas->isEnabled(), canWrite);
        EXPECT_EQ(W().spdbtnWriteTable->isEnabled(), canWrite && !c.ReadOnlyGrid);
        EXPECT_EQ(W().btnSave->isEnabled(), !c.Locked);
        EXPECT_EQ(W().mnuConfig_Save->isEnabled(), !c.Locked);
        EXPECT_EQ(W().btnExport->isEnabled(), !c.Locked);
        EXPECT_EQ(W().mnuConfig_Export->isEnabled(), !c.Locked);
        EXPECT_EQ(W().SaveEnabled(), !c.Locked);
    }
    // The connection is closed again after the loop.
    W().Connection->IsOpen = false;
}

TEST_F(FormulaChecks, WriteTableStaysOffWithoutATableObject)
{
    platform::SetTag(W().spdbtnReadTable, 9);
    // Any table object in slot 9 is dropped, so the read button's tag points at an empty slot.
    if (W().GridsData.Table(TGridsDataList::FormulaCount + 9))
        W().GridsData.Own<TDGridsData>(TGridsDataList::FormulaCount + 9, nullptr);
    W().Connection->IsOpen = true;
    W().SetWriteLocked(false);
    // Even open and unlocked, the table write button stays off without a table object, while
    // formula writing is on.
    EXPECT_FALSE(W().spdbtnWriteTable->isEnabled());
    EXPECT_TRUE(W().spdbtnWriteFormulas->isEnabled());
    W().Connection->IsOpen = false;
}

} // namespace
