/*
 * Keeps one loop's emulated state in step with its state combo on the emulator page. SetType
 * refills the combo with the owner's fire or logic items. SetStateText maps the combo's text to
 * State. UpdatePower derives Powered from the enabled flag and the short state. Every control
 * access goes through StateCombo, so these rules also run with no window.
 */
#include "model/untBus.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "model/untKey.h"
#include "model/untZulen.h"

TBus::TBus(TZulen *owner, TKey *key, int index)
    : Owner(owner)
    , Key(key)
    , Index(index)
    , Name(DefaultName(index))
{
}

QString TBus::DefaultName(int index)
{
    // Numbers count from 1 and pad to two digits: index 0 gives "Шлейф #01" and index 11 gives
    // "Шлейф #12".
    return QStringLiteral("Шлейф #") + QString::number(index + 1).rightJustified(2, u'0');
}

QComboBox *TBus::StateCombo() const
{
    if (!Owner || !Owner->EmuControls || !IsBusIndex(Index))
        return nullptr;
    return Owner->EmuControls->BusStateCombos[Index];
}

std::int8_t TBus::RestingState() const
{
    return Type == btLogic ? bsL1 : bsNorm;
}

void TBus::SelectRestingItem()
{
    if (QComboBox *combo = StateCombo()) {
        const QSignalBlocker blocker(combo);
        // Item 1 is the resting item of both item lists ("Норма" or "L1"). The blocker keeps
        // EmuStateChange from running, so State is not re-read here.
        combo->setCurrentIndex(1);
    } else {
        State = RestingState();
    }
}

void TBus::SetType(TBusType t)
{
    Type = t;
    State = t == btLogic ? bsL1 : bsNorm;
    if (Key)
        Key->SetUsed(t == btLogic);
    if (QComboBox *combo = StateCombo()) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(t == btLogic ? Owner->LogicBusStateNames : Owner->BusStateNames);
        combo->setCurrentIndex(1);
    }
}

void TBus::SetEnabled(bool v)
{
    if (v == Enabled)
        return;
    Enabled = v;
    UpdatePower(v);
}

void TBus::UpdatePower(bool v)
{
    // A loop in the short state stays unpowered even while switched on. Powered and the controls
    // change only when this result differs from the current value.
    const bool p = v && State != bsShort;
    if (p == Powered)
        return;
    Powered = p;
    if (p && State != bsFire)
        SelectRestingItem();
    if (Owner && Owner->EmuControls && IsBusIndex(Index)) {
        if (QLabel *label = Owner->EmuControls->BusLabels[Index]) {
            label->setEnabled(p);
            label->setToolTip(p ? QStringLiteral("Шлейф включен") : QStringLiteral("Шлейф выключен"));
        }
    }
    if (QComboBox *combo = StateCombo())
        combo->setEnabled(p);
    EmuStateChange();
}

void TBus::EmuStateChange()
{
    if (QComboBox *combo = StateCombo())
        SetStateText(combo->currentText());
}

void TBus::SetStateText(const QString &text)
{
    static const QString levels[] = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
                                     QStringLiteral("L4"), QStringLiteral("L5")};
    if (text == QStringLiteral("Обрыв")) {
        State = bsOpen;
    } else if (text == QStringLiteral("Норма")) {
        State = bsNorm;
    } else if (text == QStringLiteral("Внимание")) {
        State = bsAttention;
    } else if (text == QStringLiteral("КЗ")) {
        State = bsShort;
        // A short cuts the power of a fire loop only; on a logic loop it just records the state.
        if (Type != btLogic)
            UpdatePower(false);
    } else if (text == QStringLiteral("Пожар")) {
        State = bsFire;
        if (QComboBox *combo = StateCombo())
            combo->setEnabled(false);
    } else {
        for (int i = 0; i < 5; ++i) {
            if (text == levels[i]) {
                State = static_cast<std::int8_t>(bsL1 + i);
                break;
            }
        }
    }
}

void TBus::ResetState()
{
    if (QComboBox *combo = StateCombo())
        combo->setEnabled(Enabled);
    SelectRestingItem();
    EmuStateChange();
    UpdatePower(Enabled);
}
