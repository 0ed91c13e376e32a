/*
 * Emulates an output key: a formula over loop and key states sets the key's input, and from that
 * the output shown on the emulator page follows. The input, the connection, the two output faults
 * and four second-counting timers together decide the output. Calculate evaluates the token and
 * argument strings and hands the result to SetInput; SetInput and SetConnected call Refresh, which
 * either sets the output at once or starts the delay timer. Tick counts the timers down, and each
 * expiry calls back into the key through a member pointer. Every widget access checks for a null
 * control table.
 */
#include "model/untKey.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

#include "model/untFormulaCodes.h"
#include "model/untZulen.h"

namespace {

void SetVisible(QWidget *widget, bool visible)
{
    if (widget)
        widget->setVisible(visible);
}

void Release(QAbstractButton *button)
{
    if (button) {
        // The blocker keeps the button's own handlers from running while the model releases it.
        const QSignalBlocker blocker(button);
        button->setChecked(false);
        button->setDown(false);
    }
}

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

// ---------------------------------------------------------------------------
// TKeyTimer

TKeyTimer::TKeyTimer(TKey *owner, bool showCount, TExpire onExpire)
    : Owner(owner)
    , ShowCount(showCount)
    , OnExpire(onExpire)
{
}

void TKeyTimer::SetCount(int n)
{
    Count = n;
    // Only timers made with showCount write their count, as "[n]", to the key's timer label.
    if (ShowCount && Owner && Owner->Owner && Owner->Owner->EmuControls && IsKeyIndex(Owner->Index)) {
        if (QLabel *label = Owner->Owner->EmuControls->KeyTimerLabels[Owner->Index])
            label->setText(QLatin1Char('[') + QString::number(n) + QLatin1Char(']'));
    }
    // A count of 0 or less calls the expiry handler on the key, so starting a timer whose period
    // is 0 expires it at once.
    if (n <= 0 && Owner && OnExpire)
        (Owner->*OnExpire)();
}

void TKeyTimer::SetActive(bool v)
{
    Active = v;
    if (v) {
        SetCount(Period);
    } else if (ShowCount && Owner && Owner->Owner && Owner->Owner->EmuControls && IsKeyIndex(Owner->Index)) {
        if (QLabel *label = Owner->Owner->EmuControls->KeyTimerLabels[Owner->Index])
            label->setText(QStringLiteral(" "));
    }
}

// ---------------------------------------------------------------------------
// TKey

TKey::TKey(TZulen *owner, int index)
    : Owner(owner)
    , Index(index)
{
    // The active and delay timers show their counts; the two FLASH timers count silently.
    ActiveTimer = std::make_unique<TKeyTimer>(this, true, &TKey::OnActiveTimeout);
    DelayTimer = std::make_unique<TKeyTimer>(this, true, &TKey::OnDelayTimeout);
    FlashOnTimer = std::make_unique<TKeyTimer>(this, false, &TKey::OnFlashOnTimeout);
    FlashOffTimer = std::make_unique<TKeyTimer>(this, false, &TKey::OnFlashOffTimeout);
    // The default formula is constant 0 followed by the end token, which evaluates to false.
    Tokens = QStringLiteral("0F");
    Name = DefaultName(index);
}

TKey::~TKey()
{
    ActiveTimer.reset();
    DelayTimer.reset();
    FlashOnTimer.reset();
    FlashOffTimer.reset();
}

QString TKey::DefaultName(int index)
{
    switch (index) {
    case kiLight:
        return QStringLiteral("Ключ \"Свет\"");
    case kiSound:
        return QStringLiteral("Ключ \"Звук\"");
    case kiTransmission:
        return QStringLiteral("Ключ \"ППИ\"");
    case kiFault:
        return QStringLiteral("Ключ \"Неисправность\"");
    case kiFire:
        return QStringLiteral("Ключ \"Пожар\"");
    default:
        break;
    }
    // Ordinary keys count from 1 (index 0 gives "Ключ #01"); logic keys are numbered from index -
    // 13.
    if (index >= kiLogicFirst)
        return QStringLiteral("Логический ключ #") + TwoDigits(index - 13);
    return QStringLiteral("Ключ #") + TwoDigits(index + 1);
}

TEmuControls *TKey::Controls() const
{
    if (!Owner || !IsKeyIndex(Index))
        return nullptr;
    return Owner->EmuControls;
}

void TKey::SetInput(bool v)
{
    // A repeated value returns early, so the label and Refresh run only on a change.
    if (v == Input)
        return;
    Input = v;
    if (TEmuControls *c = Controls()) {
        if (QLabel *label = c->KeyLabels[Index]) {
            label->setAutoFillBackground(v);
            label->setToolTip(v ? QStringLiteral("Ключ включен") : QStringLiteral("Ключ выключен"));
        }
    }
    Refresh();
}

void TKey::SetShortFault(bool v)
{
    ShortFault = v;
    if (v)
        SetOutput(false);
}

void TKey::SetOpenFault(bool v)
{
    OpenFault = v;
    if (v)
        SetOutput(false);
}

void TKey::SetUsed(bool v)
{
    // Keys below the logic range always count as used; only logic keys follow their loop's type.
    // The input is cleared in both cases.
    Used = v || Index < kiLogicFirst;
    SetInput(false);
    if (TEmuControls *c = Controls()) {
        SetVisible(c->KeyPanels[Index], Used);
        if (QLabel *label = c->KeyLabels[Index]) {
            label->setEnabled(Used);
            // The hint shows only while the key is used.
            label->setToolTip(Used ? (Input ? QStringLiteral("Ключ включен") : QStringLiteral("Ключ выключен"))
                                   : QString());
        }
        if (QLabel *timer = c->KeyTimerLabels[Index])
            timer->setEnabled(Used);
    }
}

void TKey::SetOutput(bool on)
{
    // The output is on only when requested, connected and free of both faults. For example, a
    // request with ShortFault set gives out false.
    const bool out = on && Connected && !ShortFault && !OpenFault;
    TEmuControls *c = Controls();
    // Only keys 0..11 have fault buttons. A request clears the open fault. The break button shows
    // while the output is off; the short button shows while the output is requested, connected and
    // not open, or while shorted.
    if (Index >= 0 && Index < FaultKeyCount) {
        QAbstractButton *breakButton = c ? c->BreakButtons[Index] : nullptr;
        if (on) {
            SetOpenFault(false);
            Release(breakButton);
        }
        SetVisible(breakButton, !out);
        if (c)
            SetVisible(c->ShortButtons[Index], (on && Connected && !OpenFault) || ShortFault);
    }
    Output = out;
    if (c) {
        SetVisible(c->ActiveImages[Index], out);
        SetVisible(c->PassiveImages[Index], !out);
        // The fire and fault keys also drive the front-panel message lights.
        if (Index == kiFire) {
            SetVisible(c->img_Zulen_FireMsgOn, out);
            SetVisible(c->img_Zulen_FireMsgOff, !out);
        } else if (Index == kiFault) {
            SetVisible(c->img_Zulen_FaultMsgOn, out);
            SetVisible(c->img_Zulen_FaultMsgOff, !out);
        }
    }
}

void TKey::SetConnected(bool v)
{
    Connected = v;
    if (TEmuControls *c = Controls())
        SetVisible(c->DisconnectedImages[Index], !v);
    // Reconnecting recomputes the output and timers from the input; disconnecting forces the
    // output off and stops all four timers.
    if (v) {
        Refresh();
    } else {
        SetOutput(false);
        DelayTimer->SetActive(false);
        ActiveTimer->SetActive(false);
        FlashOnTimer->SetActive(false);
        FlashOffTimer->SetActive(false);
    }
}

void TKey::ResetFaults()
{
    if (TEmuControls *c = Controls(); c && Index < FaultKeyCount) {
        Release(c->BreakButtons[Index]);
        Release(c->ShortButtons[Index]);
    }
    SetShortFault(false);
    SetOpenFault(false);
}

// ---------------------------------------------------------------------------
// Timers and output

void TKey::StartIfPeriod(TKeyTimer &timer)
{
    // A timer with period 0 is stopped rather than started, since starting it would expire at
    // once.
    timer.SetActive(timer.Period != 0);
}

void TKey::Refresh()
{
    // With no delay period the output turns on at once and the active and FLASH-on timers start.
    // Otherwise the delay counts and OnDelayTimeout turns the output on. For example, a delay
    // period of 5 keeps the output off for five Ticks.
    if (Input && Connected) {
        SetOutput(DelayTimer->Period == 0);
        if (Output) {
            StartIfPeriod(*ActiveTimer);
            StartIfPeriod(*FlashOnTimer);
        } else {
            DelayTimer->SetActive(true);
        }
    } else {
        DelayTimer->SetActive(false);
        ActiveTimer->SetActive(false);
        FlashOnTimer->SetActive(false);
        FlashOffTimer->SetActive(false);
        SetOutput(false);
    }
}

// The active time ends the whole output cycle, including any FLASH alternation.
void TKey::OnActiveTimeout()
{
    ActiveTimer->SetActive(false);
    FlashOnTimer->SetActive(false);
    FlashOffTimer->SetActive(false);
    SetOutput(false);
}

void TKey::OnDelayTimeout()
{
    DelayTimer->SetActive(false);
    StartIfPeriod(*ActiveTimer);
    StartIfPeriod(*FlashOnTimer);
    SetOutput(true);
}

void TKey::OnFlashOnTimeout()
{
    // Inside the other FLASH timer's expiry, restarting it without a period
    // would expire it again at once, and so on without end: the cycle stops.
    if (FFlashExpiries > 0 && FlashOffTimer->Period <= 0) {
        FlashOnTimer->SetActive(false);
        return;
    }
    // The depth counter marks the nested expiry that SetActive may cause when the other timer's
    // period is 0 or less.
    ++FFlashExpiries;
    FlashOnTimer->SetActive(false);
    FlashOffTimer->SetActive(true);
    --FFlashExpiries;
    // The output goes off for the passive period; OnFlashOffTimeout turns it back on, so the two
    // timers alternate the output.
    SetOutput(false);
}

void TKey::OnFlashOffTimeout()
{
    if (FFlashExpiries > 0 && FlashOnTimer->Period <= 0) {
        FlashOffTimer->SetActive(false);
        return;
    }
    ++FFlashExpiries;
    FlashOffTimer->SetActive(false);
    FlashOnTimer->SetActive(true);
    --FFlashExpiries;
    SetOutput(true);
}

void TKey::Tick()
{
    // While the delay runs nothing else counts. The FLASH timers tick one at a time, and the
    // active timer counts alongside them.
    if (DelayTimer->Active) {
        DelayTimer->SetCount(DelayTimer->Count - 1);
        return;
    }
    if (FlashOnTimer->Active)
        FlashOnTimer->SetCount(FlashOnTimer->Count - 1);
    else if (FlashOffTimer->Active)
        FlashOffTimer->SetCount(FlashOffTimer->Count - 1);
    if (ActiveTimer->Active)
        ActiveTimer->SetCount(ActiveTimer->Count - 1);
}

// ---------------------------------------------------------------------------
// Formula evaluation

bool TKey::ArgumentValue(int code, int number) const
{
    // Object numbers count from 1; a number without an object gives false.
    switch (code) {
    case acBusOn:
    case acBusOff: {
        const TBus *bus = Owner ? Owner->GetBus(number - 1) : nullptr;
        if (!bus)
            return false;
        return code == acBusOn ? bus->Powered : !bus->Powered;
    }
    case acKeyOn:
    case acKeyOff:
    case acKeyDisconnected:
    case acKeyShort:
    case acKeyOpen: {
        const TKey *key = Owner ? Owner->GetKey(number - 1) : nullptr;
        if (!key)
            return false;
        switch (code) {
        case acKeyOn:
            return key->Input;
        case acKeyOff:
            return !key->Input;
        case acKeyDisconnected:
            return !key->Connected;
        case acKeyShort:
            return key->ShortFault;
        default:
            return key->OpenFault;
        }
    }
    // Any other code, loop state codes included, is true when the loop's State equals it.
    default: {
        const TBus *bus = Owner ? Owner->GetBus(number - 1) : nullptr;
        return bus && bus->State == code;
    }
    }
}

void TKey::Calculate()
{
    // An unused key skips its formula and keeps its input off.
    if (!Used) {
        SetInput(false);
        return;
    }

    int values[ValueStackSize];
    char16_t operators[OperatorStackSize];
    int valueCount = 0;
    int operatorCount = 0;
    bool majority = false;
    int majorityCount = 0;
    // Starts one argument before 0 so that the first ftArg reads at offset 0. Each ftArg then
    // advances four characters, so the third reads at 8.
    int argOffset = -ArgTextLength; // offset of the previous argument, from 0
    bool overflow = false;

    auto pushValue = [&](int v) {
        if (valueCount < ValueStackSize)
            values[valueCount++] = v;
        else
            overflow = true;
    };
    auto pushOperator = [&](char16_t op) {
        if (operatorCount < OperatorStackSize)
            operators[operatorCount++] = op;
        else
            overflow = true;
    };

    for (const QChar ch : Tokens) {
        if (overflow)
            break;
        const char16_t c = ch.unicode();
        switch (c) {
        case ftFalse.unicode():
        case ftTrue.unicode():
            // Inside Maj, operands vote instead of being pushed: each true adds 1 and each false
            // subtracts 1.
            if (majority)
                majorityCount += c == ftTrue.unicode() ? 1 : -1;
            else
                pushValue(c == ftTrue.unicode() ? 1 : 0);
            break;
        case ftArg.unicode(): {
            argOffset += ArgTextLength;
            const int code = ArgByte(Args, argOffset);
            const int number = ArgByte(Args, argOffset + 2);
            const bool value = ArgumentValue(code, number);
            if (majority)
                majorityCount += value ? 1 : -1;
            else
                pushValue(value ? 1 : 0);
            break;
        }
        case ftOpen.unicode():
        case ftNotOpen.unicode():
            pushOperator(c);
            break;
        case ftMaj.unicode():
            // ftMaj both opens and closes a majority group, and closing pushes true only on a
            // strict majority. For example, true, true, false sums to 1 and pushes 1, while one
            // true and one false sums to 0 and pushes 0.
            majority = !majority;
            if (majority)
                majorityCount = 0;
            else
                pushValue(majorityCount > 0 ? 1 : 0);
            break;
        case ftClose.unicode():
        case ftNotClose.unicode():
        case ftAnd.unicode():
        case ftOr.unicode():
        case ftXor.unicode():
        case ftEnd.unicode():
            // Reduces stacked binary operators down to the nearest open bracket. And binds
            // tighter: an incoming And reduces only stacked Ands, while the other tokens reduce
            // everything. For example, in 1 Or 0 And 0, the And is reduced first to 0, then 1 Or 0
            // gives 1.
            while (operatorCount > 0 && valueCount >= 2) {
                const char16_t top = operators[operatorCount - 1];
                if (top == ftOpen.unicode() || top == ftNotOpen.unicode())
                    break;
                if (c == ftAnd.unicode() && top != ftAnd.unicode())
                    break;
                const int right = values[--valueCount];
                int &left = values[valueCount - 1];
                if (top == ftAnd.unicode())
                    left = left & right;
                else if (top == ftOr.unicode())
                    left = left | right;
                else
                    left = left ^ right;
                --operatorCount;
            }
            // A "Not (" close inverts the group's value and pops its bracket; a plain close only
            // pops.
            if (c == ftNotClose.unicode()) {
                if (valueCount > 0)
                    values[valueCount - 1] = values[valueCount - 1] == 0 ? 1 : 0;
                if (operatorCount > 0)
                    --operatorCount;
            } else if (c == ftClose.unicode()) {
                if (operatorCount > 0)
                    --operatorCount;
            } else if (c != ftEnd.unicode()) {
                pushOperator(c);
            }
            break;
        default:
            break;
        }
    }

    // A formula that pushes no value, or one too deep for the stacks, is false.
    SetInput(!overflow && valueCount > 0 && values[0] == 1);
}
