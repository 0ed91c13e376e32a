#pragma once
// Windows-1251, the single-byte code page of configuration files, HTML pages
// and the panel's text code. Text inside the program is QString; this codec
// is the only place where it becomes bytes and back.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace platform {

// True when the character has a Windows-1251 byte.
bool IsCp1251(QChar c);
// True when every character of the text has a Windows-1251 byte.
bool IsCp1251(const QString &text);
// Index of the first character without a Windows-1251 byte, -1 when none.
int FirstNonCp1251(const QString &text);

// The byte of one character; false when the code page has none.
bool ToCp1251(QChar c, unsigned char &byte);
// Encodes the text; throws EConvertError when a character has no byte
// (nothing is silently replaced).
QByteArray ToCp1251(const QString &text);
// Decodes bytes; every byte value has a character (0x98 maps to U+0098).
QString FromCp1251(const QByteArray &bytes);
QChar FromCp1251(unsigned char byte);

} // namespace platform
