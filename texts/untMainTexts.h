#pragma once
// The main window's static tables: titles of the settings and permission
// grids, the names of the panel's tables for error messages, the panel's
// table codes, the column table codes of the grids and the command codes.
//
// The texts are built when the program starts (static initialisation) and
// are read-only afterwards; do not read them from other static initialisers.

#include <QString>
#include <array>

// Sizes of the text tables.
inline constexpr int GridTitleCount = 10;
inline constexpr int PermissionTitleCount = 4;
inline constexpr int TitleColumnCount = 20;
inline constexpr int TableCodeCount = 128;

// Settings-grid titles by grid Tag (0..9).
extern const std::array<QString, GridTitleCount> GridTitles;
// Column titles by grid Tag, then column (column 0 empty).
extern const std::array<std::array<QString, TitleColumnCount>, GridTitleCount> GridColumnTitles;
// Permission-grid titles by Tag (0..3).
extern const std::array<QString, PermissionTitleCount> PermissionTitles;
// Permission column titles by Tag, then column (column 0 empty).
extern const std::array<std::array<QString, TitleColumnCount>, PermissionTitleCount> PermissionColumnTitles;
// Names of the panel's tables by table code (0x00..0x7F), appended to
// "Ошибка чтения" / "Ошибка записи"; empty for codes without a name.
extern const std::array<QString, TableCodeCount> TableNames;

// The name of a table code; empty for codes without a name and for codes
// outside 0x00..0x7F.
QString TableName(int code);

// Panel table codes.
using TTableCode = int;

inline constexpr TTableCode tcHardwareVersion = 0x01;
inline constexpr TTableCode tcSoftwareVersion = 0x02;
inline constexpr TTableCode tcConfigID = 0x03;
inline constexpr TTableCode tcPasswords = 0x05;
inline constexpr TTableCode tcCommands = 0x06;
inline constexpr TTableCode tcEquipmentCheck = 0x07;
inline constexpr TTableCode tcPermissions = 0x08;
inline constexpr TTableCode tcAccessLevels = 0x09;
inline constexpr TTableCode tcBusEnable = 0x11;
inline constexpr TTableCode tcBusCurrent = 0x12;
inline constexpr TTableCode tcBusLevelCount = 0x13;
inline constexpr TTableCode tcLevelNorm = 0x14;
inline constexpr TTableCode tcLevelMaxOpen = 0x15;
inline constexpr TTableCode tcLevelMinShort = 0x16;
inline constexpr TTableCode tcLevelAttentionMinus = 0x17;
inline constexpr TTableCode tcLevelNormMinus = 0x18;
inline constexpr TTableCode tcLevelNormPlus = 0x19;
inline constexpr TTableCode tcLevelAttentionPlus = 0x1A;
inline constexpr TTableCode tcLevelMaxL1 = 0x1B;
inline constexpr TTableCode tcLevelMaxL2 = 0x1C;
inline constexpr TTableCode tcLevelMaxL3 = 0x1D;
inline constexpr TTableCode tcLevelMaxL4 = 0x1E;
inline constexpr TTableCode tcLevelMaxOpenLog = 0x1F;
inline constexpr TTableCode tcLevelMinShortLog = 0x20;
inline constexpr TTableCode tcBusResetTime = 0x21;
inline constexpr TTableCode tcBusProcessDelay = 0x22;
inline constexpr TTableCode tcBusRetriggerWait = 0x23;
inline constexpr TTableCode tcBusType = 0x24;
inline constexpr TTableCode tcBusText = 0x25;
inline constexpr TTableCode tcBusState = 0x26;
inline constexpr TTableCode tcBusLogEntry = 0x27;
inline constexpr TTableCode tcKeyState = 0x31;
inline constexpr TTableCode tcKeyActiveTime = 0x33;
inline constexpr TTableCode tcKeyDelay = 0x34;
inline constexpr TTableCode tcKeyFlashOn = 0x35;
inline constexpr TTableCode tcKeyFlashOff = 0x36;
inline constexpr TTableCode tcKeyFormula = 0x37;
inline constexpr TTableCode tcKeyFormulaArgs = 0x38;
inline constexpr TTableCode tcKeyText = 0x39;
inline constexpr TTableCode tcKeyLogEntry = 0x3A;
inline constexpr TTableCode tcTimeDate = 0x41;
inline constexpr TTableCode tcRS232 = 0x51;
inline constexpr TTableCode tcRS485 = 0x52;
inline constexpr TTableCode tcRM6Phone1 = 0x61;
inline constexpr TTableCode tcRM6Phone2 = 0x62;
inline constexpr TTableCode tcRM6Events1 = 0x64;
inline constexpr TTableCode tcRM6Events2 = 0x65;
inline constexpr TTableCode tcLogEvent = 0x71;
inline constexpr TTableCode tcLogCount = 0x72;
inline constexpr TTableCode tcLogFilter = 0x73;

// Bit of a key's state byte (table tcKeyState) that tells its output is
// disconnected.
inline constexpr int KeyDisconnectedBit = 0x08;

// Column Tags of the grids: the table code of each column, 0 for a column
// that is no panel table (the row-title column).
inline constexpr std::array<int, 3> DevBusesTableCodes{0, 0x26, 0x12};
inline constexpr std::array<int, 9> BusSettingsTableCodes{0, 0x22, 0x21, 0x23, 0x24, 0x13, 0x27, 0x11, 0x25};
inline constexpr std::array<int, 14> BusLevelsTableCodes{0, 0x15, 0x17, 0x18, 0x14, 0x19, 0x1A,
                                                         0x16, 0x1F, 0x1B, 0x1C, 0x1D, 0x1E, 0x20};
inline constexpr std::array<int, 8> KeysTableCodes{0, 0x33, 0x35, 0x36, 0x34, 0x3A, 0x31, 0x39};
inline constexpr std::array<int, 2> TimeDateTableCodes{0, 0x41};
inline constexpr std::array<int, 3> RM6SettingsTableCodes{0, 0x61, 0x62};
inline constexpr std::array<int, 3> RM6EventsTableCodes{0, 0x64, 0x65};
// Column Tag of the four key monitor grids (the value of tcKeyState).
inline constexpr int DevKeysTableCode = 0x31;

// Codes of the panel's command block.
enum TCommandCode : int
{
    ccBusOff = 1,
    ccBusOn = 2,
    // 3 is never sent
    ccKeysOff = 4,
    ccKeyOn = 5,
    ccMemorize = 6,
    ccResetFire = 7,
    ccResetSound = 8,
    ccClearLog = 9
};
inline constexpr std::array<int, 9> CommandCodes{1, 2, 3, 4, 5, 6, 7, 8, 9};
