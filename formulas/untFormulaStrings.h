#pragma once
// The two forms of a key formula and how they correspond: the panel form
// (token string and argument string, TKey::Tokens and TKey::Args) and the
// text form (one grid row, one token a cell).

#include <QString>
#include <QStringList>
#include <QStringView>

#include "texts/untMainTexts.h"
#include "model/untFormulaCodes.h"
#include "model/untZulenTypes.h"

// Limits of a formula: tokens not counting "F" (an argument counts as one
// token), arguments, and what follows from them.
inline constexpr int MaxFormulaTokens = 64;
inline constexpr int MaxFormulaArgs = 32;
inline constexpr int MaxTokensLength = MaxFormulaTokens + 1;          // 65 with "F"
inline constexpr int MaxArgsLength = MaxFormulaArgs * ArgTextLength;  // 128
inline constexpr int MaxFormulaCells = MaxFormulaTokens + MaxFormulaArgs; // 96
// A formula row: cell 0 the title, cells 1..128 the tokens, cell 129 the
// place where a missing end of the formula is marked.
inline constexpr int FormulaTokenCells = 128;
inline constexpr int FormulaColCount = FormulaTokenCells + 2;

// Cell texts of the tokens.
inline constexpr QStringView ctFalse = u"0";
inline constexpr QStringView ctTrue = u"1";
inline constexpr QStringView ctOpen = u"(";
inline constexpr QStringView ctNotOpen = u"Not (";
inline constexpr QStringView ctMajOpen = u"Maj (";
inline constexpr QStringView ctClose = u")";
inline constexpr QStringView ctAnd = u"And";
inline constexpr QStringView ctOr = u"Or";
inline constexpr QStringView ctXor = u"Xor";

// The cell text of a token character; "D" shows "Maj (" when it opens a
// majority group, ")" when it closes one. Empty for "5", "F" and characters
// that are no tokens ("2", "3", "4", "E", lower case...).
QString TokenCellText(QChar token, bool majorityOpens = true);

// Markers of object and state cells.
inline constexpr QStringView BusObjectMark = u"ШС_";
inline constexpr QStringView KeyObjectMark = u" К_";
inline constexpr QStringView LogicKeyObjectMark = u"ЛК_";

bool IsStateCell(QStringView text);     // contains "."
bool IsBusObjectCell(QStringView text); // contains "ШС_"
bool IsKeyObjectCell(QStringView text); // contains " К_" or "ЛК_"
bool IsObjectCell(QStringView text);

// State suffixes: of a loop code (0x10..0x19, 0x20..0x22), of a key code
// (0x30..0x34), and of any code by its range (below 0x30 a loop). Empty for a
// code without a suffix.
QString BusStateSuffix(int code);
QString KeyStateSuffix(int code);
QString ArgSuffix(int code);
// The code of a suffix after a loop object or a key object; -1 when none.
int BusSuffixCode(QStringView suffix);
int KeySuffixCode(QStringView suffix);

// Object cells by object number (loop 1..12, key 1..26): "ШС_01", " К_СВЕТ",
// " К_03", "ЛК_01"... Numbers outside the range take the same two-digit form.
QString BusObjectText(int number);
QString KeyObjectText(int number);
// The object of an argument: a loop for a code below 0x30, else a key.
QString ObjectText(int code, int number);
// The object number of an object cell read back; 0 when the text holds none.
int ObjectNumber(QStringView text);

// The four characters of one argument: code and object number as two
// upper-case hexadecimal digits each.
QString ArgText(int code, int number);

// The token string up to and including its first "F"; empty without "F".
QString CutTokens(const QString &tokens);
// Argument tokens ("5") of a token string up to its first "F".
int ArgTokenCount(QStringView tokens);
// The argument string cut to four characters an argument.
QString CutArgs(const QString &args, int argCount);

// Keys with a formula row: every key but the fault and fire keys.
bool HasFormula(int keyIndex);

// The panel tables of the formulas: the record is the key number (key index
// + 1), one record a request.
inline constexpr TTableCode FormulaTokensTable = tcKeyFormula;    // 0x37
inline constexpr TTableCode FormulaArgsTable = tcKeyFormulaArgs;  // 0x38
inline constexpr int FormulaRecordCount = 1;
