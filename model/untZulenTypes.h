#pragma once
// Counts, indexes and codes of the panel: loops, keys, loop types and the
// emulated loop states.

#include <array>
#include <bitset>
#include <cstdint>

// The panel has 12 loops and 26 output keys.
inline constexpr int BusCount = 12;
inline constexpr int KeyCount = 26;
// Keys 0..11 can be given output faults on the emulator page (short and
// break buttons).
inline constexpr int FaultKeyCount = 12;
// The logic key of loop j is key j + LogicKeyBase.
inline constexpr int LogicKeyBase = 14;

// The fixed meaning of each key index; 2..10 are the main keys 3..11 and
// 14..25 the logic keys 1..12.
enum TKeyIndex : int
{
    kiLight = 0,
    kiSound = 1,
    kiMainFirst = 2,
    kiMainLast = 10,
    kiTransmission = 11,
    kiFault = 12,
    kiFire = 13,
    kiLogicFirst = 14,
    kiLogicLast = 25
};

// Whether each key's output is connected, by key index.
using TKeyConnections = std::array<bool, KeyCount>;
// A set of keys by key index. A type of its own, so that a set of keys is
// never taken for connections or the reverse.
using TKeySet = std::bitset<KeyCount>;

// The keys whose outputs `connections` has connected.
inline TKeySet ConnectedKeys(const TKeyConnections &connections)
{
    TKeySet keys;
    for (int i = 0; i < KeyCount; ++i)
        keys[i] = connections[i];
    return keys;
}

// The special keys in the order their grid rows show them.
inline constexpr std::array<int, 5> SpecialKeyOrder{kiLight, kiSound, kiTransmission, kiFault, kiFire};

// Loop type as held in TBus::Type.
enum TBusType : std::uint8_t
{
    btFire1 = 0,
    btFire2 = 1,
    btLogic = 2
};

// How each loop type is shown, and its value in the panel's loop-type table
// (bits 4-5), by TBusType.
inline constexpr int BusTypeCount = 3;
inline constexpr const char16_t *BusTypeNames[BusTypeCount] = {u"ПОЖ1", u"ПОЖ2", u"ЛОГ"};
inline constexpr std::uint8_t BusTypePanelValues[BusTypeCount] = {0x30, 0x10, 0x00};

// Emulated loop state as held in TBus::State; the same codes are the loop
// argument codes of the formulas.
enum TBusState : std::int8_t
{
    bsOpen = 0x10,
    bsShort = 0x11,
    bsNorm = 0x12,
    bsAttention = 0x13,
    bsFire = 0x14,
    bsL1 = 0x15,
    bsL2 = 0x16,
    bsL3 = 0x17,
    bsL4 = 0x18,
    bsL5 = 0x19
};

// Bounded index checks for indexes that come from data (formulas, files,
// the panel).
constexpr bool IsBusIndex(int index) { return index >= 0 && index < BusCount; }
constexpr bool IsKeyIndex(int index) { return index >= 0 && index < KeyCount; }
