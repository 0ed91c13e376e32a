#pragma once
// An output key of the panel: its settings, its formula, its emulated state
// and its four countdown timers.

#include <QString>
#include <memory>

#include "model/untZulenTypes.h"

class TKey;
class TZulen;
struct TEmuControls;

// One of a key's second-counting timers (active time, delay, FLASH active,
// FLASH passive). Period 0 means the timer is not used.
class TKeyTimer
{
public:
    using TExpire = void (TKey::*)();

    TKeyTimer(TKey *owner, bool showCount, TExpire onExpire);
    virtual ~TKeyTimer() = default;
    TKeyTimer(const TKeyTimer &) = delete;
    TKeyTimer &operator=(const TKeyTimer &) = delete;

    TKey *Owner;
    int Period = 0;      // seconds; assigned directly by the key grids
    int Count = 0;       // seconds left while counting
    bool Active = false; // counting
    bool ShowCount;      // the count shows in the key's timer label
    TExpire OnExpire;    // called on Owner when the count reaches 0 or less

    // Sets and shows the count; expires at 0 or below.
    void SetCount(int n);
    // Starts the timer from its period (a period of 0 or less expires at
    // once), or stops it.
    void SetActive(bool v);
};

class TKey
{
public:
    TKey(TZulen *owner, int index);
    virtual ~TKey();
    TKey(const TKey &) = delete;
    TKey &operator=(const TKey &) = delete;

    TZulen *Owner;
    int Index;                                // key index 0..25 (TKeyIndex)
    std::unique_ptr<TKeyTimer> ActiveTimer;   // active time, s
    std::unique_ptr<TKeyTimer> DelayTimer;    // activation delay, s
    std::unique_ptr<TKeyTimer> FlashOnTimer;  // FLASH active period, s
    std::unique_ptr<TKeyTimer> FlashOffTimer; // FLASH passive period, s
    bool Connected = true;      // the output is connected
    bool Input = false;         // activation request
    bool Output = false;        // the emulated output is active
    bool ShortFault = false;    // emulated short circuit of the output
    bool OpenFault = false;     // emulated open circuit of the output
    bool Used = true;           // the key takes part in the emulation
    bool LogEntry = true;       // activity is written to the event log
    bool FormulaLocked = false; // the formula may not be changed
    QString Name;               // text identifier on the panel's display
    QString Tokens;             // formula token string
    QString Args;               // formula argument string

    // The default name of the key of this index.
    static QString DefaultName(int index);

    // Emulator rules.
    void SetInput(bool v);
    void SetShortFault(bool v);
    void SetOpenFault(bool v);
    void SetUsed(bool v);
    void SetOutput(bool on);
    void SetConnected(bool v);

    // The key's part of the fire reset (keys 0..11): both fault buttons
    // released, both output faults cleared.
    void ResetFaults();

    // Output and timers from the input and the connection.
    void Refresh();
    // Expiry of the four timers.
    void OnActiveTimeout();
    void OnDelayTimeout();
    void OnFlashOnTimeout();
    void OnFlashOffTimeout();
    // One second of time.
    void Tick();

    // Evaluates the formula and hands the result to SetInput. A non-hexadecimal
    // argument raises the conversion error and leaves the input as it was.
    void Calculate();

    // Size of the evaluator's stacks.
    static constexpr int ValueStackSize = 129;
    static constexpr int OperatorStackSize = 128;

private:
    TEmuControls *Controls() const;
    bool ArgumentValue(int code, int number) const;
    void StartIfPeriod(TKeyTimer &timer);

    // Depth of FLASH expiries in progress, so that two FLASH timers without
    // a period cannot restart each other without end.
    int FFlashExpiries = 0;
};
