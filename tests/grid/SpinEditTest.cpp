// The spin edit: the value rule, stepping, keys, characters, paste and cut,
// leaving the control.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <climits>
#include <gtest/gtest.h>
#include <memory>

#include "grid/Winspinedit.h"
#include "platform/Exceptions.h"
#include "support/UiRecorder.h"

namespace {

// Fixture that shows a spin edit in an active window beside a line edit, so that focus can leave
// the spin edit as a user would make it. Unlike the grid tests, each test here sets its own limits
// and step through Range.
class SpinEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is cleared so that the exception messages checked in
        // EnterNormalisesAValueAndRaisesOnAnEmptyText are only those of the running test.
        UiRecorder::Instance().Reset();
        Window = std::make_unique<QWidget>();
        Window->resize(300, 100);
        Spin = new TWinSpinEdit(Window.get());
        Spin->setGeometry(0, 0, 120, 24);
        Other = new QLineEdit(Window.get());
        Other->setGeometry(0, 40, 120, 24);
        Window->show();
        Window->activateWindow();
        // The keyboard clicks and focus moves that the tests make count on the window being
        // active, so a test stops here if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    // Sets minimum, maximum, increment and wrap in that order. Each limit call can move the value
    // when the limit passes it (see MovingALimitPastTheValueFirstMovesTheValueUnderTheOldRule), so
    // callers put the value at the new minimum first.
    void Range(int min, int max, int increment, bool wrap = false)
    {
        Spin->SetMinValue(min);
        Spin->SetMaxValue(max);
        Spin->SetIncrement(increment);
        Spin->SetWrap(wrap);
    }

    // Gives the spin edit focus and then takes it away, so the exit handling runs even if the spin
    // edit did not already have focus.
    void Leave()
    {
        Spin->setFocus();
        QApplication::processEvents();
        Other->setFocus();
        QApplication::processEvents();
    }

    // Clicks the centre of the up-down's upper or lower half: true for the upper arrow, false for
    // the lower one.
    void ClickArrow(bool upper)
    {
        TUpDown *ud = Spin->UpDown();
        QTest::mouseClick(ud, Qt::LeftButton, Qt::NoModifier,
                          upper ? ud->UpperRect().center() : ud->LowerRect().center());
    }

    std::unique_ptr<QWidget> Window;
    TWinSpinEdit *Spin = nullptr;
    QLineEdit *Other = nullptr;
};

TEST_F(SpinEditTest, StartsAtZeroWithoutLimits)
{
    EXPECT_EQ(Spin->text(), QStringLiteral("0"));
    EXPECT_EQ(Spin->MinValue(), 0);
    EXPECT_EQ(Spin->MaxValue(), 0);
    EXPECT_EQ(Spin->Increment(), 1);
    EXPECT_TRUE(Spin->ArrowKeys());
    EXPECT_FALSE(Spin->Wrap());
}

TEST_F(SpinEditTest, CheckValueSnapsToTheStepsAndClampsOrWrapsAtTheLimits)
{
    // Worked cases: in 0..2550 by 10, 37 snaps down to 30. In 5..5 by 3 the steps from 5 are 5, 8,
    // 11, 14, so 12 gives 11. With both limits 0 there is no range, and -15 goes to -10 toward
    // zero. With wrap, 2551 becomes 0 and -5 becomes 2550. The 64-bit input just above INT_MAX
    // clamps to INT_MAX.
    struct Case { int min, max, inc; bool wrap; std::int64_t in, out; };
    const Case cases[] = {
        {0, 2550, 10, false, 37, 30},     {0, 2550, 10, false, 2551, 2550}, {0, 2550, 10, true, 2551, 0},
        {0, 2550, 10, false, -5, 0},      {0, 2550, 10, true, -5, 2550},    {0, 2550, 10, false, 2550, 2550},
        {0, 0, 10, false, -15, -10},      {0, 0, 10, false, 15, 10},        {3, 16, 1, false, 2, 3},
        {3, 16, 1, false, 20, 16},        {5, 5, 3, false, 12, 11},         {1, 255, 1, false, 256, 255},
        {INT_MIN, INT_MAX, 1, false, std::int64_t(INT_MAX) + 1, INT_MAX},
    };
    for (const Case &c : cases) {
        // Starting from the case's minimum stops the previous case's value from being moved by the
        // new limits before CheckValue is asked.
        Spin->setText(QString::number(c.min));
        Range(c.min, c.max, c.inc, c.wrap);
        EXPECT_EQ(Spin->CheckValue(c.in), c.out) << c.min << ".." << c.max << " step " << c.inc << " wrap "
                                                 << c.wrap << ": " << c.in;
    }
}

// With a step of 0, neither SetValue, the upper arrow nor the Up key changes the text.
TEST_F(SpinEditTest, ZeroIncrementFreezesTheValue)
{
    Spin->setText(QStringLiteral("7"));
    Range(0, 100, 0);
    Spin->SetValue(50);
    EXPECT_EQ(Spin->text(), QStringLiteral("7"));
    ClickArrow(true);
    QTest::keyClick(Spin, Qt::Key_Up);
    EXPECT_EQ(Spin->text(), QStringLiteral("7"));
}

TEST_F(SpinEditTest, ArrowsStepAndStopOrWrapAtTheLimits)
{
    Range(0, 20, 5);
    std::vector<TUDBtnType> clicks;
    // The handler sees the up-down as sender. Each click is reported, including those that change
    // nothing at a limit, so five clicks give five entries.
    Spin->OnBtnClick = [&](QObject *sender, TUDBtnType b) {
        EXPECT_EQ(sender, Spin->UpDown());
        clicks.push_back(b);
    };
    Spin->SetValue(15);
    ClickArrow(true);
    EXPECT_EQ(Spin->text(), QStringLiteral("20"));
    ClickArrow(true);
    EXPECT_EQ(Spin->text(), QStringLiteral("20"));
    Spin->SetWrap(true);
    ClickArrow(true);
    EXPECT_EQ(Spin->text(), QStringLiteral("0"));
    ClickArrow(false);
    EXPECT_EQ(Spin->text(), QStringLiteral("20"));
    Spin->SetWrap(false);
    Spin->SetValue(0);
    ClickArrow(false);
    EXPECT_EQ(Spin->text(), QStringLiteral("0"));
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev, btPrev}));
}

TEST_F(SpinEditTest, ArrowKeysStepUnlessSwitchedOff)
{
    Range(0, 100, 10);
    Spin->SetValue(40);
    QTest::keyClick(Spin, Qt::Key_Up);
    EXPECT_EQ(Spin->text(), QStringLiteral("50"));
    QTest::keyClick(Spin, Qt::Key_Down);
    QTest::keyClick(Spin, Qt::Key_Down);
    EXPECT_EQ(Spin->text(), QStringLiteral("30"));
    Spin->SetArrowKeys(false);
    QTest::keyClick(Spin, Qt::Key_Up);
    EXPECT_EQ(Spin->text(), QStringLiteral("30"));
}

// In read-only mode an arrow click still reaches OnBtnClick once, while the Up and Return keys
// never reach OnKeyDown.
TEST_F(SpinEditTest, ReadOnlyArrowsChangeNothingButReportAndKeysReachNoHandler)
{
    Range(0, 10, 1);
    Spin->SetValue(4);
    Spin->setReadOnly(true);
    int clicks = 0, keys = 0;
    Spin->OnBtnClick = [&](QObject *, TUDBtnType) { ++clicks; };
    Spin->OnKeyDown = [&](QObject *, int &, TShiftState) { ++keys; };
    ClickArrow(true);
    QTest::keyClick(Spin, Qt::Key_Up);
    QTest::keyClick(Spin, Qt::Key_Return);
    EXPECT_EQ(Spin->text(), QStringLiteral("4"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, 0);
}

TEST_F(SpinEditTest, LeavingTheControlBringsTheValueIntoRangeAndOntoTheSteps)
{
    struct Case { int min, max, inc; const char *typed; const char *left; };
    // An empty or unparsable text such as "1-" becomes the minimum, 3, when focus leaves. The
    // handler is set again for each case and must fire exactly once per leave.
    const Case cases[] = {
        {3, 16, 1, "2", "3"}, {3, 16, 1, "20", "16"}, {0, 2550, 10, "37", "30"}, {3, 16, 1, "", "3"},
        {3, 16, 1, "1-", "3"}, {0, 2550, 10, "2550", "2550"},
    };
    for (const Case &c : cases) {
        Spin->setText(QString::number(c.min));
        Range(c.min, c.max, c.inc);
        Spin->setText(QString::fromLatin1(c.typed));
        int exits = 0;
        Spin->OnExit = [&](QObject *) { ++exits; };
        Leave();
        EXPECT_EQ(Spin->text(), QString::fromLatin1(c.left)) << c.typed;
        EXPECT_EQ(exits, 1);
    }
}

TEST_F(SpinEditTest, EnterNormalisesAValueAndRaisesOnAnEmptyText)
{
    Range(0, 2550, 10);
    Spin->setFocus();
    Spin->setText(QStringLiteral("37"));
    QTest::keyClick(Spin, Qt::Key_Return);
    EXPECT_EQ(Spin->text(), QStringLiteral("30"));

    Spin->setText(QString());
    int key = Qt::Key_Return;
    try {
        // Called directly, KeyDown lets the conversion error of the empty text reach the caller.
        // The message has no final full stop.
        Spin->KeyDown(key, 0);
        FAIL() << "no exception";
    } catch (const platform::EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'' is not a valid integer value"));
    }
    // From the keyboard the error reaches the exception display, not Qt.
    int keys = 0;
    Spin->OnKeyDown = [&](QObject *, int &, TShiftState) { ++keys; };
    // Through the keyboard, the same error is recorded with a final full stop added. OnKeyDown is
    // not called, and the empty text is left as it was.
    QTest::keyClick(Spin, Qt::Key_Return);
    EXPECT_EQ(UiRecorder::Instance().Messages, QStringList{QStringLiteral("'' is not a valid integer value.")});
    EXPECT_EQ(keys, 0) << "the key goes no further";
    EXPECT_EQ(Spin->text(), QString());
}

TEST_F(SpinEditTest, ReadingTheValueOfABadTextRepairsItToTheMinimum)
{
    // Reading Value from "-" returns the minimum, -5, and also writes "-5" back into the text.
    Range(-5, 5, 1);
    Spin->setText(QStringLiteral("-"));
    EXPECT_EQ(Spin->Value(), -5);
    EXPECT_EQ(Spin->text(), QStringLiteral("-5"));
}

TEST_F(SpinEditTest, OnlyDigitsMinusAndBackspaceAreTyped)
{
    Spin->setFocus();
    Spin->clear();
    // Letters, the space, the dot and "x" are dropped, so "1a -2.x3" leaves "1-23". Backspace
    // still deletes.
    QTest::keyClicks(Spin, QStringLiteral("1a -2.x3"));
    EXPECT_EQ(Spin->text(), QStringLiteral("1-23"));
    QTest::keyClick(Spin, Qt::Key_Backspace);
    EXPECT_EQ(Spin->text(), QStringLiteral("1-2"));
    // A non-Latin letter with no key code is dropped as well.
    QTest::sendKeyEvent(QTest::Click, Spin, Qt::Key_unknown, QStringLiteral("\u0439"), Qt::NoModifier);
    EXPECT_EQ(Spin->text(), QStringLiteral("1-2"));
}

TEST_F(SpinEditTest, PasteAndCutDoNothing)
{
    Spin->setFocus();
    Spin->setText(QStringLiteral("123"));
    QApplication::clipboard()->setText(QStringLiteral("99"));
    Spin->selectAll();
    // Paste by Ctrl+V, Shift+Insert and middle click, and cut by Ctrl+X and Shift+Delete, all
    // leave "123" in place.
    QTest::keyClick(Spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Spin->text(), QStringLiteral("123"));
    QTest::keyClick(Spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Spin->text(), QStringLiteral("123"));
    QTest::keyClick(Spin, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(Spin, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Spin->text(), QStringLiteral("123"));
    QTest::mouseClick(Spin, Qt::MiddleButton);
    EXPECT_EQ(Spin->text(), QStringLiteral("123"));
}

TEST_F(SpinEditTest, MovingALimitPastTheValueFirstMovesTheValueUnderTheOldRule)
{
    Range(0, 100, 10);
    Spin->SetValue(80);
    Spin->SetMaxValue(45); // 45 with the old limits and steps: 40
    EXPECT_EQ(Spin->text(), QStringLiteral("40"));
    // The limit is stored as given, 45, even though the value was snapped to 40.
    EXPECT_EQ(Spin->MaxValue(), 45);

    Spin->SetValue(10);
    Spin->SetMinValue(33); // 33 snapped from the old minimum 0: 30
    EXPECT_EQ(Spin->text(), QStringLiteral("30"));
    EXPECT_EQ(Spin->MinValue(), 33);
}

TEST_F(SpinEditTest, StepsBeyondThe32BitRangeStopAtItsEnd)
{
    Spin->setText(QString::number(INT_MAX));
    Spin->SetIncrement(1);
    // One step up from INT_MAX stays at INT_MAX rather than overflowing.
    QTest::keyClick(Spin, Qt::Key_Up);
    EXPECT_EQ(Spin->text(), QString::number(INT_MAX));
    EXPECT_EQ(Spin->Value(), INT_MAX);
}

} // namespace
