// Edits of the loop settings and loop levels grids: typed values, values of
// an opened file and values read from the panel, the loop type's effect on
// the other pages, the level conversions, ranges and marks, and the default
// levels button; in both editions (ZULEN_TEST_CONFIGURATOR tells which).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "EditsFixture.h"
#include "texts/untMainTexts.h"
#include "link/untReplyCapture.h"
#include "tables/untDGridsData.h"
#include "formulas/untFGridsData.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Colors.h"
#include "support/FakePanel.h"

namespace {

// True for the configurator edition. Several tests check that edition's read-only levels or hidden
// button instead.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// The fixed start of the "not a number" message. Each case appends its own range, such as "0 до
// 5.".
const QString NumberMessage = QStringLiteral("Необходимо ввести вещественное число от ");

// Every bound and the minimum gap pass through Local, so the expected text follows the system
// separator. For example, with '.' the call RangeMessage("3", "3,4", "0,1") gives 3.4 and 0.1.
QString RangeMessage(const QString &lo, const QString &hi, const QString &d)
{
    return QStringLiteral("Значение данного уровня должно находиться между ") + Local(lo) + QStringLiteral(" и ") +
           Local(hi) +
           QStringLiteral(". Если необходимо выйти за данные пределы, сначала нужно изменить значения других "
                          "уровней. Разница между уровнями должна составлять не менее ") +
           Local(d) + QStringLiteral(" мА.");
}

// ---- Levels, under either decimal separator --------------------------------------------

class LevelEdits : public EditsFixture, public ::testing::WithParamInterface<char>
{
protected:
    // Each LevelEdits test runs twice: once with ',' and once with '.' as the system separator.
    QChar Separator() const override { return QLatin1Char(GetParam()); }
    TMultiGrid *Levels() { return W().mgdBusesLevels; }
    // Row 0 is the default. Column 0 is the row's title cell, whose font colour marks an
    // out-of-order row.
    TMultiCell *Level(int col, int row = 0) { return Levels()->Cells(col, row); }
    TBus *Bus(int row = 0) { return W().Zulen->GetBus(row); }
    // The configurator edition shows the levels read-only: only a file
    // reaches its edit handler.
    void TypeLevel(int col, int row, const QString &text)
    {
        // In the configurator edition the levels are read-only. Lifting that lets the same typed
        // cases reach the edit handler in both editions.
        if (Configurator)
            Levels()->SetReadOnly(false);
        Type(Levels(), col, row, text);
    }
};

// A panel value set as a tag is shown in mA, cut to one decimal, while the model keeps the raw
// tag. For example, 41 shows "4,9", 255 shows "31,0" with its zero kept, and 0 shows plain "0".
TEST_P(LevelEdits, PanelValuesShowInMilliampereCutToOneDecimal)
{
    const struct { int col, tag; const char *shown; int TBus::*field; } cases[] = {
        {1, 41, "4,9", &TBus::MaxOpen},   {6, 69, "8,4", &TBus::AttentionPlus}, {7, 213, "25,9", &TBus::MinShort},
        {9, 0, "0", &TBus::MaxL1},        {13, 255, "31,0", &TBus::MinShortLog}, {4, 70, "8,5", &TBus::Norm},
    };
    for (const auto &c : cases) {
        Level(c.col, 3)->SetTag(c.tag);
        EXPECT_EQ(Level(c.col, 3)->Text(), Local(c.shown)) << c.col;
        EXPECT_EQ(Bus(3)->*c.field, c.tag) << c.col;
    }
    // The static conversion gives the same text the cell shows.
    EXPECT_EQ(TfrmMain::LevelTagToText(41), Local("4,9"));
    EXPECT_TRUE(Messages().isEmpty());
}

// Typed text follows a different rule from panel values. Tag 69 shows as "8,4", yet typing "8,4"
// gives 68. Likewise "4.45" is cut to "4,4" and tag 36, and "5." shows "5" and gives 41.
TEST_P(LevelEdits, TypedLevelsAreNormalisedAndConvertedByTheTypedRule)
{
    // Column 6 "Внимание +" takes 3 to 10 mA beside the start levels, column
    // 5 "Норма +" 2 to 5, column 1 "max Обрыв" 0 to 5.
    const struct { int col; const char *typed; const char *shown; int tag; int TBus::*field; } cases[] = {
        {6, "8,5", "8,5", 69, &TBus::AttentionPlus}, {6, "8.4", "8,4", 68, &TBus::AttentionPlus},
        {1, ".5", "0,5", 4, &TBus::MaxOpen},          {5, "4.45", "4,4", 36, &TBus::NormPlus},
        {1, "4,9", "4,9", 40, &TBus::MaxOpen},        {1, "5.", "5", 41, &TBus::MaxOpen},
        {7, "26", "26", 213, &TBus::MinShort},         {12, "21", "21", 172, &TBus::MaxL4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Column 12 exists only on logic loops, so its case uses row 5, switched to logic first.
        // The others use row 1.
        const int row = c.col == 12 ? 5 : 1;
        if (c.col == 12)   // the logic levels are for logic loops
            Choose(W().mgdBusesSettings, 4, row, QStringLiteral("ЛОГ"));
        TypeLevel(c.col, row, QString::fromUtf8(c.typed));
        EXPECT_EQ(Level(c.col, row)->Text(), Local(c.shown));
        EXPECT_EQ(Level(c.col, row)->Tag(), c.tag);
        EXPECT_EQ(Bus(row)->*c.field, c.tag);
        // The commit must leave the window out of editing after every case.
        EXPECT_FALSE(W().Editing);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// A refused level keeps both its old text and its old tag. The user sees exactly one message and
// one flash.
TEST_P(LevelEdits, RefusedLevelsPutTheOldTextBackWithTheirMessage)
{
    const struct { int col; const char *typed; QString message; } cases[] = {
        // Two separators: no number.
        {1, "1,.3", NumberMessage + "0 до 5."},
        {1, "abc", NumberMessage + "0 до 5."},
        // "min КЗ" is 26 mA exactly: the 25,9 a panel value of 213 shows is refused.
        {7, "25,9", RangeMessage("26", "26", "0,1")},
        {1, "5,2", RangeMessage("0", "5", "0,1")},
        // "Внимание -" between "Норма -" + 0.1 and "Норма" - "max Обрыв" - 0.1.
        {2, "3,5", RangeMessage("3", "3,4", "0,1")},
        // "max L2" at least 0.5 mA from "max L1" (10) and "max L3" (18).
        {10, "10,4", RangeMessage("10,5", "17,5", "0,5")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Columns 8 and up are logic levels, so row 2 is made logic once. Later cases find it
        // already logic and skip the choice.
        const int row = c.col >= 8 ? 2 : 0;
        if (c.col >= 8 && Bus(row)->Type != btLogic)
            Choose(W().mgdBusesSettings, 4, row, QStringLiteral("ЛОГ"));
        const QString before = Level(c.col, row)->Text();
        const int tag = Level(c.col, row)->Tag();
        ClearMessages();
        TypeLevel(c.col, row, QString::fromUtf8(c.typed));
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(Flashes(), 1);
        EXPECT_EQ(Level(c.col, row)->Text(), before);
        EXPECT_EQ(Level(c.col, row)->Tag(), tag);
        EXPECT_FALSE(W().Editing);
    }
    // Row 0 keeps its start levels: 41 and 213 are the nominal tags the default levels test lists
    // for these columns.
    EXPECT_EQ(Bus(0)->MaxOpen, 41);
    EXPECT_EQ(Bus(0)->MinShort, 213);
}

// A file text maps back to a panel value in three ways. A text the program shows for a panel value
// returns that value ("4,9" gives 41). A nominal default text returns the default ("5" gives 41).
// Anything else goes by the typed rule and is taken even out of range ("6" gives 49).
TEST_P(LevelEdits, AFileLevelShownByTheProgramComesBackAsThePanelValue)
{
    // A panel read shows 41 as "4,9"; a file keeps that text and gives 41
    // back, where the typed-value rule would give 40.
    const struct { int col; const char *text; int tag; } cases[] = {
        {1, "4,9", 41}, {6, "8,4", 69}, {7, "25,9", 213}, {9, "0", 0},
        // The nominal texts the program shows for the defaults.
        {1, "5", 41}, {4, "8,5", 69}, {7, "26", 213},
        // Other texts by the typed rule; out of range is taken as it is.
        {2, "3,3", 27}, {1, "6", 49},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from tag 100, so a value left by an earlier case cannot pass for the
        // expected one.
        Level(c.col, 4)->SetTag(100);
        FromFile(Levels(), c.col, 4, Local(c.text));
        EXPECT_EQ(Level(c.col, 4)->Tag(), c.tag);
    }
    // The model holds each field's last file value: "6" was the last text for column 1, and "8,5"
    // for column 4.
    EXPECT_EQ(Bus(4)->MaxOpen, 49);
    EXPECT_EQ(Bus(4)->Norm, 69);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();

    // Typed, the same text keeps the typed rule.
    TypeLevel(1, 6, QStringLiteral("4,9"));
    // The same text typed gives 40, not the 41 a file gives.
    EXPECT_EQ(Level(1, 6)->Tag(), 40);
}

// A file text that is not a number, or lies outside the panel's byte, is refused with a message.
// The cell gets its own previous text back.
TEST_P(LevelEdits, AFileLevelThatIsNoNumberOrNoPanelValueGetsItsOwnTextBack)
{
    Level(1, 2)->SetTag(41);   // shows 4,9
    // The user's last selection lies elsewhere.
    Click(Levels(), 6, 8);
    ASSERT_EQ(W().OldCellText, Local("8"));

    const struct { const char *text; QString message; } cases[] = {
        {"abc", NumberMessage + "0 до 5."},
        {"1,2.3", NumberMessage + "0 до 5."},
        // A level beyond the panel's byte would spoil the frame it is written in.
        {"99", RangeMessage("0", "5", "0,1")},
        {"-1", RangeMessage("0", "5", "0,1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ClearMessages();
        // Both "99" and "-1" report the column's 0 to 5 range, not a byte range.
        FromFile(Levels(), 1, 2, QString::fromUtf8(c.text));
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(Flashes(), 1);
        EXPECT_EQ(Level(1, 2)->Text(), Local("4,9"));
        EXPECT_EQ(Level(1, 2)->Tag(), 41);
        EXPECT_EQ(Bus(2)->MaxOpen, 41);
    }
    // The refusal must not leave FileLoading or editing set.
    EXPECT_FALSE(W().FileLoading);
    EXPECT_FALSE(W().Editing);
}

// A level out of order is still taken from a file, but its row's title turns red. A valid typed
// value, 3,2 (tag 26), clears the mark.
TEST_P(LevelEdits, ALevelOutOfOrderMarksItsRowUntilItIsFixed)
{
    TMultiCell *title = Level(0, 3);
    // "Внимание -" beside "max Обрыв" 5, "Норма -" 2 and "Норма" 8.5 must lie
    // within 2.9 and 3.5 mA.
    FromFile(Levels(), 2, 3, Local("9"));
    EXPECT_EQ(title->FontColor(), platform::clRed);
    // Only the offending row is marked. The next row keeps the normal colour.
    EXPECT_EQ(Level(0, 4)->FontColor(), platform::clWindowText);
    TypeLevel(2, 3, Local("3,2"));
    EXPECT_EQ(Level(2, 3)->Tag(), 26);
    EXPECT_EQ(title->FontColor(), platform::clWindowText);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// A panel "Норма +" of 0 resets column 2 to 24 ("2,9") and column 3 to 16 ("1,9"). Their allowed
// ranges then shrink to exactly 3 and exactly 2 mA.
TEST_P(LevelEdits, NormPlusAtZeroFromThePanelSetsTheLowerLevelsAndFixesTheirRanges)
{
    Level(5, 7)->SetTag(0);
    EXPECT_EQ(Level(2, 7)->Tag(), 24);
    EXPECT_EQ(Level(2, 7)->Text(), Local("2,9"));
    EXPECT_EQ(Level(3, 7)->Tag(), 16);
    EXPECT_EQ(Level(3, 7)->Text(), Local("1,9"));
    EXPECT_EQ(Bus(7)->NormPlus, 0);
    EXPECT_EQ(Bus(7)->AttentionMinus, 24);

    TypeLevel(2, 7, Local("3,1"));
    EXPECT_EQ(Messages(), QStringList{RangeMessage("3", "3", "0,1")});
    TypeLevel(3, 7, Local("2,5"));
    EXPECT_EQ(Messages().value(1), RangeMessage("2", "2", "0,1"));
    // Typed "3" is the only value left in that range. It is accepted as 24 without a third
    // message.
    TypeLevel(2, 7, QStringLiteral("3"));
    EXPECT_EQ(Level(2, 7)->Tag(), 24);
    EXPECT_EQ(Messages().size(), 2);
}

// In the configurator edition the button is hidden and the click changes nothing. Otherwise every
// row gets the nominal levels, checked on the first and last rows after both were changed.
TEST_P(LevelEdits, DefaultLevelsButtonLoadsTheNominalLevelsIntoEveryRow)
{
    Level(1, 0)->SetTag(30);
    Level(13, 11)->SetTag(200);
    W().btnDefaultLvls->click();
    if (Configurator) {
        EXPECT_TRUE(W().btnDefaultLvls->isHidden());
        EXPECT_EQ(Level(1, 0)->Tag(), 30);
        EXPECT_EQ(Bus(11)->MinShortLog, 200);
        return;
    }
    // These are the tags and texts paired as the default button leaves them. Tag 41 shows as the
    // nominal "5" here, not the "4,9" a panel read shows.
    const int tags[13] = {41, 24, 16, 69, 16, 65, 213, 41, 82, 114, 147, 180, 213};
    const char *texts[13] = {"5", "3", "2", "8,5", "2", "8", "26", "5", "10", "14", "18", "22", "26"};
    for (int r : {0, 11})
        for (int c = 1; c <= 13; ++c) {
            EXPECT_EQ(Level(c, r)->Tag(), tags[c - 1]) << c;
            EXPECT_EQ(Level(c, r)->Text(), Local(texts[c - 1])) << c;
        }
    EXPECT_EQ(Bus(0)->MaxOpen, 41);
    EXPECT_EQ(Bus(11)->MinShortLog, 213);
}

// The cases are named Comma and Point after the separator.
INSTANTIATE_TEST_SUITE_P(Separators, LevelEdits, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char> &info) {
                             return info.param == ',' ? std::string("Comma") : std::string("Point");
                         });

// ---- Loop settings ------------------------------------------------------------------------------

class BusEdits : public EditsFixture
{
protected:
    TMultiGrid *Settings() { return W().mgdBusesSettings; }
    TMultiCell *Setting(int col, int row) { return Settings()->Cells(col, row); }
    TBus *Bus(int row) { return W().Zulen->GetBus(row); }
};

// Each path to a number column must reach the model: typed (column 1), file (column 5) and panel
// tag (columns 3 and 2). A tag of 200 shows as plain "200".
TEST_F(BusEdits, NumberColumnsFromTheUserTheFileAndThePanel)
{
    Type(Settings(), 1, 2, QStringLiteral("12"));
    EXPECT_EQ(Setting(1, 2)->Tag(), 12);
    EXPECT_EQ(Bus(2)->ProcessDelay, 12);
    FromFile(Settings(), 5, 2, QStringLiteral("7"));
    EXPECT_EQ(Bus(2)->LevelCount, 7);
    Setting(3, 2)->SetTag(200);
    EXPECT_EQ(Setting(3, 2)->Text(), QStringLiteral("200"));
    EXPECT_EQ(Bus(2)->RetriggerWait, 200);
    Setting(2, 2)->SetTag(4);
    EXPECT_EQ(Bus(2)->ResetTime, 4);
    EXPECT_TRUE(Messages().isEmpty());

    // Not a whole number, or beyond the panel's byte: the conversion error,
    // and nothing changes.
    for (const char *text : {"1x", "300"}) {
        ClearMessages();
        // "1x" is not a whole number and "300" is above 255. Either is refused with one message
        // and one flash, and the cell and model keep 12.
        FromFile(Settings(), 1, 2, QString::fromLatin1(text));
        ASSERT_EQ(Messages().size(), 1) << text;
        EXPECT_EQ(Flashes(), 1);
        EXPECT_EQ(Setting(1, 2)->Text(), QStringLiteral("12"));
        EXPECT_EQ(Setting(1, 2)->Tag(), 12);
        EXPECT_EQ(Bus(2)->ProcessDelay, 12);
        EXPECT_FALSE(W().Editing);
    }
    // ClearMessages runs each pass, so only the "300" case's message is left here.
    EXPECT_EQ(Messages().value(0), QStringLiteral("Значение должно находиться между 0 и 255."));
}

TEST_F(BusEdits, ChangingALoopToLogicAndBackChangesWhatCanBeEdited)
{
    const int row = 3;
    // The key at index row + 14 is the loop's logic key. A logic loop marks it Used, and a fire
    // loop clears that.
    TKey *key = W().Zulen->GetKey(row + 14);
    Choose(Settings(), 4, row, QStringLiteral("ЛОГ"));
    EXPECT_EQ(Bus(row)->Type, btLogic);
    EXPECT_EQ(Setting(4, row)->Tag(), 0);
    EXPECT_TRUE(key->Used);
    // A logic loop disables the timing columns and enable column 7. Column 7 is forced to "ВКЛ"
    // with the loop enabled, while the log entry column stays editable.
    for (int c : {1, 2, 3, 7})
        EXPECT_FALSE(Setting(c, row)->Enabled()) << c;
    EXPECT_TRUE(Setting(6, row)->Enabled());
    EXPECT_EQ(Setting(7, row)->Text(), QStringLiteral("ВКЛ"));
    EXPECT_TRUE(Bus(row)->Enabled);
    for (int c = 0; c < 8; ++c)
        EXPECT_TRUE(W().mgdLogicKeys->Cells(c, row)->Enabled()) << c;
    EXPECT_EQ(W().mgdLogicKeys->Cells(6, row)->Text(), QStringLiteral("ПОДКЛ"));
    for (int c = 0; c < W().mgdLKFormulas->ColCount(); ++c)
        EXPECT_TRUE(W().mgdLKFormulas->Cells(c, row)->Enabled()) << c;
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(W().mgdBusesLevels->Cells(c, row)->Enabled(), c >= 8) << c;
    // The emulator page offers the logic states.
    EXPECT_EQ(W().EmuControls.BusStateCombos[row]->count(), W().Zulen->LogicBusStateNames.size());
    // Other rows keep their state.
    EXPECT_FALSE(W().mgdLogicKeys->Cells(1, row + 1)->Enabled());

    // The logic key's formula is edited meanwhile, then the loop goes back.
    W().mgdLKFormulas->Cells(1, row)->SetText(QStringLiteral("1"));
    // A formula edit and a shown error panel are left behind on purpose. Switching to a fire type
    // must hide the panel and render the formula from the key again.
    W().pnlError->show();
    Choose(Settings(), 4, row, QStringLiteral("ПОЖ1"));
    EXPECT_EQ(Bus(row)->Type, btFire1);
    // The chosen fire type stores 0x30, where logic stores 0.
    EXPECT_EQ(Setting(4, row)->Tag(), 0x30);
    EXPECT_FALSE(key->Used);
    EXPECT_TRUE(W().pnlError->isHidden());
    EXPECT_EQ(W().mgdLKFormulas->Cells(1, row)->Text(), QStringLiteral("0"));   // rendered from the key again
    for (int c = 0; c < W().mgdLKFormulas->ColCount(); ++c)
        EXPECT_FALSE(W().mgdLKFormulas->Cells(c, row)->Enabled()) << c;
    EXPECT_EQ(Setting(6, row)->Text(), QStringLiteral("Да"));
    // The logic key keeps its connection and shows it.
    EXPECT_EQ(W().mgdLogicKeys->Cells(6, row)->Text(), QStringLiteral("ПОДКЛ"));
    // Tag 0 with the connected text shows the key's connection survived the type change.
    EXPECT_EQ(W().mgdLogicKeys->Cells(6, row)->Tag(), 0);
    EXPECT_TRUE(key->Connected);
    EXPECT_EQ(W().mgdLKFormulas->Cells(0, row)->FontColor(), platform::clBlack);
    for (int c : {1, 2, 3, 7})
        EXPECT_TRUE(Setting(c, row)->Enabled()) << c;
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(W().mgdBusesLevels->Cells(c, row)->Enabled(), c <= 7) << c;
    EXPECT_FALSE(W().Editing);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// The formula cannot be rendered: one message is shown, yet the type, grids and levels still
// switch, and editing ends.
TEST_F(BusEdits, ALogicKeyFormulaThatCannotBeShownStillLetsTheTypeChange)
{
    Choose(Settings(), 4, 6, QStringLiteral("ЛОГ"));
    TKey *key = W().Zulen->GetKey(6 + 14);
    key->Tokens = QStringLiteral("5F");   // one argument, which is no hexadecimal
    key->Args = QStringLiteral("ZZZZ");
    Choose(Settings(), 4, 6, QStringLiteral("ПОЖ2"));
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(Bus(6)->Type, btFire2);
    EXPECT_FALSE(W().mgdLogicKeys->Cells(0, 6)->Enabled());
    EXPECT_TRUE(W().mgdBusesLevels->Cells(1, 6)->Enabled());
    EXPECT_FALSE(W().mgdBusesLevels->Cells(9, 6)->Enabled());
    EXPECT_FALSE(W().Editing);
}

TEST_F(BusEdits, AFormulaArgumentThatNoLongerFitsLocksWriting)
{
    // Key 3 follows loop 3 at level L2, which only a logic loop has.
    Choose(Settings(), 4, 2, QStringLiteral("ЛОГ"));
    W().mgdMKFormulas->Cells(1, 0)->SetText(QStringLiteral("ШС_03"));
    W().mgdMKFormulas->Cells(2, 0)->SetText(QStringLiteral(".L2"));
    // The arguments are checked while loop 3 is still logic, then writing is unlocked. Any lock
    // afterwards comes only from the type change.
    ASSERT_FALSE(W().CheckFormulaArguments(true));
    W().SetWriteLocked(false);
    Choose(Settings(), 4, 2, QStringLiteral("ПОЖ1"));
    EXPECT_TRUE(W().WriteLocked);
    // The argument cell keeps its tag even though it no longer fits.
    EXPECT_EQ(W().mgdMKFormulas->Cells(2, 0)->Tag(), 2);
}

// Panel tags set the type: 0 is logic and 0x30 is the first fire type. A value of no type, such as
// 0x20, leaves both the type and its text alone.
TEST_F(BusEdits, TypesFromThePanel)
{
    Setting(4, 5)->SetTag(0);
    EXPECT_EQ(Bus(5)->Type, btLogic);
    EXPECT_EQ(Setting(4, 5)->Text(), QStringLiteral("ЛОГ"));
    EXPECT_EQ(Setting(7, 5)->Text(), QStringLiteral("ВКЛ"));
    EXPECT_TRUE(W().mgdLogicKeys->Cells(0, 5)->Enabled());
    EXPECT_FALSE(W().mgdBusesLevels->Cells(1, 5)->Enabled());
    // A logic loop stays switched on, whatever the panel holds.
    Setting(7, 5)->SetTag(64);
    EXPECT_TRUE(Bus(5)->Enabled);
    EXPECT_EQ(Setting(7, 5)->Text(), QStringLiteral("ВКЛ"));

    Setting(4, 5)->SetTag(0x30);
    EXPECT_EQ(Bus(5)->Type, btFire1);
    EXPECT_EQ(Setting(4, 5)->Text(), QStringLiteral("ПОЖ1"));
    EXPECT_EQ(Setting(6, 5)->Text(), QStringLiteral("Да"));
    // A value of no type changes neither the type nor its text.
    Setting(4, 5)->SetTag(0x20);
    EXPECT_EQ(Bus(5)->Type, btFire1);
    EXPECT_EQ(Setting(4, 5)->Text(), QStringLiteral("ПОЖ1"));
    EXPECT_FALSE(W().mgdLogicKeys->Cells(0, 5)->Enabled());
    // A fire loop switched off.
    Setting(7, 5)->SetTag(64);
    EXPECT_FALSE(Bus(5)->Enabled);
    EXPECT_EQ(Setting(7, 5)->Text(), QStringLiteral("ВЫКЛ"));
    EXPECT_FALSE(W().EmuControls.BusLabels[5]->isEnabled());
}

TEST_F(BusEdits, EnableLogEntryAndName)
{
    // A chosen "ВЫКЛ" stores 64, and a file's "ВКЛ" stores 128.
    Choose(Settings(), 7, 1, QStringLiteral("ВЫКЛ"));
    EXPECT_FALSE(Bus(1)->Enabled);
    EXPECT_EQ(Setting(7, 1)->Tag(), 64);
    FromFile(Settings(), 7, 1, QStringLiteral("ВКЛ"));
    EXPECT_TRUE(Bus(1)->Enabled);
    EXPECT_EQ(Setting(7, 1)->Tag(), 128);

    // A file's type goes the way a chosen one does.
    W().Loading = true;
    FromFile(Settings(), 4, 1, QStringLiteral("ЛОГ"));
    W().Loading = false;
    EXPECT_EQ(Bus(1)->Type, btLogic);
    EXPECT_EQ(Setting(4, 1)->Tag(), 0);
    EXPECT_TRUE(Setting(6, 1)->Enabled());
    Choose(Settings(), 6, 1, QStringLiteral("Нет"));
    EXPECT_FALSE(Bus(1)->LogEntry);
    EXPECT_EQ(Setting(6, 1)->Tag(), 0);
    Setting(6, 1)->SetTag(1);
    EXPECT_TRUE(Bus(1)->LogEntry);
    EXPECT_EQ(Setting(6, 1)->Text(), QStringLiteral("Да"));
    // A damaged file's item that the list lacks changes nothing.
    FromFile(Settings(), 6, 1, QStringLiteral("Может быть"));
    EXPECT_EQ(Setting(6, 1)->Text(), QStringLiteral("Да"));
    EXPECT_EQ(Setting(6, 1)->Tag(), 1);
    EXPECT_TRUE(Bus(1)->LogEntry);

    Type(Settings(), 8, 1, QStringLiteral("Склад"));
    EXPECT_EQ(Bus(1)->Name, QStringLiteral("Склад"));
    // A file's name longer than the panel keeps is cut to 31 characters.
    FromFile(Settings(), 8, 1, QString(40, QChar(u'Ж')));
    EXPECT_EQ(Bus(1)->Name, QString(31, QChar(u'Ж')));
    EXPECT_EQ(Setting(8, 1)->Text(), QString(31, QChar(u'Ж')));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(BusEdits, MemoriseLoopFollowsTheLoopOfAConnectedPanel)
{
    // The button stays disabled until a panel is connected. It then follows the selected level
    // cell's loop: enabled on a fire loop's cell, disabled once that loop is logic.
    EXPECT_FALSE(W().btnMemorizeBus->isEnabled());
    FakePanel panel;
    ASSERT_TRUE(panel.IsValid());
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    Click(W().mgdBusesLevels, 1, 2);
    EXPECT_TRUE(W().btnMemorizeBus->isEnabled());
    Choose(Settings(), 4, 2, QStringLiteral("ЛОГ"));
    EXPECT_FALSE(W().btnMemorizeBus->isEnabled());
    Click(W().mgdBusesLevels, 9, 4);
    EXPECT_TRUE(W().btnMemorizeBus->isEnabled());
    Click(W().mgdBusesLevels, 9, 2);
    EXPECT_FALSE(W().btnMemorizeBus->isEnabled());
    // The link is closed before the local panel is destroyed at the end of the test.
    W().Connection->Close();
}

// ---- Values read from the panel ------------------------------------------------------------------

TEST_F(BusEdits, ReadingTheLoopPagesFromThePanelReachesTheModel)
{
    // This panel holds only the loop tables, so reading the two loop grids can succeed on it.
    FakePanel panel;
    ASSERT_TRUE(panel.IsValid());
    // Loop 1 a logic loop switched off on the panel, loop 2 a fire loop
    // switched off, the others fire loops of type 1 switched on.
    for (int table : {tcBusProcessDelay, tcBusResetTime, tcBusRetriggerWait, tcBusType, tcBusLevelCount,
                      tcBusLogEntry, tcBusEnable})
        panel.SetRecordSize(table, 1);
    panel.SetRecordSize(tcBusText, 0);
    for (int record = 1; record <= 12; ++record) {
        panel.SetRecord(tcBusProcessDelay, record, QByteArray(1, char(record + 3)));
        panel.SetRecord(tcBusResetTime, record, QByteArray(1, '\x05'));
        panel.SetRecord(tcBusRetriggerWait, record, QByteArray(1, '\x20'));
        // Record 1 is logic (0). The others hold 0x3F, which the test expects to read as the first
        // fire type.
        panel.SetRecord(tcBusType, record, QByteArray(1, record == 1 ? '\x00' : '\x3F'));
        panel.SetRecord(tcBusLevelCount, record, QByteArray(1, '\x02'));
        panel.SetRecord(tcBusLogEntry, record, QByteArray(1, '\x00'));
        // Loops 1 and 2 are switched off on the panel. Loop 1 must still come out enabled, because
        // it is logic.
        panel.SetRecord(tcBusEnable, record, QByteArray(1, record <= 2 ? '\x00' : '\x80'));
        panel.SetRecord(tcBusText, record, QByteArray("\x41\x00"));
    }
    // These match the default tags except "Норма", where 70 replaces 69 so a panel value is
    // distinguishable from a start value.
    const int levels[13] = {41, 24, 16, 70, 16, 65, 213, 41, 82, 114, 147, 180, 213};
    for (int c = 1; c <= 13; ++c) {
        panel.SetRecordSize(BusLevelsTableCodes[c], 1);
        for (int record = 1; record <= 12; ++record)
            panel.SetRecord(BusLevelsTableCodes[c], record, QByteArray(1, char(levels[c - 1])));
    }
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    {
        // The capture covers both table reads and ends before the link is closed.
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        ASSERT_TRUE(W().GridsData.Table(3)->Read(true));
        ASSERT_TRUE(W().GridsData.Table(4)->Read(true));
    }
    W().Connection->Close();

    EXPECT_EQ(Bus(0)->Type, btLogic);
    EXPECT_TRUE(Bus(0)->Enabled);
    EXPECT_EQ(Setting(7, 0)->Text(), QStringLiteral("ВКЛ"));
    EXPECT_TRUE(W().mgdLogicKeys->Cells(1, 0)->Enabled());
    EXPECT_EQ(Bus(1)->Type, btFire1);
    EXPECT_FALSE(Bus(1)->Enabled);
    EXPECT_EQ(Setting(7, 1)->Text(), QStringLiteral("ВЫКЛ"));
    EXPECT_EQ(Setting(4, 1)->Text(), QStringLiteral("ПОЖ1"));
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(Bus(r)->ProcessDelay, r + 4);
        EXPECT_EQ(Setting(1, r)->Text(), QString::number(r + 4));
        EXPECT_EQ(Bus(r)->RetriggerWait, 32);
        EXPECT_FALSE(Bus(r)->LogEntry);
        EXPECT_EQ(Bus(r)->Norm, 70);
        EXPECT_EQ(Bus(r)->MaxOpen, 41);
        // The panel's names are shown; the model keeps its own.
        EXPECT_EQ(Setting(8, r)->Text(), QStringLiteral("A"));
        EXPECT_NE(Bus(r)->Name, QStringLiteral("A"));
    }
    // The separator is joined in directly rather than through Local, so the shown text is checked
    // against the system separator itself.
    EXPECT_EQ(W().mgdBusesLevels->Cells(1, 5)->Text(), QStringLiteral("4") + platform::DecimalSeparator() + "9");
    EXPECT_EQ(W().mgdBusesLevels->Cells(4, 5)->Text(), QStringLiteral("8") + platform::DecimalSeparator() + "5");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

} // namespace
