// The progress window: modes, the percentage bar, and cancelling an exchange
// of the link with the fake panel behind a real pseudo-terminal.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/untProgress.h"
#include "platform/CGauge.h"
#include "support/LinkRig.h"
#include "support/PortWitness.h"
#include "support/TickWatch.h"
#include "support/UiRecorder.h"

class Progress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Main.show();
    }
    void TearDown() override { Dialog.Close(); }

    QLabel *VisiblePicture()
    {
        QLabel *shown = nullptr;
        for (QLabel *image : {Dialog.imgRead, Dialog.imgWrite, Dialog.imgConnect, Dialog.imgLogRead})
            if (!image->isHidden()) {
                EXPECT_EQ(shown, nullptr) << "two pictures shown";
                shown = image;
            }
        return shown;
    }

    QWidget Main;
    TfrmProgress Dialog{&Main};
};

TEST_F(Progress, ModesShowTheirCaptionAndPicture)
{
    struct Case
    {
        std::uint8_t Mode;
        QString Caption;
        QLabel *Picture;
    };
    const Case cases[] = {
        {pmRead, "Чтение конфигурации с прибора", Dialog.imgRead},
        {pmWrite, "Запись конфигурации в прибор", Dialog.imgWrite},
        {pmConnect, "Подключение к прибору", Dialog.imgConnect},
        {pmLogRead, "Чтение журнала событий", Dialog.imgLogRead},
        {pmCommand, "Выполнение команды", Dialog.imgConnect},
        {pmVerify, "Проверка записанной конфигурации", Dialog.imgRead},
        {pmKeysOn, "Включение выходов ключей", Dialog.imgWrite},
        {7, "Чтение конфигурации с прибора", Dialog.imgRead},
        {255, "Чтение конфигурации с прибора", Dialog.imgRead},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        Dialog.Mode = c.Mode;
        Dialog.Show();
        EXPECT_EQ(Dialog.lblCaption->text(), c.Caption);
        EXPECT_EQ(VisiblePicture(), c.Picture);
        EXPECT_FALSE(c.Picture->pixmap().isNull());
        Dialog.Close();
    }
    EXPECT_EQ(Dialog.Mode, 255); // kept from one use to the next
}

TEST_F(Progress, StaysUsableWhileTheMainWindowIsDisabled)
{
    Dialog.Show();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_FALSE(Main.isEnabled());
    EXPECT_TRUE(Dialog.isEnabled());
    EXPECT_TRUE(Dialog.btnCancel->isEnabled());
    EXPECT_FALSE(Dialog.isModal());
    Dialog.Close();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Main.isEnabled());

    // The owner frees it.
    auto *owner = new QWidget;
    QPointer<TfrmProgress> owned = new TfrmProgress(owner);
    delete owner;
    EXPECT_TRUE(owned.isNull());
}

TEST_F(Progress, ClosesOnlyThroughItsButtonAndItsCaller)
{
    Dialog.Show();
    Dialog.close(); // what the window manager would ask
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_FALSE(Main.isEnabled());

    // Enter and Space do nothing.
    QTest::keyClick(&Dialog, Qt::Key_Return);
    QTest::keyClick(&Dialog, Qt::Key_Enter);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Dialog, Qt::Key_Space);
    EXPECT_TRUE(Dialog.isVisible());

    // A second close is harmless: it does not enable the main window again.
    Dialog.Close();
    EXPECT_TRUE(Main.isEnabled());
    Main.setEnabled(false);
    Dialog.Close();
    EXPECT_FALSE(Main.isEnabled());
}

TEST_F(Progress, EscCancels)
{
    Dialog.Show();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Main.isEnabled());
}

TEST_F(Progress, GaugeArithmetic)
{
    platform::TCGauge &gauge = *Dialog.cggProgress;
    gauge.SetMaxValue(3);
    Dialog.Show();
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.PercentText(), "0%");
    gauge.AddProgress(1);
    gauge.AddProgress(1);
    EXPECT_EQ(gauge.PercentText(), "66%");
    for (int i = 0; i < 3; ++i)
        gauge.AddProgress(1);
    EXPECT_EQ(gauge.Progress(), 3);
    EXPECT_EQ(gauge.PercentText(), "100%");
    gauge.SetMaxValue(2); // lowering the maximum lowers the progress
    EXPECT_EQ(gauge.Progress(), 2);
    gauge.SetProgress(-5);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetMaxValue(0);
    EXPECT_EQ(gauge.PercentText(), "0%");
    Dialog.Close();

    // Every show starts from 0, also when the caller sets the maximum after
    // showing.
    gauge.SetMaxValue(10);
    gauge.SetProgress(7);
    Dialog.Show();
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetMaxValue(4);
    gauge.AddProgress(1);
    EXPECT_EQ(gauge.PercentText(), "25%");
    gauge.grab(); // paints without trouble
    Dialog.Close();
    EXPECT_EQ(gauge.Progress(), 0);
}

// ---- Cancelling an exchange --------------------------------------------------

class ProgressCancel : public Progress
{
protected:
    void SetUp() override
    {
        Progress::SetUp();
        Rig.Panel.SetRecordSize(0x08, 2);
        Rig.Panel.SetRecord(0x08, 0, QByteArray::fromHex("A1B2"));
        ASSERT_TRUE(Rig.Start());
        Dialog.Connection = &Rig.Link;
        Dialog.Capture = &Rig.Capture;
    }
    LinkRig Rig;
};

TEST_F(ProgressCancel, DuringTheSecondTry)
{
    Rig.Panel.Default = FakePanel::TFault::Silent();
    Rig.Panel.OnFrame = [&](const QString &) {
        if (Rig.Panel.Frames.size() == 2)
            QTimer::singleShot(200, &Dialog, [&] { Dialog.btnCancel->click(); });
    };
    Dialog.Show();
    TTickWatch watch;
    EXPECT_FALSE(Rig.Link.Request("080001", false));
    const qint64 took = watch.Elapsed();
    // The first try waits to its end on the link's own clock; the cancel
    // ends the second well before it would time out, with slack for a
    // loaded machine.
    const qint64 timeout = TConnection::ReplyTimeout;
    EXPECT_GE(took, timeout);
    EXPECT_LT(took, 2 * timeout - 500);

    EXPECT_TRUE(Rig.Link.Aborted);
    EXPECT_FALSE(Rig.Link.Waiting);
    EXPECT_FALSE(Rig.Link.ReplyOk);
    EXPECT_TRUE(Rig.Link.ReplyData.isEmpty());
    EXPECT_FALSE(Rig.Capture.Active());
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Main.isEnabled());
    EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
    QTest::qWait(300);
    EXPECT_EQ(Rig.Panel.Frames.size(), 2);

    // The next operation works without reconnecting.
    Rig.Panel.OnFrame = nullptr;
    Rig.Panel.Default = {};
    Rig.Link.Port->PurgeReadWrite();
    Rig.Capture.SetActive(true);
    EXPECT_TRUE(Rig.Link.Request("080001", false));
    EXPECT_EQ(Rig.Link.ReplyData, "A1B2");
    EXPECT_FALSE(Rig.Link.Aborted);
}

TEST_F(ProgressCancel, ALateReplyIsIgnored)
{
    Rig.Panel.Faults = {FakePanel::TFault::Delayed(400)};
    TPortWitness witness(Rig.Link.Port);
    Dialog.Show();
    QTimer::singleShot(100, &Dialog, [&] { QTest::keyClick(&Dialog, Qt::Key_Escape); });
    EXPECT_FALSE(Rig.Link.Request("080001", false));
    // The panel answers after all, and the port reads the answer.
    ASSERT_TRUE(witness.WaitFor(Rig.Panel.Answer(QStringLiteral("0000080001"))));
    EXPECT_TRUE(Rig.Panel.Written.contains("A1B2"));
    EXPECT_FALSE(Rig.Link.ReplyOk);
    EXPECT_TRUE(Rig.Link.ReplyData.isEmpty());
    EXPECT_TRUE(Rig.Link.Aborted);
    EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
}
