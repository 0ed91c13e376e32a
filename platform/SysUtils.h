#pragma once
// Number, date and time conversions with the class library's semantics.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace platform {

// Days since 30.12.1899; the fraction is the time of day. Before that day the
// value is negative: the whole part counts the days back and the fraction,
// taken without its sign, is still the time of day (-1.25 is 29.12.1899 6:00).
using TDateTime = double;

// The value of one hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(QChar c);
// The byte written as two hexadecimal digits at `pos`, -1 when the text has
// no such pair there.
int HexByteAt(const QString &text, qsizetype pos);

// Upper-case hexadecimal, at least `digits` digits ("0A" for 10, 2). A negative
// value is written in two's complement: 32 bits when it fits an int
// (-1 gives "FFFFFFFF"), else 64 bits.
QString IntToHex(std::int64_t value, int digits);
QString IntToStr(std::int64_t value);
// Two upper-case hexadecimal digits: a byte of a panel address or record.
QString Hex2(int value);
// Byte `index` of hexadecimal data (its digits 2 x index and 2 x index + 1,
// either case); -1 when the data are too short or not hexadecimal there.
int DataByte(const QString &data, int index);
// Two decimal digits with a leading "0" below 10 ("07", "12"); larger
// numbers in full.
QString TwoDigits(int value);

// Decimal, or hexadecimal with a "0x", "0X" or "$" prefix, an optional sign
// and leading blanks as the class library allows (nothing may follow the
// digits); throws EConvertError "'%s' is not a valid integer value". A
// hexadecimal number may use all 32 bits ("$FFFFFFFF" is -1) as the class
// library's does; a decimal one must fit the range.
int StrToInt(const QString &text);
bool TryStrToInt(const QString &text, int &value);
std::int64_t StrToInt64(const QString &text);

// The system's separators (QLocale::system()).
QChar DecimalSeparator();
QChar DateSeparator();
QChar TimeSeparator();
// Replace a system separator for the whole process (tests use this to run
// under a separator other than the machine's); a null QChar restores the
// system's own.
void SetDecimalSeparator(QChar c);
void SetDateSeparator(QChar c);
void SetTimeSeparator(QChar c);

// Shortest general form with up to 15 significant digits and the system's
// decimal separator ("2.5", "1", "0.1").
QString FloatToStr(double value);
// Reads a number written with the system's decimal separator; throws
// EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const QString &text);
bool TryStrToFloat(const QString &text, double &value);

// Format codes of the class library (letters in either case): d dd ddd dddd,
// m mm mmm mmmm (minutes right after h or hh), yy yyyy, h hh, n nn, s ss, z zzz,
// t (short time) and tt (long time), "/" the system's date separator, ":" the
// system's time separator, text in double or single quotes copied as it
// stands, any other character copied.
QString FormatDateTime(const QString &format, TDateTime value);

// The program's date and time formats, the class library's short date and
// long time ("/" and ":" stand for the system's separators).
inline const QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString LongTimeFormat = QStringLiteral("h:nn:ss");
// A date in ShortDateFormat, a time of day in LongTimeFormat.
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
// A moment as the program shows and writes it: DateToStr, one blank and
// TimeToStr (the time is written at midnight too).
QString DateAndTimeToStr(TDateTime value);

// Parse a date or time written in the given format, reading the fields in the
// format's own order with the system's separators (or the format's literal
// characters); throw EConvertError "'%s' is not a valid date" or
// "'%s' is not a valid time".
TDateTime StrToDate(const QString &text, const QString &format = ShortDateFormat);
TDateTime StrToTime(const QString &text, const QString &format = LongTimeFormat);
bool TryStrToDate(const QString &text, TDateTime &value, const QString &format = ShortDateFormat);
bool TryStrToTime(const QString &text, TDateTime &value, const QString &format = LongTimeFormat);

TDateTime EncodeDate(int year, int month, int day);          // throws EConvertError when invalid
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // throws EConvertError when invalid
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
TDateTime Now();
TDateTime FromQDateTime(const QDateTime &dt);
QDateTime ToQDateTime(TDateTime value);

// Milliseconds since an arbitrary start, wrapping as a 32-bit count does.
std::uint32_t GetTickCount();

} // namespace platform
