#include "model/untFormulaCodes.h"

#include <QString>

#include "platform/Exceptions.h"

namespace {

int HexDigit(QChar c)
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

} // namespace

int ArgByte(const QString &args, int offset)
{
    const QString pair = offset >= 0 ? args.mid(offset, 2) : QString();
    if (pair.size() == 2) {
        const int high = HexDigit(pair.at(0));
        const int low = HexDigit(pair.at(1));
        if (high >= 0 && low >= 0)
            return high * 16 + low;
    }
    throw platform::InvalidInteger(QStringLiteral("0x") + pair);
}
