#pragma once
// Number, date and time conversions with the class library's semantics.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace platform {

// Days since 30.12.1899; the fraction is the time of day.
using TDateTime = double;

// Upper-case hexadecimal, at least `digits` digits ("0A" for 10, 2).
QString IntToHex(std::int64_t value, int digits);
QString IntToStr(std::int64_t value);

// Decimal, or hexadecimal with a "0x", "0X" or "$" prefix, optional sign and
// surrounding blanks as the class library allows; throws EConvertError
// "'%s' is not a valid integer value".
int StrToInt(const QString &text);
bool TryStrToInt(const QString &text, int &value);
std::int64_t StrToInt64(const QString &text);

// The system's separators (QLocale::system()).
QChar DecimalSeparator();
QChar DateSeparator();
QChar TimeSeparator();

// Shortest general form with up to 15 significant digits and the system's
// decimal separator ("2.5", "1", "0.1").
QString FloatToStr(double value);
// Reads a number written with the system's decimal separator; throws
// EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const QString &text);
bool TryStrToFloat(const QString &text, double &value);

// Format codes of the class library: d dd m mm yy yyyy h hh n nn s ss z zzz,
// "/" the system's date separator, ":" the system's time separator, text in
// quotes copied as it stands.
QString FormatDateTime(const QString &format, TDateTime value);

// Parse a date or time written in the given format, reading the fields in the
// format's own order with the system's separators (or the format's literal
// characters); throw EConvertError "'%s' is not a valid date" or
// "'%s' is not a valid time".
TDateTime StrToDate(const QString &text, const QString &format = QStringLiteral("dd/mm/yyyy"));
TDateTime StrToTime(const QString &text, const QString &format = QStringLiteral("h:nn:ss"));
bool TryStrToDate(const QString &text, TDateTime &value, const QString &format = QStringLiteral("dd/mm/yyyy"));
bool TryStrToTime(const QString &text, TDateTime &value, const QString &format = QStringLiteral("h:nn:ss"));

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
