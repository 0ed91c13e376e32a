/*
 * Defines the main window's title tables and the table-name registry. Row turns a list of titles
 * into a fixed 20-slot row starting at column 1, leaving column 0 for the row-title column. The
 * key grids share one row and the key permission grids share another, each copied into its slots.
 * BuildTableNames spreads a sparse list of code/name pairs into a 128-slot array indexed by table
 * code, and TableName reads it with a range check. The shared rows are defined above the arrays
 * that copy them, so static initialisation fills them first.
 */
#include "texts/untMainTexts.h"

#include <initializer_list>
#include <utility>

namespace {

using TTitleRow = std::array<QString, TitleColumnCount>;

// A row of column titles: column 0 empty, the given titles from column 1 on.
TTitleRow Row(std::initializer_list<const char16_t *> titles)
{
    // Default-constructed slots are empty strings, so columns past the last title stay empty.
    TTitleRow row;
    int column = 1;
    for (const char16_t *title : titles)
        row[column++] = QString::fromUtf16(title);
    return row;
}

// Builds the code-indexed array for TableNames; codes not listed keep an empty string.
std::array<QString, TableCodeCount> BuildTableNames()
{
    // Each code must be below TableCodeCount. The two РМ-6 event tables, 0x64 and 0x65, share one
    // name, and a code listed twice would keep the later name.
    static const std::pair<int, const char16_t *> names[] = {
        {0x01, u": Версия АО"},
        {0x02, u": Версия ПО"},
        {0x03, u": Идентификатор конфигурации"},
        {0x05, u": Пароли пользователей"},
        {0x06, u": Блок команд"},
        {0x07, u": Проверка дополнительного оборудования"},
        {0x08, u": Разрешения"},
        {0x09, u": Уровни доступа пользователей"},
        {0x11, u": Включение шлейфов"},
        {0x12, u": Ток в шлейфах"},
        {0x13, u": Количество подряд возникших уровней"},
        {0x14, u": Уровень \"Норма\""},
        {0x15, u": Уровень \"max Обрыв\""},
        {0x16, u": Уровень \"min КЗ\""},
        {0x17, u": Уровень \"Внимание -\""},
        {0x18, u": Уровень \"Норма -\""},
        {0x19, u": Уровень \"Норма +\""},
        {0x1A, u": Уровень \"Внимание +\""},
        {0x1B, u": Уровень \"max L1\""},
        {0x1C, u": Уровень \"max L2\""},
        {0x1D, u": Уровень \"max L3\""},
        {0x1E, u": Уровень \"max L4\""},
        {0x1F, u": Уровень \"max Обрыв ЛОГ\""},
        {0x20, u": Уровень \"min КЗ ЛОГ\""},
        {0x21, u": Время сброса шлейфов"},
        {0x22, u": Время задержки по обработке шлейфов"},
        {0x23, u": Время ожидания повторного срабатывания шлейфов"},
        {0x24, u": Типы шлейфов"},
        {0x25, u": Текстовые идентификаторы шлейфов"},
        {0x26, u": Состояние шлейфов"},
        {0x27, u": Запись в журнал событий активности шлейфов"},
        {0x31, u": Состояние ключей"},
        {0x33, u": Время активного состояния ключей"},
        {0x34, u": Время задержки по активации выходов ключей"},
        {0x35, u": Время активного периода FLASH для выходов ключей"},
        {0x36, u": Время пассивного периода FLASH для выходов ключей"},
        {0x37, u": Логические формулы ключей"},
        {0x38, u": Аргументы логических формул ключей"},
        {0x39, u": Текстовые идентификаторы ключей"},
        {0x3A, u": Запись в журнал событий активности ключей"},
        {0x41, u": Время и дата"},
        {0x51, u": Настройки RS-232"},
        {0x52, u": Настройки RS-485"},
        {0x61, u": Настройки РМ-6 - Телефон 1"},
        {0x62, u": Настройки РМ-6 - Телефон 2"},
        {0x64, u": События РМ-6"},
        {0x65, u": События РМ-6"},
        {0x71, u": Событие в журнале"},
        {0x72, u": Количество событий в журнале"},
        {0x73, u": Фильтр журнала событий"},
    };
    std::array<QString, TableCodeCount> table;
    // Writes each name at its own code, so the list's order does not matter.
    for (const auto &[code, name] : names)
        table[code] = QString::fromUtf16(name);
    return table;
}

// Shared by the general, logical and special key grids, Tags 2 to 4.
const TTitleRow KeyColumnTitles = Row({u"Время активного состояния, с", u"Время активного периода FLASH, с",
                                       u"Время пассивного периода FLASH, с", u"Время задержки по активации, с",
                                       u"Запись в журнале", u"Подключение выхода", u"Текстовый идентификатор"});

// Shared by the permission grids of the three key kinds, Tags 1 to 3.
const TTitleRow KeyPermissionTitles = Row({u"Время активного состояния",
                                           u"Время активного  и пассивного периодов FLASH",
                                           u"Время задержки по активации", u"Запись в журнале",
                                           u"Подключение выхода", u"Редактирование формулы"});

} // namespace

// Indexed by grid Tag, in the same order as GridColumnTitles.
const std::array<QString, GridTitleCount> GridTitles{
    QStringLiteral("Настройка шлейфов"),
    QStringLiteral("Настройка уровней шлейфов"),
    QStringLiteral("Настройка общих ключей"),
    QStringLiteral("Настройка логических ключей"),
    QStringLiteral("Настройка специальных ключей"),
    QStringLiteral("Настройка телефонного коммуникатора РМ-6"),
    QStringLiteral("Настройка событий телефонного коммуникатора РМ-6"),
    QStringLiteral("Настройка времени и даты"),
    QStringLiteral("Настройка фильра журнала событий"),
    QStringLiteral("Настройка доступа пользователей"),
};

// Row({}) gives the time-and-date grid, Tag 7, no column titles.
const std::array<TTitleRow, GridTitleCount> GridColumnTitles{
    Row({u"Время задержки по обработке, с", u"Время сброса, с", u"Время ожидания повторного срабатывания, м",
         u"Тип шлейфа", u"Количество подряд возникших уровней", u"Запись в журнале", u"Включение",
         u"Текстовый идентификатор"}),
    Row({u"max Обрыв", u"Внимание -", u"Норма -", u"Норма", u"Норма +", u"Внимание +", u"min КЗ",
         u"max Обрыв ЛОГ", u"max L1", u"max L2", u"max L3", u"max L4", u"min КЗ ЛОГ"}),
    KeyColumnTitles,
    KeyColumnTitles,
    KeyColumnTitles,
    Row({u"Телефон 1", u"Телефон 2"}),
    Row({u"Код события"}),
    Row({}),
    Row({u"Запись события в журнал"}),
    Row({u"Пароль пользователя", u"Уровень доступа"}),
};

const std::array<QString, PermissionTitleCount> PermissionTitles{
    QStringLiteral("Разрешения шлейфов"),
    QStringLiteral("Разрешения общих ключей"),
    QStringLiteral("Разрешения логических ключей"),
    QStringLiteral("Разрешения специальных ключей"),
};

// Index 0 is the loop permissions row, and indices 1 to 3 copy the key permission row.
const std::array<TTitleRow, PermissionTitleCount> PermissionColumnTitles{
    Row({u"Время задержки по обработке", u"Время сброса", u"Время ожидания повторного срабатывания",
         u"Тип шлейфа", u"Количество подряд возникших уровней", u"Запись в журнале", u"Включение"}),
    KeyPermissionTitles,
    KeyPermissionTitles,
    KeyPermissionTitles,
};

const std::array<QString, TableCodeCount> TableNames = BuildTableNames();

QString TableName(int code)
{
    // The range check guards the index: TableName(0x08) gives ": Разрешения", while -1 and 0x80
    // give an empty string.
    return code >= 0 && code < TableCodeCount ? TableNames[code] : QString();
}
