#include "app/untMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/Edition.h"
#include "dialogs/untAbout.h"
#include "dialogs/untAddArg.h"
#include "dialogs/untProgress.h"
#include "dialogs/untRewrite.h"
#include "dialogs/untSaveOnExit.h"
#include "dialogs/untSuccess.h"
#include "dialogs/untWrongArgs.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/GuardedApplication.h"
#include "platform/LimitedTextEdit.h"
#include "platform/QtTranslation.h"
#include "platform/Tag.h"
#include "platform/VaComm.h"

TfrmMain *frmMain = nullptr;

namespace {

constexpr int DescriptionMaxLength = 1000;
constexpr int ConfigIDTextLength = 24;
constexpr int ProbeTable = 7;   // tcEquipmentCheck

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    SetupProgramFont();
    BuildForm();
    BuildFormulaPage();
    BuildConnectionControls();
    BuildPermissionControls();
    BuildFileControls();
    BuildMonitorPage();
    BuildLogPage();
    BindConfigIDControls();
    BindCommandControls();
    BindBusEditHandlers();
    BindKeyEditHandlers();
    BindExchangeControls();
    BindPageExchangeControls();
    BindExportControls();
    BindTerminalControls();
    BindPageControls();
    FormCreate();
    FinishPages();
}

TfrmMain::~TfrmMain()
{
    // Whatever the close handler did not release goes now, the link first
    // so that no frame reaches a half-freed window.
    delete FConfigIDHandlers;   // no identifier or description handler while the controls go
    if (VaCapture)
        VaCapture->SetActive(false);
    for (QTimer *timer : {tmrMonitor, tmrCalc, tmrTimer})
        if (timer)
            timer->stop();
    Connection.reset();
    Zulen.reset();
    GridsData.FreeFormulas();
    GridsData.FreeTables();
    if (frmMain == this)
        frmMain = nullptr;
}

bool TfrmMain::IsConfiguratorEdition()
{
    return ConfiguratorEdition;
}

QString TfrmMain::EditionTitle()
{
    return ConfiguratorEdition ? QStringLiteral("ЗУЛЕН-1/8-Д4 Конфигуратор")
                               : QStringLiteral("ЗУЛЕН-1/8-Д4 Разработчик");
}

void TfrmMain::FormCreate()
{
    // 1. The verification queue.
    VerifyRequests = std::make_unique<QStringList>();
    VerifyData = std::make_unique<QStringList>();

    // 2. What the configurator edition hides or locks.
    if constexpr (ConfiguratorEdition) {
        btnDefaultLvls->hide();
        btnClearLog->hide();
        imgClearLog->hide();
        pclMain->setTabVisible(pclMain->indexOf(tabshtBusesPermission), false);
        pclMain->setTabVisible(pclMain->indexOf(tabshtKeysPermission), false);
        pclMain->setTabVisible(pclMain->indexOf(tabshtTerminal), false);
        mgdBusesLevels->SetReadOnly(true);
        edtConfigID_Text->hide();
    }

    // 3. Titles.
    platform::TApplication::Instance().Title = EditionTitle();
    if constexpr (!ConfiguratorEdition)
        edtConfigID_Text->setMaxLength(ConfigIDTextLength);
    setWindowTitle(platform::TApplication::Instance().Title);

    // 4. State flags.
    Busy = WriteLocked = Editing = Loading = Monitoring = FileLoading = false;

    // 5. The description's limit.
    memDescription->SetMaxLength(DescriptionMaxLength);
    lblDescrMaxLen->setText(QStringLiteral("(макс: ") + QString::number(DescriptionMaxLength) + QStringLiteral(")"));

    // 6. Empty formula clipboard.
    FormulaClipboard.Count = 0;

    // 7. The panel model.
    Zulen = std::make_unique<TZulen>(this);

    // 8. The device link; the configurator edition logs no frames.
    Connection = std::make_unique<TConnection>(VaComPort, ConfiguratorEdition ? nullptr : memOut, ProbeTable);

    // 9. The system's serial ports.
    {
        const QStringList ports = platform::TVaComm::GetComPortNames();
        cbxComPort->clear();
        cbxComPort->addItems(ports);
        cbxComPort->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    }

    // 10, 11. Port and speed menus mirror their combo boxes.
    auto fillMenu = [this](QMenu *menu, QActionGroup *group, QComboBox *combo, void (TfrmMain::*handler)(QObject *)) {
        for (int i = 0; i < combo->count(); ++i) {
            QAction *action = menu->addAction(combo->itemText(i));
            action->setCheckable(true);
            action->setActionGroup(group);
            action->setChecked(action->text() == combo->currentText());
            connect(action, &QAction::triggered, this, [this, handler, action] {
                platform::Guarded([this, handler, action] { (this->*handler)(action); });
            });
        }
    };
    fillMenu(mnuConnection_ComPort, grpComPort, cbxComPort, &TfrmMain::ComPortMenuClick);
    fillMenu(mnuConnection_Baudrate, grpBaudrate, cbxBaudrate, &TfrmMain::BaudrateMenuClick);

    // 12. Pages menu: one item per visible tab, in page order.
    for (int i = 0; i < pclMain->count(); ++i) {
        if (!pclMain->isTabVisible(i))
            continue;
        QAction *action = mnuMain_Pages->addAction(pclMain->tabText(i));
        platform::SetTag(action, i);
        action->setCheckable(true);
        action->setActionGroup(grpPages);
        connect(action, &QAction::triggered, this, [this, action] {
            platform::Guarded([this, action] { PagesMenuClick(action); });
        });
    }
    if (!grpPages->actions().isEmpty())
        grpPages->actions().first()->setChecked(true);

    // 13. Configuration identifier defaults.
    for (QString &date : ConfigID.Dates)
        date = QStringLiteral("00");
    ConfigID.FileName = QStringLiteral("No Filename - Test").leftJustified(ConfigIDTextLength, QLatin1Char(' '));
    ConfigID.Text = QStringLiteral("No text description").leftJustified(ConfigIDTextLength, QLatin1Char(' '));
    ShowConfigID(ConfigID);

    // 14. Item lists of the loop-type column.
    BusTypeLists[0] = std::make_unique<QStringList>(QStringList{QStringLiteral("ПОЖ1"), QStringLiteral("ПОЖ2"), QStringLiteral("ЛОГ")});
    BusTypeLists[1] = std::make_unique<QStringList>(QStringList{QStringLiteral("ПОЖ1"), QStringLiteral("ПОЖ2")});
    BusTypeLists[2] = std::make_unique<QStringList>(QStringList{QStringLiteral("ЛОГ")});

    // 15. Emulator page, formula, settings and monitor grids.
    BuildEmulatorPage();
    SetupFormulaGrids();
    SetupConfigGrids();
    SetupMonitorGrids();

    // 16. Permission page state.
    platform::SetTag(lblPermissions, 0);
    platform::SetTag(tabctrKeysPermission, 1);

    // 17. Permission grids.
    SetupPermissionGrids();

    // 18. The first page.
    pclMain->setCurrentWidget(tabshtMain);
}

bool TfrmMain::SaveEnabled() const
{
    // The button's own state: a page disabled around it does not count.
    return btnSave && !btnSave->testAttribute(Qt::WA_ForceDisabled);
}

// ---- Closing ---------------------------------------------------------------

TfrmMain::TOperationGuard::TOperationGuard(TfrmMain &window)
    : FWindow(window)
{
    ++FWindow.FRunningOperations;
}

TfrmMain::TOperationGuard::~TOperationGuard()
{
    if (--FWindow.FRunningOperations == 0 && FWindow.FCloseWhenIdle) {
        FWindow.FCloseWhenIdle = false;
        // Close once the handler that held the guard has returned.
        TfrmMain *window = &FWindow;
        QTimer::singleShot(0, window, [window] { window->close(); });
    }
}

void TfrmMain::CancelRunningExchange()
{
    // As the progress dialog's cancel does: capture off, the exchange
    // aborted, the wait ended.
    if (VaCapture)
        VaCapture->SetActive(false);
    if (Connection) {
        Connection->Aborted = true;
        Connection->Waiting = false;
    }
}

void TfrmMain::FormClose(TCloseAction &Action)
{
    if (FReleased)
        return;
    // A second close while the save question is up waits for its answer.
    if (FAskingToSave) {
        Action = caNone;
        return;
    }

    // An exchange still running: cancel it and close when it has ended.
    if (FRunningOperations > 0 || (Connection && Connection->Waiting)) {
        CancelRunningExchange();
        FCloseWhenIdle = FRunningOperations > 0;
        Action = caNone;
        return;
    }

    // 1, 2. The save question while saving is possible.
    if (SaveEnabled() && frmSaveOnExit) {
        frmSaveOnExit->Save = [this] {
            SaveFailed = false;
            btnSave->click();
            return !SaveFailed;
        };
        FAskingToSave = true;
        try {
            frmSaveOnExit->ShowModal();
        } catch (...) {
            FAskingToSave = false;
            throw;
        }
        FAskingToSave = false;
        if (frmSaveOnExit->Cancelled) {
            Action = caNone;
            return;
        }
    }

    // 3. Release: nothing may run on the objects any more.
    for (QTimer *timer : {tmrMonitor, tmrCalc, tmrTimer})
        timer->stop();
    Monitoring = false;
    VaCapture->SetActive(false);
    if (frmProgress && frmProgress->Connection == Connection.get())
        frmProgress->Connection = nullptr;
    Connection.reset();   // closes the port
    Zulen.reset();
    FreeEmulatorControls();
    GridsData.FreeFormulas();
    for (auto &list : BusTypeLists)
        list.reset();
    VerifyRequests.reset();
    VerifyData.reset();
    FReleased = true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    TCloseAction action = caFree;
    bool handled = false;
    platform::Guarded([&] {
        FormClose(action);
        handled = true;
    });
    if (!handled || action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Start-up ----------------------------------------------------------------

void CreateForms()
{
    // Qt's own texts (file dialogs, context menus) in the program's
    // language, before the first window.
    platform::InstallQtTranslation();
    // The main window first: its creation handler runs before any dialog
    // exists.
    new TfrmMain;
    // The argument picker offers the logic keys of the loops that are logic
    // loops in the panel model at the time it is prepared.
    frmAddArg = new TfrmAddArg;
    frmAddArg->BusType = [](int bus) -> std::uint8_t {
        const TBus *b = frmMain && frmMain->Zulen ? frmMain->Zulen->GetBus(bus) : nullptr;
        return b ? b->Type : static_cast<std::uint8_t>(btFire2);
    };
    // The progress window works on the main window, its link and capture;
    // it is freed with the main window.
    frmProgress = new TfrmProgress(frmMain);
    frmProgress->Connection = frmMain->Connection.get();
    frmProgress->Capture = frmMain->VaCapture;
    frmWrongArgs = new TfrmWrongArgs;
    // The about window shows the title the main window has set.
    frmAbout = new TfrmAbout;
    frmSuccess = new TfrmSuccess;
    frmRewrite = new TfrmRewrite;
    frmSaveOnExit = new TfrmSaveOnExit;
}

void FreeForms()
{
    delete frmSaveOnExit;
    frmSaveOnExit = nullptr;
    delete frmRewrite;
    frmRewrite = nullptr;
    delete frmSuccess;
    frmSuccess = nullptr;
    delete frmAbout;
    frmAbout = nullptr;
    delete frmWrongArgs;
    frmWrongArgs = nullptr;
    delete frmAddArg;
    frmAddArg = nullptr;
    delete frmMain;   // clears frmMain; frees the progress window with it
}

int RunApplication(int argc, char **argv)
{
    platform::TGuardedApplication app(argc, argv);
    platform::TApplication::Instance().Title = QString();
    int result = 0;
    platform::Guarded([&] {
        CreateForms();
        frmMain->show();
        result = app.exec();
    });
    platform::Guarded([] { FreeForms(); });
    return result;
}
