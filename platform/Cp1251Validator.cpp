/*
 * Treats any input holding a character without a Windows-1251 byte as Invalid, never Intermediate,
 * so the editor refuses the change.
 */
#include "platform/Cp1251Validator.h"

#include "platform/Cp1251.h"

namespace platform {

TCp1251Validator::TCp1251Validator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State TCp1251Validator::validate(QString &input, int &) const
{
    return IsCp1251(input) ? Acceptable : Invalid;
}

} // namespace platform
