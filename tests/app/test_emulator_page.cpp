// The emulator page: its controls, their handlers, the two emulator timers
// and the page in line with the configuration, in both editions.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "app/untMain.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "support/UiRecorder.h"

namespace {

// Pads n to at least two digits with a leading zero, e.g. 7 gives "07" and 12 stays "12"; the
// expected control names and captions are built with it.
QString Two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Fixture for the emulator page; it reaches the model and the control table through the main
// window frmMain, so each test sees the same objects the window's handlers change.
class EmulatorPage : public FormsFixture
{
protected:
    // The emulator model held by the main window; every loop and key the tests drive comes from
    // here.
    TZulen &Z() { return *frmMain->Zulen; }
    // The table of run-time controls that the model reads by index.
    TEmuControls &C() { return frmMain->EmuControls; }
    // A null widget counts as not shown, so a missing control fails the check instead of crashing
    // the test.
    static bool Shown(const QWidget *w) { return w && !w->isHidden(); }

    // The start-up settings of the configuration grids: every loop's type
    // and switched-on setting and every key's connection.
    void ApplyStartSettings()
    {
        // Passing each bus its own current type back through SetType runs the setter's work on the
        // page, so combos and logic key panels match the type even though it does not change.
        for (auto &bus : Z().Buses) {
            bus->SetType(static_cast<TBusType>(bus->Type));
            bus->SetEnabled(true);
        }
        // Connecting each key through its setter is what keeps its disconnected image hidden at
        // start (ConfigurationSettersKeepTheHiddenPageInLine shows the other way).
        for (auto &key : Z().Keys)
            key->SetConnected(true);
    }

    // The user chooses a page in the pages menu.
    void ShowPage(QWidget *page)
    {
        // Menu items carry the page index in their tag; triggering the matching item goes through
        // the same handler as the user's choice, which is what starts and stops the emulator
        // timers.
        for (QAction *item : W().mnuMain_Pages->actions())
            if (platform::Tag(item) == W().pclMain->indexOf(page))
                item->trigger();
        // A failed ASSERT here leaves only this helper, so the calling test keeps running on the
        // wrong page.
        ASSERT_EQ(W().pclMain->currentWidget(), page);
    }

    // The user picks a state in a loop's combo.
    void Pick(int loop, const QString &text)
    {
        QComboBox *combo = C().BusStateCombos[loop];
        // findText gives -1 for text the combo lacks, e.g. "L4" on a fire loop; the assert names
        // the text instead of selecting nothing.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // The index change emits the combo's change signal, so the window's handler updates the
        // loop's state just as a user's choice would.
        combo->setCurrentIndex(index);
    }

    // One emulator step, called directly so a test need not wait for the 200 ms timer.
    void Step() { W().tmrCalcTimer(); }

    // Returns the lit lights in a fixed order (norm, fault, fire, off, fault message, fire
    // message); the comparisons in the tests depend on that order.
    QStringList LitLights()
    {
        QStringList lit;
        const std::pair<const char *, QWidget *> lights[] = {
            {"Норма", C().img_Zulen_NormOn}, {"Неисправность", C().img_Zulen_FaultOn},
            {"Пожар", C().img_Zulen_FireOn}, {"Отключено", C().img_Zulen_OffLedOn},
            {"Неисправность сообщение", C().img_Zulen_FaultMsgOn}, {"Пожар сообщение", C().img_Zulen_FireMsgOn}};
        // Each entry pairs a light's "on" image with its "off" image, at the same index as its
        // name in lights; both arrays must keep one order.
        const std::pair<QWidget *, QWidget *> pairs[] = {
            {C().img_Zulen_NormOn, C().img_Zulen_NormOff}, {C().img_Zulen_FaultOn, C().img_Zulen_FaultOff},
            {C().img_Zulen_FireOn, C().img_Zulen_FireOff}, {C().img_Zulen_OffLedOn, C().img_Zulen_OffLedOff},
            {C().img_Zulen_FaultMsgOn, C().img_Zulen_FaultMsgOff}, {C().img_Zulen_FireMsgOn, C().img_Zulen_FireMsgOff}};
        for (int i = 0; i < 6; ++i) {
            // A light must show exactly one of its two images; both or neither is reported without
            // stopping the collection.
            EXPECT_NE(Shown(pairs[i].first), Shown(pairs[i].second)) << "one image of a pair: " << lights[i].first;
            if (Shown(lights[i].second))
                lit << QString::fromUtf8(lights[i].first);
        }
        return lit;
    }
};

// Checks that every named control of the page exists, that the timers have their intervals, and
// that each entry of the table the model reads by index points at a control with the expected
// name, place, caption and tag.
TEST_F(EmulatorPage, ControlsAndTable)
{
    QWidget *page = W().tabshtEmulator;
    for (const char *name : {"gbx_Emu_Buses", "gbx_Emu_Keys", "pnl_Emu_Zulen", "gbx_Emu_BusKeys", "pnlInvisible",
                             "btn_Emu_ResetFire", "img_LightOn", "img_LightOff", "img_SoundOn", "img_SoundOff",
                             "img_PPIOn", "img_PPIOff", "img_DscOut", "imgLED_Gray", "imgLED_Green", "imgLED_Red",
                             "imgLED_Teal", "imgLED_Blue", "imgLED_Yellow", "imgLED_Skyblue", "imgLED_Orange"})
        EXPECT_NE(page->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(W().pnlInvisible->isHidden());
    EXPECT_EQ(W().gbx_Emu_Buses->title(), QStringLiteral(" Состояния шлейфов "));
    EXPECT_EQ(W().gbx_Emu_Keys->title(), QStringLiteral(" Ключи "));
    EXPECT_EQ(W().gbx_Emu_BusKeys->title(), QStringLiteral(" Специальные ключи "));
    EXPECT_EQ(W().btn_Emu_ResetFire->text(), QStringLiteral("Сброс пожара"));
    EXPECT_EQ(W().btn_Emu_ResetFire->toolTip(), QStringLiteral("Сброс пожара"));
    EXPECT_EQ(W().tmrCalc->interval(), 200);
    EXPECT_EQ(W().tmrTimer->interval(), 1000);

    // Counts of the run-time controls.
    EXPECT_EQ(W().gbx_Emu_Buses->findChildren<QComboBox *>().size(), BusCount);
    // Each fault-capable key has a short button and a break button, hence twice FaultKeyCount.
    EXPECT_EQ(W().gbx_Emu_Keys->findChildren<platform::TSpeedButton *>().size(), 2 * FaultKeyCount);
    EXPECT_EQ(C().img_Zulen_NormOn->parentWidget(), W().pnl_Emu_Zulen);
    EXPECT_EQ(Z().EmuControls, &C()) << "the model shows itself through the window's table";

    // The model reads its controls by index; every entry is filled.
    for (int j = 0; j < BusCount; ++j) {
        SCOPED_TRACE(j);
        QComboBox *combo = C().BusStateCombos[j];
        QLabel *label = C().BusLabels[j];
        ASSERT_TRUE(combo && label);
        EXPECT_EQ(combo->objectName(), QStringLiteral("cbx_Emu_Bus") + Two(j + 1));
        EXPECT_EQ(combo->parentWidget(), W().gbx_Emu_Buses);
        // Rows are 28 pixels apart, e.g. loop 3's combo starts at y 22 + 84 = 106 and its label at
        // 25 + 84 = 109.
        EXPECT_EQ(combo->geometry().topLeft(), QPoint(65, 22 + 28 * j));
        EXPECT_EQ(combo->width(), 80);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->toolTip(), QStringLiteral("Состояние шлейфа ") + QString::number(j + 1));
        // The tag holds the zero-based loop index, so combo cbx_Emu_Bus01 carries 0.
        EXPECT_EQ(platform::Tag(combo), j);
        EXPECT_EQ(label->text(), QStringLiteral("Шлейф ") + Two(j + 1) + QStringLiteral(":"));
        EXPECT_EQ(label->toolTip(), QStringLiteral("Шлейф включен"));
        EXPECT_EQ(label->pos(), QPoint(8, 25 + 28 * j));
    }
    // The caption (first column) and the name used in button tooltips (second column) of the
    // light, sound and transmission keys; here both hold the same quoted text.
    const char *const special[3][2] = {{"\"Свет\"", "\"Свет\""}, {"\"Звук\"", "\"Звук\""}, {"\"ППИ\"", "\"ППИ\""}};
    for (int k = 0; k < KeyCount; ++k) {
        SCOPED_TRACE(k);
        for (QWidget *w : {static_cast<QWidget *>(C().KeyLabels[k]), static_cast<QWidget *>(C().KeyTimerLabels[k]),
                           C().KeyPanels[k], C().ActiveImages[k], C().PassiveImages[k], C().DisconnectedImages[k]})
            ASSERT_NE(w, nullptr);
        EXPECT_EQ(C().ActiveImages[k]->parentWidget(), C().KeyPanels[k]);
        EXPECT_EQ(C().PassiveImages[k]->toolTip(), QStringLiteral("Пассивное состояние"));
        EXPECT_EQ(C().DisconnectedImages[k]->toolTip(), QStringLiteral("Отключен, пассивное состояние"));
        EXPECT_TRUE(C().DisconnectedImages[k]->isHidden());
        // The fire key's label is red, the fault key's yellow and every other key's green; the
        // colour only shows once autoFillBackground is switched on.
        EXPECT_EQ(C().KeyLabels[k]->palette().color(QPalette::Window),
                  k == kiFire ? QColor(Qt::red) : k == kiFault ? QColor(Qt::yellow) : QColor(Qt::green));
        EXPECT_FALSE(C().KeyLabels[k]->autoFillBackground()) << "transparent while the input is off";
        if (k < FaultKeyCount) {
            // s selects the row of special for the three special keys and is -1 for the rest,
            // which get a numbered caption, e.g. k = 4 gives "К. 05" and tooltips ending in "5".
            const int s = k == kiLight ? 0 : k == kiSound ? 1 : k == kiTransmission ? 2 : -1;
            const QString caption = s >= 0 ? QString::fromUtf8(special[s][0]) : QStringLiteral("К. ") + Two(k + 1);
            const QString name = s >= 0 ? QString::fromUtf8(special[s][1]) : QString::number(k + 1);
            EXPECT_EQ(C().KeyLabels[k]->text(), caption);
            EXPECT_EQ(C().KeyLabels[k]->pos(), QPoint(38, 25 + 28 * k));
            EXPECT_EQ(C().KeyPanels[k]->geometry(), QRect(8, 20 + 28 * k, 20, 20));
            auto *shortButton = qobject_cast<platform::TSpeedButton *>(C().ShortButtons[k]);
            auto *breakButton = qobject_cast<platform::TSpeedButton *>(C().BreakButtons[k]);
            ASSERT_TRUE(shortButton && breakButton);
            EXPECT_EQ(shortButton->toolTip(), QStringLiteral("КЗ в ключе ") + name);
            EXPECT_EQ(breakButton->toolTip(), QStringLiteral("Обрыв в ключе ") + name);
            EXPECT_EQ(shortButton->geometry(), QRect(120, 23 + 28 * k, 27, 17));
            EXPECT_EQ(breakButton->geometry(), QRect(159, 23 + 28 * k, 27, 17));
            // Distinct group numbers keep the buttons apart, e.g. k = 2 gives group 3 for the
            // short button and 300 for the break button; AllowAllUp false keeps a pressed short
            // button down, while true lets the break button toggle.
            EXPECT_EQ(shortButton->GroupIndex(), k + 1);
            EXPECT_FALSE(shortButton->AllowAllUp());
            EXPECT_EQ(breakButton->GroupIndex(), 100 * (k + 1));
            EXPECT_TRUE(breakButton->AllowAllUp());
            // The outputs start off, so only the break button is visible at start.
            EXPECT_TRUE(shortButton->isHidden());
            EXPECT_FALSE(breakButton->isHidden());
            EXPECT_EQ(platform::Tag(shortButton), k);
        } else if (k >= kiLogicFirst) {
            // n is the zero-based logic key number; it picks the caption, the tag and the row in
            // the second column of panels at x 208.
            const int n = k - LogicKeyBase;
            EXPECT_EQ(C().KeyLabels[k]->text(), QStringLiteral("Л.к. ") + Two(n + 1));
            EXPECT_EQ(C().KeyPanels[k]->geometry(), QRect(208, 20 + 28 * n, 20, 20));
            // The timer label sits 7 pixels right of its key label; QRect::right() is left + width
            // - 1, hence the + 1.
            EXPECT_EQ(C().KeyTimerLabels[k]->x(), C().KeyLabels[k]->geometry().right() + 1 + 7);
            EXPECT_EQ(platform::Tag(C().KeyPanels[k]), n);
            // SetType(btLogic) shows the panel, as ConfigurationSettersKeepTheHiddenPageInLine
            // checks.
            EXPECT_TRUE(C().KeyPanels[k]->isHidden()) << "the loops start as fire loops";
            EXPECT_FALSE(C().KeyLabels[k]->isEnabled());
        }
    }
    // The fault and fire keys are the form's controls.
    const std::pair<int, const char *> formControls[] = {
        {kiFault, "lblKeyFault"}, {kiFire, "lblKeyFire"}};
    for (auto [k, name] : formControls)
        EXPECT_EQ(C().KeyLabels[k]->objectName(), QString::fromLatin1(name));
    EXPECT_EQ(C().KeyTimerLabels[kiFire]->objectName(), QStringLiteral("lblFireTimer"));
    EXPECT_EQ(C().KeyPanels[kiFault]->objectName(), QStringLiteral("pnl_Emu_KeyFault"));
    EXPECT_EQ(C().ActiveImages[kiFire]->objectName(), QStringLiteral("imgKeyFire_Act"));
    EXPECT_EQ(C().PassiveImages[kiFault]->objectName(), QStringLiteral("imgKeyFault_Pas"));
    EXPECT_EQ(C().DisconnectedImages[kiFire]->objectName(), QStringLiteral("imgKeyFire_Dsc"));
    EXPECT_EQ(C().KeyLabels[kiFire]->text(), QStringLiteral("Пожар"));
    EXPECT_EQ(C().KeyLabels[kiFault]->text(), QStringLiteral("Неисправность"));

    // The front panel at start: "Норма" lit, the rest dark, with the store's
    // pictures.
    EXPECT_EQ(LitLights(), QStringList{QStringLiteral("Норма")});
    auto *normOn = qobject_cast<QLabel *>(C().img_Zulen_NormOn);
    auto *fireOn = qobject_cast<QLabel *>(C().img_Zulen_FireOn);
    auto *offOff = qobject_cast<QLabel *>(C().img_Zulen_OffLedOff);
    ASSERT_TRUE(normOn && fireOn && offOff);
    // QPixmap has no equality operator, so the pictures are compared as images, pixel by pixel.
    EXPECT_EQ(normOn->pixmap().toImage(), W().imgLED_Green->pixmap().toImage());
    EXPECT_EQ(fireOn->pixmap().toImage(), W().imgLED_Red->pixmap().toImage());
    EXPECT_EQ(offOff->pixmap().toImage(), W().imgLED_Gray->pixmap().toImage());
    // Without this, two null pixmaps would also pass the comparisons above.
    EXPECT_FALSE(W().imgLED_Green->pixmap().isNull());
}

// Picking states in a loop's combo sets the loop's state; after a step the front panel lights
// follow, and a short on a fire loop cuts its power until the fire reset.
TEST_F(EmulatorPage, StateComboDrivesTheLoopAndTheLights)
{
    ApplyStartSettings();
    ShowPage(W().tabshtEmulator);
    // A fire loop's combo offers five states; a logic loop's offers seven (see
    // ConfigurationSettersKeepTheHiddenPageInLine).
    EXPECT_EQ(C().BusStateCombos[0]->count(), 5);
    EXPECT_EQ(C().BusStateCombos[0]->currentText(), QStringLiteral("Норма"));

    const struct { const char *text; int state; } states[] = {
        {"Обрыв", bsOpen}, {"Внимание", bsAttention}, {"Норма", bsNorm}};
    for (const auto &s : states) {
        Pick(4, QString::fromUtf8(s.text));
        EXPECT_EQ(Z().Buses[4]->State, s.state) << s.text;
    }
    Pick(4, QStringLiteral("Обрыв"));
    // Lights only change in a step, so every light check follows Step.
    Step();
    EXPECT_EQ(LitLights(), (QStringList{QStringLiteral("Неисправность"), QStringLiteral("Неисправность сообщение")}));
    EXPECT_TRUE(Z().Keys[kiFault]->Output);
    EXPECT_TRUE(C().KeyLabels[kiFault]->autoFillBackground()) << "the fault key's input shows";

    // "КЗ" switches a fire loop off: label and combo disabled until the reset.
    Pick(4, QStringLiteral("Норма"));
    // Loop 4 goes back to "Норма" first, so the lights after the next step show the short on loop
    // 7 alone.
    Pick(7, QStringLiteral("КЗ"));
    EXPECT_EQ(Z().Buses[7]->State, bsShort);
    EXPECT_FALSE(Z().Buses[7]->Powered);
    EXPECT_FALSE(C().BusLabels[7]->isEnabled());
    EXPECT_FALSE(C().BusStateCombos[7]->isEnabled());
    EXPECT_EQ(C().BusLabels[7]->toolTip(), QStringLiteral("Шлейф выключен"));
    Step();
    EXPECT_EQ(LitLights(), (QStringList{QStringLiteral("Неисправность"), QStringLiteral("Отключено"),
                                        QStringLiteral("Неисправность сообщение")}));
    // The reset brings the loop back to norm and power and re-enables its label and combo.
    W().btn_Emu_ResetFire->click();
    EXPECT_EQ(Z().Buses[7]->State, bsNorm);
    EXPECT_TRUE(Z().Buses[7]->Powered);
    EXPECT_TRUE(C().BusLabels[7]->isEnabled() && C().BusStateCombos[7]->isEnabled());
    EXPECT_EQ(C().BusStateCombos[7]->currentText(), QStringLiteral("Норма"));
    Step();
    EXPECT_EQ(LitLights(), QStringList{QStringLiteral("Норма")});

    // A logic loop takes its levels; "КЗ" leaves it powered.
    Z().Buses[3]->SetType(btLogic);
    // After the type change the combo offers levels, and "L4" sets bsL4; a short on a logic loop
    // keeps it powered and its combo usable, unlike a fire loop.
    Pick(3, QStringLiteral("L4"));
    EXPECT_EQ(Z().Buses[3]->State, bsL4);
    Pick(3, QStringLiteral("КЗ"));
    EXPECT_TRUE(Z().Buses[3]->Powered);
    EXPECT_TRUE(C().BusStateCombos[3]->isEnabled());

    // Only a combo is handled.
    W().EmuBusStateChange(W().btn_Emu_ResetFire);
    W().EmuBusStateChange(nullptr);
    EXPECT_EQ(Z().Buses[3]->State, bsShort);
}

TEST_F(EmulatorPage, FireAndItsReset)
{
    ApplyStartSettings();
    ShowPage(W().tabshtEmulator);
    // The fire state disables the combo, so only the reset can end it; the label stays enabled
    // because the loop stays powered.
    Pick(10, QStringLiteral("Пожар"));
    EXPECT_EQ(Z().Buses[10]->State, bsFire);
    EXPECT_FALSE(C().BusStateCombos[10]->isEnabled());
    EXPECT_TRUE(C().BusLabels[10]->isEnabled()) << "a loop in fire stays powered";
    Step();
    EXPECT_EQ(LitLights(), (QStringList{QStringLiteral("Пожар"), QStringLiteral("Пожар сообщение")}))
        << "the fire key, connected and without delay, lights its message in the same step";
    EXPECT_TRUE(Shown(C().ActiveImages[kiFire]));
    EXPECT_EQ(C().KeyLabels[kiFire]->toolTip(), QStringLiteral("Ключ включен"));

    // The loop stays in fire whatever happens to the page.
    ShowPage(W().tabshtMain);
    ShowPage(W().tabshtEmulator);
    EXPECT_EQ(Z().Buses[10]->State, bsFire);

    W().btn_Emu_ResetFire->click();
    EXPECT_EQ(Z().Buses[10]->State, bsNorm);
    EXPECT_EQ(C().BusStateCombos[10]->currentText(), QStringLiteral("Норма"));
    EXPECT_TRUE(C().BusStateCombos[10]->isEnabled());
    // No step runs between the click and this check, so the reset itself updates the lights.
    EXPECT_EQ(LitLights(), QStringList{QStringLiteral("Норма")}) << "the reset puts the lights out at once";
    EXPECT_FALSE(C().KeyLabels[kiFire]->autoFillBackground());
    Step();
    EXPECT_EQ(LitLights(), QStringList{QStringLiteral("Норма")});

    // A loop switched off in the configuration keeps its combo disabled.
    Z().Buses[5]->SetEnabled(false);
    W().btn_Emu_ResetFire->click();
    EXPECT_FALSE(C().BusStateCombos[5]->isEnabled());
}

TEST_F(EmulatorPage, OutputFaultButtons)
{
    ApplyStartSettings();
    ShowPage(W().tabshtEmulator);
    // Key 3's buttons; which one is visible follows the key's output after each step.
    auto *shortButton = qobject_cast<platform::TSpeedButton *>(C().ShortButtons[3]);
    auto *breakButton = qobject_cast<platform::TSpeedButton *>(C().BreakButtons[3]);
    TKey &key = *Z().Keys[3];
    // With the tokens "1F" the next step turns the output on; "0F" below turns it off.
    key.Tokens = QStringLiteral("1F");
    Step();
    ASSERT_TRUE(key.Output);
    EXPECT_TRUE(Shown(shortButton)) << "the output is on";
    EXPECT_FALSE(Shown(breakButton));

    // A short sets ShortFault and drops the output; both buttons then show.
    shortButton->click();
    EXPECT_TRUE(shortButton->Down());
    EXPECT_TRUE(key.ShortFault);
    EXPECT_FALSE(key.Output);
    EXPECT_TRUE(Shown(shortButton) && Shown(breakButton));
    shortButton->click();
    EXPECT_TRUE(shortButton->Down()) << "a pressed short button stays down";
    EXPECT_TRUE(key.ShortFault);
    Step();
    EXPECT_TRUE(LitLights().contains(QStringLiteral("Неисправность")));

    // The reset clears the short and releases its button, and the next step turns the output on
    // again.
    W().btn_Emu_ResetFire->click();
    EXPECT_FALSE(shortButton->Down());
    EXPECT_FALSE(key.ShortFault);
    Step();
    EXPECT_TRUE(key.Output);

    // The break button toggles; the next request to switch on clears it.
    key.Tokens = QStringLiteral("0F");
    Step();
    ASSERT_FALSE(key.Output);
    breakButton->click();
    EXPECT_TRUE(breakButton->Down());
    EXPECT_TRUE(key.OpenFault);
    breakButton->click();
    EXPECT_FALSE(breakButton->Down());
    EXPECT_FALSE(key.OpenFault);
    // The third click sets the break fault again before the formula asks to switch on.
    breakButton->click();
    key.Tokens = QStringLiteral("1F");
    // A period of 2 makes the switch-on wait two ticks of the count timer, which the test calls by
    // hand.
    key.DelayTimer->Period = 2;
    Step();
    EXPECT_TRUE(key.DelayTimer->Active);
    EXPECT_TRUE(key.OpenFault) << "no request to switch on while the delay runs";
    W().tmrTimerTimer();
    W().tmrTimerTimer();
    EXPECT_FALSE(key.OpenFault) << "the request at the delay's end clears the fault";
    EXPECT_FALSE(breakButton->Down());
    EXPECT_FALSE(key.Output) << "and leaves the output off";

    // Only speed buttons are handled.
    W().EmuKeyShortClick(W().btn_Emu_ResetFire);
    W().EmuKeyBreakClick(nullptr);
    EXPECT_FALSE(key.ShortFault);
}

TEST_F(EmulatorPage, TimersRunOnlyWhileThePageIsShown)
{
    ApplyStartSettings();
    // The main page shows first, so neither timer has started.
    EXPECT_FALSE(W().tmrCalc->isActive() || W().tmrTimer->isActive()) << "the first page is not the emulator";

    TKey &key = *Z().Keys[2];
    key.Tokens = QStringLiteral("1F");
    // The delay counts down from 5, one step per tick of the one-second timer, so a Count of 4
    // means one tick has passed.
    key.DelayTimer->Period = 5;
    ShowPage(W().tabshtEmulator);
    EXPECT_TRUE(W().tmrCalc->isActive());
    EXPECT_TRUE(W().tmrTimer->isActive());

    // The timers themselves step the emulator and count the keys down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return key.DelayTimer->Active; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return key.DelayTimer->Count == 4; }, 5000));
    EXPECT_TRUE(W().tmrCalc->isActive()) << "a completed step enables the timer again";

    ShowPage(W().tabshtKeys);
    EXPECT_FALSE(W().tmrCalc->isActive() || W().tmrTimer->isActive());
    // 1.3 s is longer than one period of the count timer, so a running timer would have changed
    // the count.
    const int count = key.DelayTimer->Count;
    QTest::qWait(1300);
    EXPECT_EQ(key.DelayTimer->Count, count) << "counts stand still off the page";
    // The key's timer label shows the stopped count in brackets, e.g. "[3]".
    EXPECT_EQ(C().KeyTimerLabels[2]->text(), QStringLiteral("[") + QString::number(count) + QStringLiteral("]"));

    // A step that ends off the page leaves its timer off.
    W().tmrCalcTimer();
    EXPECT_FALSE(W().tmrCalc->isActive());

    // Entering again takes every loop's state from its combo.
    {
        // The blocker keeps the change signal from reaching the window, so the model stays at norm
        // until the page is entered; it goes out of scope before ShowPage.
        QSignalBlocker blocker(C().BusStateCombos[6]);
        C().BusStateCombos[6]->setCurrentIndex(C().BusStateCombos[6]->findText(QStringLiteral("Внимание")));
    }
    EXPECT_EQ(Z().Buses[6]->State, bsNorm);
    ShowPage(W().tabshtEmulator);
    EXPECT_EQ(Z().Buses[6]->State, bsAttention);
    EXPECT_TRUE(W().tmrCalc->isActive() && W().tmrTimer->isActive());
    // One tick takes the count one below where it stopped.
    W().tmrTimerTimer();
    EXPECT_EQ(key.DelayTimer->Count, count - 1) << "the count resumes where it stood";
}

// A formula argument that cannot be read stops the calculation timer and is reported once;
// entering the page again restarts the steps.
TEST_F(EmulatorPage, BadFormulaArgumentIsShownOnceAndStopsTheSteps)
{
    ApplyStartSettings();
    // The message quotes "1Z" from Args with a 0x prefix, so this key's step fails while
    // converting it.
    Z().Keys[5]->Tokens = QStringLiteral("5F");
    Z().Keys[5]->Args = QStringLiteral("1Z03");
    // Key 7 comes after key 5, and "1F" would switch its input on, which shows whether the step
    // got past the failure.
    Z().Keys[7]->Tokens = QStringLiteral("1F");
    ShowPage(W().tabshtEmulator);
    ASSERT_TRUE(QTest::qWaitFor([] { return !UiRecorder::Instance().Messages.isEmpty(); }, 5000));
    EXPECT_EQ(UiRecorder::Instance().Messages, QStringList{QStringLiteral("'0x1Z' is not a valid integer value.")});
    EXPECT_FALSE(W().tmrCalc->isActive()) << "the calculation timer stays off";
    EXPECT_TRUE(W().tmrTimer->isActive());
    EXPECT_FALSE(Z().Keys[7]->Input) << "the keys after the failing one are not evaluated";
    // 700 ms covers several 200 ms calculation periods, so a restarted step would have shown the
    // message again.
    QTest::qWait(700);
    EXPECT_EQ(UiRecorder::Instance().Messages.size(), 1) << "shown once";

    // Entering the page again starts the steps again.
    Z().Keys[5]->Args = QStringLiteral("1203");
    ShowPage(W().tabshtMain);
    ShowPage(W().tabshtEmulator);
    EXPECT_TRUE(W().tmrCalc->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Z().Keys[7]->Input; }, 5000));
    EXPECT_TRUE(Z().Keys[5]->Input);
    EXPECT_EQ(UiRecorder::Instance().Messages.size(), 1);
}

// The configuration setters change the emulator controls while another page is shown, and they
// start no timer.
TEST_F(EmulatorPage, ConfigurationSettersKeepTheHiddenPageInLine)
{
    ApplyStartSettings();
    ASSERT_EQ(W().pclMain->currentWidget(), W().tabshtMain);

    TBus &bus = *Z().Buses[3];
    // A logic loop's combo holds seven entries and starts at "L1", with the state set to match;
    // logic key panel 17 appears, passive and enabled.
    bus.SetType(btLogic);
    QComboBox *combo = C().BusStateCombos[3];
    EXPECT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->currentText(), QStringLiteral("L1"));
    EXPECT_EQ(bus.State, bsL1);
    EXPECT_TRUE(Shown(C().KeyPanels[17]));
    EXPECT_TRUE(C().KeyLabels[17]->isEnabled() && C().KeyTimerLabels[17]->isEnabled());
    EXPECT_TRUE(Shown(C().PassiveImages[17]) && !Shown(C().ActiveImages[17]));
    // Back to a fire type, the combo holds five entries again, shows "Норма", and panel 17 is
    // hidden and its label disabled.
    bus.SetType(btFire1);
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Норма"));
    EXPECT_FALSE(Shown(C().KeyPanels[17]));
    EXPECT_FALSE(C().KeyLabels[17]->isEnabled());

    // Switching a loop off disables its label and combo and changes the tooltip; switching it on
    // undoes both.
    Z().Buses[8]->SetEnabled(false);
    EXPECT_FALSE(C().BusLabels[8]->isEnabled());
    EXPECT_FALSE(C().BusStateCombos[8]->isEnabled());
    EXPECT_EQ(C().BusLabels[8]->toolTip(), QStringLiteral("Шлейф выключен"));
    Z().Buses[8]->SetEnabled(true);
    EXPECT_TRUE(C().BusStateCombos[8]->isEnabled());
    EXPECT_EQ(C().BusLabels[8]->toolTip(), QStringLiteral("Шлейф включен"));

    // The fire key's disconnected image follows its setter too, though that control belongs to the
    // form.
    Z().Keys[4]->SetConnected(false);
    Z().Keys[kiFire]->SetConnected(false);
    EXPECT_TRUE(Shown(C().DisconnectedImages[4]));
    EXPECT_TRUE(Shown(C().DisconnectedImages[kiFire]));
    Z().Keys[4]->SetConnected(true);
    EXPECT_FALSE(Shown(C().DisconnectedImages[4]));

    EXPECT_FALSE(W().tmrCalc->isActive() || W().tmrTimer->isActive()) << "the setters start no timer";
    // The fire key is still disconnected when this step runs.
    ShowPage(W().tabshtEmulator);
    W().tmrCalcTimer();
    EXPECT_TRUE(LitLights().contains(QStringLiteral("Отключено")));
}

// Closing the window during a step waits for the step to end, then frees the controls made at run
// time and keeps the form's own.
TEST_F(EmulatorPage, ClosingDuringAStepWaitsForItAndFreesTheControls)
{
    ApplyStartSettings();
    ShowPage(W().tabshtEmulator);
    W().btnSave->setEnabled(false);   // no save question
    // A QPointer turns null once its object is deleted, so these record which controls the close
    // destroyed.
    QPointer<QWidget> combo = C().BusStateCombos[0];
    QPointer<QWidget> shortButton = C().ShortButtons[0];
    QPointer<QWidget> logicPanel = C().KeyPanels[20];
    QPointer<QWidget> fireLabel = C().KeyLabels[kiFire];

    // The close arrives while the step lets events run.
    QTimer::singleShot(0, &W(), [] { frmMain->close(); });
    W().tmrCalcTimer();
    EXPECT_FALSE(W().Released()) << "nothing is freed under the running step";
    // The release put off during the step happens as these events are delivered.
    QApplication::processEvents();
    ASSERT_TRUE(W().Released());
    EXPECT_FALSE(W().tmrCalc->isActive() || W().tmrTimer->isActive());

    // The run-time controls are deleted and their table entries set to null, while the fire key's
    // label is kept in the table.
    EXPECT_TRUE(combo.isNull() && shortButton.isNull() && logicPanel.isNull());
    EXPECT_FALSE(fireLabel.isNull()) << "the fault and fire keys' controls belong to the form";
    EXPECT_EQ(C().BusStateCombos[0], nullptr);
    EXPECT_EQ(C().KeyPanels[20], nullptr);
    EXPECT_EQ(C().KeyLabels[kiFire], fireLabel.data());

    // Handlers after the release do nothing.
    W().tmrCalcTimer();
    W().tmrTimerTimer();
    W().EmulatorPageChange();
}

} // namespace
