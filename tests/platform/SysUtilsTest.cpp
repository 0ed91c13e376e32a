/*
 * Tests the SysUtils conversions: integer parsing with decimal and hex forms, hex and two-digit
 * output, shortest float text, day-count date-times with the time as a fraction, FormatDateTime
 * codes, and date and time parsing by format order. The fixture pins '.', '/' and ':' before each
 * test and passes null QChars after it, which returns the system's separators. ConvertErrorOf
 * turns an EConvertError into its message so refusals compare by text.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "support/DaysAround.h"

#include <cmath>

using namespace platform;

namespace {

// Runs each test under fixed separators and restores the system's after.
class SysUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { Use(QLatin1Char('.'), QLatin1Char('/'), QLatin1Char(':')); }
    // A null QChar returns each separator to the system's own, as the last test checks.
    void TearDown() override { Use(QChar(), QChar(), QChar()); }
    static void Use(QChar decimal, QChar date, QChar time)
    {
        SetDecimalSeparator(decimal);
        SetDateSeparator(date);
        SetTimeSeparator(time);
    }
};

// A call that does not throw yields "<no error>", so the comparison fails and shows that text.
// Other exception types pass through.
template <class F>
QString ConvertErrorOf(F &&f)
{
    try {
        f();
    } catch (const EConvertError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST_F(SysUtilsTest, StrToIntAcceptsTheClassLibraryForms)
{
    struct Case { const char *text; int value; };
    // Hex with 0x, 0X or $ may set all 32 bits and wraps: $FFFFFFFF gives -1 and 0x80000000 gives
    // the lowest int. Decimal must stay in range. A sign may come before the prefix, so "-$10"
    // gives -16, and leading spaces and zeros are accepted.
    const Case cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"$1f", 31}, {"-5", -5}, {"+7", 7}, {" 12", 12},
        {"007", 7}, {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1}, {"0x80000000", -2147483647 - 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(SysUtilsTest, StrToIntRefusesWithTheClassLibraryMessage)
{
    // Trailing space, a tab, an inner space, a bare prefix or sign, nine hex digits, and decimals
    // one past either limit are all refused. On refusal TryStrToInt leaves v at 99.
    for (const char *text : {"", "abc", "0x", "$", "-", "12 ", "1.5", "0x1G", "2147483648",
                             "-2147483649", "$100000000", "1 2", "\t1"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(ConvertErrorOf([&] { StrToInt(t); }),
                  QStringLiteral("'%1' is not a valid integer value").arg(t)) << text;
        int v = 99;
        EXPECT_FALSE(TryStrToInt(t, v)) << text;
        EXPECT_EQ(v, 99);
    }
}

TEST_F(SysUtilsTest, StrToInt64)
{
    EXPECT_EQ(StrToInt64(QStringLiteral("0x100000000")), 0x100000000LL);
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN);
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
}

TEST_F(SysUtilsTest, IntToHex)
{
    // The width is a minimum, so 256 at width 2 gives "100". Negatives print as two's complement:
    // eight digits for an int, sixteen for INT64_MIN.
    EXPECT_EQ(IntToHex(10, 2), QStringLiteral("0A"));
    EXPECT_EQ(IntToHex(255, 2), QStringLiteral("FF"));
    EXPECT_EQ(IntToHex(0x37, 2), QStringLiteral("37"));
    EXPECT_EQ(IntToHex(256, 2), QStringLiteral("100"));
    EXPECT_EQ(IntToHex(0, 4), QStringLiteral("0000"));
    EXPECT_EQ(IntToHex(0xABCDEF, 0), QStringLiteral("ABCDEF"));
    EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex(INT64_MIN, 2), QStringLiteral("8000000000000000"));
}

TEST_F(SysUtilsTest, PairsOfDigits)
{
    EXPECT_EQ(Hex2(0x0A), QStringLiteral("0A"));
    EXPECT_EQ(Hex2(0x37), QStringLiteral("37"));
    EXPECT_EQ(TwoDigits(7), QStringLiteral("07"));
    EXPECT_EQ(TwoDigits(12), QStringLiteral("12"));
    EXPECT_EQ(TwoDigits(123), QStringLiteral("123"));
    const QString data = QStringLiteral("0aFFx1");
    // DataByte reads the pair starting at 2*i. Pair 0 is "0a", so lower case is taken. Pair 2 is
    // "x1", which is not hex, and pair 3 starts past the six characters; each failure gives -1.
    EXPECT_EQ(DataByte(data, 0), 0x0A);
    EXPECT_EQ(DataByte(data, 1), 0xFF);
    EXPECT_EQ(DataByte(data, 2), -1);   // not hexadecimal
    EXPECT_EQ(DataByte(data, 3), -1);   // beyond the data
    EXPECT_EQ(DataByte(data, -1), -1);
}

TEST_F(SysUtilsTest, FloatToStrShortestGeneralForm)
{
    struct Case { double value; const char *text; };
    // Values keep at most 15 significant digits, rounded, so 2/3 ends in 7 and 0.1+0.2 prints 0.3.
    // The rows use the exponent form, with 'E' and no plus sign, from 1E15 up and below 0.0001:
    // 0.00001 gives 1E-5.
    const Case cases[] = {
        {0, "0"}, {2.5, "2.5"}, {8.4, "8.4"}, {8.5, "8.5"}, {-1.5, "-1.5"}, {0.1, "0.1"},
        {100, "100"}, {1e20, "1E20"}, {1.5e20, "1.5E20"}, {1e15, "1E15"},
        {123456789012345.0, "123456789012345"}, {0.0001, "0.0001"}, {0.00001, "1E-5"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {69 * 0.12195, "8.41455"}, {0.1 + 0.2, "0.3"}, {-2e-7, "-2E-7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(SysUtilsTest, FloatUsesTheDecimalSeparator)
{
    // The separator works both ways. ',' is written and read, '.' is then refused, and surrounding
    // spaces and a missing leading zero are accepted.
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FloatToStr(8.4), QStringLiteral("8,4"));
    EXPECT_EQ(FloatToStr(1.5e-9), QStringLiteral("1,5E-9"));
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("8,4")), 8.4);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(" -0,5 ")), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(",5")), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,5E3")), 1500);
    for (const char *text : {"8.4", "", "abc", ",", "1e", "1,2,3", "1 2"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(ConvertErrorOf([&] { StrToFloat(t); }),
                  QStringLiteral("'%1' is not a valid floating point value").arg(t)) << text;
    }
    for (double v : {8.4, 25.9, 1e20, 1.0 / 3, -2e-7})
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), std::stod(FloatToStr(v).replace(',', '.').toStdString()));
}

TEST_F(SysUtilsTest, DateTimeEpoch)
{
    // A TDateTime counts days from an epoch of 0 and holds the time of day as the fraction, so 6
    // hours is 6/24 = 0.25.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    EXPECT_EQ(EncodeDate(2024, 1, 13), 45304.0);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);

    // Before the epoch the fraction is still the time of day.
    int y, m, d, h, n, s, z;
    // -1.25 decodes as day -1 at 6:00. The sign covers the day, and the fraction's size gives the
    // time.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(QTime(h, n, s, z), QTime(6, 0));
    EXPECT_DOUBLE_EQ(FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));

    const QDateTime when(QDate(2024, 1, 13), QTime(9, 5, 7, 250));
    EXPECT_EQ(ToQDateTime(FromQDateTime(when)), when);
    // A time a hair before midnight rounds into the next day, not to 24:00.
    EXPECT_EQ(ToQDateTime(2.9999999999), QDateTime(QDate(1900, 1, 2), QTime(0, 0)));

    EXPECT_FALSE(ToQDateTime(1e300).isValid());
    EXPECT_FALSE(ToQDateTime(std::nan("")).isValid());

    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST_F(SysUtilsTest, FormatDateTimeCodes)
{
    const TDateTime v = EncodeDate(2024, 1, 3) + EncodeTime(9, 5, 7, 45);
    struct Case { const char *format; const char *text; };
    // Codes ignore case, and 'mm' after an hour code means minutes. Quoted text, in single or
    // double quotes, is copied as it stands. 'zzz' gives three-digit milliseconds, and 't' and
    // 'tt' give the short and long time.
    const Case cases[] = {
        {"dd/mm/yyyy", "03/01/2024"}, {"d/m/yy", "3/1/24"}, {"h:nn:ss", "9:05:07"},
        {"hh:nn", "09:05"}, {"hh:mm", "09:05"}, {"HH:NN:SS.zzz", "09:05:07.045"},
        {"yyyy-mm-dd", "2024-01-03"}, {"'dd' dd", "dd 03"}, {"\"h:\"h", "h:9"},
        {"dd.mm.yyyy hh:nn", "03.01.2024 09:05"}, {"t", "9:05"}, {"tt", "9:05:07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v), QString::fromUtf8(c.text)) << c.format;

    SetDateSeparator(QLatin1Char('.'));
    SetTimeSeparator(QLatin1Char('-'));
    // '/' and ':' in a format stand for the current separators, so with '.' and '-' set, the
    // output uses those.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy h:nn"), v), QStringLiteral("03.01.2024 9-05"));
    // The program's short date and long time.
    EXPECT_EQ(DateToStr(v), QStringLiteral("03.01.2024"));
    EXPECT_EQ(TimeToStr(v), QStringLiteral("9-05-07"));
    EXPECT_EQ(StrToDate(DateToStr(v)), EncodeDate(2024, 1, 3));
}

TEST_F(SysUtilsTest, StrToDateReadsTheFormatsOrder)
{
    const QDate jan13(2024, 1, 13);
    auto date = [](const QString &text, const QString &format) {
        return ToQDateTime(StrToDate(text, format)).date();
    };
    // Day first whatever the system's own order is.
    EXPECT_EQ(date(QStringLiteral("13/01/2024"), QStringLiteral("dd/mm/yyyy")), jan13);
    EXPECT_EQ(date(QStringLiteral("1/13/2024"), QStringLiteral("m/d/yyyy")), jan13);
    EXPECT_EQ(date(QStringLiteral("2024/01/13"), QStringLiteral("yyyy/mm/dd")), jan13);
    EXPECT_EQ(date(QStringLiteral(" 13/1/24 "), QStringLiteral("dd/mm/yyyy")), jan13);
    EXPECT_EQ(date(QStringLiteral("13.01.2024"), QStringLiteral("dd.mm.yyyy")), jan13);
    EXPECT_EQ(date(QStringLiteral("29/02/2024"), QStringLiteral("dd/mm/yyyy")), QDate(2024, 2, 29));
    // Without a year, this year's (either one when the year turns meanwhile).
    const TDaysAround today;
    // Without a year, the current year is used. Any year among today.Days() is allowed, so a run
    // across a year change still passes.
    const QDate withoutYear = date(QStringLiteral("13/01"), QStringLiteral("dd/mm/yyyy"));
    QList<QDate> thisYear;
    for (const QDate &day : today.Days())
        thisYear << QDate(day.year(), 1, 13);
    EXPECT_TRUE(thisYear.contains(withoutYear)) << withoutYear.toString(Qt::ISODate).toStdString();

    SetDateSeparator(QLatin1Char('.'));
    EXPECT_EQ(date(QStringLiteral("13.01.2024"), QStringLiteral("dd/mm/yyyy")), jan13);
    EXPECT_EQ(date(QStringLiteral("31.12.2255"), QStringLiteral("dd/mm/yyyy")), QDate(2255, 12, 31));
}

TEST_F(SysUtilsTest, StrToDateRefusesInvalidDates)
{
    // Refused: month 13, a day past the month's end, a leap day in a common year, trailing text,
    // an empty or extra field, day 0, '-' as separator, and a five-digit year.
    for (const char *text : {"01/13/2024", "31/02/2024", "29/02/2023", "", "abc", "13/01/2024x",
                             "13//2024", "13/01/2024/1", "0/01/2024", "13-01-2024", "13/01/10000"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(ConvertErrorOf([&] { StrToDate(t); }),
                  QStringLiteral("'%1' is not a valid date").arg(t)) << text;
    }
}

TEST_F(SysUtilsTest, StrToTime)
{
    // Seconds may be left out, but a bare hour or a trailing separator may not. Hour 24, minute 60
    // and second 60 are out of range, and the last second of a day stays below 1.0.
    auto time = [](const char *text, const char *format = "h:nn:ss") {
        return ToQDateTime(StrToTime(QString::fromUtf8(text), QString::fromUtf8(format))).time();
    };
    EXPECT_EQ(time("9:05:07"), QTime(9, 5, 7));
    EXPECT_EQ(time("23:59"), QTime(23, 59));
    EXPECT_EQ(time("09:05", "hh:nn"), QTime(9, 5));
    EXPECT_EQ(time("0:00:00"), QTime(0, 0));
    EXPECT_LT(StrToTime(QStringLiteral("23:59:59")), 1.0);
    for (const char *text : {"24:00", "12:60", "12:00:60", "abc", "", "12", "12:", "1:2:3:4:5"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(ConvertErrorOf([&] { StrToTime(t); }),
                  QStringLiteral("'%1' is not a valid time").arg(t)) << text;
    }
}

TEST_F(SysUtilsTest, FormatAndParseRoundTrip)
{
    for (QChar sep : {QLatin1Char('/'), QLatin1Char('.'), QLatin1Char('-')}) {
        SetDateSeparator(sep);
        // The time separator is '.' only when the date separator is, and ':' otherwise. The hh:nn
        // round trip drops the seconds.
        SetTimeSeparator(sep == QLatin1Char('.') ? QLatin1Char('.') : QLatin1Char(':'));
        for (const QDate &d : {QDate(2000, 1, 1), QDate(2024, 12, 31), QDate(2255, 12, 31), QDate(1899, 12, 30)}) {
            const QString text = FormatDateTime(QStringLiteral("dd/mm/yyyy"), FromQDateTime(QDateTime(d, QTime())));
            EXPECT_EQ(ToQDateTime(StrToDate(text)).date(), d) << text.toStdString();
        }
        for (const QTime &t : {QTime(0, 0), QTime(9, 5, 7), QTime(23, 59, 59)}) {
            const TDateTime v = EncodeTime(t.hour(), t.minute(), t.second(), 0);
            EXPECT_EQ(ToQDateTime(StrToTime(FormatDateTime(QStringLiteral("h:nn:ss"), v))).time(), t);
            EXPECT_EQ(ToQDateTime(StrToTime(FormatDateTime(QStringLiteral("hh:nn"), v), QStringLiteral("hh:nn"))).time(),
                      QTime(t.hour(), t.minute()));
        }
    }
}

TEST(SysUtils, SystemSeparatorsComeFromTheLocale)
{
    const QLocale sys = QLocale::system();
    // The decimal separator is the first character of the locale's decimal point. The date
    // separator must occur in the locale's short format, or be '/'.
    EXPECT_EQ(QString(DecimalSeparator()), sys.decimalPoint().left(1));
    EXPECT_TRUE(sys.dateFormat(QLocale::ShortFormat).contains(DateSeparator())
                || DateSeparator() == QLatin1Char('/'));
    SetDateSeparator(QLatin1Char('#'));
    EXPECT_EQ(DateSeparator(), QLatin1Char('#'));
    SetDateSeparator(QChar());
    EXPECT_NE(DateSeparator(), QLatin1Char('#'));
}
