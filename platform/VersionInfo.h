#pragma once
// The version block a program file carries: the translations it is written
// for (language and code page) and, per translation, a string table with the
// file version, product version and the like. Both programs carry the same
// block, written for Russian (0x0419) in code page 1251 (0x04E3).

#include <QMap>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

struct TVersionTranslation
{
    std::uint16_t Language = 0;
    std::uint16_t CodePage = 0;
};

struct TVersionInfo
{
    // False when the file carries no version block at all.
    bool Present = false;
    std::vector<TVersionTranslation> Translations;
    // String tables by key: language and code page as eight upper-case
    // hexadecimal digits ("041904E3"); each maps a name ("FileVersion") to
    // its text.
    QMap<QString, QMap<QString, QString>> StringTables;

    // The value of a name in the table of a key; false when either is missing.
    bool QueryString(const QString &key, const QString &name, QString &value) const;
};

// The key of a translation's string table: language x 65536 + code page, as
// eight upper-case hexadecimal digits.
QString VersionTableKey(const TVersionTranslation &translation);

// The program's file version ("1.0.1.0") and product version ("1.0.0.0").
extern const QString ProgramFileVersion;
extern const QString ProgramProductVersion;

// The version block of the running program.
const TVersionInfo &ProgramVersionInfo();

} // namespace platform
