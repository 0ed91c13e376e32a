/*
 * Converts between text and integers, floats and date-times in the class library's manner. The
 * decimal, date and time separators come from the system locale unless they are overridden. A
 * single scanner, bounded by the target type, parses every integer. Floats are rewritten into
 * plain C notation and handed to std::from_chars. A TDateTime is a floating count of days from 30
 * December 1899, split into a QDate and the milliseconds of its day. Formatting and parsing share
 * one tokenizer of format letters, and parsing reads bare numbers in the order the format's fields
 * give.
 */
#include "platform/SysUtils.h"

#include "platform/Exceptions.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- integers


int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

int HexByteAt(const QString &text, qsizetype pos)
{
    // At least two characters must remain from pos. A short tail or a non-hex character gives -1
    // and never throws.
    if (pos < 0 || pos + 2 > text.size())
        return -1;
    const int high = HexDigitValue(text.at(pos));
    const int low = HexDigitValue(text.at(pos + 1));
    // "7f" gives 7*16 + 15 = 127.
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

QString IntToHex(std::int64_t value, int digits)
{
    std::uint64_t bits;
    // A negative value within 32-bit range shows as its 32-bit two's complement, so -1 gives
    // "FFFFFFFF" even when two digits are asked for, because rightJustified only pads and never
    // cuts. Lower values show all 64 bits.
    if (value < 0 && value >= std::numeric_limits<std::int32_t>::min())
        bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    else
        bits = static_cast<std::uint64_t>(value);
    return QString::number(bits, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}

QString Hex2(int value)
{
    return IntToHex(value, 2);
}

int DataByte(const QString &data, int index)
{
    // Each byte is two hex characters of the string, so index 3 reads characters 6 and 7. A
    // negative index or a byte past the end gives -1.
    return index < 0 ? -1 : HexByteAt(data, 2 * qsizetype(index));
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

namespace {

// The class library's integer scan: leading blanks, a sign, then decimal
// digits or "$"/"0x"/"0X" and hexadecimal digits, and nothing after them.
// `hexBits` is the width a hexadecimal number may fill (it then wraps into
// the negative range).
bool ScanInteger(const QString &text, std::int64_t minValue, std::int64_t maxValue,
                 int hexBits, std::int64_t &result)
{
    int i = 0;
    const int n = text.size();
    // Only spaces are skipped. Anything after the digits, including trailing blanks, fails the
    // digit loop below.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    // The prefix follows the sign, so "-$10" reads 16 and is negated to -16.
    if (i < n && text[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it fails.
    if (i >= n)
        return false;
    std::uint64_t magnitude = 0;
    // A decimal number is limited to the magnitude its sign allows: for int, 2147483647 when
    // positive and 2147483648 when negative. The expression -(minValue+1)+1 keeps the negation
    // from overflowing. A hex number may fill all hexBits bits.
    const std::uint64_t limit = hex
        ? (hexBits >= 64 ? std::numeric_limits<std::uint64_t>::max()
                         : (std::uint64_t(1) << hexBits) - 1)
        : (negative ? std::uint64_t(-(minValue + 1)) + 1 : std::uint64_t(maxValue));
    for (; i < n; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || (!hex && digit > 9))
            return false;
        const unsigned base = hex ? 16 : 10;
        // The check runs before multiplying, so the magnitude never passes the limit. With limit
        // 2147483647, "2147483648" fails on its last digit because 214748364 > (2147483647-8)/10 =
        // 214748363.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    std::int64_t value;
    if (hex) {
        // Two's complement of the given width.
        if (hexBits < 64 && magnitude >= (std::uint64_t(1) << (hexBits - 1)))
            value = static_cast<std::int64_t>(magnitude) - (std::int64_t(1) << hexBits);
        else
            value = static_cast<std::int64_t>(magnitude);
        if (negative)
            value = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
    } else {
        // A negative decimal at the limit has magnitude 2^63, which the unsigned negation turns
        // into exactly the lowest int64.
        value = negative ? static_cast<std::int64_t>(0 - magnitude)
                         : static_cast<std::int64_t>(magnitude);
    }
    result = value;
    return true;
}

} // namespace

// On failure, value keeps whatever it held before.
bool TryStrToInt(const QString &text, int &value)
{
    std::int64_t v;
    if (!ScanInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString &text)
{
    int value;
    if (!TryStrToInt(text, value))
        throw InvalidInteger(text);
    return value;
}

std::int64_t StrToInt64(const QString &text)
{
    std::int64_t v;
    if (!ScanInteger(text, std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max(), 64, v))
        throw InvalidInteger(text);
    return v;
}

// -------------------------------------------------------------- separators

namespace {

// A null character means no override, and the getter then asks the system locale on every call.
QChar gDecimalOverride;
QChar gDateOverride;
QChar gTimeOverride;

// The first character of a locale format that is neither a field letter nor
// a quote.
QChar FirstSeparator(const QString &format, QChar fallback)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        // Quoted parts and the letters and spaces outside them are skipped, so "dd.MM.yyyy" gives
        // '.' and "HH:mm" gives ':'. A format with no such character gives the fallback.
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

} // namespace

QChar DecimalSeparator()
{
    if (!gDecimalOverride.isNull())
        return gDecimalOverride;
    const QString point = QLocale::system().decimalPoint();
    // Qt gives the decimal point as a string, and only its first character is used.
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QChar DateSeparator()
{
    if (!gDateOverride.isNull())
        return gDateOverride;
    return FirstSeparator(QLocale::system().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar TimeSeparator()
{
    if (!gTimeOverride.isNull())
        return gTimeOverride;
    return FirstSeparator(QLocale::system().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

// Passing a null QChar restores the locale's separator.
void SetDecimalSeparator(QChar c) { gDecimalOverride = c; }
void SetDateSeparator(QChar c) { gDateOverride = c; }
void SetTimeSeparator(QChar c) { gTimeOverride = c; }

// ------------------------------------------------------------------ floats

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Zero, including negative zero, prints as "0".
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, then the shortest form of them.
    char buffer[64];
    // "%.14e" gives one digit, a point and 14 more digits, that is 15 significant digits rounded
    // by printf, e.g. "1.50000000000000e+00".
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const std::string s(buffer);
    const bool negative = s[0] == '-';
    const std::size_t ePos = s.find('e');
    std::string digits;
    // Collects the mantissa digits with no sign and no point.
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (s[i] != '.')
            digits += s[i];
    const int exponent = std::stoi(s.substr(ePos + 1));
    // Drops trailing zeros, so "150000000000000" becomes "15". At least one digit is always kept.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QChar sep = DecimalSeparator();
    QString out;
    if (negative)
        out += QLatin1Char('-');
    // Exponents from -4 to 14 print positionally, and the rest in scientific form: 1e15 gives
    // "1E15" and 1.5e-5 gives "1.5E-5", with no plus sign and no padding on the exponent.
    if (exponent >= 15 || exponent < -4) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += sep;
            out += QString::fromLatin1(digits.substr(1));
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
    } else if (exponent < 0) {
        out += QLatin1Char('0');
        out += sep;
        // The zeros between the separator and the first digit number -exponent-1: 0.00012 has
        // exponent -4, so it prints "0", the separator, "000" and "12".
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QString::fromLatin1(digits);
    } else {
        const std::size_t intDigits = std::size_t(exponent) + 1;
        // An integer needs trailing zeros when it has fewer digits than its places: 1200 has
        // digits "12" and exponent 3, so "12" and "00". Otherwise 1234.5 (digits "12345", exponent
        // 3) splits into "1234", the separator and "5".
        if (digits.size() <= intDigits) {
            out += QString::fromLatin1(digits);
            out += QString(int(intDigits - digits.size()), QLatin1Char('0'));
        } else {
            out += QString::fromLatin1(digits.substr(0, intDigits));
            out += sep;
            out += QString::fromLatin1(digits.substr(intDigits));
        }
    }
    return out;
}

bool TryStrToFloat(const QString &text, double &value)
{
    // After trimming whitespace, the text must be an optional sign, digits, an optional separator
    // with more digits, and an optional exponent, with nothing else.
    const QString t = text.trimmed();
    const QChar sep = DecimalSeparator();
    std::string plain;
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (t[i] == QLatin1Char('-'))
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
        plain += char(t[i].unicode());
        ++i;
        ++mantissaDigits;
    }
    // Only the current decimal separator is accepted. With ',' as the separator, "1.5" stops at
    // the '.' and then fails the end check.
    if (i < n && t[i] == sep) {
        plain += '.';
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            plain += char(t[i].unicode());
            ++i;
            ++mantissaDigits;
        }
    }
    // A digit must appear on at least one side of the separator: ".5" and "5." pass, while "." and
    // "" fail.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            plain += char(t[i].unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            plain += char(t[i].unicode());
            ++i;
            ++expDigits;
        }
        // An 'e' must have digits, so "1e" and "1e+" fail.
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    double v = 0;
    const char *begin = plain.data();
    // The sign is left out of the conversion and applied to the result afterwards. A '+' was never
    // copied.
    if (*begin == '-')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, plain.data() + plain.size(), v);
    // A value out of double's range fails, so it never comes back as infinity.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v))
        return false;
    value = plain[0] == '-' ? -v : v;
    return true;
}

double StrToFloat(const QString &text)
{
    double v;
    if (!TryStrToFloat(text, v))
        throw InvalidFloat(text);
    return v;
}

// ----------------------------------------------------------- date and time

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

const QDate &Epoch()
{
    // Day 0 is 30 December 1899, so 1.0 is 31 December 1899 and 2.5 is noon on 1 January 1900.
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Splits a value into its calendar date and the milliseconds of its day.
void Split(TDateTime value, QDate &date, int &ms)
{
    // Beyond the years 1..9999 there is no date: an invalid one (shown as
    // zeros), never an overflow.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) {
        date = QDate();
        ms = 0;
        return;
    }
    // The fraction's absolute value is the time, so a negative value keeps it on the same day:
    // -1.25 has whole -1 and gives 29 December 1899 at 06:00.
    const double whole = std::trunc(value);
    std::int64_t t = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    date = Epoch().addDays(static_cast<qint64>(whole));
    // Rounding to the millisecond can reach a full day: 0.9999999999 rounds to 86400000 ms, which
    // becomes midnight of the next day.
    if (t >= kMsPerDay) {
        t -= kMsPerDay;
        date = date.addDays(1);
    }
    ms = static_cast<int>(t);
}

TDateTime Compose(const QDate &date, int ms)
{
    const double days = double(Epoch().daysTo(date));
    const double time = double(ms) / double(kMsPerDay);
    // This mirrors Split: before the epoch the time is subtracted, so 29 December 1899 at 06:00
    // composes to -1 - 0.25 = -1.25.
    return days >= 0 ? days + time : days - time;
}

enum class TTokenKind { Literal, DateSep, TimeSep, Day, Month, Year, Hour, Minute, Second, MSec, DayName, MonthName, ShortTime, LongTime };

struct TToken
{
    // For numeric fields Count is the width to print, not the letters typed, so "yyy" stores 4 and
    // "hhh" stores 2.
    TToken(TTokenKind kind, int count = 0, QString text = QString())
        : Kind(kind), Count(count), Text(std::move(text)) {}
    TTokenKind Kind;
    int Count;     // letters of the field
    QString Text;  // literal text
};

std::vector<TToken> Tokenize(const QString &format)
{
    std::vector<TToken> tokens;
    // An 'm' field right after an 'h' field means minutes, so "hh:mm" reads minutes and "dd/mm"
    // reads months. Separators and literals in between do not reset this; only another field
    // letter does.
    bool lastWasHour = false;
    int i = 0;
    const int n = format.size();
    auto literal = [&](const QString &text) {
        if (!tokens.empty() && tokens.back().Kind == TTokenKind::Literal)
            tokens.back().Text += text;
        else
            tokens.emplace_back(TTokenKind::Literal, 0, text);
    };
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        // Quoted text is literal up to the matching quote, and an unclosed quote takes the rest of
        // the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && format[j] != c)
                ++j;
            literal(format.mid(i + 1, j - i - 1));
            i = j < n ? j + 1 : n;
            continue;
        }
        // '/' and ':' stand for the current date and time separators, looked up when a value is
        // formatted or parsed.
        if (c == QLatin1Char('/')) {
            tokens.emplace_back(TTokenKind::DateSep);
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            tokens.emplace_back(TTokenKind::TimeSep);
            ++i;
            continue;
        }
        if (lc == QLatin1Char('d') || lc == QLatin1Char('m') || lc == QLatin1Char('y')
            || lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')
            || lc == QLatin1Char('z') || lc == QLatin1Char('t')) {
            int j = i;
            // Case is ignored, and a run of one letter is one field whose length picks the form: d
            // or dd is a number, ddd a short name, and dddd or longer a long name.
            while (j < n && format[j].toLower() == lc)
                ++j;
            const int count = j - i;
            i = j;
            switch (lc.unicode()) {
            case 'd':
                if (count <= 2)
                    tokens.emplace_back(TTokenKind::Day, count);
                else
                    tokens.emplace_back(TTokenKind::DayName, count >= 4 ? 4 : 3);
                break;
            case 'm':
                if (count <= 2)
                    tokens.emplace_back(lastWasHour ? TTokenKind::Minute : TTokenKind::Month, count);
                else
                    tokens.emplace_back(TTokenKind::MonthName, count >= 4 ? 4 : 3);
                break;
            case 'y':
                // One or two y's give a two-digit year, and three or more give four digits.
                tokens.emplace_back(TTokenKind::Year, count <= 2 ? 2 : 4);
                break;
            case 'h':
                tokens.emplace_back(TTokenKind::Hour, count >= 2 ? 2 : 1);
                break;
            case 'n':
                tokens.emplace_back(TTokenKind::Minute, count >= 2 ? 2 : 1);
                break;
            case 's':
                tokens.emplace_back(TTokenKind::Second, count >= 2 ? 2 : 1);
                break;
            case 'z':
                tokens.emplace_back(TTokenKind::MSec, count >= 3 ? 3 : 1);
                break;
            case 't':
                // "t" is the fixed short time "h:nn", and "tt" is LongTimeFormat.
                tokens.emplace_back(count >= 2 ? TTokenKind::LongTime : TTokenKind::ShortTime);
                break;
            }
            lastWasHour = lc == QLatin1Char('h');
            continue;
        }
        // Any other character, such as '-', '.' or a space, joins the preceding literal.
        literal(QString(c));
        ++i;
    }
    return tokens;
}

QString Padded(int value, int width)
{
    // This only widens: one letter shows 9 as "9" and two letters as "09". Wider numbers are never
    // cut.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString FormatDateTime(const QString &format, TDateTime value)
{
    QDate date;
    int ms;
    Split(value, date, ms);
    const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
    QString out;
    for (const TToken &t : Tokenize(format)) {
        switch (t.Kind) {
        case TTokenKind::Literal: out += t.Text; break;
        case TTokenKind::DateSep: out += DateSeparator(); break;
        case TTokenKind::TimeSep: out += TimeSeparator(); break;
        case TTokenKind::Day: out += Padded(date.day(), t.Count); break;
        case TTokenKind::Month: out += Padded(date.month(), t.Count); break;
        case TTokenKind::Year:
            // Two-digit years show the year modulo 100, padded, so 2005 prints "05".
            out += t.Count == 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
            break;
        case TTokenKind::Hour: out += Padded(time.hour(), t.Count); break;
        case TTokenKind::Minute: out += Padded(time.minute(), t.Count); break;
        case TTokenKind::Second: out += Padded(time.second(), t.Count); break;
        case TTokenKind::MSec: out += Padded(time.msec(), t.Count); break;
        case TTokenKind::DayName:
            out += QLocale::system().dayName(date.dayOfWeek(),
                                             t.Count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case TTokenKind::MonthName:
            out += QLocale::system().monthName(date.month(),
                                               t.Count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case TTokenKind::ShortTime:
            // Both time forms recurse on the same value with a format of their own.
            out += FormatDateTime(QStringLiteral("h:nn"), value);
            break;
        case TTokenKind::LongTime:
            out += FormatDateTime(LongTimeFormat, value);
            break;
        }
    }
    return out;
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(ShortDateFormat, value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(LongTimeFormat, value);
}

QString DateAndTimeToStr(TDateTime value)
{
    return DateToStr(value) + QLatin1Char(' ') + TimeToStr(value);
}

namespace {

// Reads the numbers of a date or time text: blanks around it, numbers
// separated by one separator character each (any of `separators`).
bool ScanNumbers(const QString &text, const QString &separators, int maxCount,
                 std::vector<int> &numbers, std::vector<int> &widths)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    while (true) {
        int value = 0;
        int width = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            // More than nine digits fail, which keeps the value within int.
            if (width >= 9)
                return false;
            value = value * 10 + (text[i].unicode() - '0');
            ++width;
            ++i;
        }
        // A separator must be followed by digits, so empty text, a doubled separator or a trailing
        // separator fails.
        if (width == 0)
            return false;
        numbers.push_back(value);
        widths.push_back(width);
        // Once maxCount numbers are read, the next separator is not consumed and the end check
        // fails: "1/2/3/4" with a limit of 3 is rejected.
        if (i < n && separators.contains(text[i]) && int(numbers.size()) < maxCount) {
            ++i;
            continue;
        }
        break;
    }
    while (i < n && text[i].isSpace())
        ++i;
    return i == n;
}

// The separators a date or time text may use: the system's and every
// literal character of the format.
QString SeparatorsOf(const std::vector<TToken> &tokens, QChar systemSeparator)
{
    // Any of these characters may stand between any two numbers, whatever place the format gives
    // it.
    QString seps(systemSeparator);
    for (const TToken &t : tokens) {
        if (t.Kind == TTokenKind::Literal)
            for (QChar c : t.Text)
                if (!c.isSpace() && !c.isDigit())
                    seps += c;
        if (t.Kind == TTokenKind::DateSep)
            seps += DateSeparator();
        if (t.Kind == TTokenKind::TimeSep)
            seps += TimeSeparator();
    }
    return seps;
}

int ExpandYear(int year)
{
    // The class library's two-digit year window of 50 years.
    int current = QDate::currentDate().year() - 50;
    int century = current / 100 * 100;
    if (year < current % 100)
        century += 100;
    return year + century;
}

} // namespace

bool TryStrToDate(const QString &text, TDateTime &value, const QString &format)
{
    const std::vector<TToken> tokens = Tokenize(format);
    std::vector<TTokenKind> order;
    // The order comes from the format's first Day, Month and Year fields. Any field the format
    // lacks is appended in day, month, year order, so a format with no date fields reads
    // day/month/year.
    for (const TToken &t : tokens)
        if (t.Kind == TTokenKind::Day || t.Kind == TTokenKind::Month || t.Kind == TTokenKind::Year)
            if (std::find(order.begin(), order.end(), t.Kind) == order.end())
                order.push_back(t.Kind);
    for (TTokenKind k : {TTokenKind::Day, TTokenKind::Month, TTokenKind::Year})
        if (std::find(order.begin(), order.end(), k) == order.end())
            order.push_back(k);

    std::vector<int> numbers, widths;
    if (!ScanNumbers(text, SeparatorsOf(tokens, DateSeparator()), 3, numbers, widths))
        return false;
    // Two numbers drop the year from the order, so under "yyyy/mm/dd" the text "5/6" reads month 5
    // and day 6 of the current year.
    if (numbers.size() == 2) {
        // Day and month only: the current year.
        order.erase(std::find(order.begin(), order.end(), TTokenKind::Year));
    } else if (numbers.size() != 3) {
        return false;
    }
    int day = 0, month = 0, year = QDate::currentDate().year();
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        switch (order[k]) {
        case TTokenKind::Day: day = numbers[k]; break;
        case TTokenKind::Month: month = numbers[k]; break;
        default:
            year = numbers[k];
            // Only years typed with one or two digits are windowed, so "0024" stays the year 24.
            if (widths[k] <= 2)
                year = ExpandYear(year);
            break;
        }
    }
    // A day or month of 0, or a day past the month's end, fails the QDate check. The result is at
    // midnight.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    value = Compose(QDate(year, month, day), 0);
    return true;
}

TDateTime StrToDate(const QString &text, const QString &format)
{
    TDateTime v;
    if (!TryStrToDate(text, v, format))
        throw InvalidDate(text);
    return v;
}

bool TryStrToTime(const QString &text, TDateTime &value, const QString &format)
{
    const std::vector<TToken> tokens = Tokenize(format);
    std::vector<TTokenKind> order;
    for (const TToken &t : tokens)
        if (t.Kind == TTokenKind::Hour || t.Kind == TTokenKind::Minute
            || t.Kind == TTokenKind::Second || t.Kind == TTokenKind::MSec)
            if (std::find(order.begin(), order.end(), t.Kind) == order.end())
                order.push_back(t.Kind);
    // Missing hour, minute and second fields are appended in that order. Milliseconds are read
    // only when the format has a z field, since the count of fields caps the numbers read.
    for (TTokenKind k : {TTokenKind::Hour, TTokenKind::Minute, TTokenKind::Second})
        if (std::find(order.begin(), order.end(), k) == order.end())
            order.push_back(k);

    QString seps = SeparatorsOf(tokens, TimeSeparator());
    // The decimal separator also separates, so with a z field "12:30:15.250" reads 250
    // milliseconds.
    seps += DecimalSeparator();
    std::vector<int> numbers, widths;
    // Hour and minute are both needed: "12" alone fails.
    if (!ScanNumbers(text, seps, int(order.size()), numbers, widths) || numbers.size() < 2)
        return false;
    int hour = 0, minute = 0, second = 0, msec = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        switch (order[k]) {
        case TTokenKind::Hour: hour = numbers[k]; break;
        case TTokenKind::Minute: minute = numbers[k]; break;
        case TTokenKind::Second: second = numbers[k]; break;
        default: msec = numbers[k]; break;
        }
    }
    // Every field is non-negative, because ScanNumbers reads digits only.
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return false;
    // The result is a fraction of a day with no date: 12:30 gives 45000000 / 86400000 = 0.5208333.
    value = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsPerDay);
    return true;
}

TDateTime StrToTime(const QString &text, const QString &format)
{
    TDateTime v;
    if (!TryStrToTime(text, v, format))
        throw InvalidTime(text);
    return v;
}

TDateTime EncodeDate(int year, int month, int day)
{
    // The same bounds as parsing apply, and failing them throws EConvertError instead of returning
    // a flag.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return Compose(QDate(year, month, day), 0);
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // The value has no date part, so it is the time on day 0.
    return double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(kMsPerDay);
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    QDate date;
    int ms;
    Split(value, date, ms);
    // An out-of-range value gives an invalid QDate, for which getDate sets all three to 0.
    date.getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
    QDate date;
    int ms;
    Split(value, date, ms);
    // ms is below 86400000, so hour stays within 0–23.
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
}

TDateTime FromQDateTime(const QDateTime &dt)
{
    // Takes the date and time fields as the QDateTime holds them, with no time zone conversion.
    return Compose(dt.date(), dt.time().msecsSinceStartOfDay());
}

QDateTime ToQDateTime(TDateTime value)
{
    QDate date;
    int ms;
    Split(value, date, ms);
    // An out-of-range value gives an invalid date and so an invalid QDateTime.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
}

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

std::uint32_t GetTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The steady clock's milliseconds cut to 32 bits wrap about every 49.7 days. Unsigned
    // subtraction of two readings still gives the elapsed time across one wrap.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace platform
