// The two forms of a formula and their texts.
#include <gtest/gtest.h>


#include "formulas/untFormulaStrings.h"

namespace {

// The expected results show CutTokens dropping the trailing "0000" of "5B5F0000", keeping the
// short "0F" whole and giving nothing for the odd-length "5B5".
TEST(FormulaStrings, Cutting)
{
    EXPECT_EQ(CutTokens(QStringLiteral("5B5F0000")), QStringLiteral("5B5F"));
    EXPECT_EQ(CutTokens(QStringLiteral("0F")), QStringLiteral("0F"));
    EXPECT_TRUE(CutTokens(QStringLiteral("5B5")).isEmpty());
    EXPECT_EQ(ArgTokenCount(u"5B5F5"), 2);
    // Each argument takes four characters, so a count of 2 keeps 2 × 4 = 8 characters, "1401" and
    // "1402", and the trailing "9999" is dropped; a count of 0 keeps nothing.
    EXPECT_EQ(CutArgs(QStringLiteral("140114029999"), 2), QStringLiteral("14011402"));
    EXPECT_TRUE(CutArgs(QStringLiteral("1401"), 0).isEmpty());
}

TEST(FormulaStrings, TokenCellTexts)
{
    // 'a' maps to no text although 'A' gives "And", so the lookup tells case apart; several other
    // digits and letters also map to an empty text.
    const struct {
        char16_t token;
        const char16_t *text;
    } cases[] = {
        {u'0', u"0"}, {u'1', u"1"}, {u'6', u"("},   {u'7', u"Not ("}, {u'8', u")"}, {u'9', u")"},
        {u'A', u"And"}, {u'B', u"Or"}, {u'C', u"Xor"}, {u'D', u"Maj ("}, {u'5', u""}, {u'F', u""},
        {u'2', u""}, {u'3', u""}, {u'4', u""}, {u'E', u""}, {u'a', u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TokenCellText(QChar(c.token)), QString::fromUtf16(c.text)) << char(c.token);
    // With its second argument false, the ftMaj token gives the closing ")" rather than an opening
    // text.
    EXPECT_EQ(TokenCellText(ftMaj, false), QStringLiteral(")"));
}

TEST(FormulaStrings, Suffixes)
{
    // ".КЗ", ".ОБР", ".ВКЛ", ".ВЫКЛ" and ".ОТКЛ" appear in both tables under different codes, so a
    // suffix alone is ambiguous: BusSuffixCode and KeySuffixCode each search one table, while
    // ArgSuffix needs only the code.
    const struct {
        int code;
        const char16_t *suffix;
    } loops[] = {{0x10, u".ОБР"}, {0x11, u".КЗ"}, {0x12, u".НРМ"}, {0x13, u".ВНМ"}, {0x14, u".ПОЖ"},
                 {0x15, u".L1"},  {0x19, u".L5"}, {0x20, u".ОТКЛ"}, {0x21, u".ВКЛ"}, {0x22, u".ВЫКЛ"}},
      keys[] = {{0x30, u".ВКЛ"}, {0x31, u".ВЫКЛ"}, {0x32, u".ОТКЛ"}, {0x33, u".КЗ"}, {0x34, u".ОБР"}};
    for (const auto &c : loops) {
        EXPECT_EQ(BusStateSuffix(c.code), QString::fromUtf16(c.suffix));
        EXPECT_EQ(ArgSuffix(c.code), QString::fromUtf16(c.suffix));
        EXPECT_EQ(BusSuffixCode(c.suffix), c.code);
    }
    for (const auto &c : keys) {
        EXPECT_EQ(KeyStateSuffix(c.code), QString::fromUtf16(c.suffix));
        EXPECT_EQ(ArgSuffix(c.code), QString::fromUtf16(c.suffix));
        EXPECT_EQ(KeySuffixCode(c.suffix), c.code);
    }
    // Codes just past each range (0x1A after 0x19, 0x23 after 0x22, 0x35 after 0x34) give no
    // suffix, and neither do the other codes listed here.
    for (int code : {0x00, 0x0F, 0x1A, 0x23, 0x2F, 0x35, 0xFF})
        EXPECT_TRUE(ArgSuffix(code).isEmpty()) << code;
    // ".L3" is not in the table above, but the L suffixes count up from ".L1" at 0x15: L1 = 0x15,
    // L3 = 0x17, L5 = 0x19.
    EXPECT_EQ(BusSuffixCode(u".L3"), 0x17);
    EXPECT_EQ(KeySuffixCode(u".НРМ"), -1);
    EXPECT_EQ(BusSuffixCode(u"ОБР"), -1);
}

TEST(FormulaStrings, ObjectTextsAndNumbers)
{
    // Numbers 1 to 14 give a text that starts with a space and " К_"; later numbers give "ЛК_"
    // followed by the number less 14 in two digits, so 15 gives "01" and 26 gives "12".
    const struct {
        int number;
        const char16_t *text;
    } keys[] = {{1, u" К_СВЕТ"}, {2, u" К_ЗВУК"}, {3, u" К_03"},    {9, u" К_09"},    {11, u" К_11"},
                {12, u" К_ППИ"}, {13, u" К_НЕИСП"}, {14, u" К_ПОЖАР"}, {15, u"ЛК_01"}, {26, u"ЛК_12"}};
    for (const auto &c : keys) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(KeyObjectText(c.number), text);
        EXPECT_EQ(ObjectNumber(text), c.number) << c.number;
        EXPECT_TRUE(IsKeyObjectCell(text));
        EXPECT_FALSE(IsBusObjectCell(text));
        EXPECT_EQ(ObjectText(0x30, c.number), text);
    }
    for (int n = 1; n <= BusCount; ++n) {
        const QString text = BusObjectText(n);
        EXPECT_EQ(text, QStringLiteral("ШС_") + QString::number(n).rightJustified(2, u'0'));
        EXPECT_EQ(ObjectNumber(text), n);
        EXPECT_TRUE(IsBusObjectCell(text));
        EXPECT_FALSE(IsKeyObjectCell(text));
        EXPECT_EQ(ObjectText(0x2F, n), text);
    }
    // " К_" never occurs inside "ЛК_".
    EXPECT_FALSE(QStringLiteral("ЛК_01").contains(KeyObjectMark));
    EXPECT_TRUE(IsStateCell(u".ПОЖ"));
    EXPECT_FALSE(IsStateCell(u"ШС_01"));
    EXPECT_FALSE(IsObjectCell(u"And"));
    // A text that is no object, or whose tail after the prefix is not a number, gives 0.
    EXPECT_EQ(ObjectNumber(u"And"), 0);
    EXPECT_EQ(ObjectNumber(u"ШС_xy"), 0);
}

TEST(FormulaStrings, LimitsAndTables)
{
    EXPECT_EQ(MaxFormulaTokens, 64);
    EXPECT_EQ(MaxFormulaArgs, 32);
    EXPECT_EQ(MaxTokensLength, 65);
    EXPECT_EQ(MaxArgsLength, 128);
    EXPECT_EQ(MaxFormulaCells, 96);
    EXPECT_EQ(FormulaTokenCells, 128);
    EXPECT_EQ(FormulaColCount, 130);
    EXPECT_EQ(FormulaTokensTable, 0x37);
    EXPECT_EQ(FormulaArgsTable, 0x38);
    EXPECT_EQ(TableName(FormulaTokensTable), QStringLiteral(": Логические формулы ключей"));
    EXPECT_EQ(TableName(FormulaArgsTable), QStringLiteral(": Аргументы логических формул ключей"));
    // The code and the number each become two upper-case hex digits: 26 is 0x1A, so code 0x30 with
    // 26 gives "301A".
    EXPECT_EQ(ArgText(0x14, 2), QStringLiteral("1402"));
    EXPECT_EQ(ArgText(0x30, 26), QStringLiteral("301A"));
    // Every key index below KeyCount has a formula except kiFault and kiFire; indexes outside that
    // range, -1 and 26, have none.
    for (int k = 0; k < KeyCount; ++k)
        EXPECT_EQ(HasFormula(k), k != kiFault && k != kiFire) << k;
    EXPECT_FALSE(HasFormula(-1));
    EXPECT_FALSE(HasFormula(26));
}

} // namespace
