#pragma once
// The controls of the emulator page through which the model's emulator
// rules show the panel. The main window builds the controls and owns this
// table; the model only reads the pointers. Every entry may be null: a null
// control is skipped, so the model also runs with no window at all.

#include <array>
#include <functional>

#include "model/untZulenTypes.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;

struct TEmuControls
{
    // Per loop, by loop index.
    std::array<QLabel *, BusCount> BusLabels{};         // disabled while unpowered; hint tells the power
    std::array<QComboBox *, BusCount> BusStateCombos{}; // the emulated state, picked by the user

    // Per key, by key index.
    std::array<QLabel *, KeyCount> KeyLabels{};         // background shows while the input is on
    std::array<QLabel *, KeyCount> KeyTimerLabels{};    // count of the active-time or delay timer
    std::array<QWidget *, KeyCount> KeyPanels{};        // holds the three images; hidden while unused
    std::array<QWidget *, KeyCount> ActiveImages{};     // visible while the output is on
    std::array<QWidget *, KeyCount> PassiveImages{};    // visible while the output is off
    std::array<QWidget *, KeyCount> DisconnectedImages{}; // visible while disconnected

    // Keys 0..11: the user's output faults (checkable buttons).
    std::array<QAbstractButton *, FaultKeyCount> ShortButtons{};
    std::array<QAbstractButton *, FaultKeyCount> BreakButtons{};

    // The front-panel lights, each a lit and a dark image at one place.
    QWidget *img_Zulen_OffLedOn = nullptr;
    QWidget *img_Zulen_OffLedOff = nullptr;
    QWidget *img_Zulen_FaultOn = nullptr;
    QWidget *img_Zulen_FaultOff = nullptr;
    QWidget *img_Zulen_FireOn = nullptr;
    QWidget *img_Zulen_FireOff = nullptr;
    QWidget *img_Zulen_NormOn = nullptr;
    QWidget *img_Zulen_NormOff = nullptr;
    QWidget *img_Zulen_FaultMsgOn = nullptr;
    QWidget *img_Zulen_FaultMsgOff = nullptr;
    QWidget *img_Zulen_FireMsgOn = nullptr;
    QWidget *img_Zulen_FireMsgOff = nullptr;

    // Called as the last step of a completed emulator step (TZulen::Calculate):
    // the main window enables its calculation timer again while the emulator
    // page is the active page. Not called when the step ends by an exception.
    std::function<void()> CalculateDone;
};
