// The receiving half of every exchange with the panel.
#include "app/untMain.h"

#include "app/Edition.h"
#include "dialogs/untProgress.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Application.h"
#include "platform/LogMemo.h"

void TfrmMain::VaCaptureMessage(QObject *Sender, const QString &Data)
{
    (void)Sender;
    platform::Guarded([&] {
        if (!Connection)
            return;
        // The configurator edition logs no frames.
        platform::TLogMemo *log = ConfiguratorEdition ? nullptr : memIn;
        // An error reply closes the progress window at once, before the
        // exchange reports its own failure; the key-on pass of a write goes
        // on and reports its outcome as a whole.
        CaptureReply(
            *Connection, Data, log,
            [] {
                if (frmProgress)
                    frmProgress->Close();
            },
            !QuietErrorReplies);
    });
}
