// A formula grid: rendering keys' formulas into rows and back, colours, the
// error marks and the analysis of what may stand in a cell.
#include <gtest/gtest.h>

#include "FormulaGridFixture.h"
#include "platform/Colors.h"
#include "platform/Exceptions.h"

class FormulaRows : public FormulaGridFixture
{
};

// Keys 0 and 3 get formulas. The other keys keep their default formula, which renders as the
// single cell "0" (see row 1).
TEST_F(FormulaRows, ConstructionRendersEveryRowAndClearsItsFlag)
{
    Key(0)->Tokens = "5B5F";
    Key(0)->Args = "14011402";
    Key(3)->Tokens = "1F";
    const auto data = Make();
    EXPECT_EQ(data->Rows, RowCount);
    EXPECT_EQ(data->Cols, FormulaColCount);
    // Records come from the fixture's Make, FirstKey + row + 1, so they run from 3 for row 0 to 11
    // for row 8.
    EXPECT_EQ(data->RowRecords.front(), 3);
    EXPECT_EQ(data->RowRecords.back(), 11);
    EXPECT_EQ(data->Title, "Формулы ключей");
    EXPECT_EQ(data->OpenKind, okNone);
    // No analysis has run yet, so both analysis results start cleared.
    EXPECT_EQ(data->Expected, 0);
    EXPECT_EQ(Row(0), Texts({u"ШС_01", u".ПОЖ", u"Or", u"ШС_02", u".ПОЖ"}));
    EXPECT_EQ(Row(1), QStringList({"0"}));
    EXPECT_EQ(Row(3), QStringList({"1"}));
    // Make flags every row as modified, so this loop shows that the rendering done during
    // construction clears each flag.
    for (int row = 0; row < RowCount; ++row)
        EXPECT_FALSE(data->Modified[row]) << row;
}

TEST_F(FormulaRows, ConstructionWantsAnEntryForEveryRow)
{
    // Only two record numbers are given for nine flags and keys, so construction must throw
    // instead of building rows without a record.
    EXPECT_THROW(TFGridsData(&Grid, nullptr, "t", {3, 4}, std::vector<bool>(RowCount), std::vector<TKey *>(RowCount),
                             tcKeyFormula, tcKeyFormulaArgs),
                 platform::Exception);
}

TEST_F(FormulaRows, DecodeRendersTheKeysStrings)
{
    const auto data = Make();
    // Each case gives the key's token and argument strings, the cells Decode must render, and the
    // strings the key must hold afterwards. As the lengths show, each object takes one
    // four-character argument, and Decode trims both strings back to the formula.
    const struct {
        const char *tokens;
        const char *args;
        QStringList cells;
        const char *keptTokens;
        const char *keptArgs;
    } cases[] = {
        {"0F", "", {"0"}, "0F", ""},
        {"F", "", {}, "F", ""},
        {"5B5F", "14011402", Texts({u"ШС_01", u".ПОЖ", u"Or", u"ШС_02", u".ПОЖ"}), "5B5F", "14011402"},
        // What follows the first "F" is no part of the formula.
        {"5B5F0000", "14011402ABCD1234", Texts({u"ШС_01", u".ПОЖ", u"Or", u"ШС_02", u".ПОЖ"}), "5B5F", "14011402"},
        // No end: the empty formula.
        {"5B5", "14011402", {}, "", ""},
        {"759A5F", "300F3101", Texts({u"Not (", u"ЛК_01", u".ВКЛ", u")", u"And", u" К_СВЕТ", u".ВЫКЛ"}), "759A5F",
         "300F3101"},
        {"D555DF", "140114021403",
         Texts({u"Maj (", u"ШС_01", u".ПОЖ", u"ШС_02", u".ПОЖ", u"ШС_03", u".ПОЖ", u")"}), "D555DF", "140114021403"},
        {"D111DBD000DF", "", {"Maj (", "1", "1", "1", ")", "Or", "Maj (", "0", "0", "0", ")"}, "D111DBD000DF", ""},
        {"61C58F", "330C", Texts({u"(", u"1", u"Xor", u" К_ППИ", u".КЗ", u")"}), "61C58F", "330C"},
        // Characters that are no tokens leave an empty cell.
        {"12A1F", "", {"1", "", "And", "1"}, "12A1F", ""},
        {"1E3b1F", "", {"1", "", "", "", "1"}, "1E3b1F", ""},
        {"5F", "2001", Texts({u"ШС_01", u".ОТКЛ"}), "5F", "2001"},
        {"5F", "3201", Texts({u" К_СВЕТ", u".ОТКЛ"}), "5F", "3201"},
        {"5F", "1A01", Texts({u"ШС_01"}), "5F", "1A01"},
        {"5F", "301A", Texts({u"ЛК_12", u".ВКЛ"}), "5F", "301A"},
        {"5F", "310D", Texts({u" К_НЕИСП", u".ВЫКЛ"}), "5F", "310D"},
        // Either case is read.
        {"5F", "140a", Texts({u"ШС_10", u".ПОЖ"}), "5F", "140a"},
    };
    for (const auto &c : cases) {
        // The row is filled with other text and flagged modified before each case. This shows that
        // Decode overwrites every cell, including those past the new formula, and that it clears
        // the flag.
        SetRow(0, {"x", "y", "z", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
        data->Modified[0] = true;
        Key(0)->Tokens = QString::fromLatin1(c.tokens);
        Key(0)->Args = QString::fromLatin1(c.args);
        data->Decode(0);
        EXPECT_EQ(Row(0), c.cells) << c.tokens;
        EXPECT_EQ(Key(0)->Tokens, QString::fromLatin1(c.keptTokens)) << c.tokens;
        EXPECT_EQ(Key(0)->Args, QString::fromLatin1(c.keptArgs)) << c.tokens;
        EXPECT_FALSE(data->Modified[0]);
    }
}

// The second argument is unreadable in each variant: a non-hex digit, only two digits, or nothing
// at all.
TEST_F(FormulaRows, DecodeOfADamagedArgumentChangesNothing)
{
    const auto data = Make();
    SetRow(0, {"1"});
    for (const char *args : {"14G1", "14", ""}) {
        Key(0)->Tokens = "5B5F00";
        Key(0)->Args = QString::fromLatin1("1401") + args;
        EXPECT_THROW(data->Decode(0), platform::EConvertError) << args;
        EXPECT_EQ(Row(0), QStringList({"1"}));
        // The trailing "00" is still there, so Decode threw before it trimmed anything or touched
        // the row.
        EXPECT_EQ(Key(0)->Tokens, "5B5F00");
    }
}

TEST_F(FormulaRows, DecodeOfAnOverlongFormulaLeavesTheEndCellEmpty)
{
    const auto data = Make();
    // As a panel could hold it: 64 times "5B", then "5F": 65 arguments, 129
    // tokens, 194 cells; the row has 128 token cells and the end cell.
    Key(0)->Tokens = QStringLiteral("5B").repeated(64) + "5F";
    // There are 65 arguments of four characters each, 260 in all. The token string is 64 × 2 + 2 =
    // 130 characters.
    Key(0)->Args = QStringLiteral("1401").repeated(65);
    data->Decode(0);
    const QStringList cells = Row(0);
    // Only the token cells are filled. Column FormulaTokenCells + 1 is the end cell and stays
    // empty, so the row shows the formula running off its end.
    ASSERT_EQ(cells.size(), FormulaTokenCells);
    EXPECT_TRUE(Grid.Cells(FormulaTokenCells + 1, 0)->Text().isEmpty());
    // 42 times object, state, "Or", then object and state in 127 and 128.
    EXPECT_EQ(cells.mid(0, 3), Texts({u"ШС_01", u".ПОЖ", u"Or"}));
    // 128 = 42 × 3 + 2: forty-two object, state, "Or" triples fill 126 cells, and the last object
    // and state land in cells 127 and 128.
    EXPECT_EQ(cells.mid(126), Texts({u"ШС_01", u".ПОЖ"}));
    // The key keeps the whole formula.
    EXPECT_EQ(Key(0)->Tokens.size(), 130);
    // The end "F" is the last character here, so the trim after the first "F" cuts nothing from
    // the key.
    EXPECT_EQ(Key(0)->Args.size(), 260);

    // Applying such a row would cut it: it is refused, the key unchanged.
    data->Modified[0] = true;
    // A refused Encode leaves both the key and the Modified flag as they were, so the edit stays
    // pending.
    EXPECT_FALSE(data->Encode(0));
    EXPECT_EQ(Key(0)->Tokens, QStringLiteral("5B").repeated(64) + "5F");
    EXPECT_TRUE(data->Modified[0]);
}

TEST_F(FormulaRows, EncodeRefusesWhatThePanelCannotHold)
{
    const auto data = Make();
    // "1" followed by 32 pairs of "Or", "1" gives 65 cells, each of them a token.
    const QStringList tooLong = [] {
        QStringList row{"1"};
        for (int i = 0; i < 32; ++i)
            row << "Or" << "1";   // 65 tokens
        return row;
    }();
    // There are 33 objects here, 33 × 2 + 32 = 98 cells.
    const QStringList tooManyArgs = [] {
        QStringList row = Texts({u"ШС_01", u".ПОЖ"});
        for (int i = 0; i < 32; ++i)
            row << "Or" << "ШС_01" << ".ПОЖ";   // 33 arguments
        return row;
    }();
    const struct {
        const char *name;
        QStringList cells;
    } cases[] = {
        // An object whose state cell is empty, or holds no state of its kind:
        // there is no argument code for it (never "FF").
        {"key without state", Texts({u"Maj (", u" К_03", u"", u"1", u"1", u")"})},
        {"key with a constant after it", Texts({u"Maj (", u" К_03", u"1", u"1", u"1", u")"})},
        {"loop without state", Texts({u"ШС_03"})},
        {"key with a loop's state", Texts({u" К_03", u".ПОЖ"})},
        {"65 tokens", tooLong},
        {"33 arguments", tooManyArgs},
    };
    // Every case starts from "0F" with no arguments. A refusal must leave both strings empty of
    // changes and the row still flagged.
    for (const auto &c : cases) {
        Key(0)->Tokens = "0F";
        Key(0)->Args = "";
        SetRow(0, c.cells);
        data->Modified[0] = true;
        EXPECT_FALSE(data->Encode(0)) << c.name;
        EXPECT_EQ(Key(0)->Tokens, "0F") << c.name;
        EXPECT_TRUE(Key(0)->Args.isEmpty()) << c.name;
        EXPECT_TRUE(data->Modified[0]) << c.name;
    }
    // 32 arguments (63 tokens, 95 cells): stored.
    SetRow(0, tooManyArgs.mid(0, 95));
    // The first 95 cells hold 32 objects and 31 "Or": 32 × 2 + 31 = 95 cells and 63 tokens. Both
    // limits are met, so Encode stores 31 "5B" and then "5F".
    EXPECT_TRUE(data->Encode(0));
    EXPECT_EQ(Key(0)->Tokens, QStringLiteral("5B").repeated(31) + "5F");
    EXPECT_EQ(Key(0)->Args, QStringLiteral("1401").repeated(32));
}

TEST_F(FormulaRows, EncodeTurnsRowsIntoStrings)
{
    const auto data = Make();
    // Each case pairs the cells with the token and argument strings Encode must store. Every case
    // must be accepted and must clear the flag.
    const struct {
        QStringList cells;
        const char *tokens;
        const char *args;
    } cases[] = {
        {{"0"}, "0F", ""},
        {{}, "F", ""},
        {Texts({u"ШС_01", u".ПОЖ", u"Or", u"ШС_02", u".ПОЖ"}), "5B5F", "14011402"},
        {Texts({u"Not (", u"ЛК_01", u".ВКЛ", u")", u"And", u" К_СВЕТ", u".ВЫКЛ"}), "759A5F", "300F3101"},
        {Texts({u"Maj (", u"ШС_01", u".ПОЖ", u"ШС_02", u".ПОЖ", u"ШС_03", u".ПОЖ", u")"}), "D555DF", "140114021403"},
        {Texts({u"(", u"1", u"Xor", u" К_ППИ", u".КЗ", u")"}), "61C58F", "330C"},
        // Two majority groups: four "D"; a majority group inside "Not (".
        {{"Maj (", "1", "1", "1", ")", "Or", "Maj (", "0", "0", "0", ")"}, "D111DBD000DF", ""},
        {{"Not (", "(", "Maj (", "1", "0", "1", ")", ")", ")"}, "76D101D89F", ""},
        {{"Not (", "(", "1", ")", "And", "Maj (", "1", "0", "1", ")", ")"}, "7618AD101D9F", ""},
        // Every suffix of a loop and of a key.
        {Texts({u"ШС_12", u".ОБР", u"And", u"ШС_11", u".КЗ", u"And", u"ШС_10", u".НРМ", u"And", u"ШС_09", u".ВНМ"}),
         "5A5A5A5F", "100C110B120A1309"},
        {Texts({u"ШС_01", u".L1", u"Or", u"ШС_01", u".L5", u"Or", u"ШС_02", u".ОТКЛ", u"Or", u"ШС_02", u".ВКЛ", u"Or",
                u"ШС_02", u".ВЫКЛ"}),
         "5B5B5B5B5F", "15011901200221022202"},
        {Texts({u" К_03", u".ВКЛ", u"Xor", u" К_ЗВУК", u".ВЫКЛ", u"Xor", u" К_ПОЖАР", u".ОТКЛ", u"Xor", u" К_11",
                u".КЗ", u"Xor", u"ЛК_12", u".ОБР"}),
         "5C5C5C5C5F", "30033102320E330B341A"},
        // The formula ends at the first empty cell.
        {{"1", "", "And", "1"}, "1F", ""},
        // A ")" that closes nothing is dropped.
        {{"1", ")", "Or", "0"}, "1B0F", ""},
        // A text that is no token never reaches the token string.
        {{"1", "Or", "F5", "0"}, "1B0F", ""},
    };
    // The same row is refilled and re-flagged for each case, so each result comes from that case's
    // cells alone.
    for (const auto &c : cases) {
        SetRow(0, c.cells);
        data->Modified[0] = true;
        EXPECT_TRUE(data->Encode(0));
        EXPECT_EQ(Key(0)->Tokens, QString::fromLatin1(c.tokens)) << c.cells.join(' ').toStdString();
        EXPECT_EQ(Key(0)->Args, QString::fromLatin1(c.args)) << c.cells.join(' ').toStdString();
        EXPECT_FALSE(data->Modified[0]);
    }
}

// Decode renders "1", "", "And", "1". Encode stops at the empty cell, so the round trip keeps only
// "1F" and the part after the gap is lost.
TEST_F(FormulaRows, DecodeThenEncodeOfARowWithAGapKeepsItsStart)
{
    const auto data = Make();
    Key(0)->Tokens = "12A1F";
    data->Decode(0);
    data->Encode(0);
    EXPECT_EQ(Key(0)->Tokens, "1F");
}

TEST_F(FormulaRows, CellColours)
{
    const auto data = Make();
    Key(0)->Tokens = "5B5F";
    Key(0)->Args = "14011402";
    data->Decode(0);
    // The state ".ПОЖ" is red and gives its colour to the object before it, so all four cells of
    // the two object-and-state pairs are red.
    for (int col : {1, 2, 4, 5})
        EXPECT_EQ(Grid.Cells(col, 0)->FontColor(), platform::clRed) << col;
    // Objects are right-aligned and their states left-aligned, so each pair reads as one word
    // across two cells.
    EXPECT_EQ(Grid.Cells(1, 0)->AlignmentH(), mahRight);
    EXPECT_EQ(Grid.Cells(2, 0)->AlignmentH(), mahLeft);
    EXPECT_EQ(Grid.Cells(4, 0)->AlignmentH(), mahRight);
    EXPECT_EQ(Grid.Cells(5, 0)->AlignmentH(), mahLeft);
    EXPECT_EQ(Grid.Cells(3, 0)->FontColor(), platform::clBlack);
    EXPECT_EQ(Grid.Cells(3, 0)->AlignmentH(), mahCenter);

    // Each case puts a text in column 2 after the object "ШС_03" in column 1, with the colour and
    // alignment column 2 must get.
    const struct {
        const char16_t *text;
        QColor color;
        TAlignmentH alignment;
    } cases[] = {
        {u"(", platform::clNavy, mahCenter},      {u")", platform::clNavy, mahCenter},
        {u"Maj (", platform::clNavy, mahCenter},  {u"Not (", platform::clNavy, mahCenter},
        {u"0", platform::clNavy, mahCenter},      {u"1", platform::clNavy, mahCenter},
        {u"And", platform::clBlack, mahCenter},   {u"Or", platform::clBlack, mahCenter},
        {u"Xor", platform::clBlack, mahCenter},   {u"ШС_01", platform::clBlue, mahCenter},
        {u"", platform::clBlue, mahCenter},       {u".ПОЖ", platform::clRed, mahLeft},
        {u".НРМ", platform::clGreen, mahLeft},    {u".ВНМ", platform::clOlive, mahLeft},
        {u".ВЫКЛ", platform::clGray, mahLeft},    {u".ОТКЛ", platform::clGray, mahLeft},
        {u".ВКЛ", platform::clBlue, mahLeft},     {u".ОБР", platform::clPurple, mahLeft},
        {u".КЗ", platform::clTeal, mahLeft},      {u".L1", platform::clGreen, mahLeft},
        {u".L5", platform::clGreen, mahLeft},     {u".X", platform::clBlue, mahLeft},
    };
    for (const auto &c : cases) {
        SetRow(1, {"ШС_03", QString::fromUtf16(c.text)});
        // Column 1 is reset to the window text colour and centred before each case, so the checks
        // on it show whether ColorCell(2, 1) recoloured the object.
        Grid.Cells(1, 1)->SetFontColor(platform::clWindowText);
        Grid.Cells(1, 1)->SetAlignmentH(mahCenter);
        data->ColorCell(2, 1);
        const TMultiCell *cell = Grid.Cells(2, 1);
        EXPECT_EQ(cell->FontColor(), c.color) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(cell->AlignmentH(), c.alignment) << QString::fromUtf16(c.text).toStdString();
        // A state colours its object with it.
        const bool state = c.alignment == mahLeft;
        EXPECT_EQ(Grid.Cells(1, 1)->FontColor(), state ? c.color : platform::clWindowText);
        EXPECT_EQ(Grid.Cells(1, 1)->AlignmentH(), state ? mahRight : mahCenter);
    }

    // A state cell in column 1 has no object on its left: the title keeps
    // its look.
    SetRow(2, {".ПОЖ"});
    // The title is given a known look first, so any change made by ColorCell(1, 2) would show.
    Grid.Cells(0, 2)->SetFontColor(platform::clBlack);
    Grid.Cells(0, 2)->SetAlignmentH(mahLeft);
    data->ColorCell(1, 2);
    EXPECT_EQ(Grid.Cells(0, 2)->FontColor(), platform::clBlack);
    EXPECT_EQ(Grid.Cells(0, 2)->AlignmentH(), mahLeft);
}

TEST_F(FormulaRows, TitleColourFollowsConnectionAndEdits)
{
    Key(1)->Connected = false;
    const auto data = Make();
    // The default formula's "0" is drawn navy and centred, like every constant.
    EXPECT_EQ(Grid.Cells(1, 0)->FontColor(), platform::clNavy); // "0"
    EXPECT_EQ(Grid.Cells(1, 0)->AlignmentH(), mahCenter);
    EXPECT_EQ(Grid.Cells(0, 0)->FontColor(), platform::clBlack);
    // A connected key's title is black and a disconnected key's title is grey.
    EXPECT_EQ(Grid.Cells(0, 1)->FontColor(), platform::clGray);

    // A marked row of an edited key: clearing the marks shows the edit.
    data->Modified[1] = true;
    // Tag 1 on the title marks the row. RefreshRow clears the mark, and the title then takes its
    // colour from the Modified flag, blue for an edited row.
    Grid.Cells(0, 1)->SetTag(1);
    data->RefreshRow(1);
    EXPECT_EQ(Grid.Cells(0, 1)->FontColor(), platform::clBlue);
    // Applying it: grey again, the key is not connected.
    data->Encode(1);
    // Encode clears Modified, so the title goes back to the grey of a disconnected key.
    EXPECT_EQ(Grid.Cells(0, 1)->FontColor(), platform::clGray);
}

TEST_F(FormulaRows, RefreshClearsTheMarksOfMarkedRowsOnly)
{
    const auto data = Make();
    const QColor marked(0xFF, 0xC0, 0xC0);
    // A marked cell has a tag, a pink background and white text, and its row's title is red.
    auto mark = [&](int row, int tag) {
        Grid.Cells(0, row)->SetFontColor(platform::clRed);
        Grid.Cells(1, row)->SetTag(tag);
        Grid.Cells(1, row)->SetBackColor(marked);
        Grid.Cells(1, row)->SetFontColor(platform::clWhite);
    };
    mark(0, 1);
    Grid.Cells(0, 0)->SetTag(1);
    mark(1, 2);
    Grid.Cells(0, 1)->SetTag(2);
    // Rows 0 and 1 have marked titles with tags 1 and 2. Row 2 has only a marked cell.
    mark(2, 1); // a cell mark under an unmarked title

    data->RefreshRow(0);
    EXPECT_EQ(Grid.Cells(0, 0)->Tag(), 0);
    EXPECT_EQ(Grid.Cells(0, 0)->FontColor(), platform::clBlack);
    EXPECT_EQ(Grid.Cells(1, 0)->Tag(), 0);
    EXPECT_EQ(Grid.Cells(1, 0)->BackColor(), Grid.BackColor());
    // With its mark gone, the cell "0" gets its normal navy colour back.
    EXPECT_EQ(Grid.Cells(1, 0)->FontColor(), platform::clNavy);
    EXPECT_EQ(Grid.Cells(1, 1)->Tag(), 2); // other rows wait

    data->RefreshAll();
    EXPECT_EQ(Grid.Cells(0, 1)->Tag(), 0);
    EXPECT_EQ(Grid.Cells(1, 1)->Tag(), 0);
    EXPECT_EQ(Grid.Cells(1, 1)->BackColor(), Grid.BackColor());
    // Row 2's cell keeps its tag and background, because RefreshAll clears a row's cell marks only
    // when the row's title carries a mark. Row 1 shows that any non-zero tag counts.
    EXPECT_EQ(Grid.Cells(1, 2)->Tag(), 1);
    EXPECT_EQ(Grid.Cells(1, 2)->BackColor(), marked);
}

TEST_F(FormulaRows, ClearRowEmptiesTheFormulaCells)
{
    const auto data = Make();
    Key(0)->Tokens = "5B5F";
    Key(0)->Args = "14011402";
    data->Decode(0);
    Grid.Cells(0, 0)->SetTag(1);
    data->ClearRow(0);
    EXPECT_TRUE(Row(0).isEmpty());
    EXPECT_EQ(Grid.Cells(0, 0)->Tag(), 0);
    // The title text stays, and only the title's tag is dropped.
    EXPECT_FALSE(Grid.Cells(0, 0)->Text().isEmpty());
    for (int col = 1; col < FormulaColCount; ++col)
        ASSERT_EQ(Grid.Cells(col, 0)->FontColor(), platform::clWindowText) << col;
    // The model keeps its formula until the row is applied.
    EXPECT_EQ(Key(0)->Tokens, "5B5F");
}

TEST_F(FormulaRows, RowsOutsideTheGridAreLeftAlone)
{
    const auto data = Make();
    // The rows tried are negative, one past the end and far past the end. Each call must do
    // nothing: Expected stays 0 and both panel calls return false.
    for (int row : {-1, RowCount, 1000}) {
        data->Decode(row);
        data->Encode(row);
        data->ColorCell(1, row);
        data->RefreshRow(row);
        data->ClearRow(row);
        data->AnalyseContext(1, row);
        EXPECT_EQ(data->Expected, 0);
        EXPECT_FALSE(data->ReadFormula(row));
        EXPECT_FALSE(data->WriteFormula(row));
    }
}

// ---- analysis ---------------------------------------------------------------

class FormulaContext : public FormulaGridFixture
{
};

TEST_F(FormulaContext, ExpectationsOfTypicalAndEdgeRows)
{
    const auto data = Make();
    // These are the bits for a formula's start. Per the cases below, the same set also follows an
    // operator or an opening bracket.
    constexpr std::uint16_t start = exOperand | exOpen | exNot | exMaj;
    // Each case gives the row's cells, the column to analyse, the expected bit set and the
    // innermost group still open on the left of that column.
    const struct {
        QStringList cells;
        int col;
        std::uint16_t expected;
        std::uint8_t openKind;
    } cases[] = {
        {{}, 1, start, okNone},
        {{}, 7, start, okNone},
        {{"1", "And", "0"}, 1, start, okNone},
        {Texts({u"ШС_01"}), 2, exBusState, okNone},
        {Texts({u"ШС_01", u".ПОЖ"}), 3, exOperator | exEnd, okNone},
        {Texts({u"(", u"ШС_01", u".ПОЖ"}), 4, exClose | exOperator, okBracket},
        {{"Maj ("}, 2, exOperand, okMaj},
        {{"Maj (", "1", "0"}, 4, exOperand, okMaj},
        {{"Maj (", "1", "0", "1"}, 5, exOperand | exClose, okMaj},
        {Texts({u"Not (", u"ЛК_01"}), 3, exKeyState, okNot},
        {Texts({u"1", u"And", u" К_СВЕТ"}), 4, exKeyState, okNone},
        {{"1", "And"}, 3, start, okNone},
        {{"Not (", "("}, 3, start, okBracket},
        // Right after an object only its state fits, inside a majority
        // group too; the previous cell is the nearest non-empty one.
        {Texts({u"Maj (", u"1", u"ШС_01"}), 4, exBusState, okMaj},
        {Texts({u"Maj (", u" К_03", u"", u"1", u"1", u")"}), 3, exKeyState, okMaj},
        {Texts({u"Maj (", u" К_03", u"", u"1", u"1", u")"}), 4, exKeyState, okMaj},
        {Texts({u"Maj (", u"ШС_01", u".ПОЖ", u"ШС_02", u".ПОЖ"}), 6, exOperand, okMaj},
        {Texts({u"Maj (", u"ШС_01", u".ПОЖ", u"ШС_02", u".ПОЖ", u"ШС_03", u".ПОЖ"}), 8, exOperand | exClose, okMaj},
        // Nothing opens inside a majority group; one may open inside "(".
        {{"(", "Maj ("}, 3, exOperand, okMaj},
        {{"(", "1", ")"}, 4, exOperator | exEnd, okNone},
        {{"(", "1", ")"}, 3, exClose | exOperator, okBracket},
        {{"Not (", "1", ")", "And", "(", "0"}, 7, exClose | exOperator, okBracket},
        {{"Not (", "1", ")", "And", "(", "0"}, 3, exClose | exOperator, okNot},
        {{"Maj (", "1", "1", "1", ")"}, 6, exOperator | exEnd, okNone},
        // Operators may not follow each other.
        {{"1", "Or"}, 3, start, okNone},
        {{"1", "Or", "And"}, 3, start, okNone},
        // A ")" that closes nothing: never expected, and it leaves nothing open.
        {{")"}, 1, start, okNone},
        {{")", ")", "1"}, 4, exOperator | exEnd, okNone},
        {{"1", ")", ")"}, 3, exOperator | exEnd, okNone},
        // The previous cell is the nearest non-empty one.
        {{"1", "And", "", ""}, 5, start, okNone},
        // Columns at and past the row's end.
        {{"1"}, FormulaColCount - 1, exOperator | exEnd, okNone},
        {{"1"}, FormulaColCount + 20, exOperator | exEnd, okNone},
    };
    for (const auto &c : cases) {
        SetRow(0, c.cells);
        // Only cells left of col decide the result. For example, {"Maj (", "1", "0"} at column 4
        // allows only an operand, because a majority group needs three operands before ")" fits at
        // column 5.
        data->AnalyseContext(c.col, 0);
        EXPECT_EQ(data->Expected, c.expected) << c.cells.join(' ').toStdString() << " @" << c.col;
        EXPECT_EQ(data->OpenKind, c.openKind) << c.cells.join(' ').toStdString() << " @" << c.col;
    }
}

TEST_F(FormulaContext, LimitsCountTheWholeRow)
{
    // The "full" flags count the whole row, not just the cells left of the column analysed.
    const auto data = Make();
    // 63 tokens: "1" then 31 times "And" "1".
    QStringList row{"1"};
    for (int i = 0; i < 31; ++i)
        row << "And" << "1";
    SetRow(0, row);
    for (int col : {1, 30, 63, 64}) {
        data->AnalyseContext(col, 0);
        // 63 tokens still leave room, so the flag is off at every column, including those past the
        // row's end.
        EXPECT_FALSE(data->Expected & exTokensFull) << col;
    }
    row << "And";
    SetRow(0, row);
    for (int col : {1, 30, 64, 65, 100}) {
        data->AnalyseContext(col, 0);
        // The 64th token sets exTokensFull at any column, even column 1, which lies before all the
        // tokens.
        EXPECT_TRUE(data->Expected & exTokensFull) << col;
        EXPECT_FALSE(data->Expected & exArgsFull) << col;
    }

    // 31 and 32 arguments (63 tokens, 95 cells).
    QStringList args = Texts({u"ШС_01", u".ПОЖ"});
    for (int i = 0; i < 30; ++i)
        args << "Or" << "ШС_01" << ".ПОЖ";
    SetRow(0, args);
    // 1 + 30 = 31 objects, 31 × 2 + 30 = 92 cells: one more argument still fits.
    data->AnalyseContext(2, 0);
    EXPECT_FALSE(data->Expected & exArgsFull);
    args << "Or" << "ШС_01" << ".ПОЖ";
    SetRow(0, args);
    for (int col : {1, 2, 50, 95, 96}) {
        data->AnalyseContext(col, 0);
        // The 32nd object sets exArgsFull. The 63 tokens leave exTokensFull off.
        EXPECT_TRUE(data->Expected & exArgsFull) << col;
        EXPECT_FALSE(data->Expected & exTokensFull) << col;
    }
    data->AnalyseContext(96, 0);
    // Column 96 is just past the 95 cells. With the limit bits masked off, what remains is what
    // may follow a complete object and state.
    EXPECT_EQ(data->Expected & ~(exArgsFull | exTokensFull), exOperator | exEnd);
}

TEST_F(FormulaContext, DeepNestingFillsTheRowWithoutOverflow)
{
    const auto data = Make();
    QStringList row;
    // The openings alternate "(" and "Not (", so the count of open groups is far past what the
    // token limit would ever let a formula hold.
    for (int i = 0; i < FormulaColCount - 1; ++i)
        row << (i % 2 ? "Not (" : "(");
    SetRow(0, row);
    for (int col : {1, 64, FormulaColCount - 1, FormulaColCount + 5}) {
        data->AnalyseContext(col, 0);
        EXPECT_TRUE(data->Expected & exTokensFull) << col;
    }
    data->AnalyseContext(FormulaColCount - 1, 0);
    // Column FormulaColCount - 1 sees every cell but the last one, and the innermost of those is a
    // "Not (".
    EXPECT_EQ(data->OpenKind, okNot); // cell 128, the innermost on the left of 129
}
