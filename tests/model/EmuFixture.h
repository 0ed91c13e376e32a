/*
 * Builds a test fixture in which a TZulen panel model with no main window drives a TEmuControls
 * table of real Qt widgets. Every widget is parented to one Host widget. The twelve panel lights
 * are TLoggedImage labels that record each visibility call in LightLog. The constructor attaches
 * the controls first, then applies the start-up loop and key settings, and last clears the log and
 * the combo signal counter. Members are destroyed in reverse order: Zulen goes first, then
 * Controls, then Host with all its child widgets, and only then LightLog, which the images still
 * reference.
 */
#pragma once
// A panel model wired to a full table of real emulator controls, as the
// main window builds them (not shown; visibility is read with isHidden()).

#include <QComboBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "model/untZulen.h"

// An image that logs every change of its visibility.
class TLoggedImage : public QLabel
{
public:
    // Keeps a reference to the caller's list, so that list must outlive the label; in the fixture
    // it is LightLog.
    TLoggedImage(const QString &name, QWidget *parent, QStringList &log)
        : QLabel(parent)
        , FLog(log)
    {
        setObjectName(name);
    }
    void setVisible(bool visible) override
    {
        // Records each call, including calls that leave visibility unchanged; for example hide()
        // on "FireOn" logs "FireOn-". Qt's show() and hide() both pass through this override.
        FLog << objectName() + (visible ? QStringLiteral("+") : QStringLiteral("-"));
        QLabel::setVisible(visible);
    }

private:
    QStringList &FLog;
};

class EmuFixture : public ::testing::Test
{
protected:
    EmuFixture()
    {
        for (int j = 0; j < BusCount; ++j) {
            Controls.BusLabels[j] = new QLabel(&Host);
            Controls.BusStateCombos[j] = new QComboBox(&Host);
            // Counts every index change that is not blocked; the tests expect zero, which shows
            // the model fills and selects the combos with signals blocked.
            QObject::connect(Controls.BusStateCombos[j], &QComboBox::currentIndexChanged, [this] { ++ComboSignals; });
        }
        for (int k = 0; k < KeyCount; ++k) {
            Controls.KeyLabels[k] = new QLabel(&Host);
            Controls.KeyTimerLabels[k] = new QLabel(QStringLiteral(" "), &Host);
            Controls.KeyPanels[k] = new QWidget(&Host);
            Controls.ActiveImages[k] = new QLabel(Controls.KeyPanels[k]);
            Controls.PassiveImages[k] = new QLabel(Controls.KeyPanels[k]);
            Controls.DisconnectedImages[k] = new QLabel(Controls.KeyPanels[k]);
            // Starts hidden to match the connected state that every key is given below.
            Controls.DisconnectedImages[k]->hide();
        }
        for (int k = 0; k < FaultKeyCount; ++k) {
            for (auto *buttons : {&Controls.ShortButtons, &Controls.BreakButtons}) {
                auto *button = new QToolButton(&Host);
                // Checkable, because Press() and the tests rely on the checked state.
                button->setCheckable(true);
                (*buttons)[k] = button;
            }
        }
        auto image = [this](const char *name) { return new TLoggedImage(QString::fromLatin1(name), &Host, LightLog); };
        Controls.img_Zulen_OffLedOn = image("OffLedOn");
        Controls.img_Zulen_OffLedOff = image("OffLedOff");
        Controls.img_Zulen_FaultOn = image("FaultOn");
        Controls.img_Zulen_FaultOff = image("FaultOff");
        Controls.img_Zulen_FireOn = image("FireOn");
        Controls.img_Zulen_FireOff = image("FireOff");
        Controls.img_Zulen_NormOn = image("NormOn");
        Controls.img_Zulen_NormOff = image("NormOff");
        Controls.img_Zulen_FaultMsgOn = image("FaultMsgOn");
        Controls.img_Zulen_FaultMsgOff = image("FaultMsgOff");
        Controls.img_Zulen_FireMsgOn = image("FireMsgOn");
        Controls.img_Zulen_FireMsgOff = image("FireMsgOff");
        // Attached before the start-up settings so that those settings reach the widgets; the
        // tests expect the combos filled afterwards.
        Zulen.SetEmuControls(&Controls);
        // The start-up settings of the grids, as the main window makes them.
        for (auto &bus : Zulen.Buses) {
            bus->SetType(btFire2);
            bus->SetEnabled(true);
        }
        for (auto &key : Zulen.Keys)
            key->SetConnected(true);
        // Drops whatever the start-up settings logged and counted, so each test starts from an
        // empty log and zero signals.
        LightLog.clear();
        ComboSignals = 0;
    }

    // Reads the widget's own hidden flag; Host is never shown, so isVisible() would be false for
    // every widget.
    static bool Shown(const QWidget *w) { return !w->isHidden(); }

    // What the main window's combo change handler does: the user picks a
    // state and the loop takes it from the combo.
    void PickState(int loop, const QString &text)
    {
        QComboBox *combo = Controls.BusStateCombos[loop];
        // Blocks only the combo's own signal while it is selected, so ComboSignals stays
        // untouched; findText() returns -1 for an unknown text, which clears the selection.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(combo->findText(text));
        Zulen.Buses[loop]->EmuStateChange();
    }

    // Only sets the checked state; setChecked does not emit clicked, so the test then calls the
    // matching key method itself.
    void Press(QAbstractButton *button) { button->setChecked(true); }

    QStringList LightLog;
    int ComboSignals = 0;
    QWidget Host;
    TEmuControls Controls;
    TZulen Zulen{nullptr};
};
