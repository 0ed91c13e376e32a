#pragma once
// The panel's display character code for the texts it shows (loop and key
// names, the configuration identifier): two upper-case hexadecimal digits a
// character, ended by "00". Cyrillic letters that look like Latin ones travel
// as the Latin letter's code.

#include <QString>

// Codes a text: 2n + 2 digits for n characters. A character without a
// Windows-1251 byte is sent as "?" (3F).
QString TextToLcdCodes(const QString &text);

// Decodes a coded text up to its "00" pair (or its end; a single digit left at
// the end is ignored). A pair that is not two hexadecimal digits raises the
// conversion error "'0x..' is not a valid integer value".
QString LcdCodesToText(const QString &codes);
