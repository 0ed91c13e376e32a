/*
 * Builds the exception base and the message builders with the class library's English texts; each
 * builder returns the exception for the caller to throw.
 */
#include "platform/Exceptions.h"

#include <utility>

namespace platform {

Exception::Exception(QString message)
    : FMessage(std::move(message)), FUtf8(FMessage.toUtf8())
{
}

EConvertError InvalidInteger(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

EConvertError InvalidFloat(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

EConvertError InvalidDate(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

EConvertError InvalidTime(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

EConvertError InvalidDateTime(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

EListError ListIndexOutOfBounds(int index)
{
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace platform
