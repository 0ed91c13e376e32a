// Start-up, the main window's controls at start and closing, in both
// editions (ZULEN_TEST_CONFIGURATOR tells which one this program tests).
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "app/untMain.h"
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
#include "platform/LimitedTextEdit.h"
#include "platform/LogMemo.h"
#include "platform/Tag.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"

namespace {

// Nonzero when the build tests the configurator edition; every expectation that differs between
// the two editions branches on this flag.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// Builds a queued answer for a modal dialog: the callable clicks the dialog's push button whose
// object name matches and returns the dialog's result code, which is the value the code that
// showed the dialog receives.
std::function<int(QDialog &)> Click(const char *button)
{
    // Only the literal's pointer is captured; a string literal has static storage, so the callable
    // stays valid after Click returns and runs later when the dialog appears.
    return [button](QDialog &d) {
        d.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        return d.result();
    };
}

class MainWindow : public FormsFixture
{
protected:
    // The base teardown runs first so that the checks below can confirm that destroying the
    // windows reset every global form pointer to null.
    void TearDown() override
    {
        FormsFixture::TearDown();
        EXPECT_EQ(frmMain, nullptr);
        EXPECT_EQ(frmProgress, nullptr);
        EXPECT_EQ(frmAddArg, nullptr);
        EXPECT_EQ(frmWrongArgs, nullptr);
        EXPECT_EQ(frmAbout, nullptr);
        EXPECT_EQ(frmSuccess, nullptr);
    }

    // The shared recorder holds the queued modal and file answers, and it records the dialogs and
    // messages that were shown.
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // Separators are skipped so that a menu's item texts can be compared directly with a list of
    // captions.
    QStringList Texts(const QList<QAction *> &actions)
    {
        QStringList texts;
        for (QAction *a : actions)
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    }
    // Returns the texts of the checked items, which shows which entry of a radio-style menu is
    // selected.
    QStringList Checked(const QList<QAction *> &actions)
    {
        QStringList texts;
        for (QAction *a : actions)
            if (a->isChecked())
                texts << a->text();
        return texts;
    }
};

TEST_F(MainWindow, FormsAreCreatedOnceInOrder)
{
    ASSERT_NE(frmMain, nullptr);
    ASSERT_NE(frmProgress, nullptr);
    // The progress window must use the main window's own connection and capture, not copies of
    // them.
    EXPECT_EQ(frmProgress->MainWindow, frmMain);
    EXPECT_EQ(frmProgress->Connection, frmMain->Connection.get());
    EXPECT_EQ(frmProgress->Capture, frmMain->VaCapture);
    EXPECT_NE(frmSuccess, nullptr);
    EXPECT_NE(frmRewrite, nullptr);
    EXPECT_NE(frmSaveOnExit, nullptr);
    EXPECT_EQ(W().objectName(), QStringLiteral("frmMain"));
    ASSERT_NE(frmWrongArgs, nullptr);
    // Created after the main window set the title, which it shows.
    ASSERT_NE(frmAbout, nullptr);
    // The about window reads the application title, so it must be created after the main window
    // has set that title.
    EXPECT_EQ(frmAbout->lblName->text(), platform::TApplication::Instance().Title);
    EXPECT_FALSE(frmAbout->lblName->text().isEmpty());
    // The argument picker reads the loop types of the main window's model.
    ASSERT_NE(frmAddArg, nullptr);
    // The key list is rebuilt on each SetMode from the model's current loop types. When loop index
    // 2 is a logic loop, the list ends with its logic key "ЛК_03"; once that loop is a fire loop
    // again, it ends with the special key " К_ПОЖАР".
    W().Zulen->GetBus(2)->Type = btLogic;
    frmAddArg->SetMode(1);
    EXPECT_EQ(frmAddArg->KeyList.last(), QStringLiteral("ЛК_03"));
    W().Zulen->GetBus(2)->Type = btFire2;
    frmAddArg->SetMode(1);
    EXPECT_EQ(frmAddArg->KeyList.last(), QStringLiteral(" К_ПОЖАР"));
}

TEST_F(MainWindow, TitleCaptionAndSize)
{
    const QString title = Configurator ? QStringLiteral("ЗУЛЕН-1/8-Д4 Конфигуратор")
                                       : QStringLiteral("ЗУЛЕН-1/8-Д4 Разработчик");
    EXPECT_EQ(TfrmMain::IsConfiguratorEdition(), Configurator);
    EXPECT_EQ(platform::TApplication::Instance().Title, title);
    EXPECT_EQ(W().windowTitle(), title);
    EXPECT_EQ(W().centralWidget(), W().pclMain);
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(W().pclMain->size(), QSize(782, 501));
    EXPECT_EQ(W().minimumSize(), W().maximumSize()) << "fixed size";
    EXPECT_EQ(W().menuBar(), W().mnuMain);
    EXPECT_EQ(W().pclMain->tabPosition(), QTabWidget::South);
    EXPECT_EQ(W().pclMain->currentWidget(), W().tabshtMain);
    EXPECT_FALSE(W().windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindow, PagesAndPagesMenu)
{
    // Each page entry holds the page's object name, its tab caption, the tag kept on the page
    // widget, and whether the page exists only in the developer edition.
    struct Page { const char *name; const char *caption; int tag; bool developerOnly; };
    const Page pages[] = {
        {"tabshtMain", "Общие", 0, false}, {"tabshtFormulas", "Формулы", -1, false},
        {"tabshtBusesSettings", "Шлейфы", 1, false}, {"tabshtBusesLevels", "Уровни", 2, false},
        {"tabshtKeys", "Ключи", 3, false}, {"tabshtRM6Settings", "РМ-6", 6, false},
        {"tabshtRM6Events", "События РМ-6", 7, false}, {"tabshtTimeDate", "Время и дата", 8, false},
        {"tabshtLogFilter", "Фильтр", 9, false}, {"tabshtAccess", "Доступ", 10, false},
        {"tabshtLog", "Журнал событий", 0, false}, {"tabshtMonitor", "Монитор", 0, false},
        {"tabshtEmulator", "Эмулятор", 0, false},
        {"tabshtBusesPermission", "Разрешения шлейфов", 100, true},
        {"tabshtKeysPermission", "Разрешения ключей", 101, true},
        {"tabshtTerminal", "Терминал", 0, true},
    };
    QTabWidget *pcl = W().pclMain;
    ASSERT_EQ(pcl->count(), 16);
    QStringList visible;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(pages[i].name);
        EXPECT_EQ(pcl->widget(i)->objectName(), QString::fromLatin1(pages[i].name));
        EXPECT_EQ(pcl->tabText(i), QString::fromUtf8(pages[i].caption));
        EXPECT_EQ(platform::Tag(pcl->widget(i)), pages[i].tag);
        // Three pages are developer-only, so the configurator edition shows 16 - 3 = 13 tabs and
        // the developer edition shows all 16.
        EXPECT_EQ(pcl->isTabVisible(i), !(Configurator && pages[i].developerOnly));
        if (pcl->isTabVisible(i))
            visible << pcl->tabText(i);
    }
    EXPECT_EQ(visible.size(), Configurator ? 13 : 16);

    // The pages menu lists the visible tabs in tab order, and only the first page, "Общие", is
    // checked at start.
    const QList<QAction *> items = W().mnuMain_Pages->actions();
    EXPECT_EQ(Texts(items), visible);
    EXPECT_EQ(Checked(items), QStringList{QStringLiteral("Общие")});
    for (QAction *a : items) {
        // An action's tag is the tab index in the full page list, hidden tabs included, so the
        // menu can select a page by its tag.
        EXPECT_EQ(pcl->tabText(platform::Tag(a)), a->text()) << "Tag is the page index";
        EXPECT_TRUE(a->actionGroup() && a->actionGroup()->isExclusive());
    }
}

TEST_F(MainWindow, ConfiguratorHidesAndLocks)
{
    ASSERT_NE(W().mgdBusesLevels, nullptr);
    // In the configurator edition the levels grid is read-only, and the controls for default
    // levels, clearing the log and the configuration text are hidden.
    EXPECT_EQ(W().mgdBusesLevels->ReadOnly(), Configurator);
    EXPECT_EQ(W().btnDefaultLvls->isHidden(), Configurator);
    EXPECT_EQ(W().btnClearLog->isHidden(), Configurator);
    EXPECT_EQ(W().imgClearLog->isHidden(), Configurator);
    EXPECT_EQ(W().edtConfigID_Text->isHidden(), Configurator);
    // The 24-character limit is checked only in the developer edition, where the field is shown;
    // it matches the width of the padded ConfigID strings checked below.
    if (!Configurator)
        EXPECT_EQ(W().edtConfigID_Text->maxLength(), 24);
    // With no output memo, the connection writes no frame log in the configurator edition.
    EXPECT_EQ(W().Connection->OutMemo, Configurator ? nullptr : W().memOut)
        << "the configurator edition logs no frames";
}

TEST_F(MainWindow, MainMenuAtStart)
{
    // image is an index into imlMainMenu; matching cacheKey values mean that the action shows that
    // very icon of the list, not merely one that looks the same.
    struct Item { QAction *action; const char *name; const char *caption; int image; bool enabled; };
    const Item items[] = {
        {W().mnuConnection_Connect, "mnuConnection_Connect", "Под&ключить", 8, true},
        {W().mnuConfig_Open, "mnuConfig_Open", "&Открыть конфигурацию", 10, true},
        {W().mnuConfig_Save, "mnuConfig_Save", "&Сохранить конфигурацию", 11, true},
        {W().mnuConfig_Read, "mnuConfig_Read", "С&читать конфигурацию с прибора", 0, false},
        {W().mnuConfig_Write, "mnuConfig_Write", "&Записать конфигурацию в прибор", 1, false},
        {W().mnuConfig_Export, "mnuConfig_Export", "&Экспорт конфигурации в HTML", 2, true},
        {W().mnuControl_Memorize, "mnuControl_Memorize", "Запомнить &ШС", 3, false},
        {W().mnuControl_ResetSound, "mnuControl_ResetSound", "Сброс &звука", 4, false},
        {W().mnuControl_ResetFire, "mnuControl_ResetFire", "Сброс &пожара", 5, false},
        {W().mnuHelp_Help, "mnuHelp_Help", "&Справка", 6, true},
        {W().mnuHelp_About, "mnuHelp_About", "&О программе", 7, true},
    };
    ASSERT_EQ(W().imlMainMenu.size(), 12);
    for (const Item &item : items) {
        SCOPED_TRACE(item.name);
        ASSERT_NE(item.action, nullptr);
        EXPECT_EQ(item.action->objectName(), QString::fromLatin1(item.name));
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
        // Reading, writing and the control commands are disabled until a connection is made.
        EXPECT_EQ(item.action->isEnabled(), item.enabled);
        EXPECT_FALSE(item.action->icon().isNull());
        EXPECT_EQ(item.action->icon().cacheKey(), W().imlMainMenu.at(item.image).cacheKey());
    }
    QStringList menus;
    for (QAction *a : W().mnuMain->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Подключение"), QStringLiteral("&Конфигурация"),
                                  QStringLiteral("&Управление"), QStringLiteral("&Вкладки"),
                                  QStringLiteral("&Справка")}));
    // The connection menu separators are dropped by Texts, so only the port, speed and connect
    // items are compared.
    EXPECT_EQ(Texts(W().mnuMain_Connection->actions()),
              (QStringList{QStringLiteral("&Порт"), QStringLiteral("&Скорость"), QStringLiteral("Под&ключить")}));
}

TEST_F(MainWindow, SpeedAndPortMenus)
{
    const QStringList speeds{QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                             QStringLiteral("57600"), QStringLiteral("115200")};
    EXPECT_EQ(Texts(W().mnuConnection_Baudrate->actions()), speeds);
    // 38400 is the default speed; the speed menu and the speed combo box must agree on it.
    EXPECT_EQ(Checked(W().mnuConnection_Baudrate->actions()), QStringList{QStringLiteral("38400")});
    EXPECT_EQ(W().cbxBaudrate->currentText(), QStringLiteral("38400"));

    // Ports come from the platform's port list. When that list is empty, the combo box has no
    // selection (index -1) and no menu item is checked; otherwise the first port is selected in
    // both.
    const QStringList ports = platform::TVaComm::GetComPortNames();
    EXPECT_EQ(Texts(W().mnuConnection_ComPort->actions()), ports);
    if (ports.isEmpty()) {
        EXPECT_EQ(W().cbxComPort->count(), 0);
        EXPECT_EQ(W().cbxComPort->currentIndex(), -1);
        EXPECT_TRUE(Checked(W().mnuConnection_ComPort->actions()).isEmpty());
    } else {
        EXPECT_EQ(W().cbxComPort->currentIndex(), 0);
        EXPECT_EQ(Checked(W().mnuConnection_ComPort->actions()), QStringList{ports.first()});
    }
}

TEST_F(MainWindow, DescriptionLimit)
{
    EXPECT_EQ(W().lblDescrMaxLen->text(), QStringLiteral("(макс: 1000)"));
    EXPECT_EQ(W().memDescription->MaxLength(), 1000);
    // An insertion of 1200 characters is cut to the 1000-character limit, and once the text is
    // full a further insertion adds nothing.
    W().memDescription->insertPlainText(QString(1200, QLatin1Char('x')));
    EXPECT_EQ(W().memDescription->toPlainText().size(), 1000);
    W().memDescription->insertPlainText(QStringLiteral("y"));
    EXPECT_EQ(W().memDescription->toPlainText().size(), 1000) << "nothing more is taken";
}

TEST_F(MainWindow, StateAfterCreation)
{
    const TfrmMain &w = W();
    // No operation, edit, load or monitoring flag may be set on a freshly created window.
    EXPECT_FALSE(w.Busy || w.WriteLocked || w.Editing || w.Loading || w.Monitoring || w.FileLoading);
    EXPECT_EQ(w.FormulaClipboard.Count, 0);
    for (const QString &d : w.ConfigID.Dates)
        EXPECT_EQ(d, QStringLiteral("00"));
    // Both defaults are padded to 24 characters: "No Filename - Test" is 18 characters followed by
    // 6 spaces, and "No text description" is 19 characters followed by 5 spaces.
    EXPECT_EQ(w.ConfigID.FileName, QStringLiteral("No Filename - Test      "));
    EXPECT_EQ(w.ConfigID.Text, QStringLiteral("No text description     "));
    ASSERT_TRUE(w.Zulen && w.Connection && w.VerifyRequests && w.VerifyData);
    EXPECT_TRUE(w.VerifyRequests->isEmpty() && w.VerifyData->isEmpty());
    EXPECT_FALSE(w.Connection->IsOpen);
    EXPECT_EQ(w.Connection->Port, w.VaComPort);
    EXPECT_EQ(w.Connection->ProbeTable, 7);
    // The three loop-type lists are: every type, fire types only, and logic only.
    EXPECT_EQ(*w.BusTypeLists[0], (QStringList{QStringLiteral("ПОЖ1"), QStringLiteral("ПОЖ2"), QStringLiteral("ЛОГ")}));
    EXPECT_EQ(*w.BusTypeLists[1], (QStringList{QStringLiteral("ПОЖ1"), QStringLiteral("ПОЖ2")}));
    EXPECT_EQ(*w.BusTypeLists[2], QStringList{QStringLiteral("ЛОГ")});
    EXPECT_EQ(platform::Tag(w.lblPermissions), 0);
    EXPECT_EQ(platform::Tag(w.tabctrKeysPermission), 1);
}

TEST_F(MainWindow, PermissionGrids)
{
    // columns counts the value columns; each grid has one more column, column 0, which holds the
    // row captions.
    struct Grid { TMultiGrid *grid; int rows; int columns; const char *first; const char *last; };
    const Grid grids[4] = {
        {W().mgdBusesPermission, 12, 7, "Шлейф 01", "Шлейф 12"},
        {W().mgdMainKeysPermission, 9, 6, "Ключ 03", "Ключ 11"},
        {W().mgdLogicKeysPermission, 12, 6, "Логический ключ 01", "Логический ключ 12"},
        {W().mgdSpecialKeysPermission, 5, 6, "\"Свет\"", "\"Пожар\""},
    };
    for (int tag = 0; tag < 4; ++tag) {
        const Grid &g = grids[tag];
        SCOPED_TRACE(tag);
        // A grid's index in PermissionGrids equals its tag, so a handler can find a grid from the
        // tag of the widget that raised an event.
        EXPECT_EQ(W().PermissionGrids[tag], g.grid);
        EXPECT_EQ(g.grid->Tag(), tag);
        ASSERT_EQ(g.grid->RowCount(), g.rows);
        ASSERT_EQ(g.grid->ColCount(), g.columns + 1);
        EXPECT_EQ(g.grid->Cells(0, 0)->Text(), QString::fromUtf8(g.first));
        EXPECT_EQ(g.grid->Cells(0, g.rows - 1)->Text(), QString::fromUtf8(g.last));
        for (int row = 0; row < g.rows; ++row)
            for (int col = 1; col <= g.columns; ++col) {
                const TMultiCell *cell = g.grid->Cells(col, row);
                // In the special-keys grid, rows 3 ("Неисправность") and 4 ("Пожар") show "Нет" in
                // column 6 and are disabled there. Every other permission cell shows "Да" with tag
                // 1.
                const bool noFormula = tag == 3 && col == 6 && row >= 3;
                EXPECT_EQ(cell->CellType(), mctCombo);
                EXPECT_EQ(*cell->Items(), (QStringList{QStringLiteral("Нет"), QStringLiteral("Да")}));
                EXPECT_EQ(cell->Text(), noFormula ? QStringLiteral("Нет") : QStringLiteral("Да"));
                EXPECT_EQ(cell->Tag(), noFormula ? 0 : 1);
                EXPECT_EQ(cell->Enabled(), !noFormula);
            }
    }
    EXPECT_EQ(W().mgdMainKeysPermission->Cells(0, 0)->Text(), QStringLiteral("Ключ 03"));
    EXPECT_EQ(W().mgdLogicKeysPermission->Cells(0, 11)->Text(), QStringLiteral("Логический ключ 12"));
    EXPECT_EQ(W().mgdSpecialKeysPermission->Cells(0, 3)->Text(), QStringLiteral("\"Неисправность\""));
}

// ---- Closing ------------------------------------------------------------------

TEST_F(MainWindow, CancelKeepsTheWindowAndAsksAgain)
{
    // A marker value that proves Cancel closes nothing and leaves the edited data unchanged.
    W().ConfigID.Text = QStringLiteral("kept");
    Ui().ModalAnswers.push_back(Click("btnCancel"));
    EXPECT_FALSE(W().close());
    EXPECT_EQ(Ui().ModalDialogs.size(), 1);
    EXPECT_TRUE(W().isVisible());
    EXPECT_FALSE(W().Released());
    EXPECT_TRUE(W().Zulen && W().Connection);
    EXPECT_EQ(W().ConfigID.Text, QStringLiteral("kept"));

    // A second close shows the question again; "No" closes without saving and frees the model, the
    // connection, the verify lists and the loop-type lists.
    Ui().ModalAnswers.push_back(Click("btnNo"));
    EXPECT_TRUE(W().close());
    EXPECT_EQ(Ui().ModalDialogs.size(), 2) << "asked again";
    EXPECT_TRUE(W().Released());
    EXPECT_FALSE(W().Zulen || W().Connection || W().VerifyRequests || W().BusTypeLists[0]);
    // The progress window shares the connection, so releasing the main window must also clear the
    // progress window's pointer to it.
    EXPECT_EQ(frmProgress->Connection, nullptr) << "no dangling link in the progress window";
}

TEST_F(MainWindow, QuestionClosedWithoutAnswerKeepsTheWindow)
{
    EXPECT_FALSE(W().close());   // no answer queued: the question is dismissed
    EXPECT_TRUE(W().isVisible());
    EXPECT_FALSE(W().Released());
}

TEST_F(MainWindow, NoQuestionWhileSavingIsImpossible)
{
    // With the save button disabled the window cannot save, so it closes without asking the
    // question.
    W().btnSave->setEnabled(false);
    EXPECT_TRUE(W().close());
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    EXPECT_TRUE(W().Released());
}

TEST_F(MainWindow, YesSavesAndCloses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("closing.d4c"));
    // "Yes" saves through the save button, which takes the queued file answer as the chosen path;
    // a non-empty file and no messages show that the save succeeded.
    Ui().ModalAnswers.push_back(Click("btnYes"));
    Ui().FileAnswers.push_back(path);
    EXPECT_TRUE(W().close());
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_TRUE(QFileInfo(path).size() > 0) << "saved through the save button";
    EXPECT_TRUE(W().Released());
}

TEST_F(MainWindow, FailedSaveKeepsTheWindowOpen)
{
    QTemporaryDir dir;
    Ui().ModalAnswers.push_back(Click("btnYes"));
    // The folder inside the temporary directory does not exist, so writing fails; the window
    // reports the failure, sets SaveFailed and refuses to close.
    Ui().FileAnswers.push_back(dir.filePath(QStringLiteral("no such folder/closing.d4c")));
    EXPECT_FALSE(W().close());
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Не возможно сохранить файл.")});
    EXPECT_TRUE(W().SaveFailed);
    EXPECT_FALSE(W().Released());
}

TEST_F(MainWindow, ClosingWhileConnectedClosesThePort)
{
    // The fake panel supplies a port that the connection can really open, so the test can check
    // that closing the window deactivates that port.
    FakePanel panel;
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    ASSERT_TRUE(W().VaComPort->Active());
    Ui().ModalAnswers.push_back(Click("btnNo"));
    EXPECT_TRUE(W().close());
    EXPECT_FALSE(W().VaComPort->Active());
}

TEST_F(MainWindow, ClosingDuringAnExchangeWaitsForItsEnd)
{
    {
        // While the guard is alive the window counts as busy with an exchange. Closing at that
        // point cancels the exchange and clears Waiting, but the close is refused and nothing is
        // freed.
        TfrmMain::TOperationGuard exchange(W());
        W().Connection->Waiting = true;
        EXPECT_FALSE(W().close());
        EXPECT_TRUE(W().Connection->Aborted) << "the exchange is cancelled";
        EXPECT_FALSE(W().Connection->Waiting);
        EXPECT_TRUE(W().Zulen && W().Connection) << "nothing is freed under the running handler";
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
        // The answer is queued before the guard ends because the close question appears only after
        // the exchange has finished.
        Ui().ModalAnswers.push_back(Click("btnNo"));
    }
    // Leaving the scope ends the guard; processing events then runs the deferred close, which asks
    // the question, takes "No" and releases the window.
    QApplication::processEvents();
    EXPECT_TRUE(W().Released()) << "closed once the exchange has ended";
    EXPECT_FALSE(W().isVisible());
}

TEST_F(MainWindow, ClosingStopsTheTimers)
{
    W().tmrCalc->start();
    W().tmrTimer->start();
    // Disabling save skips the close question, so the close goes straight through; all three
    // timers must then be stopped, tmrMonitor included even though it was never started.
    W().btnSave->setEnabled(false);
    EXPECT_TRUE(W().close());
    EXPECT_FALSE(W().tmrCalc->isActive() || W().tmrTimer->isActive() || W().tmrMonitor->isActive());
}

} // namespace
