#pragma once
// A fire-alarm loop of the panel: its settings and its emulated state.

#include <QString>
#include <cstdint>

#include "model/untZulenTypes.h"

class TKey;
class TZulen;
class QComboBox;

class TBus
{
public:
    TBus(TZulen *owner, TKey *key, int index);
    virtual ~TBus() = default;
    TBus(const TBus &) = delete;
    TBus &operator=(const TBus &) = delete;

    TZulen *Owner;
    TKey *Key;                     // the loop's logic key (key Index + 14), not owned
    int Index;                     // loop index 0..11
    std::int8_t State = bsNorm;    // emulated state (TBusState)
    std::uint8_t Type = btFire2;   // loop type (TBusType)
    int ProcessDelay = 10;         // s
    int ResetTime = 3;             // s
    int RetriggerWait = 10;        // min
    int LevelCount = 3;
    // Current levels in panel units (0.12195 mA).
    int MinShort = 213;
    int AttentionPlus = 65;
    int NormPlus = 16;
    int Norm = 69;
    int NormMinus = 16;
    int AttentionMinus = 24;
    int MaxOpen = 41;
    int MinShortLog = 213;
    int MaxL1 = 82;
    int MaxL2 = 114;
    int MaxL3 = 147;
    int MaxL4 = 180;
    int MaxOpenLog = 41;
    bool Enabled = true;  // configured as switched on
    bool Powered = true;  // switched on in the emulator
    bool LogEntry = true;
    QString Name;         // text identifier on the panel's display

    // The default name of the loop of this index ("Шлейф #01").
    static QString DefaultName(int index);

    // Emulator rules.
    void SetType(TBusType t);
    void SetEnabled(bool v);
    void UpdatePower(bool v);

    // The change handler of the loop's state combo: the state from the
    // combo's text. Does nothing without a combo.
    void EmuStateChange();
    // The state from a state text ("Обрыв", "Норма", "Внимание", "L1".."L5",
    // "КЗ", "Пожар"); any other text changes nothing.
    void SetStateText(const QString &text);
    // The loop's part of the fire reset: the combo enabled when the loop is
    // enabled, item 1 selected and taken, then the power from Enabled.
    void ResetState();
    // The resting state of the loop's type ("Норма" or "L1").
    std::int8_t RestingState() const;

private:
    QComboBox *StateCombo() const;
    // The state combo selects item 1 (without running its change handler);
    // with no combo the loop takes its resting state directly.
    void SelectRestingItem();
};
