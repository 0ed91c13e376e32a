// The serial port and its capture on a real pseudo-terminal.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <termios.h>

#include "platform/Exceptions.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/PortWitness.h"

// Each test gets a fresh fake panel whose pseudo-terminal name is the port's device, and a capture
// on that port that collects every cut frame into Frames.
class VaComm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Panel.IsValid());
        // The handler checks that the capture itself is passed as the sender, then keeps the frame
        // text.
        Capture.OnMessage = [this](QObject *sender, const QString &data) {
            EXPECT_EQ(sender, &Capture);
            Frames << data;
        };
        // Only the device name is set here; each test opens the port itself, after setting any
        // baud rate it needs.
        Port.DeviceName = Panel.PortName();
    }
    FakePanel Panel;
    platform::TVaComm Port;
    platform::TVaCapture Capture{&Port};
    QStringList Frames;
};

TEST_F(VaComm, OpensWithTheLineSettings)
{
    for (int baud : {9600, 38400, 115200}) {
        Port.UserBaudrate = baud;
        Port.Open();
        ASSERT_TRUE(Port.Active());
        // Reads the line settings back from the panel's end of the pseudo-terminal: 8 data bits,
        // no parity, one stop bit, no hardware or software flow control, and raw input without
        // echo.
        termios tio {};
        ASSERT_EQ(tcgetattr(Panel.SlaveFd(), &tio), 0);
        EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_FALSE(tio.c_cflag & PARENB);
        EXPECT_FALSE(tio.c_cflag & CSTOPB);
        EXPECT_FALSE(tio.c_cflag & CRTSCTS);
        EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | IXANY));
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
        // Maps each tried rate to its termios constant, e.g. 38400 to B38400.
        const speed_t expected = baud == 9600 ? B9600 : baud == 38400 ? B38400 : B115200;
        EXPECT_EQ(cfgetospeed(&tio), expected);
        Port.Close();
        EXPECT_FALSE(Port.Active());
    }
    Port.Close(); // closing a closed port does nothing
}

TEST_F(VaComm, FailuresRaise)
{
    // For a device that does not exist, Open raises and leaves the port inactive, and a write
    // raises as well.
    Port.DeviceName = "/dev/ttyZULEN9";
    EXPECT_THROW(Port.Open(), platform::Exception);
    EXPECT_FALSE(Port.Active());
    EXPECT_THROW(Port.WriteText(":000008000109;"), platform::Exception);
    Port.PurgeReadWrite(); // nothing to purge on a closed port
    EXPECT_NO_THROW(platform::TVaComm::GetComPortNames());
}

TEST_F(VaComm, WritesAndCaptures)
{
    Panel.Default = FakePanel::TFault::Silent();
    Port.Open();
    Capture.SetActive(true);
    TPortWitness witness(&Port);
    Port.WriteText(":000008000109;");
    ASSERT_TRUE(Panel.WaitForFrames(1, 2000));
    EXPECT_EQ(Panel.Frames, QStringList({"000008000109"}));

    // The frame ":abc;" arrives in two pieces 50 ms apart; the capture joins them, and the ":d"
    // left open carries on into later input.
    Panel.SendRaw("x:ab");
    QTest::qWait(50);
    Panel.SendRaw("c;:d");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frames.size() == 1; }, 2000));
    Capture.SetActive(false);
    // While capture is off, characters are dropped without ending the open frame, so "d" and then
    // "f" make "df"; the witness shows the input was still read.
    Panel.SendRaw("e;:zz;");
    ASSERT_TRUE(witness.WaitFor("zz")); // read while the capture is off
    Capture.SetActive(true);
    Panel.SendRaw("f;");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frames.size() == 2; }, 2000));
    EXPECT_EQ(Frames, QStringList({"abc", "df"}));
}

TEST_F(VaComm, PurgeDiscardsWhatWasNotRead)
{
    Port.Open();
    Capture.SetActive(true);
    Panel.SendRaw(":stale;");
    ::tcdrain(Panel.SlaveFd());
    Port.PurgeReadWrite();
    Panel.SendRaw(":fresh;");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Frames.isEmpty(); }, 2000));
    // A short extra wait gives a late stale frame time to arrive before the exact check.
    QTest::qWait(50);
    EXPECT_EQ(Frames, QStringList({"fresh"}));
}

TEST_F(VaComm, AHandlerRunningAnEventLoopGetsTheNextFrameAfterItReturns)
{
    int depth = 0;
    int deepest = 0;
    Capture.OnMessage = [&](QObject *, const QString &data) {
        // A deepest value of 1 shows that "two", which arrives during the 200 ms wait, was not
        // delivered inside the handler for "one".
        deepest = std::max(deepest, ++depth);
        Frames << data;
        if (data == "one")
            QTest::qWait(200); // a message box would run its own loop
        --depth;
    };
    Port.Open();
    Capture.SetActive(true);
    Panel.SendRaw(":one;");
    QTimer::singleShot(50, &Panel, [&] { Panel.SendRaw(":two;"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frames.size() == 2; }, 2000));
    EXPECT_EQ(Frames, QStringList({"one", "two"}));
    EXPECT_EQ(deepest, 1);
}

TEST(VaCommLost, APortThatVanishesFailsItsNextWrite)
{
    auto panel = std::make_unique<FakePanel>();
    platform::TVaComm port;
    port.DeviceName = panel->PortName();
    port.Open();
    // Destroying the panel removes the pseudo-terminal from under the open port.
    panel.reset(); // the device goes away under the open port
    // The reader gives the port up instead of failing over and over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !port.Active(); }, 2000));
    // Once the reader has given the port up, a write raises, yet Close still succeeds.
    EXPECT_THROW(port.WriteText(":000008000109;"), platform::Exception);
    EXPECT_NO_THROW(port.Close());
}
