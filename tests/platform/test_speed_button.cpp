// Speed buttons: latching without AllowAllUp, toggling with it, and the
// buttons of one group index releasing each other.
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/SpeedButton.h"

using platform::TSpeedButton;

// Without AllowAllUp a second click on a button that is already down leaves it down, and clicked
// still fires for both clicks. Only SetDown(false) from code brings it up again.
TEST(SpeedButton, LatchesWithoutAllowAllUpAndTogglesWithIt)
{
    QWidget parent;
    // Every button is a child of the stack widget `parent`, which deletes it at the end of the
    // test.
    auto *latch = new TSpeedButton(&parent);
    latch->SetGroupIndex(1);
    int clicks = 0;
    QObject::connect(latch, &QAbstractButton::clicked, [&] { ++clicks; });
    latch->click();
    latch->click();
    EXPECT_TRUE(latch->Down()) << "a pressed button stays down";
    EXPECT_EQ(clicks, 2) << "every click is reported";
    latch->SetDown(false);
    EXPECT_FALSE(latch->Down()) << "code releases it";

    // Group 100 shares nothing with `latch`, so pressing this button cannot release that one.
    auto *toggle = new TSpeedButton(&parent);
    toggle->SetGroupIndex(100);
    toggle->SetAllowAllUp(true);
    toggle->click();
    EXPECT_TRUE(toggle->Down());
    toggle->click();
    EXPECT_FALSE(toggle->Down());

    // With no SetGroupIndex call the button keeps its default index and is expected to spring back
    // after the click.
    auto *plain = new TSpeedButton(&parent);
    plain->click();
    EXPECT_FALSE(plain->Down()) << "group index 0 never stays down";
}

TEST(SpeedButton, ButtonsOfOneGroupReleaseEachOther)
{
    QWidget parent;
    // A group-5 button under a second parent checks that a group is looked up among one parent's
    // children only.
    QWidget other;
    TSpeedButton *buttons[3];
    for (auto *&b : buttons) {
        b = new TSpeedButton(&parent);
        b->SetGroupIndex(5);
    }
    // `elsewhere` and `otherGroup` start down, so a click that wrongly released them would show in
    // the checks below.
    auto *elsewhere = new TSpeedButton(&other);
    elsewhere->SetGroupIndex(5);
    elsewhere->SetDown(true);
    auto *otherGroup = new TSpeedButton(&parent);
    otherGroup->SetGroupIndex(6);
    otherGroup->SetDown(true);

    // Pressing buttons[1] after buttons[0] must release buttons[0], while buttons[2] was never
    // pressed.
    buttons[0]->click();
    buttons[1]->click();
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[1]->Down());
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_TRUE(elsewhere->Down()) << "another parent's group";
    EXPECT_TRUE(otherGroup->Down()) << "another group index";
}
