#pragma once
// The class library's exceptions: every message the program shows the user
// travels as one of these and ends at the application's exception display.

#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Conversion errors: "'%s' is not a valid integer value", "'%s' is not a valid
// date", "'%s' is not a valid time" and the like.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// "List index out of bounds (%d)".
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// Failure of a file or stream operation.
class EInOutError : public Exception
{
public:
    using Exception::Exception;
};

// Message builders with the class library's own texts.
EConvertError InvalidInteger(const QString &text);   // "'%s' is not a valid integer value"
EConvertError InvalidFloat(const QString &text);     // "'%s' is not a valid floating point value"
EConvertError InvalidDate(const QString &text);      // "'%s' is not a valid date"
EConvertError InvalidTime(const QString &text);      // "'%s' is not a valid time"
EConvertError InvalidDateTime(const QString &text);  // "'%s' is not a valid date and time"
EListError ListIndexOutOfBounds(int index);          // "List index out of bounds (%d)"

} // namespace platform
