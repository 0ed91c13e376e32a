// The panel's display character code.
#include <gtest/gtest.h>

#include "texts/untPanelText.h"
#include "platform/Exceptions.h"

namespace {

// Each case pairs a text with its expected hex string. Every expected string ends with the "00"
// pair, so the empty text gives just "00".
TEST(PanelText, Coding)
{
    const struct {
        const char16_t *text;
        const char *codes;
    } cases[] = {
        {u"", "00"},
        {u"Шлейф #01", "ACBB65B9E42023303100"},
        {u"№", "B900"},
        {u"АВЕКМНОРСТХ", "4142454B4D484F5043545800"},
        {u"Ьь", "C4C400"},
        {u"ЄєІЇіїЁё", "4565494969 69A2B500"},
        {u"Az~", "417A7E00"},
    };
    for (const auto &c : cases) {
        // The spaces in an expected string only group digits for reading and are removed before
        // comparing.
        QString expected = QString::fromLatin1(c.codes);
        expected.remove(u' ');
        EXPECT_EQ(TextToLcdCodes(QString::fromUtf16(c.text)), expected) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(PanelText, EveryCharacterTakesTwoDigits)
{
    const QString text = QStringLiteral("Ключ \"Свет\" №5 ёЁ");
    // Every character becomes exactly two hex digits, whether it is Latin, Cyrillic, a quote or
    // "№", and the terminator adds two more.
    EXPECT_EQ(TextToLcdCodes(text).size(), 2 * text.size() + 2);
}

TEST(PanelText, Decoding)
{
    // Decoding stops at the first "00" pair and drops an odd trailing digit, so "414" gives "A".
    // Lowercase hex digits are expected to decode like uppercase.
    const struct {
        const char *codes;
        const char16_t *text;
    } cases[] = {
        {"00", u""},
        {"", u""},
        {"0041", u""},
        {"4142", u"AB"},
        {"414", u"A"},
        {"41004200", u"A"},
        {"B9", u"й"},
        {"C8DFE7FF", u"ИЯзя"},
        {"a0b1e6", u"БЯщ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LcdCodesToText(QString::fromLatin1(c.codes)), QString::fromUtf16(c.text)) << c.codes;
}

TEST(PanelText, RoundTripGivesLatinLookAlikes)
{
    // "Шлейф #01" comes back with a Latin "e".
    EXPECT_EQ(LcdCodesToText(QStringLiteral("ACBB65B9E42023303100")), QStringLiteral("Шлeйф #01"));
    const QString all = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюяЄєІЇіїё");
    const QString back = LcdCodesToText(TextToLcdCodes(all));
    const QString expected = QStringLiteral("AБBГДEЁЖЗИЙKЛMHOПPCTУФXЦЧШЩЪЫьЭЮЯaбвгдeёжзийклмнoпpcтyфxцчшщъыьэюяEeIIiiё");
    EXPECT_EQ(back, expected);
    EXPECT_EQ(LcdCodesToText(TextToLcdCodes(QStringLiteral("Шлейф #01"))), QStringLiteral("Шлeйф #01"));
}

TEST(PanelText, NonHexPairRaisesConversionError)
{
    // A pair holding any non-hex digit, a space included, is expected to throw.
    EXPECT_THROW(LcdCodesToText(QStringLiteral("41G1")), platform::EConvertError);
    EXPECT_THROW(LcdCodesToText(QStringLiteral(" 1")), platform::EConvertError);
    // The end pair stops decoding before a bad pair.
    EXPECT_EQ(LcdCodesToText(QStringLiteral("4100ZZ")), QStringLiteral("A"));
}

} // namespace
