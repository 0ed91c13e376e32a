// The emulator's loop, key and panel rules on a full set of controls.
#include <gtest/gtest.h>

#include "EmuFixture.h"

namespace {

using EmulatorRules = EmuFixture;

TEST_F(EmulatorRules, StartUpSettingsFillTheCombos)
{
    for (int j = 0; j < BusCount; ++j) {
        QComboBox *combo = Controls.BusStateCombos[j];
        EXPECT_EQ(combo->count(), 5);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Норма"));
        EXPECT_TRUE(combo->isEnabled());
    }
    for (int k = kiLogicFirst; k <= kiLogicLast; ++k) {
        EXPECT_FALSE(Zulen.Keys[k]->Used);
        EXPECT_FALSE(Shown(Controls.KeyPanels[k]));
        EXPECT_FALSE(Controls.KeyLabels[k]->isEnabled());
    }
}

// Loop index 3 owns logic key 17 (3 + 14). Switching it to logic fills its combo with the 7 logic
// state names and selects L1; switching back refills the 5 fire names, selects "Норма" and drops
// the key's input.
TEST_F(EmulatorRules, LoopTypeChangesTheLogicKeyAndTheCombo)
{
    TBus &loop = *Zulen.Buses[3];
    TKey &key17 = *Zulen.Keys[17];
    loop.SetType(btLogic);
    EXPECT_TRUE(key17.Used);
    EXPECT_EQ(loop.State, bsL1);
    QComboBox *combo = Controls.BusStateCombos[3];
    EXPECT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->currentText(), QStringLiteral("L1"));
    EXPECT_TRUE(Shown(Controls.KeyPanels[17]));
    EXPECT_TRUE(Controls.KeyLabels[17]->isEnabled());
    EXPECT_TRUE(Controls.KeyTimerLabels[17]->isEnabled());

    // "1F" evaluates to true, so Input is set before the switch back and its clearing can be
    // checked.
    key17.Tokens = QStringLiteral("1F");
    key17.Calculate();
    ASSERT_TRUE(key17.Input);
    loop.SetType(btFire1);
    EXPECT_FALSE(key17.Used);
    EXPECT_FALSE(key17.Input);
    EXPECT_EQ(loop.State, bsNorm);
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Норма"));
    EXPECT_FALSE(Shown(Controls.KeyPanels[17]));
    EXPECT_FALSE(Controls.KeyLabels[17]->isEnabled());
    // Filling and selecting never ran the combo's change handler.
    EXPECT_EQ(ComboSignals, 0);
    // Keys 0..13 are always used.
    Zulen.Keys[5]->SetUsed(false);
    EXPECT_TRUE(Zulen.Keys[5]->Used);
}

// The tooltip "x" survives SetEnabled(true) on a loop that is already enabled, so a call with the
// held value rewrites nothing; the two real changes then rewrite the tooltip, label and combo.
TEST_F(EmulatorRules, SetEnabledWithTheHeldValueDoesNothing)
{
    QLabel *label = Controls.BusLabels[0];
    label->setToolTip(QStringLiteral("x"));
    Zulen.Buses[0]->SetEnabled(true);
    EXPECT_EQ(label->toolTip(), QStringLiteral("x"));
    Zulen.Buses[0]->SetEnabled(false);
    EXPECT_FALSE(Zulen.Buses[0]->Powered);
    EXPECT_EQ(label->toolTip(), QStringLiteral("Шлейф выключен"));
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(Controls.BusStateCombos[0]->isEnabled());
    Zulen.Buses[0]->SetEnabled(true);
    EXPECT_TRUE(Zulen.Buses[0]->Powered);
    EXPECT_EQ(label->toolTip(), QStringLiteral("Шлейф включен"));
    EXPECT_TRUE(label->isEnabled());
}

TEST_F(EmulatorRules, FireLightsPanelAndResetRestoresNorm)
{
    // PickState copies "Пожар" into loop 2 as bsFire; a loop in fire locks its combo.
    PickState(2, QStringLiteral("Пожар"));
    EXPECT_EQ(Zulen.Buses[2]->State, bsFire);
    EXPECT_FALSE(Controls.BusStateCombos[2]->isEnabled());

    // One step raises FireState. The fire key has no delay, so its output and the fire message
    // come on in that same step.
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.FireState);
    EXPECT_TRUE(Shown(Controls.img_Zulen_FireOn));
    EXPECT_FALSE(Shown(Controls.img_Zulen_FireOff));
    EXPECT_FALSE(Shown(Controls.img_Zulen_NormOn));
    EXPECT_TRUE(Shown(Controls.img_Zulen_NormOff));
    // The fire key, connected and without delay, lights the fire message in
    // the same step.
    EXPECT_TRUE(Zulen.Keys[kiFire]->Output);
    EXPECT_TRUE(Shown(Controls.img_Zulen_FireMsgOn));
    EXPECT_FALSE(Shown(Controls.img_Zulen_FireMsgOff));
    EXPECT_TRUE(Controls.KeyLabels[kiFire]->autoFillBackground());
    EXPECT_EQ(Controls.KeyLabels[kiFire]->toolTip(), QStringLiteral("Ключ включен"));

    // ResetFire puts the loop back to "Норма", unlocks its combo and clears the fire key's input.
    // The norm light comes back only after the next Calculate().
    Zulen.ResetFire();
    EXPECT_EQ(Zulen.Buses[2]->State, bsNorm);
    EXPECT_EQ(Controls.BusStateCombos[2]->currentText(), QStringLiteral("Норма"));
    EXPECT_TRUE(Controls.BusStateCombos[2]->isEnabled());
    EXPECT_FALSE(Zulen.Keys[kiFire]->Input);
    EXPECT_TRUE(Shown(Controls.img_Zulen_FireMsgOff));
    Zulen.Calculate();
    EXPECT_FALSE(Zulen.FireState);
    EXPECT_TRUE(Shown(Controls.img_Zulen_NormOn));
    EXPECT_FALSE(Shown(Controls.img_Zulen_NormOff));
    // The reset's combo update also ran with signals blocked.
    EXPECT_EQ(ComboSignals, 0);
}

TEST_F(EmulatorRules, ShortCircuitSwitchesAFireLoopOff)
{
    // On a fire loop a short cuts the power: the label is disabled with the "off" tooltip, and the
    // step shows the off and fault lights.
    PickState(4, QStringLiteral("КЗ"));
    TBus &loop = *Zulen.Buses[4];
    EXPECT_EQ(loop.State, bsShort);
    EXPECT_FALSE(loop.Powered);
    EXPECT_FALSE(Controls.BusLabels[4]->isEnabled());
    EXPECT_EQ(Controls.BusLabels[4]->toolTip(), QStringLiteral("Шлейф выключен"));
    EXPECT_FALSE(Controls.BusStateCombos[4]->isEnabled());

    Zulen.Calculate();
    EXPECT_TRUE(Shown(Controls.img_Zulen_OffLedOn));
    EXPECT_TRUE(Shown(Controls.img_Zulen_FaultOn));
    EXPECT_FALSE(Shown(Controls.img_Zulen_NormOn));

    // The reset powers the loop again and re-enables its label and combo.
    Zulen.ResetFire();
    EXPECT_EQ(loop.State, bsNorm);
    EXPECT_TRUE(loop.Powered);
    EXPECT_TRUE(Controls.BusLabels[4]->isEnabled());
    EXPECT_EQ(Controls.BusLabels[4]->toolTip(), QStringLiteral("Шлейф включен"));
    EXPECT_TRUE(Controls.BusStateCombos[4]->isEnabled());
    Zulen.Calculate();
    EXPECT_TRUE(Shown(Controls.img_Zulen_OffLedOff));
    EXPECT_TRUE(Shown(Controls.img_Zulen_FaultOff));
    EXPECT_TRUE(Shown(Controls.img_Zulen_NormOn));
}

TEST_F(EmulatorRules, ShortCircuitKeepsALogicLoopPowered)
{
    // The same short on a logic loop keeps power, and the loop can still move on to another state
    // such as L3.
    Zulen.Buses[4]->SetType(btLogic);
    PickState(4, QStringLiteral("КЗ"));
    EXPECT_EQ(Zulen.Buses[4]->State, bsShort);
    EXPECT_TRUE(Zulen.Buses[4]->Powered);
    PickState(4, QStringLiteral("L3"));
    EXPECT_EQ(Zulen.Buses[4]->State, bsL3);
}

TEST_F(EmulatorRules, ResetOfADisabledLoopLeavesItOff)
{
    // A loop switched off by SetEnabled(false) stays unpowered through ResetFire, so the step
    // still reports OffState.
    Zulen.Buses[1]->SetEnabled(false);
    Zulen.ResetFire();
    EXPECT_FALSE(Zulen.Buses[1]->Powered);
    EXPECT_FALSE(Controls.BusStateCombos[1]->isEnabled());
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.OffState);
}

TEST_F(EmulatorRules, DisconnectedKeyLightsOffAndStopsItsTimers)
{
    // Key 3 with a 5-second delay and formula "1F": the step sets its input and starts the delay,
    // which shows "[5]".
    TKey &key = *Zulen.Keys[3];
    key.DelayTimer->Period = 5;
    key.Tokens = QStringLiteral("1F");
    Zulen.Calculate();
    ASSERT_TRUE(key.DelayTimer->Active);
    EXPECT_EQ(Controls.KeyTimerLabels[3]->text(), QStringLiteral("[5]"));

    // Disconnecting shows the disconnected image, drops the output, stops the delay and blanks the
    // timer label; the next step counts the key as off.
    key.SetConnected(false);
    EXPECT_TRUE(Shown(Controls.DisconnectedImages[3]));
    EXPECT_FALSE(key.Output);
    EXPECT_FALSE(key.DelayTimer->Active);
    EXPECT_EQ(Controls.KeyTimerLabels[3]->text(), QStringLiteral(" "));
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.OffState);
    EXPECT_TRUE(Shown(Controls.img_Zulen_OffLedOn));
    EXPECT_FALSE(Shown(Controls.img_Zulen_OffLedOff));

    // Connected again with the input still on: the delay starts over.
    key.SetConnected(true);
    EXPECT_FALSE(Shown(Controls.DisconnectedImages[3]));
    EXPECT_TRUE(key.DelayTimer->Active);
    EXPECT_EQ(Controls.KeyTimerLabels[3]->text(), QStringLiteral("[5]"));
}

TEST_F(EmulatorRules, DisconnectedLogicKeyCountsOnlyForALogicLoop)
{
    // Key 20 is the logic key of loop 6 (20 - 14). While loop 6 is a fire loop its disconnection
    // does not set OffState; it does once the loop becomes logic.
    Zulen.Keys[20]->SetConnected(false);
    Zulen.Calculate();
    EXPECT_FALSE(Zulen.OffState);
    Zulen.Buses[6]->SetType(btLogic);
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.OffState);
}

// Each light is preset to the opposite of its computed normal-state value, so every write shows up
// in the log.
TEST_F(EmulatorRules, CalculateWritesTheLightsInOrder)
{
    // Whatever the lights showed before, the first step writes all three.
    for (QWidget *lit : {Controls.img_Zulen_OffLedOn, Controls.img_Zulen_FaultOn, Controls.img_Zulen_FireOn,
                         Controls.img_Zulen_NormOff})
        lit->show();
    for (QWidget *dark : {Controls.img_Zulen_OffLedOff, Controls.img_Zulen_FaultOff, Controls.img_Zulen_FireOff,
                          Controls.img_Zulen_NormOn})
        dark->hide();
    LightLog.clear();
    Zulen.Calculate();
    // The expected order is off pair, fire pair, norm pair, fault pair, then norm again. Each pair
    // hides the lit image before showing the dark one, and the second norm write is logged even
    // though it changes nothing.
    EXPECT_EQ(LightLog.join(u' '), QStringLiteral("OffLedOn- OffLedOff+ "
                                                  "FireOn- FireOff+ NormOff- NormOn+ "
                                                  "FaultOn- FaultOff+ NormOff- NormOn+"));
}

TEST_F(EmulatorRules, ShortButtonWhileOutputIsOn)
{
    // kiLight is key 0 and uses fault button pair 0. While its output is on, only the short button
    // is offered.
    TKey &key = *Zulen.Keys[kiLight];
    key.Tokens = QStringLiteral("1F");
    Zulen.Calculate();
    ASSERT_TRUE(key.Output);
    EXPECT_TRUE(Shown(Controls.ActiveImages[0]));
    EXPECT_FALSE(Shown(Controls.PassiveImages[0]));
    EXPECT_FALSE(Shown(Controls.BreakButtons[0]));
    EXPECT_TRUE(Shown(Controls.ShortButtons[0]));

    // The button is checked first and the model is told second, as the window would do. The fault
    // drops the output, shows both buttons and the passive image, and the next step raises
    // FaultState.
    Press(Controls.ShortButtons[0]);
    key.SetShortFault(true);
    EXPECT_FALSE(key.Output);
    EXPECT_TRUE(Shown(Controls.ShortButtons[0]));
    EXPECT_TRUE(Shown(Controls.BreakButtons[0]));
    EXPECT_TRUE(Shown(Controls.PassiveImages[0]));
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.FaultState);
    EXPECT_TRUE(Shown(Controls.img_Zulen_FaultOn));

    // The reset clears the short fault, unchecks its button and clears the input.
    Zulen.ResetFire();
    EXPECT_FALSE(key.ShortFault);
    EXPECT_FALSE(Controls.ShortButtons[0]->isChecked());
    EXPECT_FALSE(key.Input);
}

TEST_F(EmulatorRules, PendingOpenFaultIsClearedByTheNextRequest)
{
    // kiSound is key 1 and uses button pair 1. An open fault set while the output is off stays
    // pending: the next output request only clears the fault and unchecks the button, and the
    // request after that turns the output on.
    TKey &key = *Zulen.Keys[kiSound];
    Press(Controls.BreakButtons[1]);
    key.SetOpenFault(true);
    key.SetOutput(true);
    EXPECT_FALSE(key.OpenFault);
    EXPECT_FALSE(key.Output);
    EXPECT_FALSE(Controls.BreakButtons[1]->isChecked());
    key.SetOutput(true);
    EXPECT_TRUE(key.Output);
}

TEST_F(EmulatorRules, ShortButtonHiddenWhilePassiveAndNotRequested)
{
    // With the output off only the break button is shown; with it on only the short button.
    TKey &key = *Zulen.Keys[6];
    key.SetOutput(false);
    EXPECT_FALSE(Shown(Controls.ShortButtons[6]));
    EXPECT_TRUE(Shown(Controls.BreakButtons[6]));
    key.SetOutput(true);
    EXPECT_TRUE(Shown(Controls.ShortButtons[6]));
    EXPECT_FALSE(Shown(Controls.BreakButtons[6]));
}

TEST_F(EmulatorRules, FaultKeyFollowsTheFaultLight)
{
    // An open fault on key 2 raises the fault state, and within the same step the fault key's
    // input, its message light and its filled label follow.
    Zulen.Keys[2]->SetOpenFault(true);
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.Keys[kiFault]->Input);
    EXPECT_TRUE(Shown(Controls.img_Zulen_FaultMsgOn));
    EXPECT_FALSE(Shown(Controls.img_Zulen_FaultMsgOff));
    EXPECT_TRUE(Controls.KeyLabels[kiFault]->autoFillBackground());
}

TEST_F(EmulatorRules, CalculateDoneIsCalledAfterTheStep)
{
    int calls = 0;
    bool keysDone = false;
    // Key 25 is the logic key of loop 11 and becomes used only when that loop turns logic. The
    // callback runs exactly once per step and already sees that key's new input, so it is called
    // after the keys are evaluated.
    Zulen.Keys[25]->Tokens = QStringLiteral("1F");
    Zulen.Buses[11]->SetType(btLogic);
    Controls.CalculateDone = [&] {
        ++calls;
        keysDone = Zulen.Keys[25]->Input;
    };
    Zulen.Calculate();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(keysDone);
}

} // namespace
