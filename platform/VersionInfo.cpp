/*
 * Builds the running program's version block once and answers name lookups in its string tables.
 * The block has one translation, Russian in code page 1251, and its table holds the file version
 * the build supplies and a fixed product version.
 */
#include "platform/VersionInfo.h"

// The build sets the file version from the project's version.
#ifndef ZULEN_FILE_VERSION
#error "ZULEN_FILE_VERSION must be defined by the build"
#endif

namespace platform {

const QString ProgramFileVersion = QStringLiteral(ZULEN_FILE_VERSION);
const QString ProgramProductVersion = QStringLiteral("1.0.0.0");

bool TVersionInfo::QueryString(const QString &key, const QString &name, QString &value) const
{
    const auto table = StringTables.constFind(key);
    if (table == StringTables.constEnd())
        return false;
    const auto item = table->constFind(name);
    if (item == table->constEnd())
        return false;
    value = *item;
    return true;
}

QString VersionTableKey(const TVersionTranslation &translation)
{
    // Language goes in the high 16 bits and code page in the low: 0x0419 x 65536 + 0x04E3 =
    // 0x041904E3, printed as eight zero-padded digits, "041904E3".
    const std::uint32_t key = std::uint32_t(translation.Language) * 65536u + translation.CodePage;
    return QStringLiteral("%1").arg(key, 8, 16, QLatin1Char('0')).toUpper();
}

const TVersionInfo &ProgramVersionInfo()
{
    // Built on the first call; every later call returns the same object.
    static const TVersionInfo info = [] {
        TVersionInfo v;
        v.Present = true;
        const TVersionTranslation russian{0x0419, 0x04E3};
        v.Translations.push_back(russian);
        v.StringTables[VersionTableKey(russian)] = {
            {QStringLiteral("FileVersion"), ProgramFileVersion},
            {QStringLiteral("ProductVersion"), ProgramProductVersion},
        };
        return v;
    }();
    return info;
}

} // namespace platform
