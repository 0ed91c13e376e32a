#pragma once
// The panel form of a key formula: the token characters of the token string
// and the argument codes of the argument string. The evaluator and the
// formula language share them.

#include <QChar>

// Token characters of TKey::Tokens.
inline constexpr QChar ftFalse = u'0';     // constant 0
inline constexpr QChar ftTrue = u'1';      // constant 1
inline constexpr QChar ftArg = u'5';       // argument: next 4 characters of TKey::Args
inline constexpr QChar ftOpen = u'6';      // "("
inline constexpr QChar ftNotOpen = u'7';   // "Not ("
inline constexpr QChar ftClose = u'8';     // ")" closing "("
inline constexpr QChar ftNotClose = u'9';  // ")" closing "Not ("
inline constexpr QChar ftAnd = u'A';
inline constexpr QChar ftOr = u'B';
inline constexpr QChar ftXor = u'C';
inline constexpr QChar ftMaj = u'D';       // "Maj (" and its closing ")"
inline constexpr QChar ftEnd = u'F';       // end of the formula

// Argument codes, the first byte of an argument. Codes below 0x30 name a
// loop (the loop states TBusState 0x10..0x19 and the three below), codes
// from 0x30 on name a key.
enum TArgCode : int
{
    acBusDisconnected = 0x20,
    acBusOn = 0x21,
    acBusOff = 0x22,
    acKeyOn = 0x30,
    acKeyOff = 0x31,
    acKeyDisconnected = 0x32,
    acKeyShort = 0x33,
    acKeyOpen = 0x34
};

// First code that names a key.
inline constexpr int acFirstKeyCode = 0x30;

// Characters of one argument in TKey::Args: code and object number, two
// hexadecimal digits each.
inline constexpr int ArgTextLength = 4;

class QString;

// The byte at `offset` (counted from 0) of an argument string: the two
// characters there read as "0x" + the pair. Throws the conversion error
// "'0x..' is not a valid integer value" when they are not two hexadecimal
// digits (either case), also when the string ends before them; never reads
// outside the string.
int ArgByte(const QString &args, int offset);
