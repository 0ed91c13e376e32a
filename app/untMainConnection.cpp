// Connecting to the panel and what being connected changes on the window.
#include "app/untMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

#include "app/Edition.h"
#include "app/FormBuilder.h"
#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "model/untBus.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/SpeedButton.h"
#include "platform/SysUtils.h"
#include "platform/FlagScope.h"
#include "platform/VaComm.h"
#include "tables/untDGridsData.h"

using namespace form;

namespace {

const QString ConnectFailed = QStringLiteral("Ошибка подключения. Связь с прибором не установлена");
// Images of mnuConnection_Connect in imlMainMenu.
constexpr int ConnectImage = 8;
constexpr int DisconnectImage = 9;
// The connect's gauge: a step after the permissions and after each
// version; the last one finds it full.
constexpr int ConnectGaugeMaximum = 2;
// How often a lost port is looked at again while an exchange still runs.
constexpr int LostPortRetryMs = 100;

using platform::Hex2;

void Step()
{
    if (frmProgress)
        frmProgress->cggProgress->AddProgress(1);
}

} // namespace

void TfrmMain::BuildConnectionControls()
{
    // The "Отключено" notices stand where the exchange buttons appear once
    // connected.
    auto notice = [](QWidget *page, const char *name, int x, int y) -> QLabel * {
        if (!page)
            return nullptr;
        QLabel *label = MakeLabel(page, name, QStringLiteral("Отключено"), x, y, 70, 17);
        label->setStyleSheet(QStringLiteral("color: #800000;"));
        label->setToolTip(QStringLiteral("Нет подключения к COM-порту"));
        return label;
    };
    sttxtFPortDisc = notice(tabshtFormulas, "sttxtFPortDisc", 6, 446);
    sttxtDPortDisc = notice(spdbtnReadTable ? spdbtnReadTable->parentWidget() : tabshtBusesSettings, "sttxtDPortDisc", 6, 446);
    // On the event-log page the read button stays, disabled: the notice
    // stands centred above it, in the row of the event count.
    sttxtLPortDisc = notice(tabshtLog, "sttxtLPortDisc", 236, 393);
    if (sttxtLPortDisc) {
        sttxtLPortDisc->resize(200, 17);
        sttxtLPortDisc->setAlignment(Qt::AlignCenter);
    }
    sttxtPPortDisc = notice(tabshtBusesPermission, "sttxtPPortDisc", 6, 446);

    BindHandler(btnConnect, &QPushButton::clicked, &TfrmMain::btnConnectClick);
    BindHandler(mnuConnection_Connect, &QAction::triggered, &TfrmMain::btnConnectClick);

    // A port that gives out (a cable or adapter pulled) is noticed at once,
    // not only at the next exchange.
    if (auto *port = VaComPort ? VaComPort->findChild<QSerialPort *>() : nullptr)
        connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError
                || error == QSerialPort::WriteError)
                QTimer::singleShot(0, this, [this] { platform::Guarded([this] { ConnectionLost(); }); });
        });
}

void TfrmMain::btnConnectClick(QObject *)
{
    if (!Connection)
        return;
    TOperationGuard operation(*this);

    bool opened = false;
    if (Connection->IsOpen) {
        if (Monitoring)
            StopMonitor();
        Connection->Close();
    } else {
        Connection->Open(cbxComPort->currentText(), platform::StrToInt(cbxBaudrate->currentText()));
        opened = Connection->IsOpen;
    }

    if (opened) {
        QString failure;   // the message that ends the attempt, if any
        bool failed = false;
        QString hardware;
        QString software;
        {
            TProgressCloser progress;
            if (frmProgress) {
                frmProgress->Mode = pmConnect;
                frmProgress->cggProgress->SetProgress(0);
                frmProgress->cggProgress->SetMaxValue(ConnectGaugeMaximum);
                frmProgress->Show();
            }
            TExchangeCapture capture(VaComPort, VaCapture);
            Connection->Aborted = false;
            {
                // Silent: no panel on the line is reported once, below.
                // Busy while the sequence proves the link, cleared however it ends.
                const platform::TFlagScope busy(Busy, true);
                failed = !ReadPermissions();
                if (!failed)
                    Step();
            }
            // The versions, shown as the panel gives them.
            for (auto [table, text] : {std::pair{tcHardwareVersion, &hardware}, std::pair{tcSoftwareVersion, &software}}) {
                if (failed)
                    break;
                const bool ok = Connection->Request(Hex2(table) + QStringLiteral("0101"), Busy);
                if (!ok || !Connection->ReplyOk || Connection->Aborted) {
                    failed = true;
                    break;
                }
                *text = Connection->ReplyData;
                Step();
            }
            if (failed && !Connection->Aborted)
                failure = ConnectFailed;
        }   // capture off, progress window closed

        if (failed) {
            if (!failure.isEmpty())
                platform::ShowError(failure);
            Connection->Close();
            // A failed attempt always ends disconnected, even when the port
            // refused to close cleanly (the link has said so).
            if (Connection->IsOpen) {
                try {
                    VaComPort->Close();
                } catch (...) {
                }
                Connection->IsOpen = false;
            }
        } else {
            sttxtHardwareVersion->setText(hardware);
            sttxtSoftwareVersion->setText(software);
        }
    }

    SetConnectionControls();
}

void TfrmMain::SetConnectionControls()
{
    const bool connected = Connection && Connection->IsOpen;

    // Writing stays locked while no loop type may be chosen (formula rows
    // with unapplied edits); a lock the formula checks have set stays too.
    bool typeCellEnabled = false;
    if (mgdBusesSettings && BusTypeColumn < mgdBusesSettings->ColCount())
        for (int row = 0; row < mgdBusesSettings->RowCount() && !typeCellEnabled; ++row)
            typeCellEnabled = mgdBusesSettings->Cells(BusTypeColumn, row)->Enabled();
    SetWriteLocked(WriteLocked || !typeCellEnabled);

    btnConnect->setText(connected ? QStringLiteral("Отключить") : QStringLiteral("Подключить"));
    btnConnect->setToolTip(connected ? QStringLiteral("Отключиться от COM-порта") : QStringLiteral("Подключиться к COM-порту"));
    sttxtConnection->setText(connected ? QStringLiteral("Подключено") : QStringLiteral("Отключено"));
    sttxtConnection->setStyleSheet(connected ? QStringLiteral("color: #008000;") : QStringLiteral("color: #800000;"));
    sttxtConnection->setToolTip(connected ? QStringLiteral("Подключено к порту ") + VaComPort->DeviceName
                                          : QStringLiteral("Нет подключения к COM-порту"));
    for (QLabel *notice : {sttxtFPortDisc, sttxtDPortDisc, sttxtLPortDisc, sttxtPPortDisc})
        if (notice)
            notice->setVisible(!connected);
    imgConnectOff->setVisible(connected);
    imgConnectOn->setVisible(!connected);

    cbxBaudrate->setEnabled(!connected);
    cbxComPort->setEnabled(!connected);
    mnuConnection_ComPort->setEnabled(cbxComPort->isEnabled());
    mnuConnection_Baudrate->setEnabled(cbxBaudrate->isEnabled());

    for (QPushButton *button : {btnRead, btnReadLog, btnMemorizeBuses, btnResetSound, btnResetFire, btn_Mon_StartStop})
        if (button)
            button->setEnabled(connected);
    btnWrite->setEnabled(connected && !WriteLocked);
    bool logicLoop = false;
    if (mgdBusesLevels && Zulen)
        if (const TBus *bus = Zulen->GetBus(mgdBusesLevels->Row()))
            logicLoop = bus->Type == btLogic;
    btnMemorizeBus->setEnabled(connected && !logicLoop);

    for (QWidget *button : std::initializer_list<QWidget *>{spdbtnReadTable, spdbtnWriteTable, spdbtnReadFormulas})
        if (button)
            button->setVisible(connected);
    if (spdbtnWriteFormulas)
        spdbtnWriteFormulas->setVisible(connected && !WriteLocked);
    lblHardwareVersion->setEnabled(connected);
    lblSoftwareVersion->setEnabled(connected);

    mnuConnection_Connect->setIcon(imlMainMenu.value(connected ? DisconnectImage : ConnectImage));
    mnuConnection_Connect->setText(connected ? QStringLiteral("От&ключить") : QStringLiteral("Под&ключить"));
    mnuConfig_Read->setEnabled(btnRead->isEnabled());
    mnuConfig_Write->setEnabled(btnWrite->isEnabled());
    mnuControl_Memorize->setEnabled(btnMemorizeBuses->isEnabled());
    mnuControl_ResetSound->setEnabled(btnResetSound->isEnabled());
    mnuControl_ResetFire->setEnabled(btnResetFire->isEnabled());

    if (!connected) {
        sttxtHardwareVersion->clear();
        sttxtSoftwareVersion->clear();
    }

    // The permission and terminal pages exist in the developer edition only.
    if constexpr (!ConfiguratorEdition) {
        for (QWidget *button : std::initializer_list<QWidget *>{spdbtnReadPermissions, spdbtnWritePermissions})
            if (button)
                button->setVisible(connected);
        for (QPushButton *button : {btnSend, btnClearLog})
            if (button)
                button->setEnabled(connected);
    }
}

void TfrmMain::ConnectionLost()
{
    if (!Connection || !Connection->IsOpen || !VaComPort || VaComPort->Active())
        return;
    // An exchange still running ends on the failed port by itself (the link
    // reports it); the window follows once it has.
    if (RunningOperations() > 0 || Connection->Waiting) {
        QTimer::singleShot(LostPortRetryMs, this, [this] { platform::Guarded([this] { ConnectionLost(); }); });
        return;
    }
    const bool reported = Connection->Aborted;
    if (Monitoring)
        StopMonitor();
    Connection->Close();
    SetConnectionControls();
    if (!reported)
        platform::ShowError(Connection->PortUnavailable());
}
