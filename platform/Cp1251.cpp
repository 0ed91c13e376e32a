/*
 * Converts between QString characters and Windows-1251 bytes with one table for the upper 128
 * bytes. The per-character functions are the base, and the string, check and first-failure
 * functions loop over them. Encoding throws on the first character without a byte, while decoding
 * always succeeds.
 */
#include "platform/Cp1251.h"

#include "platform/Exceptions.h"

#include <array>

namespace platform {

namespace {

// Characters of the bytes 0x80..0xFF. Byte 0x98 has no character in the code
// page; it stands for U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kHighHalf = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

bool ToCp1251(QChar c, unsigned char &byte)
{
    const char16_t u = c.unicode();
    // Bytes below 0x80 equal their code points.
    if (u < 0x80) {
        byte = static_cast<unsigned char>(u);
        return true;
    }
    // The 64 letters of this block run in the same order in both encodings: U+0410 gives 0xC0,
    // U+044F gives 0x3F + 0xC0 = 0xFF.
    if (u >= 0x0410 && u <= 0x044F) {
        byte = static_cast<unsigned char>(u - 0x0410 + 0xC0);
        return true;
    }
    // Only the first 64 table entries need a search, since entries 0x40..0x7F are the block
    // handled above; a match at index i is byte 0x80 + i.
    for (int i = 0; i < 0x40; ++i) {
        if (kHighHalf[i] == u) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

bool IsCp1251(QChar c)
{
    unsigned char b;
    return ToCp1251(c, b);
}

int FirstNonCp1251(const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (!IsCp1251(text[i]))
            return i;
    return -1;
}

bool IsCp1251(const QString &text)
{
    return FirstNonCp1251(text) < 0;
}

QByteArray ToCp1251(const QString &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        unsigned char b;
        if (!ToCp1251(text[i], b)) {
            // The throw leaves the caller with no partial result; the code is shown as four
            // upper-case hex digits, so U+E9 appears as 00E9.
            throw EConvertError(
                QStringLiteral("Символ \"%1\" (U+%2) отсутствует в кодировке Windows-1251")
                    .arg(text[i])
                    .arg(QString::number(text[i].unicode(), 16)
                             .toUpper()
                             .rightJustified(4, QLatin1Char('0'))));
        }
        result.append(static_cast<char>(b));
    }
    return result;
}

QChar FromCp1251(unsigned char byte)
{
    if (byte < 0x80)
        return QChar(static_cast<char16_t>(byte));
    // Every upper byte has a table entry, so decoding cannot fail.
    return QChar(kHighHalf[byte - 0x80]);
}

QString FromCp1251(const QByteArray &bytes)
{
    QString result;
    result.reserve(bytes.size());
    for (char c : bytes)
        result.append(FromCp1251(static_cast<unsigned char>(c)));
    return result;
}

} // namespace platform
