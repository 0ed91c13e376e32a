/*
 * Converts text to the display's hex code string and back. TextToLcdCodes maps each character
 * through the CodeTable hash, then the CP1251 code page, then '?', writes two hex digits per
 * character and ends with "00". LcdCodesToText reads two-digit pairs until a "00" pair or the end,
 * and throws on a non-hex pair. It maps each byte through a 256-entry table that starts from
 * CP1251 and is then overwritten by DecodeTable. Both lookup tables are built on first use by
 * Codes and Letters.
 */
#include "texts/untPanelText.h"

#include <QHash>
#include <array>

#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace {

// One letter with its single-byte display code; CodeTable reads it letter to code, DecodeTable
// code to letter.
struct TLcdLetter
{
    char16_t Letter;
    unsigned char Code;
};

// Coding table: every Cyrillic letter of the code page with its display code.
constexpr TLcdLetter CodeTable[] = {
    {u'А', 0x41}, {u'а', 0x61}, {u'Б', 0xA0}, {u'б', 0xB2}, {u'В', 0x42}, {u'в', 0xB3},
    {u'Г', 0xA1}, {u'г', 0xB4}, {u'Д', 0xE0}, {u'д', 0xE3}, {u'Е', 0x45}, {u'е', 0x65},
    {u'Ё', 0xA2}, {u'ё', 0xB5}, {u'Ж', 0xA3}, {u'ж', 0xB6}, {u'З', 0xA4}, {u'з', 0xB7},
    {u'И', 0xA5}, {u'и', 0xB8}, {u'Й', 0xA6}, {u'й', 0xB9}, {u'К', 0x4B}, {u'к', 0xBA},
    {u'Л', 0xA7}, {u'л', 0xBB}, {u'М', 0x4D}, {u'м', 0xBC}, {u'Н', 0x48}, {u'н', 0xBD},
    {u'О', 0x4F}, {u'о', 0x6F}, {u'П', 0xA8}, {u'п', 0xBE}, {u'Р', 0x50}, {u'р', 0x70},
    {u'С', 0x43}, {u'с', 0x63}, {u'Т', 0x54}, {u'т', 0xBF}, {u'У', 0xA9}, {u'у', 0x79},
    {u'Ф', 0xAA}, {u'ф', 0xE4}, {u'Х', 0x58}, {u'х', 0x78}, {u'Ц', 0xE1}, {u'ц', 0xE5},
    {u'Ч', 0xAB}, {u'ч', 0xC0}, {u'Ш', 0xAC}, {u'ш', 0xC1}, {u'Щ', 0xE2}, {u'щ', 0xE6},
    {u'Ъ', 0xAD}, {u'ъ', 0xC2}, {u'Ы', 0xAE}, {u'ы', 0xC3}, {u'Ь', 0xC4}, {u'ь', 0xC4},
    {u'Э', 0xAF}, {u'э', 0xC5}, {u'Ю', 0xB0}, {u'ю', 0xC6}, {u'Я', 0xB1}, {u'я', 0xC7},
    // Further letters of the code page sent as Latin look-alikes.
    {u'Є', 0x45}, {u'є', 0x65}, {u'І', 0x49}, {u'Ї', 0x49}, {u'і', 0x69}, {u'ї', 0x69},
};

// Decoding table: the display's own codes and their letters.
constexpr TLcdLetter DecodeTable[] = {
    {u'Б', 0xA0}, {u'Г', 0xA1}, {u'Ё', 0xA2}, {u'Ж', 0xA3}, {u'З', 0xA4}, {u'И', 0xA5},
    {u'Й', 0xA6}, {u'Л', 0xA7}, {u'П', 0xA8}, {u'У', 0xA9}, {u'Ф', 0xAA}, {u'Ч', 0xAB},
    {u'Ш', 0xAC}, {u'Ъ', 0xAD}, {u'Ы', 0xAE}, {u'Э', 0xAF}, {u'Ю', 0xB0}, {u'Я', 0xB1},
    {u'б', 0xB2}, {u'в', 0xB3}, {u'г', 0xB4}, {u'ё', 0xB5}, {u'ж', 0xB6}, {u'з', 0xB7},
    {u'и', 0xB8}, {u'й', 0xB9}, {u'к', 0xBA}, {u'л', 0xBB}, {u'м', 0xBC}, {u'н', 0xBD},
    {u'п', 0xBE}, {u'т', 0xBF}, {u'ч', 0xC0}, {u'ш', 0xC1}, {u'ъ', 0xC2}, {u'ы', 0xC3},
    {u'ь', 0xC4}, {u'э', 0xC5}, {u'ю', 0xC6}, {u'я', 0xC7}, {u'Д', 0xE0}, {u'Ц', 0xE1},
    {u'Щ', 0xE2}, {u'д', 0xE3}, {u'ф', 0xE4}, {u'ц', 0xE5}, {u'щ', 0xE6},
};

// Letter-to-code hash built on the first call from CodeTable. Each letter appears once there, so
// no insert replaces another.
const QHash<char16_t, unsigned char> &Codes()
{
    static const QHash<char16_t, unsigned char> codes = [] {
        QHash<char16_t, unsigned char> h;
        for (const TLcdLetter &entry : CodeTable)
            h.insert(entry.Letter, entry.Code);
        return h;
    }();
    return codes;
}

const std::array<QChar, 256> &Letters()
{
    // Starts every byte at its CP1251 character, then overwrites the display's own codes from
    // DecodeTable. Codes not in DecodeTable keep the code page's character, so Latin look-alike
    // codes decode as Latin letters.
    static const std::array<QChar, 256> letters = [] {
        std::array<QChar, 256> a;
        for (int code = 0; code < 256; ++code)
            a[code] = platform::FromCp1251(static_cast<unsigned char>(code));
        for (const TLcdLetter &entry : DecodeTable)
            a[entry.Code] = QChar(entry.Letter);
        return a;
    }();
    return letters;
}

} // namespace

QString TextToLcdCodes(const QString &text)
{
    QString result;
    // Two digits per character plus two for the terminator, e.g. "Б" gives "A000".
    result.reserve(2 * text.size() + 2);
    const auto &codes = Codes();
    for (const QChar c : text) {
        unsigned char code = 0;
        // The display table is checked first, so a Cyrillic letter never gets its CP1251 byte. A
        // character neither table covers is sent as '?'.
        if (const auto it = codes.constFind(c.unicode()); it != codes.constEnd())
            code = it.value();
        else if (!platform::ToCp1251(c, code))
            code = '?';
        result += platform::IntToHex(code, 2);
    }
    // The terminator pair is always added, so an empty text gives "00".
    result += QStringLiteral("00");
    return result;
}

QString LcdCodesToText(const QString &codes)
{
    QString text;
    const auto &letters = Letters();
    // A pair needs both digits, so an odd trailing digit is ignored, e.g. "414" decodes to "A".
    for (int i = 0; i + 1 < codes.size(); i += 2) {
        const int code = platform::HexByteAt(codes, i);
        if (code < 0)
            throw platform::InvalidInteger(QStringLiteral("0x") + codes.mid(i, 2));
        // A zero byte ends the text, and no pair after it is read, even a non-hex one.
        if (code == 0)
            break;
        // Here code is 1 to 255, inside the 256-entry table.
        text += letters[code];
    }
    return text;
}
