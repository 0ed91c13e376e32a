// A freshly built panel model: defaults, names and indexes.
#include <gtest/gtest.h>

#include "model/untZulen.h"

namespace {

// A model built with a null window has neither a form nor controls, and all three panel states
// start false.
TEST(ModelDefaults, BuildsWithoutAnyWindow)
{
    TZulen zulen(nullptr);
    EXPECT_EQ(zulen.MainForm, nullptr);
    EXPECT_EQ(zulen.EmuControls, nullptr);
    EXPECT_FALSE(zulen.OffState);
    EXPECT_FALSE(zulen.FaultState);
    EXPECT_FALSE(zulen.FireState);
}

// Loop names use the 1-based index with two digits: index 8 gives "#09" and index 9 gives "#10".
TEST(ModelDefaults, LoopNames)
{
    TZulen zulen(nullptr);
    EXPECT_EQ(zulen.Buses[0]->Name, QStringLiteral("Шлейф #01"));
    EXPECT_EQ(zulen.Buses[8]->Name, QStringLiteral("Шлейф #09"));
    EXPECT_EQ(zulen.Buses[9]->Name, QStringLiteral("Шлейф #10"));
    EXPECT_EQ(zulen.Buses[11]->Name, QStringLiteral("Шлейф #12"));
}

// Main keys 2..10 are numbered index + 1 (2 gives "#03"), and logic keys are numbered index - 13
// (14 gives "#01", 25 gives "#12"). Keys 0, 1, 11, 12 and 13 carry names instead of numbers.
TEST(ModelDefaults, KeyNamesByIndex)
{
    TZulen zulen(nullptr);
    const struct {
        int index;
        const char16_t *name;
    } cases[] = {
        {0, u"Ключ \"Свет\""},
        {1, u"Ключ \"Звук\""},
        {2, u"Ключ #03"},
        {8, u"Ключ #09"},
        {10, u"Ключ #11"},
        {11, u"Ключ \"ППИ\""},
        {12, u"Ключ \"Неисправность\""},
        {13, u"Ключ \"Пожар\""},
        {14, u"Логический ключ #01"},
        {22, u"Логический ключ #09"},
        {23, u"Логический ключ #10"},
        {25, u"Логический ключ #12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zulen.Keys[c.index]->Name, QString::fromUtf16(c.name)) << "key " << c.index;
}

// The 26 keys add up as 2 named keys, 9 main keys (2..10), 3 named keys (11..13) and 12 logic keys
// (14..25), one logic key for each of the 12 loops.
TEST(ModelDefaults, KeyIndexTable)
{
    EXPECT_EQ(kiLight, 0);
    EXPECT_EQ(kiSound, 1);
    EXPECT_EQ(kiMainFirst, 2);
    EXPECT_EQ(kiMainLast, 10);
    EXPECT_EQ(kiTransmission, 11);
    EXPECT_EQ(kiFault, 12);
    EXPECT_EQ(kiFire, 13);
    EXPECT_EQ(kiLogicFirst, 14);
    EXPECT_EQ(kiLogicLast, 25);
    EXPECT_EQ(BusCount, 12);
    EXPECT_EQ(KeyCount, 26);
}

// Loop j is paired with logic key j + 14, so loop 0 gets key 14 and loop 11 gets key 25. Each
// key's four timers point back to that key as their owner.
TEST(ModelDefaults, IndexesAndOwnership)
{
    TZulen zulen(nullptr);
    for (int j = 0; j < BusCount; ++j) {
        const TBus *bus = zulen.GetBus(j);
        ASSERT_NE(bus, nullptr);
        EXPECT_EQ(bus->Index, j);
        EXPECT_EQ(bus->Owner, &zulen);
        EXPECT_EQ(bus->Key, zulen.GetKey(j + 14));
    }
    EXPECT_EQ(zulen.Buses[0]->Key->Index, 14);
    EXPECT_EQ(zulen.Buses[11]->Key->Index, 25);
    for (int i = 0; i < KeyCount; ++i) {
        const TKey *key = zulen.GetKey(i);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Index, i);
        EXPECT_EQ(key->Owner, &zulen);
        for (const TKeyTimer *timer : {key->ActiveTimer.get(), key->DelayTimer.get(), key->FlashOnTimer.get(),
                                       key->FlashOffTimer.get()})
            EXPECT_EQ(timer->Owner, key);
    }
}

// Both look-ups return nullptr for negative indexes and for any index from the count upward; 12
// for loops and 26 for keys are the first indexes out of range.
TEST(ModelDefaults, IndexLookUpsAreBounded)
{
    TZulen zulen(nullptr);
    for (int index : {-1, 12, 13, 255})
        EXPECT_EQ(zulen.GetBus(index), nullptr) << index;
    for (int index : {-1, 26, 27, 255})
        EXPECT_EQ(zulen.GetKey(index), nullptr) << index;
}

// All twelve loops start with identical settings: type ПОЖ2, state "Норма", enabled and powered.
TEST(ModelDefaults, LoopFields)
{
    TZulen zulen(nullptr);
    for (const auto &bus : zulen.Buses) {
        EXPECT_EQ(bus->Type, btFire2);
        EXPECT_EQ(bus->State, bsNorm);
        EXPECT_TRUE(bus->Enabled);
        EXPECT_TRUE(bus->Powered);
        EXPECT_TRUE(bus->LogEntry);
        EXPECT_EQ(bus->ProcessDelay, 10);
        EXPECT_EQ(bus->ResetTime, 3);
        EXPECT_EQ(bus->RetriggerWait, 10);
        EXPECT_EQ(bus->LevelCount, 3);
        EXPECT_EQ(bus->MinShort, 213);
        EXPECT_EQ(bus->AttentionPlus, 65);
        EXPECT_EQ(bus->NormPlus, 16);
        EXPECT_EQ(bus->Norm, 69);
        EXPECT_EQ(bus->NormMinus, 16);
        EXPECT_EQ(bus->AttentionMinus, 24);
        EXPECT_EQ(bus->MaxOpen, 41);
        EXPECT_EQ(bus->MinShortLog, 213);
        EXPECT_EQ(bus->MaxL1, 82);
        EXPECT_EQ(bus->MaxL2, 114);
        EXPECT_EQ(bus->MaxL3, 147);
        EXPECT_EQ(bus->MaxL4, 180);
        EXPECT_EQ(bus->MaxOpenLog, 41);
    }
}

// Every key starts connected and in use, with formula "0F" and no arguments. Only the active and
// delay timers show their count on the key's timer label. Each timer starts idle with period zero
// and has its expiry bound to the matching TKey member function.
TEST(ModelDefaults, KeyFields)
{
    TZulen zulen(nullptr);
    for (const auto &key : zulen.Keys) {
        EXPECT_TRUE(key->Connected);
        EXPECT_FALSE(key->Input);
        EXPECT_FALSE(key->Output);
        EXPECT_FALSE(key->ShortFault);
        EXPECT_FALSE(key->OpenFault);
        EXPECT_TRUE(key->Used);
        EXPECT_TRUE(key->LogEntry);
        EXPECT_FALSE(key->FormulaLocked);
        EXPECT_EQ(key->Tokens, QStringLiteral("0F"));
        EXPECT_TRUE(key->Args.isEmpty());
        EXPECT_TRUE(key->ActiveTimer->ShowCount);
        EXPECT_TRUE(key->DelayTimer->ShowCount);
        EXPECT_FALSE(key->FlashOnTimer->ShowCount);
        EXPECT_FALSE(key->FlashOffTimer->ShowCount);
        for (const TKeyTimer *timer : {key->ActiveTimer.get(), key->DelayTimer.get(), key->FlashOnTimer.get(),
                                       key->FlashOffTimer.get()}) {
            EXPECT_EQ(timer->Period, 0);
            EXPECT_EQ(timer->Count, 0);
            EXPECT_FALSE(timer->Active);
        }
        EXPECT_EQ(key->ActiveTimer->OnExpire, &TKey::OnActiveTimeout);
        EXPECT_EQ(key->DelayTimer->OnExpire, &TKey::OnDelayTimeout);
        EXPECT_EQ(key->FlashOnTimer->OnExpire, &TKey::OnFlashOnTimeout);
        EXPECT_EQ(key->FlashOffTimer->OnExpire, &TKey::OnFlashOffTimeout);
    }
}

// The state codes run consecutively from 0x10 for bsOpen up to 0x19 for bsL5.
TEST(ModelDefaults, LoopTypesAndStates)
{
    EXPECT_EQ(btFire1, 0);
    EXPECT_EQ(btFire2, 1);
    EXPECT_EQ(btLogic, 2);
    EXPECT_EQ(QString::fromUtf16(BusTypeNames[btFire1]), QStringLiteral("ПОЖ1"));
    EXPECT_EQ(QString::fromUtf16(BusTypeNames[btFire2]), QStringLiteral("ПОЖ2"));
    EXPECT_EQ(QString::fromUtf16(BusTypeNames[btLogic]), QStringLiteral("ЛОГ"));
    EXPECT_EQ(BusTypePanelValues[btFire1], 0x30);
    EXPECT_EQ(BusTypePanelValues[btFire2], 0x10);
    EXPECT_EQ(BusTypePanelValues[btLogic], 0x00);
    const int states[] = {bsOpen, bsShort, bsNorm, bsAttention, bsFire, bsL1, bsL2, bsL3, bsL4, bsL5};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(states[i], 0x10 + i);
}

// Both lists begin with "КЗ" and end with "Обрыв". Their second entries, "Норма" and "L1", are the
// states the combos show after start-up and after a switch to logic.
TEST(ModelDefaults, StateNameLists)
{
    TZulen zulen(nullptr);
    EXPECT_EQ(zulen.BusStateNames, (QStringList{QStringLiteral("КЗ"), QStringLiteral("Норма"),
                                                QStringLiteral("Внимание"), QStringLiteral("Пожар"),
                                                QStringLiteral("Обрыв")}));
    EXPECT_EQ(zulen.LogicBusStateNames,
              (QStringList{QStringLiteral("КЗ"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
                           QStringLiteral("L4"), QStringLiteral("L5"), QStringLiteral("Обрыв")}));
    EXPECT_EQ(zulen.BusStateNames.at(1), QStringLiteral("Норма"));
    EXPECT_EQ(zulen.LogicBusStateNames.at(1), QStringLiteral("L1"));
}

} // namespace
