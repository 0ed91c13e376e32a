#pragma once
// The main window connected to a fake panel that holds a whole configuration
// differing from the window's start values, for the read and write handlers'
// tests. Helpers pick frames out of the panel's log and check what every
// ending of an exchange leaves behind.
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "texts/untMainTexts.h"
#include "texts/untPanelText.h"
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
#include "platform/Tag.h"
#include "platform/VaComm.h"
#include "tables/untDGridsData.h"
#include "support/FakePanel.h"
#include "support/PortWitness.h"
#include "support/UiRecorder.h"
#include "ExchangePanel.h"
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

    static QByteArray Bytes(int count, int value) { return ExchangePanel::Bytes(count, value); }
    static QByteArray Lcd(const QString &text) { return ExchangePanel::Lcd(text); }
    static void FillPanel(FakePanel &p, bool rm6) { ExchangePanel::Fill(p, rm6); }

    // Key `index` switched off in its grid and the model, as the key grid's
    // edit leaves it.
    void DisconnectKey(int index)
    {
        W().Zulen->GetKey(index)->SetConnected(false);
        Panel.SetRecord(tcKeyState, index + 1, Bytes(1, 0x08));
    }

    // The settings page of the grid with Tag `tag` shown as the user shows
    // it: its page, and on the keys page the key grid's tab. The page change
    // puts the table buttons there.
    void ShowPage(int tag)
    {
        QWidget *page = nullptr;
        for (QWidget *w = W().GridsData.Table(3 + tag)->Grid; w; w = w->parentWidget())
            if (W().pclMain->indexOf(w) >= 0)
                page = w;
        ASSERT_NE(page, nullptr);
        W().pclMain->setCurrentWidget(page);
        if (page == W().tabshtKeys)
            W().tabctrKeys->setCurrentIndex(tag - 2);
        ASSERT_EQ(platform::Tag(W().spdbtnWriteTable), tag);
    }
    // The page's table written with its write button.
    void WritePage(int tag)
    {
        ShowPage(tag);
        W().spdbtnWriteTable->click();
    }

    // Frame bodies received by the panel.
    QStringList Bodies() const { return Panel.FrameBodies(); }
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
    // before the panel answers it; the frames still reach the actions
    // arranged before.
    void OnFirstFrame(const std::function<bool(const QString &body)> &match, const std::function<void()> &action)
    {
        auto done = std::make_shared<bool>(false);
        Panel.OnFrame = [match, action, done, before = Panel.OnFrame](const QString &text) {
            if (before)
                before(text);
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

    // The panel answers the single read of key `key`'s state (the
    // verification's) with its output disconnected, whatever commands came
    // before it.
    void ReportKeyDisconnected(int key)
    {
        const QString body = QStringLiteral("000031") + QString::number(key, 16).toUpper().rightJustified(2, QLatin1Char('0'))
                             + QStringLiteral("01");
        OnFirstFrame([body](const QString &b) { return b == body; },
                     [this, body] { Panel.Faults.push_front(FakePanel::TFault::Reply(body + QStringLiteral("08"))); });
    }

    // The messages shown, for failure output.
    // A fresh start for one case of a table: no messages, frames or faults.
    void NextCase()
    {
        // Replies the panel still had on their way to an ended exchange
        // arrive now, while capture is off, not into the next exchange: the
        // panel has read every frame the window sent once it has the marker
        // sent after them, and the window's port has read every answer once
        // it has the marker the panel sends after them. The marker's checksum
        // is wrong: the panel does not answer it.
        const QString marker = QStringLiteral("00FF");
        if (W().VaComPort->Usable()) {
            W().VaComPort->WriteText(QLatin1Char(':') + marker + QLatin1Char(';'));
            EXPECT_TRUE(QTest::qWaitFor([&] { return Panel.Frames.contains(marker); }, 5000));
            Panel.Flush(5000);
            TPortWitness witness(W().VaComPort);
            Panel.SendRaw((QLatin1Char(':') + marker + QLatin1Char(';')).toLatin1());
            EXPECT_TRUE(witness.WaitFor(marker));
        }
        Ui().Reset();
        Panel.Frames.clear();
        Panel.FrameTimes.clear();
        Panel.Faults.clear();
        Panel.OnFrame = nullptr;
    }

    // The window has noticed that its port went away and closed the link:
    // whatever it shows for that has been shown.
    bool WindowSawThePortGo()
    {
        return QTest::qWaitFor([this] { return !W().Connection->IsOpen && !W().Connection->Waiting; }, 10000);
    }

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
