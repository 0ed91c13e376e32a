#pragma once
// A capture of its own on a port, always on: once it has received a frame,
// the port has read that frame off the line, whatever the port's other
// captures did with it. Tests wait for it instead of for a while.
#include <QStringList>
#include <QTest>

#include "platform/VaComm.h"

struct TPortWitness
{
    explicit TPortWitness(platform::TVaComm *port)
        : Capture(port)
    {
        Capture.OnMessage = [this](QObject *, const QString &data) { Frames << data; };
        Capture.SetActive(true);
    }
    // Runs the event loop until `frame` has been received, at most `ms`.
    bool WaitFor(const QString &frame, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return Frames.contains(frame); }, ms);
    }

    platform::TVaCapture Capture;
    QStringList Frames;
};
