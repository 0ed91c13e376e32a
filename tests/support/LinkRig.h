#pragma once
// A link wired to a fake panel as the main window wires it: the port, its
// frame capture handing frames to the reply capture, and the link, opened on
// the panel's pseudo-terminal with capture switched on. Header-only: use it
// from test programs that link the device link.

#include <functional>

#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/LogMemo.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"

struct LinkRig
{
    FakePanel Panel;
    platform::TVaComm Port;
    platform::TVaCapture Capture{&Port};
    TConnection Link{&Port, nullptr, 7};
    platform::TLogMemo *InMemo = nullptr;
    // Runs before an error reply's message (the main window closes the
    // progress window there).
    std::function<void()> BeforeErrorMessage;

    LinkRig()
    {
        Capture.OnMessage = [this](QObject *, const QString &data) {
            CaptureReply(Link, data, InMemo, BeforeErrorMessage);
        };
    }

    // Opens the link on the panel and starts an exchange: purge, capture on.
    bool Start()
    {
        Link.Open(Panel.PortName(), 38400);
        Link.Port->PurgeReadWrite();
        Capture.SetActive(true);
        return Link.IsOpen;
    }
};
