// Commands to the panel's command block (table 06): each is three bytes,
// written to record 01 and read back; it counts as executed when the
// read-back begins with the bytes written. The buttons and menu items that
// send a single command.
#include "app/untMain.h"

#include <QAction>
#include <QPushButton>

#include "app/Edition.h"
#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "dialogs/untSuccess.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/GuardedApplication.h"
#include "platform/SysUtils.h"
#include "tables/untDGridsData.h"

namespace {

// How many loops the memorize-all command covers: btnMemorizeBusesClick sends 1 as the first byte
// and this count as the second.
constexpr int LoopCount = 12;

const QString CommandFailed = QStringLiteral("Ошибка выполнения команды");

} // namespace

// Writes the three command bytes to record 01 of the command table and reads them back through
// WriteVerified. For example, first 1 and second 12 give the data Hex2(code) + "01" + "0C". On
// success LastTable is left as it was; on failure it names the command table.
bool TfrmMain::WriteCommand(int code, int first, int second, bool silent)
{
    using platform::Hex2;
    // Hex2 of the table followed by "0101": record 01, one record, the same form RecordAddress
    // uses for table 03.
    const QString header = Hex2(tcCommands) + QStringLiteral("0101");
    const QString data = Hex2(code) + Hex2(first) + Hex2(second);
    if (Connection->WriteVerified(header, data, silent))
        return true;
    Connection->LastTable = tcCommands;
    return false;
}

// Runs one command with a one-step gauge while the exchange is captured. The inner block ends the
// capture and closes the progress window before any error or success dialog appears. A user abort
// shows no error, since Connection->Aborted is then set.
void TfrmMain::ExecuteCommand(int code, int first, int second)
{
    TOperationGuard operation(*this);
    bool executed = false;
    {
        TProgressCloser progress;
        if (frmProgress) {
            frmProgress->Mode = pmCommand;
            frmProgress->cggProgress->SetProgress(0);
            frmProgress->cggProgress->SetMaxValue(1);
            frmProgress->Show();
        }
        TExchangeCapture capture(VaComPort, VaCapture);
        // Silent: a failure is reported once, below, with CommandFailed, not by the link.
        executed = WriteCommand(code, first, second, true);
        if (executed && frmProgress)
            frmProgress->cggProgress->AddProgress(1);
    }
    if (!executed) {
        if (!Connection->Aborted)
            platform::ShowError(CommandFailed);
        return;
    }
    if (frmSuccess) {
        frmSuccess->Mode = smCommand;
        frmSuccess->ShowModal();
    }
}

void TfrmMain::btnMemorizeBusesClick(QObject *)
{
    ExecuteCommand(ccMemorize, 1, LoopCount);
}

void TfrmMain::btnMemorizeBusClick(QObject *)
{
    // Memorizes only the selected row's loop: its CodecRecord goes as the first byte and a count
    // of 1 as the second.
    ExecuteCommand(ccMemorize, CodecRecord(mgdBusesLevels, mgdBusesLevels->Row()), 1);
}

void TfrmMain::btnResetSoundClick(QObject *)
{
    ExecuteCommand(ccResetSound, 1, 1);
}

void TfrmMain::btnResetFireClick(QObject *)
{
    ExecuteCommand(ccResetFire, 1, 1);
}

void TfrmMain::btnClearLogClick(QObject *)
{
    // The configurator edition cannot clear the panel's event log.
    if constexpr (ConfiguratorEdition)
        return;
    ExecuteCommand(ccClearLog, 1, 1);
}

// Each button and each menu item gets the same handler as its twin. The menu has no item for
// memorizing one loop or for clearing the log.
void TfrmMain::BindCommandControls()
{
    auto bindButton = [this](QPushButton *button, void (TfrmMain::*handler)(QObject *)) {
        BindHandler(button, &QPushButton::clicked, handler);
    };
    auto bindItem = [this](QAction *item, void (TfrmMain::*handler)(QObject *)) {
        BindHandler(item, &QAction::triggered, handler);
    };
    bindButton(btnMemorizeBuses, &TfrmMain::btnMemorizeBusesClick);
    bindButton(btnMemorizeBus, &TfrmMain::btnMemorizeBusClick);
    bindButton(btnResetSound, &TfrmMain::btnResetSoundClick);
    bindButton(btnResetFire, &TfrmMain::btnResetFireClick);
    bindButton(btnClearLog, &TfrmMain::btnClearLogClick);
    bindItem(mnuControl_Memorize, &TfrmMain::btnMemorizeBusesClick);
    bindItem(mnuControl_ResetSound, &TfrmMain::btnResetSoundClick);
    bindItem(mnuControl_ResetFire, &TfrmMain::btnResetFireClick);
}
