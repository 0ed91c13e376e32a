/*
 * Builds the event log's fixed description table and turns one logged event into its display text,
 * colour and argument text. Each of the 55 EventTable entries holds a text and a colour. Through
 * the Plain, Users, Buses and Keys helpers, each entry also holds either no argument list or a
 * pointer to one of three name lists with its length. DescribeEvent looks an event code up in that
 * table and picks the argument's name from the list by position. The name lists are defined above
 * EventTable in this file, so they are built first, and the entries store only their addresses.
 */
#include "texts/untEventTable.h"

#include "platform/Colors.h"

namespace {

// Returns prefix + n for each n from first to last inclusive, e.g. ("ШС ", 1, 3) gives "ШС 1", "ШС
// 2", "ШС 3". The list is empty when first > last.
QStringList Numbered(const QString &prefix, int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << prefix + QString::number(n);
    return names;
}

// Key names by key index: 0 and 1 are the quoted names, 2 to 10 are "К 3" to "К 11", 11 to 13 are
// the three special names, and 14 to 25 are "ЛК 1" to "ЛК 12". That makes 26 names, matching
// KeyCount.
QStringList KeyNames()
{
    QStringList names{QStringLiteral("\"Свет\""), QStringLiteral("\"Звук\"")};
    names << Numbered(QStringLiteral("К "), 3, 11);
    names << QStringLiteral("ППИ") << QStringLiteral("Неиспр.") << QStringLiteral("Пожар");
    names << Numbered(QStringLiteral("ЛК "), 1, 12);
    return names;
}

// Colours of the table (RGB).
const QColor Black{0, 0, 0};
const QColor Green{0, 128, 0};
const QColor Grey{128, 128, 128};
const QColor Blue{0, 0, 255};
const QColor Maroon{128, 0, 0};
const QColor Red{255, 0, 0};
const QColor Fuchsia{255, 0, 255};

// Stored as each list's ArgCount. UserCount and BusCount also set how many names Numbered builds.
constexpr int UserCount = 8;
constexpr int BusCount = 12;
constexpr int KeyCount = 26;

// An entry from Plain has no list, so DescribeEvent leaves its argument text empty. Users, Buses
// and Keys each attach one name list and its count.
TEventInfo Plain(const char16_t *text, const QColor &color)
{
    return TEventInfo{QString::fromUtf16(text), color, nullptr, 0};
}
TEventInfo Users(const char16_t *text, const QColor &color)
{
    return TEventInfo{QString::fromUtf16(text), color, &EventUserNames, UserCount};
}
TEventInfo Buses(const char16_t *text, const QColor &color)
{
    return TEventInfo{QString::fromUtf16(text), color, &EventBusNames, BusCount};
}
TEventInfo Keys(const char16_t *text, const QColor &color)
{
    return TEventInfo{QString::fromUtf16(text), color, &EventKeyNames, KeyCount};
}

} // namespace

const QStringList EventUserNames = Numbered(QString(), 1, UserCount);
const QStringList EventBusNames = Numbered(QStringLiteral("ШС "), 1, BusCount);
const QStringList EventKeyNames = KeyNames();

// The position in this array is the event code, so entries must stay in code order. The trailing
// numbers mark every fifth code.
const std::array<TEventInfo, EventCodeCount> EventTable{
    Users(u"Вход по паролю", Green),                                  // 0
    Plain(u"Неправильный пароль", Black),
    Plain(u"Сброс шлейфов", Green),
    Buses(u"Включение шлейфа", Green),
    Buses(u"Выключение шлейфа", Grey),
    Buses(u"Запоминание шлейфа", Blue),                               // 5
    Buses(u"Настройка шлейфа", Blue),
    Keys(u"Настройка ключа", Blue),
    Plain(u"Изменение даты и времени", Blue),
    Users(u"Изменение пароля пользователя", Blue),
    Users(u"Изменение уровня доступа пользователя", Blue),            // 10
    Plain(u"Загрузка параметров по умолчанию", Blue),
    Plain(u"Очистка журнала событий", Blue),
    Plain(u"Пониженное питание 12В", Maroon),
    Plain(u"Восстановление питания 12В", Green),
    Plain(u"Пониженное питание 4х-проводных шлейфов", Maroon),        // 15
    Plain(u"Восстановление питания 4х-проводных шлейфов", Green),
    Plain(u"Пониженное питание 220В", Maroon),
    Plain(u"Восстановление питания 220В", Green),
    Plain(u"Ошибка системной шины", Maroon),
    Plain(u"Сработка блокировки", Maroon),                            // 20
    Buses(u"Выход из помещения", Blue),
    Buses(u"Вход в помещение", Blue),
    Buses(u"Тревога в шлейфе", Red),
    Buses(u"Обрыв в шлейфе", Maroon),
    Buses(u"Короткое замыкание в шлейфе", Maroon),                    // 25
    Buses(u"Внимание в шлейфе", Fuchsia),
    Buses(u"Пожар в шлейфе", Red),
    Plain(u"Отказ основного источника питания", Maroon),
    Plain(u"Восстановление основного источника питания", Green),
    Buses(u"Восстановление шлейфа по вниманию", Green),               // 30
    Buses(u"Сброс пожарного шлейфа", Blue),
    Buses(u"Сброс охранного шлейфа", Blue),
    Keys(u"Отключение выхода ключа", Grey),
    Keys(u"Подключение выхода ключа", Blue),
    Plain(u"Неисправность источника питания", Maroon),                // 35
    Plain(u"Неисправность АСПТ", Maroon),
    Plain(u"Неисправность ПЦН", Maroon),
    Keys(u"Неисправность выхода ключа", Maroon),
    Plain(u"Передача \"Пожар\"", Fuchsia),
    Plain(u"Передача \"Неисправность\"", Fuchsia),                    // 40
    Plain(u"Неисправность ЗВОП", Maroon),
    Plain(u"Неисправность СВОП", Maroon),
    Plain(u"Неисправность ППИ", Maroon),
    Plain(u"Неисправность извещателей", Maroon),
    Plain(u"Отключение тестового режима", Fuchsia),                   // 45
    Plain(u"Включение тестового режима", Fuchsia),
    Plain(u"Восстановление источника питания", Green),
    Keys(u"Переход выхода ключа в активное состояние", Fuchsia),
    Keys(u"Переход выхода ключа в пассивное состояние", Fuchsia),
    Buses(u"Уровень L1 в шлейфе", Green),                             // 50
    Buses(u"Уровень L2 в шлейфе", Green),
    Buses(u"Уровень L3 в шлейфе", Green),
    Buses(u"Уровень L4 в шлейфе", Green),
    Buses(u"Уровень L5 в шлейфе", Green),
};

TEventRow DescribeEvent(int code, const QString &codeDigits, int argument)
{
    TEventRow row;
    // Negative or too-large codes have no entry. The text shows the received digits, e.g. digits
    // "60" give "Код события: 0x60", and Argument stays empty.
    if (code < 0 || code >= EventCodeCount) {
        row.Text = QStringLiteral("Код события: 0x") + codeDigits;
        row.Color = Black;
        return row;
    }
    const TEventInfo &info = EventTable[code];
    row.Text = info.Text;
    row.Color = info.Color;
    // Only events with a list get argument text. An argument below zero or past either ArgCount or
    // the list's size falls back to decimal. For example, event 3 with argument 2 gives "ШС 3",
    // and with argument 12 it gives "12".
    if (info.Args) {
        if (argument >= 0 && argument < info.ArgCount && argument < info.Args->size())
            row.Argument = info.Args->at(argument);
        else
            row.Argument = QString::number(argument);
    }
    return row;
}
