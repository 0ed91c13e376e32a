#pragma once
// The main window: one page control with sixteen pages under the main menu.
// The window owns the panel model, the device link, the grid-data objects
// and the emulator page's controls, and frees them when it closes.

#include <QMainWindow>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "app/untGridsDataList.h"
#include "platform/Application.h"
#include "model/untEmuControls.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDateTime;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTimer;
class TConnection;
class TMultiGrid;
class TZulen;

namespace platform {
class TLimitedTextEdit;
class TLogMemo;
class TSpeedButton;
class TVaCapture;
class TVaComm;
}

// The outputs that a write switched off and has not seen on again, on the
// panel it wrote to, in three sets that never overlap: an output is known
// off, named in a keys-off that got no answer, switched by a key-on that got
// no answer, or none of these.
class TKeysLeftOff
{
public:
    TKeysLeftOff() = default;
    // `off` known off, `offUnanswered` named in a keys-off that got no
    // answer; an output in both counts as the latter.
    TKeysLeftOff(const TKeySet &off, const TKeySet &offUnanswered)
        : FOff(off & ~offUnanswered)
        , FOffUnanswered(offUnanswered)
    {
    }

    // Those the panel holds off: it took the keys-off and has not taken
    // their key-on (refused, or never sent), or it has reported them off
    // since.
    const TKeySet &Off() const { return FOff; }
    // Those a keys-off was to switch off that has not been confirmed: the
    // write marks every output it switches that is not known off so from
    // before the keys-off goes out until an answer confirms it, and leaves
    // them so when it fails in any way. One command switched them all: the
    // panel holds every one of them off if it took it, every one as it was
    // if it did not.
    const TKeySet &OffUnanswered() const { return FOffUnanswered; }
    // Those whose own key-on went out and got no answer: the line failed or
    // the user cancelled on its way (no answer, damaged replies, a port lost
    // before or after it was sent). Each may be on or off. A key-on the panel
    // answered leaves the output as it was.
    const TKeySet &OnUnanswered() const { return FOnUnanswered; }
    // Those the panel may hold on or off.
    TKeySet MaybeOn() const { return FOffUnanswered | FOnUnanswered; }

    TKeySet All() const { return FOff | MaybeOn(); }
    bool Empty() const { return All().none(); }

    // Key `index`'s output is confirmed on: nothing is left off of it.
    void SwitchedOn(int index)
    {
        FOff[index] = false;
        FOffUnanswered[index] = false;
        FOnUnanswered[index] = false;
    }
    // Key `index`'s key-on went out and got no answer.
    void KeyOnUnanswered(int index)
    {
        FOff[index] = false;
        FOffUnanswered[index] = false;
        FOnUnanswered[index] = true;
    }

    // What is left of them on the panel that reports these 26 key states.
    // The panel they were left off on still holds every one of Off off: a
    // panel that reports one of them on is another one, or has been changed
    // since, and nothing is left off on it. One of OffUnanswered reported on
    // says the same, unless some of Off, reported off, shows that this is
    // the panel. One of OnUnanswered reported on says nothing: its own
    // key-on may have switched it on. What stays is reported off: all of it
    // is Off from then on.
    TKeysLeftOff AsThePanelStands(const std::array<int, KeyCount> &states) const;

private:
    TKeySet FOff;
    TKeySet FOffUnanswered;
    TKeySet FOnUnanswered;
};

// What closing the window does (the close handler may refuse it).
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The edition this window was built for.
    static bool IsConfiguratorEdition();
    // The application's title of this edition.
    static QString EditionTitle();

    // Formula tokens copied by the formula editor.
    struct TFBuffer
    {
        std::array<QString, 129> Tokens;
        int Count = 0;
    };

    // The configuration identifier: save and write dates, file-name part,
    // text part.
    struct TConfigID
    {
        std::array<QString, 12> Dates;
        QString FileName;
        QString Text;
    };

    // The page indices of pclMain.
    enum TPageIndex {
        piMain, piFormulas, piBusesSettings, piBusesLevels, piKeys, piRM6Settings,
        piRM6Events, piTimeDate, piLogFilter, piAccess, piLog, piMonitor, piEmulator,
        piBusesPermission, piKeysPermission, piTerminal, PageCount
    };

    // ---- The form's controls and components --------------------------------

    QMenuBar *mnuMain = nullptr;
    QMenu *mnuMain_Connection = nullptr;
    QMenu *mnuConnection_ComPort = nullptr;
    QMenu *mnuConnection_Baudrate = nullptr;
    QAction *mnuConnection_Connect = nullptr;
    QMenu *mnuMain_Config = nullptr;
    QAction *mnuConfig_Open = nullptr;
    QAction *mnuConfig_Save = nullptr;
    QAction *mnuConfig_Read = nullptr;
    QAction *mnuConfig_Write = nullptr;
    QAction *mnuConfig_Export = nullptr;
    QMenu *mnuMain_Control = nullptr;
    QAction *mnuControl_Memorize = nullptr;
    QAction *mnuControl_ResetSound = nullptr;
    QAction *mnuControl_ResetFire = nullptr;
    QMenu *mnuMain_Pages = nullptr;
    QMenu *mnuMain_Help = nullptr;
    QAction *mnuHelp_Help = nullptr;
    QAction *mnuHelp_About = nullptr;
    QActionGroup *grpComPort = nullptr;   // radio group 1
    QActionGroup *grpBaudrate = nullptr;  // radio group 2
    QActionGroup *grpPages = nullptr;     // radio group 3
    // The menu's images: 0 read, 1 write, 2 export, 3 memorise loops,
    // 4 reset sound, 5 reset fire, 6 help, 7 about, 8 connect,
    // 9 disconnect, 10 open, 11 save.
    QList<QIcon> imlMainMenu;

    QTabWidget *pclMain = nullptr;
    QWidget *tabshtMain = nullptr;
    QWidget *tabshtFormulas = nullptr;
    QWidget *tabshtBusesSettings = nullptr;
    QWidget *tabshtBusesLevels = nullptr;
    QWidget *tabshtKeys = nullptr;
    QWidget *tabshtRM6Settings = nullptr;
    QWidget *tabshtRM6Events = nullptr;
    QWidget *tabshtTimeDate = nullptr;
    QWidget *tabshtLogFilter = nullptr;
    QWidget *tabshtAccess = nullptr;
    QWidget *tabshtLog = nullptr;
    QWidget *tabshtMonitor = nullptr;
    QWidget *tabshtEmulator = nullptr;
    QWidget *tabshtBusesPermission = nullptr;
    QWidget *tabshtKeysPermission = nullptr;
    QWidget *tabshtTerminal = nullptr;

    // "Формулы": the three formula grids under their tab bar (one shown at a
    // time), the token panel whose Tag is the shown grid's, the error line,
    // and the buttons that read and write all formulas.
    QTabBar *tabctrFormulas = nullptr;
    TMultiGrid *mgdMKFormulas = nullptr;
    TMultiGrid *mgdLKFormulas = nullptr;
    TMultiGrid *mgdSKFormulas = nullptr;
    QWidget *pnlFormulas = nullptr;
    QLabel *pnlError = nullptr;
    platform::TSpeedButton *spdbtnReadFormulas = nullptr;
    platform::TSpeedButton *spdbtnWriteFormulas = nullptr;
    // The formula editor's buttons and the grids' pop-up menu.
    QWidget *pnlFormulas2 = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btn0 = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btnBus = nullptr;
    QPushButton *btnKey = nullptr;
    QPushButton *btnOpenP = nullptr;
    QPushButton *btnCloseP = nullptr;
    QPushButton *btnAnd = nullptr;
    QPushButton *btnOr = nullptr;
    QPushButton *btnXor = nullptr;
    QPushButton *btnNot = nullptr;
    QPushButton *btnMaj = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnRestoreFormula = nullptr;
    QPushButton *btnDeleteLine = nullptr;
    QMenu *pumFormulas = nullptr;
    QAction *pumFormulas_Copy = nullptr;
    QAction *pumFormulas_Paste = nullptr;
    QAction *pumFormulas_Restore = nullptr;
    QAction *pumFormulas_Delete = nullptr;
    // The read and write buttons of the current settings page's table; the
    // page change moves them onto the page shown and sets their Tag to its
    // grid's Tag.
    platform::TSpeedButton *spdbtnReadTable = nullptr;
    platform::TSpeedButton *spdbtnWriteTable = nullptr;

    // "Общие": connection.
    QGroupBox *gbxConnection = nullptr;
    QComboBox *cbxComPort = nullptr;
    QComboBox *cbxBaudrate = nullptr;
    QPushButton *btnConnect = nullptr;
    QLabel *sttxtConnection = nullptr;
    QLabel *imgConnectOn = nullptr;
    QLabel *imgConnectOff = nullptr;
    QLabel *lblHardwareVersion = nullptr;
    QLabel *sttxtHardwareVersion = nullptr;
    QLabel *lblSoftwareVersion = nullptr;
    QLabel *sttxtSoftwareVersion = nullptr;
    // "Общие": description and configuration identifier.
    QGroupBox *gbxDescription = nullptr;
    platform::TLimitedTextEdit *memDescription = nullptr;
    QLabel *lblDescrMaxLen = nullptr;
    QLabel *sttxtSymbolsCount = nullptr;
    QPushButton *btnInsertDate = nullptr;
    QPushButton *btnInsertTime = nullptr;
    QGroupBox *pnlConfigID = nullptr;
    QLabel *lblConfigID_Dates = nullptr;
    QLabel *lblConfigID_FileName = nullptr;
    QLabel *lblConfigID_Text = nullptr;
    QLineEdit *edtConfigID_Text = nullptr;
    // "Общие": file, exchange and command buttons.
    QPushButton *btnOpen = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnMemorizeBuses = nullptr;
    QPushButton *btnResetSound = nullptr;
    QPushButton *btnResetFire = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnAbout = nullptr;

    // "Уровни".
    TMultiGrid *mgdBusesLevels = nullptr;
    QPushButton *btnDefaultLvls = nullptr;
    QPushButton *btnMemorizeBus = nullptr;

    // The other settings grids: "Шлейфы", "Ключи" (three grids under one tab
    // bar), "РМ-6", "События РМ-6", "Время и дата", "Фильтр", "Доступ".
    TMultiGrid *mgdBusesSettings = nullptr;
    QTabBar *tabctrKeys = nullptr;
    QGroupBox *gbxKeys = nullptr;
    TMultiGrid *mgdMainKeys = nullptr;
    TMultiGrid *mgdLogicKeys = nullptr;
    TMultiGrid *mgdSpecialKeys = nullptr;
    TMultiGrid *mgdRM6Settings = nullptr;
    TMultiGrid *mgdRM6Events = nullptr;
    TMultiGrid *mgdTimeDate = nullptr;
    TMultiGrid *mgdLogFilter = nullptr;
    TMultiGrid *mgdAccess = nullptr;

    // "Журнал событий".
    QPushButton *btnClearLog = nullptr;
    QLabel *imgClearLog = nullptr;

    // "Разрешения шлейфов", "Разрешения ключей".
    TMultiGrid *mgdBusesPermission = nullptr;
    QTabBar *tabctrKeysPermission = nullptr;
    TMultiGrid *mgdMainKeysPermission = nullptr;
    TMultiGrid *mgdLogicKeysPermission = nullptr;
    TMultiGrid *mgdSpecialKeysPermission = nullptr;
    QLabel *lblPermissions = nullptr;

    // "Терминал".
    QGroupBox *gbxTerminal = nullptr;
    platform::TLogMemo *memIn = nullptr;
    platform::TLogMemo *memOut = nullptr;
    QLabel *sttxtIn = nullptr;
    QLabel *sttxtOut = nullptr;
    QPushButton *btnClearTerminal = nullptr;
    QLineEdit *edtSend = nullptr;
    QPushButton *btnSend = nullptr;

    // "Эмулятор": the designed part of the page. The per-loop and per-key
    // controls are built at run time (EmuControls); the fault and fire key
    // controls and the front-panel lights are designed and entered there too.
    QGroupBox *gbx_Emu_Buses = nullptr;
    QGroupBox *gbx_Emu_Keys = nullptr;
    QGroupBox *gbx_Emu_BusKeys = nullptr;
    QWidget *pnl_Emu_Zulen = nullptr;
    QPushButton *btn_Emu_ResetFire = nullptr;
    // The hidden store of 18 x 18 icons that the run-time controls copy.
    QWidget *pnlInvisible = nullptr;
    QLabel *img_LightOn = nullptr, *img_LightOff = nullptr, *img_SoundOn = nullptr, *img_SoundOff = nullptr,
           *img_PPIOn = nullptr, *img_PPIOff = nullptr, *img_DscOut = nullptr;
    QLabel *imgLED_Gray = nullptr, *imgLED_Green = nullptr, *imgLED_Red = nullptr, *imgLED_Teal = nullptr,
           *imgLED_Blue = nullptr, *imgLED_Yellow = nullptr, *imgLED_Skyblue = nullptr, *imgLED_Orange = nullptr;

    // Components: the serial port, its frame capture and the three timers
    // (monitor 100 ms, emulator calculation 200 ms, key timers 1 s).
    platform::TVaComm *VaComPort = nullptr;
    platform::TVaCapture *VaCapture = nullptr;
    QTimer *tmrMonitor = nullptr;
    QTimer *tmrCalc = nullptr;
    QTimer *tmrTimer = nullptr;

    // ---- The window's state, shared by its handlers ------------------------

    std::unique_ptr<TZulen> Zulen;
    std::unique_ptr<TConnection> Connection;
    TGridsDataList GridsData;
    bool Busy = false;
    bool WriteLocked = false;
    bool Editing = false;
    bool Loading = false;
    bool Monitoring = false;
    bool FileLoading = false;
    // A write runs: its outputs may be switched off, so the key states the
    // panel reports tell nothing of the keys' connections.
    bool Writing = false;
    // The outputs that a write switched off and could not switch on again.
    // Reads show them connected and every later write, of any kind, takes
    // them for connected, as the panel held them before that write, and
    // switches them on, until it is on or a write that carries its
    // connection leaves it off as the window shows. They belong to the panel
    // they were left off on: before a read shows connections or a write
    // switches them on, the panel on the line is asked for its key states,
    // which may prove it another one (TKeysLeftOff::AsThePanelStands) -- the
    // cable may have moved while the port stayed open.
    TKeysLeftOff KeysLeftOff;
    // The capture handler leaves error replies unreported: the running pass
    // (the key-on commands of a write) reports its outcome as a whole.
    bool QuietErrorReplies = false;
    TFBuffer FormulaClipboard;
    TConfigID ConfigID;
    QString OldCellText;
    std::array<TMultiGrid *, 4> PermissionGrids{};
    // The loop-type column of mgdBusesSettings (and its permission column).
    static constexpr int BusTypeColumn = 4;
    std::array<std::unique_ptr<QStringList>, 3> BusTypeLists;
    std::unique_ptr<QStringList> VerifyRequests;
    std::unique_ptr<QStringList> VerifyData;
    // The emulator page's run-time controls (built by BuildEmulatorPage,
    // freed by FreeEmulatorControls); the model reads them through this.
    TEmuControls EmuControls;

    // Set by the configuration save when the file could not be written; the
    // save-on-exit question then keeps the window open.
    bool SaveFailed = false;

    // ---- Lifecycle ---------------------------------------------------------

    void FormCreate();
    void FormClose(TCloseAction &Action);

    // Set-up calls of the creation handler, in the order they run.
    void ShowConfigID(TConfigID &id);
    void BuildEmulatorPage();
    void SetupFormulaGrids();
    void SetupConfigGrids();
    void SetupMonitorGrids();
    // OnSelectCell of the ten settings grids: keeps the selected cell's text
    // in OldCellText for the edit handlers to put back.
    void ConfigGridSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    void FreeEmulatorControls();

    // Click handlers of the run-time menu items (Sender: the item).
    void PagesMenuClick(QObject *Sender);
    void ComPortMenuClick(QObject *Sender);
    void BaudrateMenuClick(QObject *Sender);

    // OnMessage of VaCapture: one received frame text, judged against the
    // request in flight and stored in the link.
    void VaCaptureMessage(QObject *Sender, const QString &Data);

    // ---- Emulator page -----------------------------------------------------

    // Change handler of the loop state combos (Sender: the combo; anything
    // else does nothing): the loop's state from the combo's text.
    void EmuBusStateChange(QObject *Sender);
    // Click handlers of the short and break buttons of keys 0..11 (Sender:
    // the button): the key's output fault from the button's state.
    void EmuKeyShortClick(QObject *Sender);
    void EmuKeyBreakClick(QObject *Sender);
    void btn_Emu_ResetFireClick(QObject *Sender);
    // tmrCalc: one emulator step; tmrTimer: one second for every key.
    void tmrCalcTimer();
    void tmrTimerTimer();
    // The emulator's part of a page change: both emulator timers run exactly
    // while the emulator page is the active page, and entering it takes every
    // loop's state from its combo again. The page control's change handler
    // calls it.
    void EmulatorPageChange();

    // ---- Formula checks ------------------------------------------------------

    // Tests one row of a formula grid against the grammar, column by column
    // up to and including the first empty cell, and marks the cells that do
    // not fit (mark 1). True when it marked a cell.
    bool CheckFormulaSyntax(TMultiGrid *grid, int row);
    // Tests the arguments of every enabled formula row against the loop
    // types, marks the wrong ones (mark 2) and lists the keys concerned in
    // the wrong-arguments report, which is then shown. With refresh the rows
    // found correct lose their marks. True when an argument is wrong; false
    // at once while Loading.
    bool CheckFormulaArguments(bool refresh);
    // Shows the first marked cell of the formula grids and explains it.
    void ShowFirstFormulaError();
    // Sets WriteLocked and enables writing (with an open port), saving and
    // exporting accordingly.
    void SetWriteLocked(bool locked);
    // OnChange of tabctrFormulas: shows the grid of the chosen tab.
    void tabctrFormulasChange(QObject *Sender);
    // Builds the formula page's controls (the constructor runs it after the
    // rest of the form).
    void BuildFormulaPage();

    // ---- Formula editor ------------------------------------------------------

    // The formula grid the token panel acts on (pnlFormulas' Tag).
    TMultiGrid *CurrentFormulaGrid() const;
    // Inserts one cell text at the grid's cursor.
    void InsertFormulaToken(TMultiGrid *grid, const QString &text);
    // The error line and the enabling of the editor's buttons for one cell.
    void ShowFormulaCellState(TMultiGrid *grid, int col, int row);
    // True when no row of the three formula grids is modified.
    bool NoFormulaRowModified() const;
    void btn0Click(QObject *Sender);
    void btnNotClick(QObject *Sender);
    void btnBusClick(QObject *Sender);
    void btnKeyClick(QObject *Sender);
    void btnDeleteClick(QObject *Sender);
    void btnDeleteLineClick(QObject *Sender);
    void btnRestoreFormulaClick(QObject *Sender);
    void btnApplyClick(QObject *Sender);
    void mgdLKFormulasSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    void mgdMKFormulasMouseDown(QObject *Sender, int ACol, int ARow);
    void mgdMKFormulasMouseMove(QObject *Sender, int X, int Y, bool buttonHeld, int ACol, int ARow);
    void mgdMKFormulasKeyPress(QObject *Sender, QChar &Key);
    void mgdMKFormulasKeyDown(QObject *Sender, int &Key);
    void pumFormulas_CopyClick(QObject *Sender);
    void pumFormulas_PasteClick(QObject *Sender);
    void pumFormulasPopup(QObject *Sender);

    // Whether saving is possible now (btnSave's own enabled state).
    bool SaveEnabled() const;

    // ---- Configuration identifier and description ---------------------------

    // Dates[i] = the two characters of `data` from position 2i (shorter or
    // empty fields where the text ends early).
    static void SplitConfigIDDates(TConfigID &id, const QString &data);
    // Reads panel table 03, records 01 to 03, into ConfigID and shows it; the
    // identifier changes only when all three replies are good. False with
    // LastTable = tcConfigID on a missing or malformed reply; true (nothing
    // changed) when the exchange was aborted.
    bool ReadConfigID();
    // Writes the three records, each read back and sent again until the
    // reply begins with the data written (at most three sends). False with
    // LastTable = tcConfigID. The configurator edition writes nothing.
    bool WriteConfigID();
    // Stamps of a save (before the file is written; call ShowConfigID when it
    // has been closed) and of a write to the panel (shows the identifier; the
    // caller then runs WriteConfigID). The configurator edition stamps
    // nothing.
    void StampConfigIDSave(const QString &path, const QDateTime &now);
    void StampConfigIDWrite(const QDateTime &now);
    // The identifier as a configuration file holds it, then shown.
    void LoadConfigID(const QString &dates, const QString &fileName, const QString &text);

    void edtConfigID_TextExit(QObject *Sender);
    void memDescriptionChange(QObject *Sender);
    void btnInsertDateClick(QObject *Sender);
    void btnInsertTimeClick(QObject *Sender);

    // ---- Column codecs of the settings grids ---------------------------------

    // Readers and writers of the columns whose panel tables do not hold one
    // byte a cell; the device-table objects call them (arguments as
    // TColumnReader and TColumnWriter). A malformed reply or a cell value
    // that does not fit its panel field raises the conversion error and
    // changes nothing. The logging writers (texts, passwords, communicator)
    // queue their writes on VerifyRequests and VerifyData.
    void ReadBusTypeColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void WriteBusTypeColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void ReadTextColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void WriteTextColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void ReadBusEnableColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void WriteBusEnableColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void ReadKeyConnectColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void SkipWriteColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void ReadPasswordColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void WritePasswordColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void ReadRM6SettingsColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void WriteRM6SettingsColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void WriteRM6EventsColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    void ReadTimeDateColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply);
    void WriteTimeDateColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data);
    // The panel record of a grid row, from the grid's device-table object
    // (GridsData entry 3 + the grid's Tag); the list error when it has none.
    int CodecRecord(TMultiGrid *grid, int row) const;
    // Queues a write for the verification after a whole-configuration write.
    void LogVerifiedWrite(const QString &header, const QString &data);

    // ---- Write verification ----------------------------------------------------

    // Reads back every queued write and compares it with the data written;
    // on request then the loop types and the keys' output connections. Shows
    // the progress window (the caller closes it). False at the first failed
    // request or difference, with LastTable set and the queue kept; true
    // with Done set and the queue emptied.
    // `connections`: what each key's output is to be after the write; null:
    // as the model's keys.
    bool VerifyWrittenData(bool checkKeys, bool checkBusTypes, const TKeyConnections *connections = nullptr);
    // The loop types on the panel against the loop-type cells of
    // mgdBusesSettings; false with LastTable = tcBusType.
    bool VerifyBusTypes();
    // Each key's connection bit on the panel against `connections`, or the
    // model's keys when it is null; false with LastTable = tcKeyState.
    bool VerifyKeyConnections(const TKeyConnections *connections = nullptr);

    // ---- Control commands --------------------------------------------------------

    // Writes one command to the command block and reads it back, at most
    // three sends; true when the read-back begins with the command. False
    // with LastTable = tcCommands. Capture and the progress window are the
    // caller's.
    bool WriteCommand(int code, int first, int second, bool silent);
    // One command as its own exchange: progress window, capture, the write,
    // then "Ошибка выполнения команды" or the success window.
    void ExecuteCommand(int code, int first, int second);
    void btnMemorizeBusesClick(QObject *Sender);
    void btnMemorizeBusClick(QObject *Sender);
    void btnResetSoundClick(QObject *Sender);
    void btnResetFireClick(QObject *Sender);
    void btnClearLogClick(QObject *Sender);
    // Wires the command buttons and menu items to their handlers.
    void BindCommandControls();

    // =========================================================================
    // Connection: the connect button and what connecting changes.
    // =========================================================================
    QLabel *sttxtDPortDisc = nullptr;   // "Отключено" notices of the pages
    QLabel *sttxtPPortDisc = nullptr;   // that need a connected panel
    QLabel *sttxtFPortDisc = nullptr;
    QLabel *sttxtLPortDisc = nullptr;
    void BuildConnectionControls();
    // Opens or closes the link; opening proves it by the permission read and
    // reads the panel's versions.
    void btnConnectClick(QObject *Sender);
    // Every control that depends on the link, by its state (open =
    // connected).
    void SetConnectionControls();
    // The port gave out under an open link: once no exchange runs, the link
    // is closed and the window shows itself disconnected.
    void ConnectionLost();
    // ---- end of connection ----

    // =========================================================================
    // Permissions: the permission grids, their record and the locks.
    // =========================================================================
    platform::TSpeedButton *spdbtnReadPermissions = nullptr;
    platform::TSpeedButton *spdbtnWritePermissions = nullptr;
    // The key page's "Да"/"Нет" buttons, 2 pixels below the key grid shown.
    QWidget *pnlKeysPermission = nullptr;
    // SpeedButton2 .. SpeedButton27 at index 0 .. 25: even names "Да", odd
    // names "Нет", Tag = the permission column they set (2/3 and 16/17
    // column 1, and so on).
    std::array<platform::TSpeedButton *, 26> PermissionButtons{};
    void BuildPermissionControls();
    // The record of all 240 permission bits (grid by grid, row by row, column
    // by column; most significant bit first): 60 upper-case hexadecimal
    // digits.
    QString PackPermissions();
    // Sets the enabled permission cells from a record; false, and nothing
    // changed, unless the text is exactly 60 hexadecimal digits.
    bool UnpackPermissions(const QString &text);
    // Reads the record from the panel (silent while Busy); false with
    // LastTable = tcPermissions on no reply or a malformed one.
    bool ReadPermissions();
    // Developer edition: writes the record and reads it back once; false
    // with LastTable = tcPermissions. The configurator edition writes nothing.
    bool WritePermissions();
    // The item lists and editability of the loop-type column.
    void ResetBusTypeColumn();
    void spdbtnReadPermissionsClick(QObject *Sender);
    void spdbtnWritePermissionsClick(QObject *Sender);
    void tabctrKeysPermissionChange(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);   // every "Да" button
    void SpeedButton3Click(QObject *Sender);   // every "Нет" button
    void mgdBusesPermissionCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdMainKeysPermissionCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdLogicKeysPermissionCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdSpecialKeysPermissionCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdBusesPermissionSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdMainKeysPermissionSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdLogicKeysPermissionSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdSpecialKeysPermissionSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    // The configurator edition's locks of one key from one permission cell.
    void LockKeySettings(int permissionGrid, int ACol, int ARow, bool locked);
    // ---- end of permissions ----

    // =========================================================================
    // Loop settings and level edits.
    // =========================================================================
    void BindBusEditHandlers();
    void btnDefaultLvlsClick(QObject *Sender);
    // Every editable settings grid has two handlers. The edit handler runs
    // when the user commits an editor and, with FileLoading set, for every
    // cell text of an opened file: it checks the text, puts the old text back
    // with a message when it refuses it, else sets the cell's Tag and the
    // model. The tag handler runs when a panel read or another handler sets
    // a Tag: it shows the Tag and sets the model; it does nothing while an
    // edit handler runs (Editing).
    void mgdBusesSettingsCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdBusesSettingsSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdBusesLevelsCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdBusesLevelsSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    // What a type change of loop `row` changes on the other pages; `edit`
    // for the user's or a file's change, else for a Tag set from outside.
    void BusTypeUpdate(int row, bool edit);
    // A level in panel units as the levels grid shows it in mA, cut to one
    // decimal ("4,9" for 41); a level in mA in panel units, cut toward zero.
    static QString LevelTagToText(int tag);
    static int LevelMAToTag(double mA);
    // The default level of a levels column (1..13): its Tag and the nominal
    // current shown for it.
    static int DefaultLevelTag(int col);
    static QString DefaultLevelText(int col);
    // The text a refused edit puts back: the selected cell's text
    // (OldCellText when the handler began) for the user's edit, the cell's own last text while a
    // file is opened (the file reader has already overwritten the cell).
    QString RefusedEditText(TMultiGrid *grid, int col, int row) const;
    // Remembers what a cell, a row or a whole settings grid shows now as the
    // text a refused file value puts back.
    void KeepCellText(TMultiGrid *grid, int col, int row);
    void KeepRowTexts(TMultiGrid *grid, int row);
    void KeepGridTexts(TMultiGrid *grid);
    // By grid Tag: entry col * RowCount + row.
    std::array<QStringList, 10> KeptCellTexts;
    // OldCellText as the running edit handler found it.
    QString EditOldText;
    // ---- end of loop settings and level edits ----

    // =========================================================================
    // Key, communicator, access and log-filter edits.
    // =========================================================================
    void BindKeyEditHandlers();
    // "Скопировать в телефон №2" and "Скопировать в телефон №1" on the
    // communicator page.
    QPushButton *btnCopySettingsT1toT2 = nullptr;
    QPushButton *btnCopySettingsT2toT1 = nullptr;
    void btnCopySettingsT1toT2Click(QObject *Sender);
    void btnCopySettingsT2toT1Click(QObject *Sender);
    // Tag and edit handlers (see the loop settings above).
    void mgdMainKeysCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdMainKeysSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdLogicKeysCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdLogicKeysSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdSpecialKeysCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdSpecialKeysSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdRM6SettingsCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdRM6SettingsSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdRM6EventsCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdRM6EventsSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdAccessCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdAccessSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void mgdLogFilterCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdLogFilterSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    // ---- end of key, communicator, access and log-filter edits ----

    // =========================================================================
    // Whole-configuration read and write.
    // =========================================================================
    void BindExchangeControls();
    // "Считать": permissions, versions, the ten settings tables, every
    // formula and the identifier from the panel; the description tells when.
    void btnReadClick(QObject *Sender);
    // "Записать": the outputs off, the tables (the communicator's when the
    // user agrees), the formulas, the connected outputs on again, the
    // permissions and the stamped identifier (developer edition), then the
    // verification and the success window.
    void btnWriteClick(QObject *Sender);
    // Reads a version table's record 01 into `label`; false with LastTable =
    // `table` without a good reply.
    bool ReadVersion(int table, QLabel *label);
    // The state bytes of the 26 keys as the panel reports them, in one
    // request (silent while Busy); false with LastTable = tcKeyState without
    // a good reply of exactly a byte a key.
    bool ReadKeyStates(std::array<int, KeyCount> &states);
    // Rows of the three formula objects together.
    int FormulaRowCount() const;
    // The loop-type cells are editable exactly while no formula row holds an
    // unapplied edit.
    void EnableBusTypeCells();
    // ---- end of whole-configuration read and write ----

    // =========================================================================
    // Page read and write.
    // =========================================================================
    void BindPageExchangeControls();
    void spdbtnReadTableClick(QObject *Sender);
    void spdbtnWriteTableClick(QObject *Sender);
    void spdbtnReadFormulasClick(QObject *Sender);
    void spdbtnWriteFormulasClick(QObject *Sender);
    // Explains the current cell of the formula grid shown (its OnSelectCell).
    void SelectCurrentFormulaCell();
    // ---- end of page read and write ----

    // =========================================================================
    // Configuration file.
    // =========================================================================
    QGroupBox *gbxGeneral = nullptr;   // " Общие параметры "
    QLabel *lblFile = nullptr;
    void BuildFileControls();
    void btnSaveClick(QObject *Sender);
    void btnOpenClick(QObject *Sender);
    // One record of a configuration file: length (characters + 1, int32
    // little-endian), the Windows-1251 characters and a zero byte, then the
    // XOR of the characters as sign-extended bytes (int32). False, nothing
    // written, when the text has more than MaxFileRecordText characters, a
    // character without a Windows-1251 byte, or the device refuses the write.
    static constexpr int MaxFileRecordText = 1007;
    static bool WriteFileString(const QString &text, class QIODevice &file);
    // Reads one record. False when it is not a whole, sound record: length
    // outside 1..1008, the file ending inside it, a zero byte anywhere but
    // at its end, a byte that is no Windows-1251 character, or a check word
    // that does not match. The caller reports the damage.
    static bool ReadFileString(QString &text, class QIODevice &file);
    // ---- end of configuration file ----

    // =========================================================================
    // HTML export of the configuration.
    // =========================================================================
    void BindExportControls();
    // The configuration as the window shows it, and the event log table,
    // each as a Windows-1251 page written to a chosen file and then opened
    // in the browser. Texts from the window are escaped; a page that could
    // not be written completely is reported and not opened.
    void btnExportClick(QObject *Sender);
    void btnExportLogClick(QObject *Sender);
    // The pages as they are written (the time stamp is `now`).
    QString ConfigurationPage(const QDateTime &now) const;
    QString LogPage(const QDateTime &now) const;
    // ---- end of HTML export ----

    // =========================================================================
    // Terminal page.
    // =========================================================================
    void BindTerminalControls();
    // Sends edtSend as a raw request ("00" + the text + checksum) and, for a
    // read, waits once for the reply; the send button is disabled meanwhile.
    // The configurator edition sends nothing.
    void btnSendClick(QObject *Sender);
    void btnClearTerminalClick(QObject *Sender);
    // Enter (Qt::Key_Return or Qt::Key_Enter) while the link is open clicks
    // btnSend; true when the key was taken.
    bool edtSendKeyDown(QObject *Sender, int Key);
    void memInChange(QObject *Sender);
    void memOutChange(QObject *Sender);
    // ---- end of terminal page ----

    // =========================================================================
    // Live monitor.
    // =========================================================================
    // The page's group box, its five grids (Tags 10 to 14), the start and
    // stop button with its two pictures, the three state pictures (stopped,
    // waiting for the next cycle, reading) and the warning under them.
    QGroupBox *gbxDeveloper = nullptr;
    TMultiGrid *mgdDevBuses = nullptr;
    TMultiGrid *mgdDevMainKeys = nullptr;
    TMultiGrid *mgdDevLogicKeys = nullptr;
    TMultiGrid *mgdDevFaultKey = nullptr;
    TMultiGrid *mgdDevFireKey = nullptr;
    QPushButton *btn_Mon_StartStop = nullptr;
    QLabel *img_Mon_Start = nullptr;
    QLabel *img_Mon_Pause = nullptr;
    QLabel *img_Mon_VOff = nullptr;
    QLabel *img_Mon_VOn = nullptr;
    QLabel *img_Mon_VRead = nullptr;
    QLabel *lblMonitor = nullptr;
    // Counts the starts of the monitor: a cycle that finds another number
    // after a request belongs to a run that has been stopped meanwhile.
    int MonitorRun = 0;
    void BuildMonitorPage();
    void StartMonitor();
    void StopMonitor();
    // Click of btn_Mon_StartStop: starts or stops the monitor.
    void btn_Mon_StartStopClick(QObject *Sender);
    // tmrMonitor: one cycle of six reads.
    void tmrMonitorTimer();
    // Tag handlers of the monitor grids: paint a loop cell and a key cell.
    void mgdDevBusesCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    void mgdDevMainKeysCellsTagChange(QObject *Sender, class TMultiCell *Cell, int ACol, int ARow, int Value);
    // ---- end of live monitor ----

    // =========================================================================
    // Event log.
    // =========================================================================
    TMultiGrid *mgdLog = nullptr;
    QPushButton *btnReadLog = nullptr;
    QPushButton *btnClearLogGrid = nullptr;
    QPushButton *btnExportLog = nullptr;
    QLabel *sttxtTotalEvents = nullptr;
    QGroupBox *gbxLog = nullptr;
    void BuildLogPage();
    // Reads the count of the panel's events, then every event into mgdLog.
    void btnReadLogClick(QObject *Sender);
    // Empties mgdLog down to its one empty row and the count.
    void btnClearLogGridClick(QObject *Sender);
    // ---- end of event log ----

    // =========================================================================
    // Menus, pages and help; the program's font and the pages' headings.
    // =========================================================================
    // The program's font, set before any control exists.
    void SetupProgramFont();
    // Binds the page control, the inner tab bars, the port and speed combo
    // boxes and the help and about commands.
    void BindPageControls();
    // After the creation handler: the grids' column headings and sizes, the
    // fitting of texts to their places and the page tabs' layout.
    void FinishPages();
    // OnChange of pclMain; also called after a page or a page's Tag changes.
    void pclMainChange(QObject *Sender);
    // OnChange of tabctrKeys: shows the chosen key grid.
    void tabctrKeysChange(QObject *Sender);
    // OnChange of the port and speed combo boxes: the menus follow.
    void cbxComPortChange(QObject *Sender);
    void cbxBaudrateChange(QObject *Sender);
    // btnHelp and mnuHelp_Help: the manual; btnAbout and mnuHelp_About.
    void btnHelpClick(QObject *Sender);
    void btnAboutClick(QObject *Sender);
    // The column titles above a grid: one label a column, aligned with it,
    // named "hdr_" + the grid's name + "_" + the column; the grid moves down
    // under them. Grids sharing one place share one row of headings.
    void BuildGridHeadings(TMultiGrid *grid, const QStringList &titles);
    // The page shown last: a page whose tab is hidden is never shown.
    int LastPageIndex = 0;
    // ---- end of menus, pages and help ----

    // Binds a control's signal to a click handler of the window (the control
    // is the handler's Sender); nothing escapes the handler into the event
    // loop. A null control is passed over.
    template <class TSender, class TSignal>
    void BindHandler(TSender *sender, TSignal signal, void (TfrmMain::*handler)(QObject *))
    {
        if (!sender)
            return;
        connect(sender, signal, this, [this, sender, handler] {
            platform::Guarded([this, sender, handler] { (this->*handler)(sender); });
        });
    }

    // An exchange with the panel or an emulator step in progress. Every
    // exchange handler holds one while it runs: closing the window in the
    // meantime cancels the exchange and closes once the last one has ended,
    // so nothing is freed under a running handler.
    class TOperationGuard
    {
    public:
        explicit TOperationGuard(TfrmMain &window);
        ~TOperationGuard();
        TOperationGuard(const TOperationGuard &) = delete;
        TOperationGuard &operator=(const TOperationGuard &) = delete;

    private:
        TfrmMain &FWindow;
    };
    int RunningOperations() const { return FRunningOperations; }
    // True once the close handler has released the window's objects.
    bool Released() const { return FReleased; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    void BuildMenu();
    void BuildMainPage();
    void BuildOtherPages();
    void BuildEmulatorForm();
    void BuildSettingsPages();
    void SetupPermissionGrids();
    void CancelRunningExchange();
    void BindConfigIDControls();

    int FRunningOperations = 0;
    bool FCloseWhenIdle = false;
    bool FReleased = false;
    bool FAskingToSave = false;
    QObject *FConfigIDHandlers = nullptr;
};

// The program's one main window, set before its creation handler runs.
extern TfrmMain *frmMain;

// Installs Qt's Russian texts, creates the main window (its creation
// handler runs now) and then the dialogs, each once, in the program's order;
// FreeForms frees them all.
void CreateForms();
void FreeForms();

// Start-up: the application object, the main window and the dialogs, then the
// message loop until the main window closes.
int RunApplication(int argc, char **argv);
