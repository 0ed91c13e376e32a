/*
 * Owns the panel's loops and keys and turns their state into the three front-panel lights at each
 * emulator step. Calculate scans loops and keys for off, fire and fault conditions and sets the
 * lights, which also drive the fault and fire keys' inputs. It then evaluates every other key's
 * formula, so those formulas see this step's state. ResetFire clears the lights, loop states,
 * output faults and every key input.
 */
#include "model/untZulen.h"

#include <QWidget>

namespace {

void ShowPair(QWidget *on, QWidget *off, bool lit)
{
    if (on)
        on->setVisible(lit);
    if (off)
        off->setVisible(!lit);
}

// The "Норма" light: dark when fault or fire is on.
void ShowNorm(const TEmuControls &c, bool dark)
{
    if (c.img_Zulen_NormOff)
        c.img_Zulen_NormOff->setVisible(dark);
    if (c.img_Zulen_NormOn)
        c.img_Zulen_NormOn->setVisible(!dark);
}

} // namespace

TZulen::TZulen(TfrmMain *mainForm)
    : MainForm(mainForm)
{
    for (int i = 0; i < KeyCount; ++i)
        SetKey(i, new TKey(this, i));
    for (int j = 0; j < BusCount; ++j)
        SetBus(j, new TBus(this, GetKey(j + LogicKeyBase), j));
    BusStateNames = {QStringLiteral("КЗ"), QStringLiteral("Норма"), QStringLiteral("Внимание"),
                     QStringLiteral("Пожар"), QStringLiteral("Обрыв")};
    LogicBusStateNames = {QStringLiteral("КЗ"), QStringLiteral("L1"), QStringLiteral("L2"),
                          QStringLiteral("L3"), QStringLiteral("L4"), QStringLiteral("L5"),
                          QStringLiteral("Обрыв")};
}

TZulen::~TZulen()
{
    for (auto &bus : Buses)
        bus.reset();
    for (auto &key : Keys)
        key.reset();
}

TBus *TZulen::GetBus(int index) const
{
    return IsBusIndex(index) ? Buses[index].get() : nullptr;
}

TKey *TZulen::GetKey(int index) const
{
    return IsKeyIndex(index) ? Keys[index].get() : nullptr;
}

void TZulen::SetBus(int index, TBus *bus)
{
    // Ownership is taken at once, so a bus passed with an out-of-range index is deleted rather
    // than kept.
    std::unique_ptr<TBus> owned(bus);
    if (IsBusIndex(index))
        Buses[index] = std::move(owned);
}

void TZulen::SetKey(int index, TKey *key)
{
    std::unique_ptr<TKey> owned(key);
    if (IsKeyIndex(index))
        Keys[index] = std::move(owned);
}

void TZulen::SetOffLed(bool v)
{
    OffState = v;
    if (EmuControls)
        ShowPair(EmuControls->img_Zulen_OffLedOn, EmuControls->img_Zulen_OffLedOff, v);
}

void TZulen::SetFault(bool v)
{
    FaultState = v;
    Keys[kiFault]->SetInput(v);
    if (EmuControls) {
        ShowPair(EmuControls->img_Zulen_FaultOn, EmuControls->img_Zulen_FaultOff, v);
        ShowNorm(*EmuControls, v || FireState);
    }
}

void TZulen::SetFire(bool v)
{
    FireState = v;
    Keys[kiFire]->SetInput(v);
    if (EmuControls) {
        ShowPair(EmuControls->img_Zulen_FireOn, EmuControls->img_Zulen_FireOff, v);
        ShowNorm(*EmuControls, v || FaultState);
    }
}

void TZulen::ResetFire()
{
    SetFault(false);
    SetFire(false);
    for (auto &bus : Buses)
        bus->ResetState();
    for (int k = 0; k < FaultKeyCount; ++k)
        Keys[k]->ResetFaults();
    // Each key whose input is still on goes through Refresh and drops its output and timers.
    for (auto &key : Keys)
        key->SetInput(false);
}

void TZulen::Calculate()
{
    bool off = false;
    bool fire = false;
    bool fault = false;
    for (const auto &bus : Buses) {
        if (!(bus->Enabled && bus->Powered))
            off = true;
        if (bus->State == bsFire)
            fire = true;
        if (bus->State == bsOpen || bus->State == bsShort)
            fault = true;
    }
    for (int k = 0; k <= kiFire; ++k) {
        if (!Keys[k]->Connected)
            off = true;
        if (Keys[k]->ShortFault || Keys[k]->OpenFault)
            fault = true;
    }
    // Logic keys count toward the off light only when their loop is a logic loop; the scan stops
    // once off is set.
    for (int k = kiLogicFirst; k <= kiLogicLast && !off; ++k) {
        if (Buses[k - LogicKeyBase]->Type == btLogic && !Keys[k]->Connected)
            off = true;
    }
    SetOffLed(off);
    SetFire(fire);
    SetFault(fault);
    for (int k = 0; k < KeyCount; ++k) {
        // The fault and fire keys take their input from SetFault and SetFire above, not from a
        // formula.
        if (k != kiFault && k != kiFire)
            Keys[k]->Calculate();
    }
    if (EmuControls && EmuControls->CalculateDone)
        EmuControls->CalculateDone();
}
