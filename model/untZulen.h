#pragma once
// The panel model: 12 loops, 26 keys and the front-panel lights of the
// emulator.

#include <QStringList>
#include <array>
#include <memory>

#include "model/untBus.h"
#include "model/untEmuControls.h"
#include "model/untKey.h"
#include "model/untZulenTypes.h"

class TfrmMain;

class TZulen
{
public:
    // The main window may be null (no window at all).
    explicit TZulen(TfrmMain *mainForm);
    virtual ~TZulen();
    TZulen(const TZulen &) = delete;
    TZulen &operator=(const TZulen &) = delete;

    std::array<std::unique_ptr<TBus>, BusCount> Buses;
    std::array<std::unique_ptr<TKey>, KeyCount> Keys;
    bool OffState = false;   // the "Отключено" light
    bool FaultState = false; // the "Неисправность" light
    bool FireState = false;  // the "Пожар" light
    TfrmMain *MainForm;
    // Items of the emulator's state combo of a fire loop and of a logic loop;
    // item 1 is the resting state.
    QStringList BusStateNames;
    QStringList LogicBusStateNames;

    // The emulator page's controls, owned by the main window; null: none.
    TEmuControls *EmuControls = nullptr;
    void SetEmuControls(TEmuControls *controls) { EmuControls = controls; }

    // The loop or key of an index; null outside 0..11 or 0..25.
    TBus *GetBus(int index) const;
    TKey *GetKey(int index) const;
    void SetBus(int index, TBus *bus);
    void SetKey(int index, TKey *key);

    // Emulator rules.
    void SetOffLed(bool v);
    void SetFault(bool v);
    void SetFire(bool v);
    void ResetFire();
    // One emulator step.
    void Calculate();
};
