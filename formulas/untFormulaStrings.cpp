/*
 * Translates between the panel form and the text form of a formula using fixed lookup tables, with
 * no state of its own. It maps token characters to cell texts, and state codes to suffixes and
 * back by a linear search of whichever table the caller picks, loop or key. It also maps object
 * numbers to object cells and back, and cuts token and argument strings at their first "F".
 */
#include "formulas/untFormulaStrings.h"

#include "platform/SysUtils.h"

namespace {

using platform::TwoDigits;

struct TSuffix
{
    int Code;
    const char16_t *Text;
};

// The same suffix text stands in both tables under different codes: ".КЗ" is 0x11 here and 0x33
// among the keys. So a suffix only has a code once the object on its left says which table to
// search.
constexpr TSuffix BusSuffixes[] = {
    {0x10, u".ОБР"}, {0x11, u".КЗ"}, {0x12, u".НРМ"}, {0x13, u".ВНМ"}, {0x14, u".ПОЖ"},
    {0x15, u".L1"},  {0x16, u".L2"}, {0x17, u".L3"},  {0x18, u".L4"},  {0x19, u".L5"},
    {0x20, u".ОТКЛ"}, {0x21, u".ВКЛ"}, {0x22, u".ВЫКЛ"},
};

constexpr TSuffix KeySuffixes[] = {
    {0x30, u".ВКЛ"}, {0x31, u".ВЫКЛ"}, {0x32, u".ОТКЛ"}, {0x33, u".КЗ"}, {0x34, u".ОБР"},
};

template <std::size_t N>
QString SuffixOf(const TSuffix (&table)[N], int code)
{
    for (const TSuffix &s : table) {
        if (s.Code == code)
            return QString::fromUtf16(s.Text);
    }
    return QString();
}

template <std::size_t N>
int CodeOf(const TSuffix (&table)[N], QStringView suffix)
{
    for (const TSuffix &s : table) {
        if (suffix == QStringView(s.Text))
            return s.Code;
    }
    return -1;
}

// Named key objects and their numbers.
struct TNamedKey
{
    int Number;
    const char16_t *Text;
};

// These are searched before the numeric forms, so these keys never show as " К_" and two digits.
// Each text still holds KeyObjectMark, so IsKeyObjectCell recognises it.
constexpr TNamedKey NamedKeys[] = {
    {kiLight + 1, u" К_СВЕТ"},
    {kiSound + 1, u" К_ЗВУК"},
    {kiTransmission + 1, u" К_ППИ"},
    {kiFault + 1, u" К_НЕИСП"},
    {kiFire + 1, u" К_ПОЖАР"},
};

// The decimal number in characters 4 and 5 of an object text; 0 when none.
int NumberAt4(QStringView text)
{
    bool ok = false;
    // Indexes 3 and 4: "ШС_01" and "ЛК_01" give 1. A shorter text or non-digits fail the
    // conversion and give 0.
    const int n = text.mid(3, 2).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

} // namespace

QString TokenCellText(QChar token, bool majorityOpens)
{
    switch (token.unicode()) {
    case ftFalse.unicode():
        return ctFalse.toString();
    case ftTrue.unicode():
        return ctTrue.toString();
    case ftOpen.unicode():
        return ctOpen.toString();
    case ftNotOpen.unicode():
        return ctNotOpen.toString();
    case ftClose.unicode():
    // Both closing tokens show the same ")", so whether a bracket closes a plain or a "Not" group
    // is not kept in the cell and has to come from the bracket that opened it.
    case ftNotClose.unicode():
        return ctClose.toString();
    case ftAnd.unicode():
        return ctAnd.toString();
    case ftOr.unicode():
        return ctOr.toString();
    case ftXor.unicode():
        return ctXor.toString();
    case ftMaj.unicode():
        return majorityOpens ? ctMajOpen.toString() : ctClose.toString();
    default:
        return QString();
    }
}

bool IsStateCell(QStringView text)
{
    return text.contains(u'.');
}

bool IsBusObjectCell(QStringView text)
{
    return text.contains(BusObjectMark);
}

bool IsKeyObjectCell(QStringView text)
{
    return text.contains(KeyObjectMark) || text.contains(LogicKeyObjectMark);
}

bool IsObjectCell(QStringView text)
{
    return IsBusObjectCell(text) || IsKeyObjectCell(text);
}

QString BusStateSuffix(int code)
{
    return SuffixOf(BusSuffixes, code);
}

QString KeyStateSuffix(int code)
{
    return SuffixOf(KeySuffixes, code);
}

QString ArgSuffix(int code)
{
    // Example: 0x21 is below acFirstKeyCode and reads ".ВКЛ" from the loop table, while 0x30 reads
    // ".ВКЛ" from the key table.
    return code < acFirstKeyCode ? BusStateSuffix(code) : KeyStateSuffix(code);
}

int BusSuffixCode(QStringView suffix)
{
    return CodeOf(BusSuffixes, suffix);
}

int KeySuffixCode(QStringView suffix)
{
    return CodeOf(KeySuffixes, suffix);
}

QString BusObjectText(int number)
{
    return BusObjectMark.toString() + TwoDigits(number);
}

QString KeyObjectText(int number)
{
    for (const TNamedKey &k : NamedKeys) {
        if (k.Number == number)
            return QString::fromUtf16(k.Text);
    }
    // Logic keys are numbered above kiLogicFirst and shown counted from it: number kiLogicFirst +
    // 1 becomes "ЛК_" followed by TwoDigits(1).
    if (number > kiLogicFirst)
        return LogicKeyObjectMark.toString() + TwoDigits(number - kiLogicFirst);
    return KeyObjectMark.toString() + TwoDigits(number);
}

QString ObjectText(int code, int number)
{
    return code < acFirstKeyCode ? BusObjectText(number) : KeyObjectText(number);
}

int ObjectNumber(QStringView text)
{
    // Key marks are tried before the loop mark, and named texts before the digits. The logic
    // offset is added back only to a non-zero number, so an unreadable "ЛК_" cell still gives 0.
    if (IsKeyObjectCell(text)) {
        for (const TNamedKey &k : NamedKeys) {
            if (text == QStringView(k.Text))
                return k.Number;
        }
        const int n = NumberAt4(text);
        if (n == 0)
            return 0;
        return text.contains(LogicKeyObjectMark) ? n + kiLogicFirst : n;
    }
    if (IsBusObjectCell(text))
        return NumberAt4(text);
    return 0;
}

QString ArgText(int code, int number)
{
    // Masking to the low byte keeps each half at two digits; code 0x21 with object 3 gives "2103".
    return platform::Hex2(code & 0xFF) + platform::Hex2(number & 0xFF);
}

QString CutTokens(const QString &tokens)
{
    const int end = tokens.indexOf(ftEnd);
    return end < 0 ? QString() : tokens.left(end + 1);
}

int ArgTokenCount(QStringView tokens)
{
    int n = 0;
    for (const QChar c : tokens) {
        if (c == ftEnd)
            break;
        if (c == ftArg)
            ++n;
    }
    return n;
}

QString CutArgs(const QString &args, int argCount)
{
    // A negative count is taken as 0, and QString::left returns the whole string when it is
    // shorter, so three arguments keep at most 12 characters.
    return args.left(qMax(0, argCount) * ArgTextLength);
}

bool HasFormula(int keyIndex)
{
    return IsKeyIndex(keyIndex) && keyIndex != kiFault && keyIndex != kiFire;
}
