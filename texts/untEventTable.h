#pragma once
// The panel's event codes as the event log shows them: the text of each
// code, the colour it is written in and the names of its argument values.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

struct TEventInfo
{
    // The event's text.
    QString Text;
    // Font colour of the text in the log table.
    QColor Color;
    // Names of the argument values (the argument is an index into them), or
    // none.
    const QStringList *Args = nullptr;
    // Number of names in Args.
    int ArgCount = 0;
};

inline constexpr int EventCodeCount = 55;

// Users "1" to "8", loops "ШС 1" to "ШС 12", keys by key index.
extern const QStringList EventUserNames;
extern const QStringList EventBusNames;
extern const QStringList EventKeyNames;

// Event codes 0 to 54.
extern const std::array<TEventInfo, EventCodeCount> EventTable;

// The text, colour and argument text of one logged event. A code without
// an entry is shown as "Код события: 0x" + its two digits as received
// (`codeDigits`) in black, without argument text. The argument text is the
// name at the argument's position, the argument in decimal when the list is
// shorter, and empty for an event without a list.
struct TEventRow
{
    QString Text;
    QColor Color;
    QString Argument;
};
TEventRow DescribeEvent(int code, const QString &codeDigits, int argument);
