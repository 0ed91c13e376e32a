/*
 * Reads one byte of a key formula's argument string and turns an unreadable pair into the
 * conversion error.
 */
#include "model/untFormulaCodes.h"

#include <QString>

#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

int ArgByte(const QString &args, int offset)
{
    const int value = platform::HexByteAt(args, offset);
    if (value >= 0)
        return value;
    const QString pair = offset >= 0 ? args.mid(offset, 2) : QString();
    throw platform::InvalidInteger(QStringLiteral("0x") + pair);
}
