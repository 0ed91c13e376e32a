// The main window's text tables and codes.
#include <gtest/gtest.h>

#include "texts/untMainTexts.h"

namespace {

// Counts the titles in a row that are not empty, which is how many columns a Row call filled.
int NonEmpty(const std::array<QString, TitleColumnCount> &row)
{
    int n = 0;
    for (const QString &t : row)
        n += t.isEmpty() ? 0 : 1;
    return n;
}

// Spot-checks the settings-grid titles at Tags 0, 5, 8 and 9.
TEST(MainTexts, GridTitles)
{
    EXPECT_EQ(GridTitles[0], QStringLiteral("Настройка шлейфов"));
    EXPECT_EQ(GridTitles[5], QStringLiteral("Настройка телефонного коммуникатора РМ-6"));
    // Spelt as the panel's documents spell it.
    EXPECT_EQ(GridTitles[8], QStringLiteral("Настройка фильра журнала событий"));
    EXPECT_EQ(GridTitles[9], QStringLiteral("Настройка доступа пользователей"));
}

TEST(MainTexts, GridColumnTitles)
{
    // Row fills titles from column 1 on, so column 0, the row-title column, stays empty in every
    // grid.
    for (const auto &row : GridColumnTitles)
        EXPECT_TRUE(row[0].isEmpty());
    // Expected title count per grid Tag, in the order of GridColumnTitles: grid 1 fills columns 1
    // to 13, and grid 7 has no titles.
    const int counts[] = {8, 13, 7, 7, 7, 2, 1, 0, 1, 2};
    for (int t = 0; t < GridTitleCount; ++t)
        EXPECT_EQ(NonEmpty(GridColumnTitles[t]), counts[t]) << "grid " << t;
    // Checks the third filled column and the last filled column of grid 0.
    EXPECT_EQ(GridColumnTitles[0][3], QStringLiteral("Время ожидания повторного срабатывания, м"));
    EXPECT_EQ(GridColumnTitles[0][8], QStringLiteral("Текстовый идентификатор"));
    // Grid 1 runs from "max Обрыв" in column 1 to "min КЗ ЛОГ" in column 13.
    EXPECT_EQ(GridColumnTitles[1][1], QStringLiteral("max Обрыв"));
    EXPECT_EQ(GridColumnTitles[1][13], QStringLiteral("min КЗ ЛОГ"));
    // Grids 2, 3 and 4 are built from one shared key row, so whole rows compare equal.
    EXPECT_EQ(GridColumnTitles[2], GridColumnTitles[3]);
    EXPECT_EQ(GridColumnTitles[2], GridColumnTitles[4]);
    EXPECT_EQ(GridColumnTitles[4][2], QStringLiteral("Время активного периода FLASH, с"));
    EXPECT_EQ(GridColumnTitles[6][1], QStringLiteral("Код события"));
    EXPECT_EQ(GridColumnTitles[9][2], QStringLiteral("Уровень доступа"));
}

TEST(MainTexts, PermissionTitles)
{
    EXPECT_EQ(PermissionTitles[0], QStringLiteral("Разрешения шлейфов"));
    EXPECT_EQ(PermissionTitles[3], QStringLiteral("Разрешения специальных ключей"));
    // Permission grid 0 fills columns 1 to 7 and ends with "Включение".
    EXPECT_EQ(NonEmpty(PermissionColumnTitles[0]), 7);
    EXPECT_EQ(PermissionColumnTitles[0][7], QStringLiteral("Включение"));
    // Tags 1 to 3 all copy the same key permission row, so each has the same six titles.
    for (int tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(NonEmpty(PermissionColumnTitles[tag]), 6);
        // Two blanks after "активного".
        EXPECT_EQ(PermissionColumnTitles[tag][2], QStringLiteral("Время активного  и пассивного периодов FLASH"));
        EXPECT_EQ(PermissionColumnTitles[tag][6], QStringLiteral("Редактирование формулы"));
    }
}

TEST(MainTexts, TableNamesRegistry)
{
    // Pairs of a named table code and its expected name, including the ": " prefix.
    const struct {
        int code;
        const char16_t *name;
    } cases[] = {
        {tcHardwareVersion, u": Версия АО"},
        {tcPermissions, u": Разрешения"},
        {tcLevelNorm, u": Уровень \"Норма\""},
        {tcLevelMinShortLog, u": Уровень \"min КЗ ЛОГ\""},
        {tcBusRetriggerWait, u": Время ожидания повторного срабатывания шлейфов"},
        {tcKeyFormula, u": Логические формулы ключей"},
        {tcKeyFormulaArgs, u": Аргументы логических формул ключей"},
        {tcRM6Phone2, u": Настройки РМ-6 - Телефон 2"},
        {tcRM6Events1, u": События РМ-6"},
        {tcRM6Events2, u": События РМ-6"},
        {tcLogFilter, u": Фильтр журнала событий"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableNames[c.code], QString::fromUtf16(c.name)) << c.code;

    // Counts the non-empty names across all 128 codes. The name list holds 50 pairs, so 50 are
    // expected, and each must start with ": ".
    int named = 0;
    for (const QString &name : TableNames) {
        if (!name.isEmpty()) {
            ++named;
            EXPECT_TRUE(name.startsWith(QStringLiteral(": "))) << name.toStdString();
        }
    }
    EXPECT_EQ(named, 50);
    // Codes in the gaps between the named ranges, and the ends 0x00 and 0x7F, have no name.
    for (int code : {0x00, 0x04, 0x0A, 0x10, 0x28, 0x30, 0x32, 0x3B, 0x40, 0x42, 0x50, 0x53, 0x60, 0x63, 0x66,
                     0x70, 0x74, 0x7F})
        EXPECT_TRUE(TableNames[code].isEmpty()) << code;
    // The ": " prefix lets a caller append the name directly to an error text.
    EXPECT_EQ(QStringLiteral("Ошибка чтения") + TableName(tcPermissions), QStringLiteral("Ошибка чтения: Разрешения"));
    // Codes outside 0x00..0x7F on either side give an empty string.
    EXPECT_TRUE(TableName(-1).isEmpty());
    EXPECT_TRUE(TableName(0x80).isEmpty());
}

TEST(MainTexts, ColumnTableCodes)
{
    // The header gives the column Tags as hex literals. Comparing them with the named codes ties
    // each column to its table, with 0 for the row-title column.
    EXPECT_EQ(DevBusesTableCodes, (std::array<int, 3>{0, tcBusState, tcBusCurrent}));
    EXPECT_EQ(BusSettingsTableCodes, (std::array<int, 9>{0, tcBusProcessDelay, tcBusResetTime, tcBusRetriggerWait,
                                                         tcBusType, tcBusLevelCount, tcBusLogEntry, tcBusEnable,
                                                         tcBusText}));
    EXPECT_EQ(BusLevelsTableCodes,
              (std::array<int, 14>{0, tcLevelMaxOpen, tcLevelAttentionMinus, tcLevelNormMinus, tcLevelNorm,
                                   tcLevelNormPlus, tcLevelAttentionPlus, tcLevelMinShort, tcLevelMaxOpenLog,
                                   tcLevelMaxL1, tcLevelMaxL2, tcLevelMaxL3, tcLevelMaxL4, tcLevelMinShortLog}));
    EXPECT_EQ(KeysTableCodes, (std::array<int, 8>{0, tcKeyActiveTime, tcKeyFlashOn, tcKeyFlashOff, tcKeyDelay,
                                                  tcKeyLogEntry, tcKeyState, tcKeyText}));
    EXPECT_EQ(TimeDateTableCodes, (std::array<int, 2>{0, tcTimeDate}));
    EXPECT_EQ(RM6SettingsTableCodes, (std::array<int, 3>{0, tcRM6Phone1, tcRM6Phone2}));
    EXPECT_EQ(RM6EventsTableCodes, (std::array<int, 3>{0, tcRM6Events1, tcRM6Events2}));
    EXPECT_EQ(DevKeysTableCode, tcKeyState);
}

TEST(MainTexts, CommandCodes)
{
    // CommandCodes lists 1 to 9, including 3, which has no TCommandCode name.
    EXPECT_EQ(CommandCodes, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ccBusOff, 1);
    EXPECT_EQ(ccBusOn, 2);
    EXPECT_EQ(ccKeysOff, 4);
    EXPECT_EQ(ccKeyOn, 5);
    EXPECT_EQ(ccMemorize, 6);
    EXPECT_EQ(ccResetFire, 7);
    EXPECT_EQ(ccResetSound, 8);
    EXPECT_EQ(ccClearLog, 9);
}

} // namespace
