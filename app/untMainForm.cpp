// The main window's controls: the menu, the page control with its sixteen
// pages and what the pages hold at start. Handlers are bound elsewhere.
#include "app/untMain.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/Edition.h"
#include "app/FormBuilder.h"
#include "app/untPageControl.h"
#include "grid/Tmultigrid.h"
#include "platform/LimitedTextEdit.h"
#include "platform/Tag.h"
#include "platform/VaComm.h"

using namespace form;

// Called only from the static initializer in BuildForm, so it runs once per process and before
// BuildMenu and the page builders load icons and pictures from ":/images/" paths.
void InitZulenResources();


// Builds the window in a fixed order. The page pointers must be filled before the page builders
// run. The menu must exist before the window size is fixed, because the height includes the menu
// bar.
void TfrmMain::BuildForm()
{
    // A static local's initializer runs only the first time control reaches it, and C++11 makes
    // that thread-safe. A second BuildForm call therefore does not repeat the resource set-up. The
    // cast on the next line only uses the variable.
    static const bool resourcesReady = [] { InitZulenResources(); return true; }();
    (void)resourcesReady;

    // No maximize button is among these hints. Together with setFixedSize at the end, the window
    // cannot change size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    // Parented to the window, so Qt deletes the port with it. VaCapture is given this port as the
    // object it works on.
    VaComPort = new platform::TVaComm(this);
    VaComPort->setObjectName(QStringLiteral("VaComPort"));
    VaCapture = new platform::TVaCapture(VaComPort, this);
    VaCapture->setObjectName(QStringLiteral("VaCapture"));
    // Forwards capture messages to VaCaptureMessage. The lambda captures this; the capture object
    // is a child of the window and is destroyed with it, so the window pointer cannot outlive the
    // window.
    VaCapture->OnMessage = [this](QObject *Sender, const QString &Data) { VaCaptureMessage(Sender, Data); };
    // Three timers, with intervals in milliseconds: 100, 200 and 1000. None of them is started
    // here.
    tmrMonitor = Named(new QTimer(this), "tmrMonitor");
    tmrMonitor->setInterval(100);
    tmrCalc = Named(new QTimer(this), "tmrCalc");
    tmrCalc->setInterval(200);
    tmrTimer = Named(new QTimer(this), "tmrTimer");
    tmrTimer->setInterval(1000);

    // BuildMenu also creates grpComPort and grpBaudrate. SelectItem in the file code passes these
    // to match a checked action to the combo box text.
    BuildMenu();

    pclMain = Named(new TPageControl(this), "pclMain");
    pclMain->setTabPosition(QTabWidget::South);
    // Without mouse tracking the tab bar gets move events only while a button is held, so tabs
    // could not highlight under the pointer.
    pclMain->tabBar()->setMouseTracking(true);   // hot-tracked tabs
    // The same 782 x 501 client size is used again when the window size is fixed at the end.
    pclMain->setFixedSize(782, 501);
    setCentralWidget(pclMain);

    // Each entry holds where to store the page pointer, the object name, the UTF-8 caption and the
    // value given to SetTag. The array has PageCount entries, one per tab.
    struct PageDef { QWidget **page; const char *name; const char *caption; int tag; };
    const PageDef pages[PageCount] = {
        {&tabshtMain, "tabshtMain", "Общие", 0},
        {&tabshtFormulas, "tabshtFormulas", "Формулы", -1},
        {&tabshtBusesSettings, "tabshtBusesSettings", "Шлейфы", 1},
        {&tabshtBusesLevels, "tabshtBusesLevels", "Уровни", 2},
        {&tabshtKeys, "tabshtKeys", "Ключи", 3},
        {&tabshtRM6Settings, "tabshtRM6Settings", "РМ-6", 6},
        {&tabshtRM6Events, "tabshtRM6Events", "События РМ-6", 7},
        {&tabshtTimeDate, "tabshtTimeDate", "Время и дата", 8},
        {&tabshtLogFilter, "tabshtLogFilter", "Фильтр", 9},
        {&tabshtAccess, "tabshtAccess", "Доступ", 10},
        {&tabshtLog, "tabshtLog", "Журнал событий", 0},
        {&tabshtMonitor, "tabshtMonitor", "Монитор", 0},
        {&tabshtEmulator, "tabshtEmulator", "Эмулятор", 0},
        {&tabshtBusesPermission, "tabshtBusesPermission", "Разрешения шлейфов", 100},
        {&tabshtKeysPermission, "tabshtKeysPermission", "Разрешения ключей", 101},
        {&tabshtTerminal, "tabshtTerminal", "Терминал", 0},
    };
    // Tabs are added in array order, so a page's tab index is its position here. For example,
    // "Шлейфы" is tab 2 and "Терминал" is tab 15.
    for (const PageDef &def : pages) {
        // The page is created without a parent; addTab reparents it to the page control, which
        // then owns it.
        QWidget *page = Named(new QWidget, def.name);
        platform::SetTag(page, def.tag);
        // The captions are UTF-8 byte literals, hence fromUtf8 rather than fromLatin1.
        pclMain->addTab(page, QString::fromUtf8(def.caption));
        *def.page = page;
    }

    // These builders use tabshtMain and the other page pointers the loop just stored, so they must
    // not run before it.
    BuildMainPage();
    BuildOtherPages();
    BuildSettingsPages();
    BuildEmulatorForm();

    // A fixed-size window whose client area under the menu is the page
    // control's 782 x 501 pixels.
    setFixedSize(782, 501 + mnuMain->sizeHint().height());

    // Centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // availableGeometry leaves out screen areas such as task bars, so the window is centred in
        // the usable area.
        const QRect area = screen->availableGeometry();
        // For a 1920 x 1040 area at the origin and a 782 x 520 window, the window moves to (960 -
        // 391, 520 - 260) = (569, 260).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Fills the menu bar and the three exclusive action groups. No checkable port, speed or page items
// are added here.
void TfrmMain::BuildMenu()
{
    // An item's image number is its position in this list. For example, 10 is menu10_open.png and
    // 11 is menu11_save.png.
    static const char *const images[] = {
        ":/images/menu00_read.png", ":/images/menu01_write.png", ":/images/menu02_export.png",
        ":/images/menu03_memorize.png", ":/images/menu04_sound.png", ":/images/menu05_fire.png",
        ":/images/menu06_help.png", ":/images/menu07_about.png", ":/images/menu08_connect.png",
        ":/images/menu09_disconnect.png", ":/images/menu10_open.png", ":/images/menu11_save.png"};
    // The icons are appended, so imlMainMenu holds the twelve images in list order.
    for (const char *file : images)
        imlMainMenu.append(QIcon(QString::fromLatin1(file)));

    mnuMain = Named(new QMenuBar(this), "mnuMain");
    setMenuBar(mnuMain);

    // Adds one action to a menu. An image below zero means no icon. Every call here uses 0 to 11,
    // inside the twelve loaded icons.
    auto item = [this](QMenu *menu, const char *name, const char *caption, int image, bool enabled) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        if (image >= 0)
            action->setIcon(imlMainMenu.at(image));
        action->setEnabled(enabled);
        return action;
    };

    // The ampersand marks the letter underlined for keyboard access, here "П".
    mnuMain_Connection = Named(mnuMain->addMenu(QStringLiteral("&Подключение")), "mnuMain_Connection");
    // The port and speed submenus are left empty here.
    mnuConnection_ComPort = Named(mnuMain_Connection->addMenu(QStringLiteral("&Порт")), "mnuConnection_ComPort");
    mnuConnection_Baudrate = Named(mnuMain_Connection->addMenu(QStringLiteral("&Скорость")), "mnuConnection_Baudrate");
    mnuMain_Connection->addSeparator();
    mnuConnection_Connect = item(mnuMain_Connection, "mnuConnection_Connect", "Под&ключить", 8, true);

    mnuMain_Config = Named(mnuMain->addMenu(QStringLiteral("&Конфигурация")), "mnuMain_Config");
    mnuConfig_Open = item(mnuMain_Config, "mnuConfig_Open", "&Открыть конфигурацию", 10, true);
    mnuConfig_Save = item(mnuMain_Config, "mnuConfig_Save", "&Сохранить конфигурацию", 11, true);
    mnuMain_Config->addSeparator();
    // Read, Write and the three control items start disabled. Open, Save, Export, Connect and the
    // help items start enabled.
    mnuConfig_Read = item(mnuMain_Config, "mnuConfig_Read", "С&читать конфигурацию с прибора", 0, false);
    mnuConfig_Write = item(mnuMain_Config, "mnuConfig_Write", "&Записать конфигурацию в прибор", 1, false);
    mnuConfig_Export = item(mnuMain_Config, "mnuConfig_Export", "&Экспорт конфигурации в HTML", 2, true);

    mnuMain_Control = Named(mnuMain->addMenu(QStringLiteral("&Управление")), "mnuMain_Control");
    mnuControl_Memorize = item(mnuMain_Control, "mnuControl_Memorize", "Запомнить &ШС", 3, false);
    mnuControl_ResetSound = item(mnuMain_Control, "mnuControl_ResetSound", "Сброс &звука", 4, false);
    mnuControl_ResetFire = item(mnuMain_Control, "mnuControl_ResetFire", "Сброс &пожара", 5, false);

    // The pages menu is also left empty here; grpPages is the group meant for its items.
    mnuMain_Pages = Named(mnuMain->addMenu(QStringLiteral("&Вкладки")), "mnuMain_Pages");

    mnuMain_Help = Named(mnuMain->addMenu(QStringLiteral("&Справка")), "mnuMain_Help");
    mnuHelp_Help = item(mnuMain_Help, "mnuHelp_Help", "&Справка", 6, true);
    mnuHelp_About = item(mnuMain_Help, "mnuHelp_About", "&О программе", 7, true);

    // The three groups are created empty. Each is owned by the window.
    grpComPort = Named(new QActionGroup(this), "grpComPort");
    grpBaudrate = Named(new QActionGroup(this), "grpBaudrate");
    grpPages = Named(new QActionGroup(this), "grpPages");
    // With the exclusive policy, checking one action in a group unchecks the others. This is why
    // SelectItem only needs to check the matching item.
    for (QActionGroup *group : {grpComPort, grpBaudrate, grpPages})
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
}

// Lays out the "Общие" page. The connection and command boxes are in the left column, x 8 to 258;
// the configuration identifier and description are on the right, from x 266. Child positions are
// relative to their group boxes.
void TfrmMain::BuildMainPage()
{
    QWidget *page = tabshtMain;

    gbxConnection = Named(new QGroupBox(QStringLiteral(" Подключение "), page), "gbxConnection");
    gbxConnection->setGeometry(8, 4, 250, 150);
    MakeLabel(gbxConnection, "lblComPort", QStringLiteral("Порт:"), 10, 24, 60, 17);
    cbxComPort = Named(new QComboBox(gbxConnection), "cbxComPort");
    cbxComPort->setGeometry(74, 20, 96, 22);
    cbxComPort->setToolTip(QStringLiteral("COM-порт"));
    MakeLabel(gbxConnection, "lblBaudrate", QStringLiteral("Скорость:"), 10, 52, 60, 17);
    cbxBaudrate = Named(new QComboBox(gbxConnection), "cbxBaudrate");
    cbxBaudrate->setGeometry(74, 48, 96, 22);
    cbxBaudrate->setToolTip(QStringLiteral("Скорость обмена, бод"));
    // The speed list is fixed: five items, in ascending order.
    cbxBaudrate->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                           QStringLiteral("57600"), QStringLiteral("115200")});
    // Index 2 selects "38400" at start. When opening a file whose speed is not in the list, the
    // file code falls back to index 0, "9600".
    cbxBaudrate->setCurrentIndex(2);
    btnConnect = MakeButton(gbxConnection, "btnConnect", QStringLiteral("Подключить"),
                            QStringLiteral("Подключиться к COM-порту"), 174, 20, 70, 50);
    // The two pictures share one position, 10, 80 with size 24. Only one of them is visible at a
    // time; imgConnectOff starts hidden.
    imgConnectOn = MakePicture(gbxConnection, "imgConnectOn", QStringLiteral(":/images/menu08_connect.png"), 10, 80, 24);
    imgConnectOff = MakePicture(gbxConnection, "imgConnectOff", QStringLiteral(":/images/menu09_disconnect.png"), 10, 80, 24);
    imgConnectOff->hide();
    sttxtConnection = MakeLabel(gbxConnection, "sttxtConnection", QStringLiteral("Отключено"), 42, 84, 190, 17);
    sttxtConnection->setToolTip(QStringLiteral("Нет подключения к COM-порту"));
    // Dark red text is set by style sheet, together with the "Отключено" text.
    sttxtConnection->setStyleSheet(QStringLiteral("color: #800000;"));
    lblHardwareVersion = MakeLabel(gbxConnection, "lblHardwareVersion", QStringLiteral("Версия АО:"), 10, 108, 80, 17);
    // The version titles start disabled and their value labels empty.
    lblHardwareVersion->setEnabled(false);
    sttxtHardwareVersion = MakeLabel(gbxConnection, "sttxtHardwareVersion", QString(), 96, 108, 146, 17);
    lblSoftwareVersion = MakeLabel(gbxConnection, "lblSoftwareVersion", QStringLiteral("Версия ПО:"), 10, 126, 80, 17);
    lblSoftwareVersion->setEnabled(false);
    sttxtSoftwareVersion = MakeLabel(gbxConnection, "sttxtSoftwareVersion", QString(), 96, 126, 146, 17);

    auto *gbxCommands = Named(new QGroupBox(QStringLiteral(" Конфигурация и управление "), page), "gbxCommands");
    gbxCommands->setGeometry(8, 160, 250, 176);
    // Each entry holds where to store the button, the object name, the caption, the tooltip and
    // whether it starts enabled.
    struct ButtonDef { QPushButton **button; const char *name; const char *caption; const char *hint; bool enabled; };
    const ButtonDef buttons[] = {
        {&btnOpen, "btnOpen", "Открыть", "Открыть конфигурацию из файла", true},
        {&btnSave, "btnSave", "Сохранить", "Сохранить конфигурацию в файл", true},
        {&btnRead, "btnRead", "Считать", "Считать конфигурацию с прибора", false},
        {&btnWrite, "btnWrite", "Записать", "Записать конфигурацию в прибор", false},
        {&btnExport, "btnExport", "Экспорт в HTML", "Экспорт конфигурации в HTML", true},
        {&btnMemorizeBuses, "btnMemorizeBuses", "Запомнить ШС", "Запомнить уровни всех пожарных шлейфов в качестве нормы", false},
        {&btnResetSound, "btnResetSound", "Сброс звука", "Сброс звука на приборе", false},
        {&btnResetFire, "btnResetFire", "Сброс пожара", "Сброс пожара на приборе", false},
        {&btnHelp, "btnHelp", "Справка", "Справка", true},
        {&btnAbout, "btnAbout", "О программе", "О программе", true},
    };
    // The index sets each button's cell in a two-column grid.
    int index = 0;
    for (const ButtonDef &def : buttons) {
        // The columns are 118 pixels apart, giving a 112-pixel button and a 6-pixel gap. The rows
        // are 30 pixels apart. For example, index 5, btnMemorizeBuses, lands at x 128, y 82.
        const int x = 10 + (index % 2) * 118;
        const int y = 22 + (index / 2) * 30;
        *def.button = MakeButton(gbxCommands, def.name, QString::fromUtf8(def.caption),
                                 QString::fromUtf8(def.hint), x, y, 112, 25);
        (*def.button)->setEnabled(def.enabled);
        // Ten buttons fill five rows. The last row is at y 142 and ends at 167, inside the box's
        // height of 176.
        ++index;
    }

    // The title labels stand at x 10 and the value labels at x 166, with rows 20 pixels apart. The
    // edit line sits under the text value.
    pnlConfigID = Named(new QGroupBox(QStringLiteral(" Идентификатор конфигурации "), page), "pnlConfigID");
    pnlConfigID->setGeometry(266, 4, 504, 108);
    pnlConfigID->setToolTip(QStringLiteral("Уникальный идентификатор конфигурации"));
    MakeLabel(pnlConfigID, "lblConfigID_DatesTitle", QStringLiteral("Сохранена - записана:"), 10, 22, 150, 17);
    lblConfigID_Dates = MakeLabel(pnlConfigID, "lblConfigID_Dates", QString(), 166, 22, 330, 17);
    MakeLabel(pnlConfigID, "lblConfigID_FileNameTitle", QStringLiteral("Файл:"), 10, 42, 150, 17);
    lblConfigID_FileName = MakeLabel(pnlConfigID, "lblConfigID_FileName", QString(), 166, 42, 330, 17);
    MakeLabel(pnlConfigID, "lblConfigID_TextTitle", QStringLiteral("Текст:"), 10, 62, 150, 17);
    lblConfigID_Text = MakeLabel(pnlConfigID, "lblConfigID_Text", QString(), 166, 62, 330, 17);
    edtConfigID_Text = Named(new QLineEdit(pnlConfigID), "edtConfigID_Text");
    edtConfigID_Text->setGeometry(166, 80, 200, 22);
    edtConfigID_Text->setToolTip(QStringLiteral("Текстовая часть идентификатора конфигурации"));

    gbxDescription = Named(new QGroupBox(QStringLiteral(" Описание конфигурации "), page), "gbxDescription");
    gbxDescription->setGeometry(266, 116, 504, 352);
    // The description editor fills the box above the counter row. The limit label starts empty and
    // the character counter starts at "0".
    memDescription = Named(new platform::TLimitedTextEdit(gbxDescription), "memDescription");
    memDescription->setGeometry(10, 22, 484, 288);
    memDescription->setToolTip(QStringLiteral("Описание конфигурации"));
    lblDescrMaxLen = MakeLabel(gbxDescription, "lblDescrMaxLen", QString(), 10, 320, 90, 17);
    sttxtSymbolsCount = MakeLabel(gbxDescription, "sttxtSymbolsCount", QStringLiteral("0"), 104, 320, 60, 17);
    sttxtSymbolsCount->setToolTip(QStringLiteral("Количество символов в описании конфигурации"));
    // The date and time buttons share the counter row at y 316, from x 330 to 494.
    btnInsertDate = MakeButton(gbxDescription, "btnInsertDate", QStringLiteral("Дата ->"),
                               QStringLiteral("Вставить в описание текущую дату"), 330, 316, 78, 25);
    btnInsertTime = MakeButton(gbxDescription, "btnInsertTime", QStringLiteral("Время ->"),
                               QStringLiteral("Вставить в описание текущее время"), 416, 316, 78, 25);
}

// Builds the controls of the levels, log, permission and terminal pages. Each group of controls is
// placed relative to its own page.
void TfrmMain::BuildOtherPages()
{
    // "Уровни": the levels grid (filled by the settings grids' set-up) and
    // the default levels button. The table read and write buttons, or the
    // "Отключено" notice, come to the page's lower left corner with the page
    // change: the page's own buttons stand right of them.
    mgdBusesLevels = Named(new TMultiGrid(tabshtBusesLevels), "mgdBusesLevels");
    // The grid ends at y 434, leaving room for the button row at y 440.
    mgdBusesLevels->setGeometry(4, 4, 766, 430);
    btnDefaultLvls = MakeButton(tabshtBusesLevels, "btnDefaultLvls", QStringLiteral("По умолчанию"),
                                QStringLiteral("Загрузить уровни по умолчанию"), 84, 440, 110, 25);
    btnMemorizeBus = MakeButton(tabshtBusesLevels, "btnMemorizeBus", QStringLiteral("Запомнить шлейф"),
                                QStringLiteral("Запомнить текущий уровень выбранного пожарного шлейфа в качестве нормы"),
                                200, 440, 130, 25);
    // Starts disabled, like the other panel commands.
    btnMemorizeBus->setEnabled(false);

    // "Журнал событий": clearing the panel's log.
    btnClearLog = MakeButton(tabshtLog, "btnClearLog", QStringLiteral("Очистить журнал событий"),
                             QStringLiteral("Очистить журнал событий"), 48, 436, 180, 28);
    // The clear-log button starts disabled.
    btnClearLog->setEnabled(false);
    // The 32-pixel picture at x 8 ends at 40, left of the button at x 48.
    imgClearLog = MakePicture(tabshtLog, "imgClearLog", QStringLiteral(":/images/clearlog.png"), 8, 434, 32);

    // Permission pages.
    mgdBusesPermission = Named(new TMultiGrid(tabshtBusesPermission), "mgdBusesPermission");
    mgdBusesPermission->setGeometry(4, 4, 766, 380);
    // The tab bar ends at y 28, so the key permission grids are placed from y 30 below it.
    tabctrKeysPermission = Named(new QTabBar(tabshtKeysPermission), "tabctrKeysPermission");
    tabctrKeysPermission->setGeometry(4, 4, 766, 24);
    tabctrKeysPermission->addTab(QStringLiteral("Разрешения ключей"));
    tabctrKeysPermission->addTab(QStringLiteral("Разрешения логических ключей"));
    tabctrKeysPermission->addTab(QStringLiteral("Разрешения специальных ключей"));
    // The three grids share one geometry and differ only in visibility.
    mgdMainKeysPermission = Named(new TMultiGrid(tabshtKeysPermission), "mgdMainKeysPermission");
    mgdLogicKeysPermission = Named(new TMultiGrid(tabshtKeysPermission), "mgdLogicKeysPermission");
    mgdSpecialKeysPermission = Named(new TMultiGrid(tabshtKeysPermission), "mgdSpecialKeysPermission");
    for (TMultiGrid *grid : {mgdMainKeysPermission, mgdLogicKeysPermission, mgdSpecialKeysPermission})
        grid->setGeometry(4, 30, 766, 360);
    // Only mgdMainKeysPermission is visible at start, matching tab 0 of the bar.
    mgdLogicKeysPermission->hide();
    mgdSpecialKeysPermission->hide();
    // This note is placed on the buses permission page, under its grid.
    lblPermissions = MakeLabel(tabshtBusesPermission, "lblPermissions",
                               QStringLiteral("Примечание: Разрешения изменений всех параметров считываются и записываются вместе"),
                               4, 446, 600, 17);

    // "Терминал".
    gbxTerminal = Named(new QGroupBox(QStringLiteral(" Терминал "), tabshtTerminal), "gbxTerminal");
    // The inbox and outbox logs are side by side, each 368 pixels wide. At x 10 and 388 they leave
    // a 10-pixel gap.
    gbxTerminal->setGeometry(4, 1, 766, 466);
    MakeLabel(gbxTerminal, "lblIn", QStringLiteral("Входящие:"), 10, 18, 80, 17);
    // The incoming and outgoing counters start at "0".
    sttxtIn = MakeLabel(gbxTerminal, "sttxtIn", QStringLiteral("0"), 96, 18, 60, 17);
    memIn = MakeLog(gbxTerminal, "memIn", 10, 38, 368, 376);
    MakeLabel(gbxTerminal, "lblOut", QStringLiteral("Исходящие:"), 388, 18, 80, 17);
    sttxtOut = MakeLabel(gbxTerminal, "sttxtOut", QStringLiteral("0"), 474, 18, 60, 17);
    memOut = MakeLog(gbxTerminal, "memOut", 388, 38, 368, 376);
    // The send line matches the inbox's width and x position.
    edtSend = Named(new QLineEdit(gbxTerminal), "edtSend");
    edtSend->setGeometry(10, 426, 368, 24);
    btnSend = MakeButton(gbxTerminal, "btnSend", QStringLiteral("Отправить"), QStringLiteral("Отправить сообщение"),
                         388, 424, 100, 28);
    // Sending starts disabled. The clear button at x 656 is the only terminal command enabled from
    // the start.
    btnSend->setEnabled(false);
    btnClearTerminal = MakeButton(gbxTerminal, "btnClearTerminal", QStringLiteral("Очистить"),
                                  QStringLiteral("Очистить входящие и исходящие сообщения"), 656, 424, 100, 28);
}
