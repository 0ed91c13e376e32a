#pragma once
// The main window connected to a fake panel that holds a whole configuration
// differing from the window's start values, for the read and write handlers'
// tests. Helpers pick frames out of the panel's log and check what every
// ending of an exchange leaves behind.
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "app/texts/untMainTexts.h"
#include "app/texts/untPanelText.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "dialogs/untRewrite.h"
#include "dialogs/untSuccess.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/CGauge.h"
#include "platform/LimitedTextEdit.h"
#include "platform/SpeedButton.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

class ExchangeFixture : public FormsFixture
{
public:
    static constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

    void SetUp() override
    {
        FormsFixture::SetUp();
        ASSERT_TRUE(Panel.IsValid());
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
        FillPanel(Panel, false);
        DisconnectKey(4);
        // The exchange controls are enabled while the port is open.
        for (QWidget *b : {static_cast<QWidget *>(W().btnRead), static_cast<QWidget *>(W().btnWrite),
                           static_cast<QWidget *>(W().spdbtnReadTable), static_cast<QWidget *>(W().spdbtnWriteTable),
                           static_cast<QWidget *>(W().spdbtnReadFormulas),
                           static_cast<QWidget *>(W().spdbtnWriteFormulas)}) {
            b->show();
            b->setEnabled(true);
        }
        for (QAction *a : {W().mnuConfig_Read, W().mnuConfig_Write})
            a->setEnabled(true);
        // What start-up may have shown is not these tests' concern.
        Ui().Reset();
    }

    UiRecorder &Ui() { return UiRecorder::Instance(); }

    static QByteArray Bytes(int count, int value) { return QByteArray(count, char(value)); }
    static QByteArray Lcd(const QString &text)
    {
        return QByteArray::fromHex((TextToLcdCodes(text)).toLatin1());
    }

    // Every table of the panel, with values other than the window's start
    // values. `rm6`: the communicator is fitted.
    static void FillPanel(FakePanel &p, bool rm6)
    {
        auto table = [&p](int code, int size, int first, int last, const std::function<QByteArray(int)> &record) {
            p.SetRecordSize(code, size);
            for (int r = first; r <= last; ++r)
                p.SetRecord(code, r, record(r));
        };
        table(tcPermissions, 30, 0, 0, [](int) { return QByteArray(29, char(0xFF)) + QByteArray(1, char(0xBE)); });
        table(tcHardwareVersion, 2, 1, 1, [](int) { return QByteArray::fromHex("0105"); });
        table(tcSoftwareVersion, 2, 1, 1, [](int) { return QByteArray::fromHex("0211"); });
        table(tcCommands, 3, 1, 1, [](int) { return QByteArray(3, '\0'); });
        table(tcEquipmentCheck, 1, 1, 1, [rm6](int) { return Bytes(1, rm6 ? 0x00 : 0x01); });
        // Loops: fire loops of both types, the last of type 1.
        table(tcBusProcessDelay, 1, 1, 12, [](int r) { return Bytes(1, 4 + r % 5); });
        table(tcBusResetTime, 1, 1, 12, [](int r) { return Bytes(1, 3 + r % 4); });
        table(tcBusRetriggerWait, 1, 1, 12, [](int r) { return Bytes(1, 20 + r); });
        table(tcBusType, 1, 1, 12, [](int r) { return Bytes(1, r == 12 ? 0xB0 : 0x90); });
        table(tcBusLevelCount, 1, 1, 12, [](int r) { return Bytes(1, 1 + r % 3); });
        table(tcBusLogEntry, 1, 1, 12, [](int) { return Bytes(1, 1); });
        table(tcBusEnable, 1, 1, 12, [](int r) { return Bytes(1, r == 3 ? 0x00 : 0x80); });
        table(tcBusText, 0, 1, 12, [](int r) { return Lcd(QStringLiteral("LOOP%1").arg(r)) + Bytes(1, 0); });
        // Levels: near the start values.
        const int levels[13] = {40, 23, 15, 68, 15, 64, 212, 40, 81, 113, 146, 179, 212};
        for (int c = 0; c < 13; ++c)
            table(BusLevelsTableCodes[c + 1], 1, 1, 12, [&](int) { return Bytes(1, levels[c]); });
        // Keys: all connected but key 5.
        table(tcKeyActiveTime, 1, 1, 26, [](int r) { return Bytes(1, r); });
        table(tcKeyFlashOn, 1, 1, 26, [](int r) { return Bytes(1, 30 + r); });
        table(tcKeyFlashOff, 1, 1, 26, [](int r) { return Bytes(1, 60 + r); });
        table(tcKeyDelay, 1, 1, 26, [](int r) { return Bytes(1, 90 + r); });
        table(tcKeyLogEntry, 1, 1, 26, [](int) { return Bytes(1, 0); });
        // Key 5 disconnected (the fixture disconnects it in the window too).
        table(tcKeyState, 1, 1, 26, [](int r) { return Bytes(1, r == 5 ? 0x08 : 0x00); });
        table(tcKeyText, 0, 1, 26, [](int r) { return Lcd(QStringLiteral("KEY%1").arg(r)) + Bytes(1, 0); });
        // Formulas: constant 1 for every key.
        table(tcKeyFormula, 0, 1, 26, [](int) { return QByteArray::fromHex("1F"); });
        p.SetRecordSize(tcKeyFormulaArgs, 0);
        // The communicator.
        for (int code : {tcRM6Phone1, tcRM6Phone2}) {
            p.SetRecordSize(code, 0);
            p.SetRecord(code, 0, QByteArray("5551234#"));
            p.SetRecord(code, 1, Bytes(1, 3));
            p.SetRecord(code, 2, QByteArray::fromHex("1234"));
            p.SetRecord(code, 3, QByteArray::fromHex("1230"));
            p.SetRecord(code, 4, QByteArray::fromHex("05"));
        }
        table(tcRM6Events1, 2, 1, 56, [](int r) { return QByteArray::fromHex("10") + Bytes(1, r); });
        // Clock, log filter, users.
        p.SetRecordSize(tcTimeDate, 0);
        p.SetRecord(tcTimeDate, 1, QByteArray::fromHex("3012"));
        p.SetRecord(tcTimeDate, 2, QByteArray::fromHex("150624"));
        table(tcLogFilter, 1, 1, 2, [](int) { return Bytes(1, 0); });
        table(tcPasswords, 0, 1, 8, [](int r) { return QByteArray::fromHex("04") + QByteArray::number(9000 + r); });
        table(tcAccessLevels, 1, 1, 8, [](int) { return Bytes(1, 2); });
        // The identifier.
        p.SetRecordSize(tcConfigID, 0);
        p.SetRecord(tcConfigID, 1, QByteArray::fromHex("010203040506070809101112"));
        p.SetRecord(tcConfigID, 2, Lcd(QStringLiteral("PANEL FILE")) + Bytes(1, 0));
        p.SetRecord(tcConfigID, 3, Lcd(QStringLiteral("PANEL TEXT")) + Bytes(1, 0));
    }

    // Key `index` switched off in its grid and the model, as the key grid's
    // edit leaves it.
    void DisconnectKey(int index)
    {
        W().Zulen->GetKey(index)->SetConnected(false);
        Panel.SetRecord(tcKeyState, index + 1, Bytes(1, 0x08));
    }

    // Frame bodies received by the panel.
    QStringList Bodies() const { return Panel.FrameBodies(); }
    static bool IsWrite(const QString &body) { return body.mid(2, 2) == QLatin1String("01"); }
    static int TableOf(const QString &body) { return body.mid(4, 2).toInt(nullptr, 16); }
    // The key-on commands among the frames, as key numbers.
    QList<int> KeyOnCommands() const
    {
        QList<int> keys;
        for (const QString &b : Bodies())
            if (b.startsWith(QLatin1String("0001060101") + QLatin1String("05")))
                keys << b.mid(12, 2).toInt(nullptr, 16);
        return keys;
    }
    // The connected keys' numbers as the model holds them.
    QList<int> ConnectedKeys()
    {
        QList<int> keys;
        for (int i = 0; i < 26; ++i)
            if (W().Zulen->GetKey(i)->Connected)
                keys << i + 1;
        return keys;
    }

    // Runs `action` when the frame for which `match` holds first arrives,
    // before the panel answers it.
    void OnFirstFrame(const std::function<bool(const QString &body)> &match, const std::function<void()> &action)
    {
        auto done = std::make_shared<bool>(false);
        Panel.OnFrame = [this, match, action, done](const QString &text) {
            if (!*done && match(text.left(text.size() - 2))) {
                *done = true;
                action();
            }
        };
    }
    // The cancel button pressed while that frame's answer is awaited; the
    // panel does not answer it.
    void CancelAt(const std::function<bool(const QString &body)> &match)
    {
        OnFirstFrame(match, [this] {
            Panel.Faults.push_front(FakePanel::TFault::Silent());
            frmProgress->btnCancelClick();
        });
    }
    // The panel answers that frame with an error reply.
    void ErrorAt(const std::function<bool(const QString &body)> &match, const QString &reply)
    {
        OnFirstFrame(match, [this, reply] { Panel.Faults.push_front(FakePanel::TFault::Error(reply)); });
    }

    // The messages shown, for failure output.
    std::string Shown() { return Ui().Messages.join(QLatin1Char('|')).toStdString(); }

    // What every ending leaves.
    void ExpectEnded()
    {
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_FALSE(frmProgress->isVisible());
        EXPECT_FALSE(W().Loading);
        EXPECT_TRUE(W().isEnabled());
    }

    FakePanel Panel;
};
