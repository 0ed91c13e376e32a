#pragma once
// A fake panel holding a whole configuration that differs from the main
// window's start values: every settings table, the formulas, the versions,
// the permissions and the identifier.
#include <QByteArray>
#include <QString>
#include <functional>

#include "texts/untMainTexts.h"
#include "texts/untPanelText.h"
#include "support/FakePanel.h"

namespace ExchangePanel {

inline QByteArray Bytes(int count, int value) { return QByteArray(count, char(value)); }
inline QByteArray Lcd(const QString &text)
{
    return QByteArray::fromHex((TextToLcdCodes(text)).toLatin1());
}

// Every table of the panel, with values other than the window's start
// values. `rm6`: the communicator is fitted.
inline void Fill(FakePanel &p, bool rm6)
{
    auto table = [&p](int code, int size, int first, int last, const std::function<QByteArray(int)> &record) {
        p.SetRecordSize(code, size);
        for (int r = first; r <= last; ++r)
            p.SetRecord(code, r, record(r));
    };
    table(tcPermissions, 30, 0, 0, [](int) { return QByteArray(29, char(0xFF)) + QByteArray(1, char(0xBE)); });
    table(tcHardwareVersion, 2, 1, 1, [](int) { return QByteArray::fromHex("0105"); });
    table(tcSoftwareVersion, 2, 1, 1, [](int) { return QByteArray::fromHex("0211"); });
    table(tcCommands, 3, 1, 1, [](int) { return QByteArray(3, '\0'); });
    table(tcEquipmentCheck, 1, 1, 1, [rm6](int) { return Bytes(1, rm6 ? 0x00 : 0x01); });
    // Loops: fire loops of both types, the last of type 1.
    table(tcBusProcessDelay, 1, 1, 12, [](int r) { return Bytes(1, 4 + r % 5); });
    table(tcBusResetTime, 1, 1, 12, [](int r) { return Bytes(1, 3 + r % 4); });
    table(tcBusRetriggerWait, 1, 1, 12, [](int r) { return Bytes(1, 20 + r); });
    table(tcBusType, 1, 1, 12, [](int r) { return Bytes(1, r == 12 ? 0xB0 : 0x90); });
    table(tcBusLevelCount, 1, 1, 12, [](int r) { return Bytes(1, 1 + r % 3); });
    table(tcBusLogEntry, 1, 1, 12, [](int) { return Bytes(1, 1); });
    table(tcBusEnable, 1, 1, 12, [](int r) { return Bytes(1, r == 3 ? 0x00 : 0x80); });
    table(tcBusText, 0, 1, 12, [](int r) { return Lcd(QStringLiteral("LOOP%1").arg(r)) + Bytes(1, 0); });
    // Levels: near the start values.
    const int levels[13] = {40, 23, 15, 68, 15, 64, 212, 40, 81, 113, 146, 179, 212};
    for (int c = 0; c < 13; ++c)
        table(BusLevelsTableCodes[c + 1], 1, 1, 12, [&](int) { return Bytes(1, levels[c]); });
    // Keys: all connected but key 5.
    table(tcKeyActiveTime, 1, 1, 26, [](int r) { return Bytes(1, r); });
    table(tcKeyFlashOn, 1, 1, 26, [](int r) { return Bytes(1, 30 + r); });
    table(tcKeyFlashOff, 1, 1, 26, [](int r) { return Bytes(1, 60 + r); });
    table(tcKeyDelay, 1, 1, 26, [](int r) { return Bytes(1, 90 + r); });
    table(tcKeyLogEntry, 1, 1, 26, [](int) { return Bytes(1, 0); });
    // Key 5 disconnected (the fixture disconnects it in the window too).
    table(tcKeyState, 1, 1, 26, [](int r) { return Bytes(1, r == 5 ? 0x08 : 0x00); });
    table(tcKeyText, 0, 1, 26, [](int r) { return Lcd(QStringLiteral("KEY%1").arg(r)) + Bytes(1, 0); });
    // Formulas: constant 1 for every key.
    table(tcKeyFormula, 0, 1, 26, [](int) { return QByteArray::fromHex("1F"); });
    p.SetRecordSize(tcKeyFormulaArgs, 0);
    // The communicator.
    for (int code : {tcRM6Phone1, tcRM6Phone2}) {
        p.SetRecordSize(code, 0);
        p.SetRecord(code, 0, QByteArray("5551234#"));
        p.SetRecord(code, 1, Bytes(1, 3));
        p.SetRecord(code, 2, QByteArray::fromHex("1234"));
        p.SetRecord(code, 3, QByteArray::fromHex("1230"));
        p.SetRecord(code, 4, QByteArray::fromHex("05"));
    }
    table(tcRM6Events1, 2, 1, 56, [](int r) { return QByteArray::fromHex("10") + Bytes(1, r); });
    // Clock, log filter, users.
    p.SetRecordSize(tcTimeDate, 0);
    p.SetRecord(tcTimeDate, 1, QByteArray::fromHex("3012"));
    p.SetRecord(tcTimeDate, 2, QByteArray::fromHex("150624"));
    table(tcLogFilter, 1, 1, 2, [](int) { return Bytes(1, 0); });
    table(tcPasswords, 0, 1, 8, [](int r) { return QByteArray::fromHex("04") + QByteArray::number(9000 + r); });
    table(tcAccessLevels, 1, 1, 8, [](int) { return Bytes(1, 2); });
    // The identifier.
    p.SetRecordSize(tcConfigID, 0);
    p.SetRecord(tcConfigID, 1, QByteArray::fromHex("010203040506070809101112"));
    p.SetRecord(tcConfigID, 2, Lcd(QStringLiteral("PANEL FILE")) + Bytes(1, 0));
    p.SetRecord(tcConfigID, 3, Lcd(QStringLiteral("PANEL TEXT")) + Bytes(1, 0));
}

} // namespace ExchangePanel
