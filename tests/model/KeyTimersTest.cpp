// Key timers: delay, active time and the FLASH cycle, second by second.
#include <gtest/gtest.h>

#include "EmuFixture.h"

namespace {

class KeyTimers : public EmuFixture
{
protected:
    TKey &Key = *Zulen.Keys[4];
    QLabel *Label = Controls.KeyTimerLabels[4];

    void Periods(int active, int delay, int flashOn, int flashOff)
    {
        Key.ActiveTimer->Period = active;
        Key.DelayTimer->Period = delay;
        Key.FlashOnTimer->Period = flashOn;
        Key.FlashOffTimer->Period = flashOff;
    }
    // Outputs after each of n ticks, as "1" and "0".
    QString Run(int n)
    {
        QString outputs;
        for (int i = 0; i < n; ++i) {
            Key.Tick();
            outputs += Key.Output ? u'1' : u'0';
        }
        return outputs;
    }
};

TEST_F(KeyTimers, DelayThenActiveTime)
{
    Periods(20, 3, 0, 0);
    Key.SetInput(true);
    EXPECT_EQ(Label->text(), QStringLiteral("[3]"));
    EXPECT_FALSE(Key.Output);
    Key.Tick();
    EXPECT_EQ(Label->text(), QStringLiteral("[2]"));
    Key.Tick();
    EXPECT_EQ(Label->text(), QStringLiteral("[1]"));
    EXPECT_FALSE(Key.Output);
    Key.Tick();
    EXPECT_TRUE(Key.Output);
    EXPECT_EQ(Label->text(), QStringLiteral("[20]"));
    EXPECT_TRUE(Shown(Controls.ActiveImages[4]));
    EXPECT_EQ(Run(19), QString(19, u'1'));
    EXPECT_EQ(Label->text(), QStringLiteral("[1]"));
    Key.Tick();
    EXPECT_FALSE(Key.Output);
    EXPECT_EQ(Label->text(), QStringLiteral(" "));
    EXPECT_FALSE(Key.ActiveTimer->Active);
    // Expired: off while the input stays on.
    EXPECT_EQ(Run(5), QStringLiteral("00000"));
    // Off and on again starts over.
    Key.SetInput(false);
    Key.SetInput(true);
    EXPECT_EQ(Label->text(), QStringLiteral("[3]"));
}

TEST_F(KeyTimers, NoPeriodsFollowTheInput)
{
    Key.SetInput(true);
    EXPECT_TRUE(Key.Output);
    EXPECT_EQ(Label->text(), QStringLiteral(" "));
    EXPECT_EQ(Run(10), QString(10, u'1'));
    Key.SetInput(false);
    EXPECT_FALSE(Key.Output);
}

TEST_F(KeyTimers, FlashAlternatesWithoutShowingItsCount)
{
    Periods(0, 0, 2, 3);
    Key.SetInput(true);
    EXPECT_TRUE(Key.Output);
    EXPECT_EQ(Run(15), QStringLiteral("10001100011000"
                                      "1"));
    EXPECT_EQ(Label->text(), QStringLiteral(" "));
}

TEST_F(KeyTimers, ActiveTimeEndsTheFlashing)
{
    Periods(3, 0, 1, 5);
    Key.SetInput(true);
    EXPECT_EQ(Label->text(), QStringLiteral("[3]"));
    EXPECT_EQ(Run(3), QStringLiteral("000"));
    EXPECT_FALSE(Key.ActiveTimer->Active);
    EXPECT_FALSE(Key.FlashOffTimer->Active);
    EXPECT_FALSE(Key.FlashOnTimer->Active);
    EXPECT_EQ(Run(10), QString(10, u'0'));
}

TEST_F(KeyTimers, DelayHoldsTheOtherTimers)
{
    Periods(2, 2, 0, 0);
    Key.SetInput(true);
    EXPECT_EQ(Run(2), QStringLiteral("01"));
    // The active time started by the delay first moves at the next tick.
    EXPECT_EQ(Key.ActiveTimer->Count, 2);
    EXPECT_EQ(Run(2), QStringLiteral("10"));
}

TEST_F(KeyTimers, OutputFaultWithoutDelay)
{
    Periods(5, 0, 0, 0);
    Key.SetShortFault(true);
    Key.SetInput(true);
    EXPECT_FALSE(Key.Output);
    EXPECT_FALSE(Key.DelayTimer->Active);
    EXPECT_TRUE(Key.ActiveTimer->Active);
    EXPECT_EQ(Label->text(), QStringLiteral("[5]"));
}

TEST_F(KeyTimers, PeriodChangedWhileCountingAppliesAtTheNextStart)
{
    Periods(0, 4, 0, 0);
    Key.SetInput(true);
    Key.DelayTimer->Period = 1;
    EXPECT_EQ(Run(1), QStringLiteral("0"));
    EXPECT_EQ(Label->text(), QStringLiteral("[3]"));
    Key.SetInput(false);
    Key.SetInput(true);
    EXPECT_EQ(Run(1), QStringLiteral("1"));
}

// Both FLASH periods cleared while the cycle runs: the expiries would restart
// each other without end; the cycle stops instead.
TEST_F(KeyTimers, FlashWithoutPeriodsStopsInsteadOfRestartingForEver)
{
    Periods(0, 0, 2, 3);
    Key.SetInput(true);
    Key.FlashOnTimer->Period = 0;
    Key.FlashOffTimer->Period = 0;
    EXPECT_EQ(Run(2), QStringLiteral("10"));
    EXPECT_FALSE(Key.FlashOnTimer->Active);
    EXPECT_FALSE(Key.FlashOffTimer->Active);
    EXPECT_EQ(Run(3), QStringLiteral("000"));

    // The same from the passive phase: the output is left on, steady.
    Key.SetInput(false);
    Periods(0, 0, 1, 3);
    Key.SetInput(true);
    EXPECT_EQ(Run(1), QStringLiteral("0"));
    ASSERT_TRUE(Key.FlashOffTimer->Active);
    Key.FlashOnTimer->Period = 0;
    Key.FlashOffTimer->Period = 0;
    EXPECT_EQ(Run(3), QStringLiteral("001"));
    EXPECT_FALSE(Key.FlashOnTimer->Active);
    EXPECT_FALSE(Key.FlashOffTimer->Active);
}

TEST_F(KeyTimers, OnePeriodZeroStillCycles)
{
    // Only the passive period cleared: no endless restart, the cycle goes on.
    Periods(0, 0, 2, 3);
    Key.SetInput(true);
    Key.FlashOffTimer->Period = 0;
    EXPECT_EQ(Run(4), QStringLiteral("1000"));
    EXPECT_TRUE(Key.FlashOnTimer->Active);
}

TEST_F(KeyTimers, WithoutControls)
{
    TZulen zulen(nullptr);
    TKey &key = *zulen.Keys[0];
    key.DelayTimer->Period = 1;
    key.ActiveTimer->Period = 1;
    key.SetInput(true);
    EXPECT_FALSE(key.Output);
    key.Tick();
    EXPECT_TRUE(key.Output);
    key.Tick();
    EXPECT_FALSE(key.Output);
}

} // namespace
