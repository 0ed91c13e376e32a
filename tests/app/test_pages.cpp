// Menus, page changes and help, the page tabs' reach, the column headings and
// texts that fit their places, and controls that cover no other, in both
// editions.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "link/untConnection.h"
#include "support/FakePanel.h"
#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "app/untPageControl.h"
#include "dialogs/untAbout.h"
#include "grid/Tmultigrid.h"
#include "model/untBus.h"
#include "model/untZulen.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"

namespace {

// True when the tests are built for the configurator edition. The tests branch on it for the
// number of visible tabs, for the levels page being read-only, and for a hidden page that code
// asks for.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// Compared word for word with the recorded message, so a change in punctuation or spacing fails
// the help test.
const QString HelpFailed = QStringLiteral(
    "Не возможно открыть файл. Возможно, файл удален или не установлено ПО \"Adobe Reader\"");

// Simulates what a user does to the main window: clicking tabs, choosing menu items and turning
// the wheel. W() from FormsFixture is the window under test.
class Pages : public FormsFixture
{
protected:
    // The recorder is one shared instance. The tests read its Messages, ModalDialogs, Flashes and
    // OpenedDocuments, and set OpenDocumentResult to steer what opening a document returns.
    UiRecorder &Ui() { return UiRecorder::Instance(); }
    QTabWidget *Pcl() { return W().pclMain; }
    QTabBar *Bar() { return W().pclMain->tabBar(); }

    // Returns the first scroll button of the page tab bar that has the given arrow, or null when
    // the bar has no such button.
    QToolButton *Arrow(Qt::ArrowType type)
    {
        for (QToolButton *b : Bar()->findChildren<QToolButton *>())
            if (b->arrowType() == type)
                return b;
        return nullptr;
    }

    // The user brings a tab into view with the scroll arrows (when the bar
    // has them) and clicks it. False when the tab cannot be reached.
    bool ClickTab(int index)
    {
        // Each round either clicks the tab, gives up, or presses one scroll arrow and measures
        // again. The limit of 40 makes a bar that never brings the tab into view fail instead of
        // hang.
        for (int tries = 0; tries < 40; ++tries) {
            // Lets the layout settle after the previous arrow click, so the tab rectangle read
            // next is current.
            QApplication::processEvents();
            const QRect r = Bar()->tabRect(index);
            // An empty rectangle means the tab is hidden or does not exist, so no click can reach
            // it.
            if (r.isEmpty())
                return false;
            QToolButton *left = Arrow(Qt::LeftArrow);
            QToolButton *right = Arrow(Qt::RightArrow);
            // Shown scroll arrows sit over the right end of the bar, so the visible part ends at
            // the leftmost shown arrow. For example, a bar 600 wide with arrows at x 560 and 580
            // gives 560, and a tab ending at 570 still counts as covered.
            int visibleRight = Bar()->width();
            for (QToolButton *b : {left, right})
                if (b && b->isVisible())
                    visibleRight = std::min(visibleRight, b->x());
            // Only a tab lying wholly in the visible part is clicked; a partly covered tab is
            // scrolled first.
            if (r.left() >= 0 && r.right() < visibleRight) {
                QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, r.center());
                QApplication::processEvents();
                return true;
            }
            // A tab cut off on the left needs the left arrow; any other tab not in view lies to
            // the right.
            QToolButton *arrow = r.left() < 0 ? left : right;
            if (!arrow || !arrow->isVisible() || !arrow->isEnabled())
                return false;   // out of reach: the arrow that would bring it is off
            arrow->click();
        }
        return false;
    }

    // The user chooses a page in the pages menu.
    void ChoosePage(QWidget *page)
    {
        // A menu item's tag holds the index of its page in the page control, so the item is
        // matched by that index and not by its text.
        for (QAction *item : W().mnuMain_Pages->actions())
            if (platform::Tag(item) == Pcl()->indexOf(page)) {
                item->trigger();
                QApplication::processEvents();
                return;
            }
        // FAIL only leaves this helper; the calling test goes on and reports the recorded failure
        // at its end.
        FAIL() << "no menu item for " << page->objectName().toStdString();
    }

    void Wheel(QWidget *target, int delta)
    {
        const QPointF at(5, 5);
        // A wheel event at local point (5, 5), with the delta as the vertical angle. Minus 120 is
        // one notch down and 120 one notch up. sendEvent delivers it at once, without the event
        // loop.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // Returns null when no page item is checked, which the tests assert against before they read
    // its tag.
    QAction *CheckedPageItem()
    {
        for (QAction *item : W().mnuMain_Pages->actions())
            if (item->isChecked())
                return item;
        return nullptr;
    }

    // Hidden pages keep their indices, so the list can have gaps. For example, hiding page 2 of 0
    // to 4 gives 0, 1, 3, 4.
    QList<int> VisibleTabs()
    {
        QList<int> visible;
        for (int i = 0; i < Pcl()->count(); ++i)
            if (Pcl()->isTabVisible(i))
                visible << i;
        return visible;
    }
};

// ---- The page tabs --------------------------------------------------------------

TEST_F(Pages, EveryVisibleTabIsReachedByClickingInAnyOrder)
{
    const QList<int> visible = VisibleTabs();
    // One count for each edition. The configurator edition hides pages, so it shows fewer tabs.
    ASSERT_EQ(visible.size(), Configurator ? 13 : 16);
    // Forwards, backwards, then from the first to each one again: no click
    // leaves another tab out of reach.
    QList<int> order = visible;
    // The visible tabs go in backwards after the forward pass, so each tab is also reached from
    // the one to its right.
    for (auto it = visible.rbegin(); it != visible.rend(); ++it)
        order << *it;
    // Pairs of first tab and then tab i. For visible tabs 0, 1, 2 the whole order is 0 1 2 2 1 0 0
    // 0 0 1 0 2, so a jump from the far left to each tab is tried.
    for (int i : visible)
        order << visible.first() << i;
    for (int index : order) {
        SCOPED_TRACE(Pcl()->tabText(index).toStdString());
        // Stops at the first unreachable tab, since every later click would fail for the same
        // reason.
        ASSERT_TRUE(ClickTab(index)) << "tab out of reach";
        EXPECT_EQ(Pcl()->currentIndex(), index);
        ASSERT_NE(CheckedPageItem(), nullptr);
        // The checked page item must follow a tab click, not only a menu choice.
        EXPECT_EQ(platform::Tag(CheckedPageItem()), index) << "the pages menu follows";
    }
}

TEST_F(Pages, VisibleTabsKeepTheirCaptionsWhole)
{
    const QFontMetrics metrics(Bar()->font());
    for (int i : VisibleTabs()) {
        SCOPED_TRACE(Pcl()->tabText(i).toStdString());
        const QRect r = Bar()->tabRect(i);
        // Two pixels above the text width leave room for the caption, so a squeezed tab that would
        // cut its caption fails here.
        EXPECT_GE(r.width(), metrics.horizontalAdvance(Pcl()->tabText(i)) + 2);
    }
}

TEST_F(Pages, WheelAndKeysReachOnlyVisiblePages)
{
    const QList<int> visible = VisibleTabs();
    // Down the bar with the wheel: every visible page in turn, then no further.
    ASSERT_TRUE(ClickTab(visible.first()));
    QList<int> seen{Pcl()->currentIndex()};
    // Three more notches than there are pages, so after the last visible page the wheel is seen to
    // go no further.
    for (int step = 0; step < Pcl()->count() + 3; ++step) {
        Wheel(Bar(), -120);
        // Only changes of page are recorded, so comparing with the visible list checks both the
        // order and that no visible page was skipped.
        if (Pcl()->currentIndex() != seen.last())
            seen << Pcl()->currentIndex();
        ASSERT_TRUE(Pcl()->isTabVisible(Pcl()->currentIndex())) << "reached hidden page " << Pcl()->currentIndex();
    }
    EXPECT_EQ(seen, visible);
    // And back up.
    for (int step = 0; step < Pcl()->count() + 3; ++step) {
        Wheel(Bar(), 120);
        ASSERT_TRUE(Pcl()->isTabVisible(Pcl()->currentIndex()));
    }
    EXPECT_EQ(Pcl()->currentIndex(), visible.first());

    // Ctrl+PgDown / Ctrl+Tab from the last visible page, and arrow keys on
    // the bar, stay on visible pages.
    ASSERT_TRUE(ClickTab(visible.last()));
    // From the last visible page, the next-page keys and the right arrow on the bar must leave the
    // page as it is; only the left arrow moves, to the visible page before it. This needs at least
    // two visible tabs.
    QTest::keyClick(Pcl(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(Pcl(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(Bar(), Qt::Key_Right);
    EXPECT_EQ(Pcl()->currentIndex(), visible.last());
    QTest::keyClick(Bar(), Qt::Key_Left);
    EXPECT_EQ(Pcl()->currentIndex(), visible.at(visible.size() - 2));

    // Only the configurator edition hides the terminal page, so only there is this request for a
    // hidden page refused.
    if (Configurator) {
        // A hidden page asked for from code is refused too.
        Pcl()->setCurrentWidget(W().tabshtTerminal);
        EXPECT_EQ(Pcl()->currentIndex(), visible.at(visible.size() - 2));
    }
}

// ---- Menus ------------------------------------------------------------------------

TEST_F(Pages, EveryPagesMenuItemShowsItsPage)
{
    const QList<QAction *> items = W().mnuMain_Pages->actions();
    // The pages menu has one item for each visible tab and none for a hidden one.
    ASSERT_EQ(items.size(), VisibleTabs().size());
    for (QAction *item : items) {
        SCOPED_TRACE(item->text().toStdString());
        item->trigger();
        EXPECT_EQ(Pcl()->currentIndex(), platform::Tag(item));
        EXPECT_EQ(Pcl()->tabText(Pcl()->currentIndex()), item->text());
        EXPECT_EQ(CheckedPageItem(), item);
    }
    // The same item again leaves the page as it is.
    items.last()->trigger();
    EXPECT_EQ(Pcl()->currentIndex(), platform::Tag(items.last()));
}

TEST_F(Pages, SpeedMenuAndComboFollowEachOther)
{
    QAction *fast = nullptr;
    // Looks the item up by its text; if several match, the last one is kept.
    for (QAction *item : W().mnuConnection_Baudrate->actions())
        if (item->text() == QStringLiteral("115200"))
            fast = item;
    ASSERT_NE(fast, nullptr);
    fast->trigger();
    EXPECT_EQ(W().cbxBaudrate->currentText(), QStringLiteral("115200"));
    EXPECT_TRUE(fast->isChecked());

    // The user picks a speed in the combo box (one step up with the keyboard).
    W().cbxBaudrate->setFocus();
    // One step up from 115200 is expected to give 57600, so the combo list must hold 57600 just
    // before 115200; the ASSERT stops the test otherwise.
    QTest::keyClick(W().cbxBaudrate, Qt::Key_Up);
    ASSERT_EQ(W().cbxBaudrate->currentText(), QStringLiteral("57600"));
    // Every other speed item is unchecked, so the speed items behave as one exclusive choice.
    for (QAction *item : W().mnuConnection_Baudrate->actions())
        EXPECT_EQ(item->isChecked(), item->text() == QStringLiteral("57600")) << item->text().toStdString();

    // A speed set from code (a configuration file) is checked as well.
    W().cbxBaudrate->setCurrentIndex(0);
    for (QAction *item : W().mnuConnection_Baudrate->actions())
        EXPECT_EQ(item->isChecked(), item->text() == QStringLiteral("9600"));
}

TEST_F(Pages, PortMenuAndComboFollowEachOther)
{
    // Two ports of our own, in the combo box and the menu as at start.
    QComboBox *combo = W().cbxComPort;
    QMenu *menu = W().mnuConnection_ComPort;
    // Empties the menu and the combo and fills both with two known ports, so the test does not
    // depend on the ports of the machine running it.
    for (QAction *item : menu->actions())
        menu->removeAction(item);
    combo->clear();
    for (const QString &port : {QStringLiteral("COM7"), QStringLiteral("COM9")}) {
        QAction *item = menu->addAction(port);
        item->setCheckable(true);
        item->setActionGroup(W().grpComPort);
        // Wires each new item the same way the window wires its own port items.
        QObject::connect(item, &QAction::triggered, &W(), [item] { frmMain->ComPortMenuClick(item); });
    }
    combo->addItems({QStringLiteral("COM7"), QStringLiteral("COM9")});
    // The first port is expected to be checked once the combo holds the ports.
    EXPECT_TRUE(menu->actions().at(0)->isChecked());

    menu->actions().at(1)->trigger();
    EXPECT_EQ(combo->currentText(), QStringLiteral("COM9"));
    combo->setCurrentIndex(0);
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_FALSE(menu->actions().at(1)->isChecked());
    // Anything but a menu item does nothing.
    W().ComPortMenuClick(W().btnAbout);
    EXPECT_EQ(combo->currentText(), QStringLiteral("COM7"));
}

TEST_F(Pages, AboutFromButtonAndMenu)
{
    W().btnAbout->click();
    // The about dialog is counted among the modal dialogs: one after the button and two after the
    // menu item as well.
    EXPECT_EQ(Ui().ModalDialogs.size(), 1);
    W().mnuHelp_About->trigger();
    EXPECT_EQ(Ui().ModalDialogs.size(), 2);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(Pages, HelpOpensTheManualBesideTheProgramOrSaysWhy)
{
    // The working directory is pointed at an empty temporary directory, so at first no manual is
    // found there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The destructor puts the old working directory back even when an ASSERT ends the test early.
    struct Restore { QString path; ~Restore() { QDir::setCurrent(path); } } restore{before};

    // No manual: the message, flashed; nothing opened.
    W().btnHelp->click();
    EXPECT_EQ(Ui().Messages, QStringList{HelpFailed}) << "no full stop after the closing quote";
    // Besides the message, the window is flashed once.
    EXPECT_EQ(Ui().Flashes, 1);
    EXPECT_TRUE(Ui().OpenedDocuments.isEmpty());

    // The manual there: opened from the menu too.
    QFile manual(dir.filePath(QStringLiteral("D4_RE_Config.pdf")));
    // An empty file is enough, since only its presence and path are checked.
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    W().mnuHelp_Help->trigger();
    EXPECT_EQ(Ui().OpenedDocuments, QStringList{QFileInfo(manual).absoluteFilePath()});
    // Still one message: a successful open adds none.
    EXPECT_EQ(Ui().Messages.size(), 1);

    // No program to open it: the same message.
    Ui().OpenDocumentResult = false;
    W().btnHelp->click();
    EXPECT_EQ(Ui().Messages.size(), 2);
    EXPECT_EQ(Ui().Messages.last(), HelpFailed);
}

// ---- Page change ------------------------------------------------------------------

TEST_F(Pages, TableButtonsFollowTheSettingsPageAndKeyTab)
{
    // keyTab is the sub-tab to click on the keys page, or -1 when the page has none; gridTag is
    // the tag the table buttons must carry.
    struct Case { QWidget *page; int keyTab; int gridTag; };
    const Case cases[] = {
        {W().tabshtBusesSettings, -1, 0}, {W().tabshtBusesLevels, -1, 1}, {W().tabshtKeys, 0, 2},
        {W().tabshtKeys, 1, 3}, {W().tabshtKeys, 2, 4}, {W().tabshtRM6Settings, -1, 5},
        {W().tabshtRM6Events, -1, 6}, {W().tabshtTimeDate, -1, 7}, {W().tabshtLogFilter, -1, 8},
        {W().tabshtAccess, -1, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gridTag);
        ChoosePage(c.page);
        if (c.keyTab >= 0) {
            QTest::mouseClick(W().tabctrKeys, Qt::LeftButton, Qt::NoModifier,
                              W().tabctrKeys->tabRect(c.keyTab).center());
            EXPECT_EQ(W().tabctrKeys->currentIndex(), c.keyTab);
            // The keys page tag is 3 plus the sub-tab and the keys group box tag is 2 plus the
            // sub-tab. For example, sub-tab 1 gives 4 and 3.
            EXPECT_EQ(platform::Tag(W().tabshtKeys), 3 + c.keyTab);
            EXPECT_EQ(platform::Tag(W().gbxKeys), 2 + c.keyTab);
            // Only the grid of the chosen sub-tab is shown; all three share the group box.
            EXPECT_EQ(!W().mgdMainKeys->isHidden(), c.keyTab == 0);
            EXPECT_EQ(!W().mgdLogicKeys->isHidden(), c.keyTab == 1);
            EXPECT_EQ(!W().mgdSpecialKeys->isHidden(), c.keyTab == 2);
        }
        EXPECT_EQ(platform::Tag(W().spdbtnReadTable), c.gridTag);
        EXPECT_EQ(platform::Tag(W().spdbtnWriteTable), c.gridTag);
        // The table buttons move onto the page shown, so there is one pair of buttons for every
        // settings page.
        EXPECT_EQ(W().spdbtnReadTable->parentWidget(), c.page);
        EXPECT_EQ(W().spdbtnWriteTable->parentWidget(), c.page);
        // Levels are read-only in the configurator edition: no page write.
        const bool readOnly = Configurator && c.gridTag == 1;
        EXPECT_EQ(W().spdbtnWriteTable->isEnabled(), !readOnly);
    }

    // A read-only key grid, and the formula lock, disable the page write.
    W().mgdLogicKeys->SetReadOnly(true);
    ChoosePage(W().tabshtKeys);
    QTest::mouseClick(W().tabctrKeys, Qt::LeftButton, Qt::NoModifier, W().tabctrKeys->tabRect(1).center());
    EXPECT_EQ(platform::Tag(W().spdbtnWriteTable), 3);
    EXPECT_FALSE(W().spdbtnWriteTable->isEnabled());
    // The write lock disables the page write on any page, here the access page.
    W().WriteLocked = true;
    ChoosePage(W().tabshtAccess);
    EXPECT_FALSE(W().spdbtnWriteTable->isEnabled());
}

TEST_F(Pages, TableButtonsKeepWhetherTheyAreShown)
{
    // The read button is shown and the write button hidden before the page change, so the change
    // is seen to keep each state.
    W().spdbtnReadTable->show();
    W().spdbtnWriteTable->hide();
    ChoosePage(W().tabshtAccess);
    EXPECT_FALSE(W().spdbtnReadTable->isHidden());
    EXPECT_TRUE(W().spdbtnWriteTable->isHidden());
}

TEST_F(Pages, EmulatorRunsOnlyOnItsPageAndRetakesTheLoopStates)
{
    ASSERT_TRUE(ClickTab(Pcl()->indexOf(W().tabshtEmulator)));
    // Both timers run while the emulator page is shown and stop as soon as another page is shown.
    EXPECT_TRUE(W().tmrCalc->isActive());
    EXPECT_TRUE(W().tmrTimer->isActive());

    ASSERT_TRUE(ClickTab(Pcl()->indexOf(W().tabshtMain)));
    EXPECT_FALSE(W().tmrCalc->isActive());
    EXPECT_FALSE(W().tmrTimer->isActive());

    // Meanwhile a loop's state changed behind its combo box: entering the
    // page takes the combo's state again.
    TBus *bus = W().Zulen->GetBus(4);
    // The loop's combo shows the normal state while its state is then changed to attention
    // directly; entering the page must put back the combo's state.
    ASSERT_EQ(W().EmuControls.BusStateCombos[4]->currentText(), QStringLiteral("Норма"));
    bus->State = bsAttention;
    // The menu has one item for each visible tab in tab order, so the item's position is the
    // emulator tab's position among the visible tabs.
    W().mnuMain_Pages->actions().at(VisibleTabs().indexOf(Pcl()->indexOf(W().tabshtEmulator)))->trigger();
    EXPECT_EQ(Pcl()->currentWidget(), W().tabshtEmulator);
    EXPECT_EQ(bus->State, bsNorm);
    EXPECT_TRUE(W().tmrCalc->isActive() && W().tmrTimer->isActive());
}

TEST_F(Pages, MonitorKeepsItsPage)
{
    ASSERT_TRUE(ClickTab(Pcl()->indexOf(W().tabshtMonitor)));
    // Set directly, without a connection. The click's result is ignored, since that click is
    // expected to be refused.
    W().Monitoring = true;
    ClickTab(Pcl()->indexOf(W().tabshtEmulator));
    EXPECT_EQ(Pcl()->currentWidget(), W().tabshtMonitor);
    EXPECT_FALSE(W().tmrCalc->isActive()) << "the emulator does not run during monitoring";
    // The wheel on the tab bar must not leave the monitor page either.
    Wheel(Bar(), -120);
    EXPECT_EQ(Pcl()->currentWidget(), W().tabshtMonitor);
    // Cleared so the monitoring flag is not left set after this test.
    W().Monitoring = false;
}

TEST_F(Pages, FormulaPageTellsTheTokenPanelItsGrid)
{
    ChoosePage(W().tabshtFormulas);
    // After sub-tab 2 is clicked, the formula page carries tag -3.
    QTest::mouseClick(W().tabctrFormulas, Qt::LeftButton, Qt::NoModifier, W().tabctrFormulas->tabRect(2).center());
    EXPECT_EQ(platform::Tag(W().tabshtFormulas), -3);
    ChoosePage(W().tabshtMain);
    // The token panel's tag is cleared while another page is shown. Entering the formula page must
    // set it again to the current sub-tab, 2, and not only when the sub-tab changes.
    platform::SetTag(W().pnlFormulas, 0);
    ChoosePage(W().tabshtFormulas);
    EXPECT_EQ(platform::Tag(W().pnlFormulas), 2) << "set again on entering the page";
}

#if !ZULEN_TEST_CONFIGURATOR
TEST_F(Pages, PermissionNoteMovesToThePermissionPageShown)
{
    // The permissions note is moved into whichever permissions page is shown. Its tag takes the
    // key-permission sub-tab's tag there, and 0 on the loop-permission page.
    ChoosePage(W().tabshtKeysPermission);
    EXPECT_EQ(W().lblPermissions->parentWidget(), W().tabshtKeysPermission);
    EXPECT_EQ(platform::Tag(W().lblPermissions), platform::Tag(W().tabctrKeysPermission));
    ChoosePage(W().tabshtBusesPermission);
    EXPECT_EQ(W().lblPermissions->parentWidget(), W().tabshtBusesPermission);
    EXPECT_EQ(platform::Tag(W().lblPermissions), 0);
}
#endif

// ---- Headings and fitting ------------------------------------------------------------

// True when a label's text, as drawn, stays within the label.
::testing::AssertionResult TextFits(const QLabel *label)
{
    const QRect room = label->contentsRect();
    // The text is laid out with the label's alignment in its contents rectangle. Without a
    // word-wrap flag only explicit line breaks start new lines, so a long line shows as too wide.
    const QRect need = QFontMetrics(label->font()).boundingRect(room, static_cast<int>(label->alignment()), label->text());
    if (need.width() <= room.width() && need.height() <= room.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << label->objectName().toStdString() << " needs " << need.width() << "x"
                                         << need.height() << " in " << room.width() << "x" << room.height();
}

TEST_F(Pages, SettingsAndPermissionGridsShowTheirColumnTitlesAligned)
{
    // A grid, the page it is reached on, and its expected column titles; an empty title means the
    // column has no heading.
    struct Titled { TMultiGrid *grid; QWidget *page; std::array<QString, TitleColumnCount> titles; };
    std::vector<Titled> grids;
    for (int tag = 0; tag < GridTitleCount; ++tag) {
        TMultiGrid *grid = W().GridsData.Table(3 + tag)->Grid;
        // The key grids sit in the keys group box, so they are reached through the keys page and
        // not through their parent.
        QWidget *page = grid->parentWidget() == W().gbxKeys ? W().tabshtKeys : grid->parentWidget();
        grids.push_back({grid, page, GridColumnTitles[tag]});
    }
    for (int tag = 0; tag < PermissionTitleCount; ++tag)
        grids.push_back({W().PermissionGrids[tag], W().PermissionGrids[tag]->parentWidget(), PermissionColumnTitles[tag]});

    for (const Titled &t : grids) {
        SCOPED_TRACE(t.grid->objectName().toStdString());
        // Hidden pages cannot be chosen; their grids are still checked where they lie.
        if (Pcl()->isTabVisible(Pcl()->indexOf(t.page)))
            ChoosePage(t.page);
        // The right edge of the viewport in the coordinates of the grid's parent, which is where
        // the scroll bar begins.
        const int viewportRight = t.grid->x() + t.grid->viewport()->x() + t.grid->viewport()->width();
        QWidget *row = nullptr;
        for (int c = 0; c < t.grid->ColCount(); ++c) {
            if (t.titles[c].isEmpty())
                continue;
            SCOPED_TRACE(c);
            // The grids that share a place share their headings.
            QLabel *label = nullptr;
            // Headings are matched by name suffix and by place: a row of headings ending above the
            // grid top (one pixel of overlap allowed) and starting at the grid's x. Grids that
            // share a place therefore share one row; the last match found is kept.
            for (QLabel *l : t.grid->parentWidget()->findChildren<QLabel *>())
                if (l->objectName().startsWith(QStringLiteral("hdr_")) && l->objectName().endsWith(QStringLiteral("_%1").arg(c))
                    && l->parentWidget()->geometry().bottom() < t.grid->y() + 2
                    && l->parentWidget()->x() == t.grid->x())
                    label = l;
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->toolTip(), t.titles[c]);
            // Line breaks, hyphens and spaces are ignored, so a heading broken over lines still
            // matches its title; for example "Ab-\ncd" and "Ab cd" both become "Abcd".
            EXPECT_EQ(QString(label->text()).remove(QLatin1Char('\n')).remove(QLatin1Char('-')).remove(QLatin1Char(' ')),
                      QString(t.titles[c]).remove(QLatin1Char('-')).remove(QLatin1Char(' ')));
            EXPECT_TRUE(TextFits(label));
            // Over its column: the column's cell lies between the label's edges.
            const TRect cell = t.grid->CellRect(c, t.grid->TopRow());
            const QPoint cellLeft = t.grid->viewport()->mapTo(t.grid->parentWidget(), QPoint(cell.Left, 0));
            const QPoint labelLeft = label->mapTo(t.grid->parentWidget(), QPoint(0, 0));
            EXPECT_NEAR(labelLeft.x(), cellLeft.x(), 1);
            // The heading spans its column's width to within two pixels.
            EXPECT_NEAR(label->width(), t.grid->ColWidths(c), 2);
            EXPECT_LE(labelLeft.y() + label->height(), t.grid->y() + 1) << "above the grid";
            EXPECT_LE(labelLeft.x() + label->width(), viewportRight + 1) << "not over the scroll bar";
            // Only the last titled column has to reach the viewport's right edge.
            if (c == t.grid->ColCount() - 1)
                EXPECT_NEAR(labelLeft.x() + label->width(), viewportRight, 1) << "the columns fill the grid";
            row = label->parentWidget();
        }
        // The row of headings and the grid's frame in line; over a scroll
        // bar an empty heading.
        if (!row)
            continue;   // a grid without titles (the clock) has no headings
        EXPECT_EQ(row->x(), t.grid->x());
        EXPECT_EQ(row->width(), t.grid->width());
        auto *corner = row->findChild<QLabel *>(QStringLiteral("hdr_") + t.grid->objectName() + QStringLiteral("_corner"));
        // isVisibleTo checks the bar against the grid itself, so the answer holds even while the
        // grid's page is not shown.
        if (t.grid->verticalScrollBar()->isVisibleTo(t.grid)) {
            ASSERT_NE(corner, nullptr) << "a heading over the scroll bar";
            EXPECT_TRUE(corner->text().isEmpty());
            // The corner heading starts at the end of the viewport, within a pixel, and ends with
            // the grid's frame.
            EXPECT_NEAR(row->x() + corner->x(), viewportRight - 1, 1);
            EXPECT_EQ(row->x() + corner->x() + corner->width(), t.grid->x() + t.grid->width());
        } else {
            EXPECT_EQ(corner, nullptr);
            // Without a vertical scroll bar, the columns end within one frame width of the grid's
            // right edge.
            EXPECT_NEAR(viewportRight, t.grid->x() + t.grid->width(), t.grid->frameWidth()) << "no room right of the columns";
        }
    }
}

TEST_F(Pages, GridsShowWholeRowsEveryFormulaAtOnceAndScrollToEveryRow)
{
    // The grids of the settings pages, and the formula grids, each of which
    // is to show every key's formula without scrolling.
    struct TShown { TMultiGrid *grid; QWidget *page; bool allAtOnce; };
    std::vector<TShown> grids;
    for (int tag = 0; tag < GridTitleCount; ++tag) {
        TMultiGrid *grid = W().GridsData.Table(3 + tag)->Grid;
        grids.push_back({grid, grid->parentWidget() == W().gbxKeys ? W().tabshtKeys : grid->parentWidget(), false});
    }
    for (TMultiGrid *grid : {W().mgdMKFormulas, W().mgdLKFormulas, W().mgdSKFormulas})
        grids.push_back({grid, W().tabshtFormulas, true});
    // The structured binding copies each entry; grid and page are pointers, so the checks still
    // act on the real widgets.
    for (auto [grid, page, allAtOnce] : grids) {
        SCOPED_TRACE(grid->objectName().toStdString());
        ASSERT_TRUE(ClickTab(Pcl()->indexOf(page)));
        if (page == W().tabshtKeys || page == W().tabshtFormulas) {
            QTabBar *bar = page == W().tabshtKeys ? W().tabctrKeys : W().tabctrFormulas;
            // Sub-tab 1 is for the logic keys, 2 for the special keys, and 0 for the main keys.
            const int tab = grid == W().mgdLogicKeys || grid == W().mgdLKFormulas   ? 1
                            : grid == W().mgdSpecialKeys || grid == W().mgdSKFormulas ? 2 : 0;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        }
        QApplication::processEvents();
        ASSERT_TRUE(grid->isVisible());
        int whole = 0;
        // WholeRowsShown also passes back how many whole rows are in view, which the formula grids
        // compare with their row count.
        EXPECT_TRUE(WholeRowsShown(grid, whole));
        if (allAtOnce) {
            EXPECT_EQ(whole, grid->RowCount()) << "every formula in sight";
            EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
            EXPECT_TRUE(grid->horizontalScrollBar()->isVisible()) << "the long formulas scroll sideways";
        }
        // The user scrolls down as far as the grid goes, a page at a time
        // with the scroll bar.
        QScrollBar *bar = grid->verticalScrollBar();
        // Steps a page at a time until the value stops changing; the start value of -1 forces the
        // first step, and a hidden bar skips the loop.
        for (int before = -1; bar->isVisible() && bar->value() != before;) {
            before = bar->value();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QApplication::processEvents();
            EXPECT_TRUE(WholeRowsShown(grid, whole)) << "from row " << grid->TopRow() + 1;
        }
        const int last = grid->RowCount() - 1;
        const TRect cell = grid->CellRect(0, last);
        // After the last step the last row must be in view with height, and not cut off at the
        // bottom of the viewport.
        EXPECT_GT(cell.Height(), 0) << "last row not shown";
        EXPECT_LE(cell.Bottom, grid->viewport()->height()) << "last row clipped";
        // Nothing below the grid is covered: it ends above the page's buttons.
        EXPECT_LE(grid->mapTo(page, QPoint(0, grid->height())).y(), 440);
    }
}

TEST_F(Pages, TextsFitTheirPlaces)
{
    // Row titles of every grid within their column.
    std::vector<TMultiGrid *> grids{W().mgdMKFormulas, W().mgdLKFormulas, W().mgdSKFormulas};
    for (int tag = 0; tag < GridTitleCount; ++tag)
        grids.push_back(W().GridsData.Table(3 + tag)->Grid);
    for (TMultiGrid *grid : W().PermissionGrids)
        grids.push_back(grid);
    for (TMultiGrid *grid : grids) {
        const QFontMetrics metrics(grid->font());
        for (int r = 0; r < grid->RowCount(); ++r) {
            const TMultiCell *cell = grid->Cells(0, r);
            // The text of column 0 plus the cell's indent plus two pixels must fit within the
            // column.
            EXPECT_LE(metrics.horizontalAdvance(cell->Text()) + cell->IndentH() + 2, grid->ColWidths(0))
                << grid->objectName().toStdString() << " row " << r << ": " << cell->Text().toStdString();
        }
    }

    // The emulator: loop labels before their combo boxes, key captions
    // before their timers, headings and captions within their groups.
    const TEmuControls &c = W().EmuControls;
    for (int j = 0; j < 12; ++j) {
        auto *label = qobject_cast<QLabel *>(c.BusLabels[j]);
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()), c.BusStateCombos[j]->x())
            << label->text().toStdString();
    }
    // Keys 0, 1 and 11 are checked as a sample of the key captions.
    for (int k : {0, 1, 11}) {
        auto *label = qobject_cast<QLabel *>(c.KeyLabels[k]);
        EXPECT_LE(label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()), c.KeyTimerLabels[k]->x());
    }
    for (const char *name : {"lbl_Emu_Short", "lbl_Emu_Break", "lbl_Emu_LogicKeys"}) {
        auto *label = W().gbx_Emu_Keys->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_LE(label->x() + label->width(), W().gbx_Emu_Keys->width()) << name;
        EXPECT_TRUE(TextFits(label)) << name;
    }
    for (const char *name : {"lblKeyFire", "lblKeyFault"}) {
        auto *label = W().gbx_Emu_BusKeys->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(TextFits(label)) << name;
    }
    for (QLabel *label : W().pnl_Emu_Zulen->findChildren<QLabel *>()) {
        if (!label->objectName().startsWith(QStringLiteral("lbl_Zulen_")))
            continue;
        // A fixed right edge of 35 plus 168 pixels for every label of the panel whose name has the
        // given prefix.
        EXPECT_LE(label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()), 35 + 168)
            << label->objectName().toStdString();
    }

    // Buttons of the main page, the connect button first.
    for (QPushButton *button : W().tabshtMain->findChildren<QPushButton *>()) {
        // Eight pixels are allowed for the button's margins around its text.
        const int need = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 8;
        EXPECT_LE(need, button->width()) << button->objectName().toStdString();
    }
    // And "Отключить" in the connect button, once connected.
    EXPECT_LE(QFontMetrics(W().btnConnect->font()).horizontalAdvance(QStringLiteral("Отключить")) + 8,
              W().btnConnect->width());
}

// ---- Controls in their places ----------------------------------------------------------

// What the user sees of the window: every shown control with its rectangle
// in window coordinates. A compound control (a grid, a text box, a combo
// box, a tab bar) counts as one; its scroll bars and editors are its own.
struct TShownControl { QWidget *widget; QRect rect; };

// A compound control counts as one shown control; its children, such as scroll bars, editors and
// inner labels, are never collected on their own.
bool IsCompound(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QMenuBar *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QLabel *>(w);
}

// A frame or panel: a group box, or a plain widget or frame that holds other
// controls (the pages, the panels of buttons, the rows of headings).
bool IsContainer(const QWidget *w)
{
    // Other classes are matched by their exact class name, so a widget of a subclass with its own
    // name never counts as a container.
    if (qobject_cast<const QGroupBox *>(w) || qobject_cast<const QStackedWidget *>(w)
        || qobject_cast<const QTabWidget *>(w))
        return true;
    const char *type = w->metaObject()->className();
    return qstrcmp(type, "QWidget") == 0 || qstrcmp(type, "QFrame") == 0;
}

// Walks the widget tree depth-first. It skips separate windows, hidden widgets and empty ones, and
// records each rectangle in the coordinates of the given window.
void CollectShown(QWidget *window, QWidget *parent, std::vector<TShownControl> &into)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->isVisible() || w->size().isEmpty())
            continue;
        into.push_back({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
        if (!IsCompound(w))
            CollectShown(window, w, into);
    }
}

QString Describe(const TShownControl &c)
{
    QString name = c.widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(c.widget->metaObject()->className());
    // Label text is cut to 30 characters so that long notes keep the fault lines short.
    if (auto *label = qobject_cast<QLabel *>(c.widget); label && !label->text().isEmpty())
        name += QStringLiteral(" \"") + label->text().left(30) + QLatin1Char('"');
    if (auto *button = qobject_cast<QAbstractButton *>(c.widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    const QRect &r = c.rect;
    return name + QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window as shown now: no two shown controls overlap, unless one holds
// the other (its ancestor, or a frame or panel whose rectangle holds the
// other's); neighbours may share one border line. Every control lies within
// the window and within the control it belongs to.
QStringList LayoutFaults(QWidget *window)
{
    std::vector<TShownControl> shown;
    CollectShown(window, window, shown);
    QStringList faults;
    const QRect inside(QPoint(0, 0), window->size());
    for (const TShownControl &c : shown) {
        // The first check against the window; a control outside it is not checked against its
        // parent as well.
        if (!inside.contains(c.rect))
            faults << Describe(c) + QStringLiteral(" outside the window");
        else if (QWidget *parent = c.widget->parentWidget(); parent && parent != window
                 && !QRect(QPoint(0, 0), parent->size()).contains(c.widget->geometry()))
            faults << Describe(c) + QStringLiteral(" cut off by ") + parent->objectName();
    }
    // Each pair is compared once, so a fault between two controls is reported once.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const TShownControl &a = shown[i];
            const TShownControl &b = shown[j];
            const QRect common = a.rect.intersected(b.rect);
            // An overlap one pixel wide or high is a shared border line and is allowed.
            if (common.width() <= 1 || common.height() <= 1)
                continue;
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            // A container may hold another control only when its rectangle holds the other's
            // wholly; a partial overlap is still a fault.
            if ((IsContainer(a.widget) && a.rect.contains(b.rect)) || (IsContainer(b.widget) && b.rect.contains(a.rect)))
                continue;
            faults << Describe(a) + QStringLiteral(" and ") + Describe(b);
        }
    return faults;
}

class PagesWithPanel : public Pages
{
protected:
    // Before the window connects, the fake panel is filled with the permissions record and the
    // hardware and software versions.
    void SetUp() override
    {
        Pages::SetUp();
        ASSERT_TRUE(Panel.IsValid());
        Panel.SetRecordSize(tcPermissions, 30);
        Panel.SetRecord(tcPermissions, 0, QByteArray::fromHex(QByteArray("FF").repeated(29) + "BE"));
        Panel.SetRecordSize(tcHardwareVersion, 2);
        Panel.SetRecord(tcHardwareVersion, 1, QByteArray("\x01\x07", 2));
        Panel.SetRecordSize(tcSoftwareVersion, 3);
        Panel.SetRecord(tcSoftwareVersion, 1, QByteArray("\x02\x10\xA5", 3));
        // Adds the fake panel's port as the last combo entry and selects it, so the connect button
        // opens the fake panel.
        W().cbxComPort->addItem(Panel.PortName());
        W().cbxComPort->setCurrentIndex(W().cbxComPort->count() - 1);
    }

    // The tab bar inside the page shown, if it has one.
    QTabBar *SubTabs()
    {
        // The first visible tab bar inside the current page, or null when the page has none.
        for (QTabBar *bar : Pcl()->currentWidget()->findChildren<QTabBar *>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    }

    // Every page by its tab and, on a page with sub-tabs, every sub-tab by
    // its tab, forwards and back: the window is checked at every step.
    void VisitEverything(const char *state)
    {
        for (int page : VisibleTabs()) {
            ASSERT_TRUE(ClickTab(page));
            // -1 checks the page as first shown. Then sub-tabs 1, 2, 1, 0, 2, 0 are visited,
            // keeping those that exist; for example, two sub-tabs give 1, 1, 0, 0.
            QList<int> order{-1};
            if (QTabBar *bar = SubTabs())
                for (int i : {1, 2, 1, 0, 2, 0})
                    if (i < bar->count())
                        order << i;
            for (int tab : order) {
                if (tab >= 0) {
                    // Looked up again for each click, since the page's layout may change between
                    // clicks.
                    QTest::mouseClick(SubTabs(), Qt::LeftButton, Qt::NoModifier, SubTabs()->tabRect(tab).center());
                    QApplication::processEvents();
                    ASSERT_EQ(SubTabs()->currentIndex(), tab);
                }
                const QStringList faults = LayoutFaults(&W());
                EXPECT_TRUE(faults.isEmpty()) << state << ", page \"" << Pcl()->tabText(page).toStdString()
                                              << "\", sub-tab " << tab << ":\n  "
                                              << faults.join(QStringLiteral("\n  ")).toStdString();
            }
        }
    }

    // A fixture member, so the panel exists before SetUp fills it.
    FakePanel Panel;
};

TEST_F(PagesWithPanel, NoControlCoversAnotherOnAnyPageConnectedOrNot)
{
    // The layout is checked in the three states, because connecting changes what the window shows;
    // the ASSERTs confirm that each click really opened or closed the link.
    VisitEverything("disconnected");
    W().btnConnect->click();
    ASSERT_TRUE(W().Connection->IsOpen);
    VisitEverything("connected");
    W().btnConnect->click();
    ASSERT_FALSE(W().Connection->IsOpen);
    VisitEverything("disconnected again");
}

TEST_F(Pages, ComboButtonOfALoopTypeCellShowsItsCaption)
{
    ChoosePage(W().tabshtBusesSettings);
    TMultiGrid *grid = W().mgdBusesSettings;
    // The user selects a loop-type cell: its button shows at the right edge.
    const TRect r = grid->CellRect(4, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    auto *button = grid->viewport()->findChild<QPushButton *>(QStringLiteral("FButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // The button's caption plus four pixels must fit within the button, and the button must end
    // within the cell.
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 4, button->width());
    EXPECT_LE(button->x() + button->width(), r.Right) << "within the cell";
}

TEST_F(Pages, FireAndFaultKeyCaptionsShowTheirColoursWhileOn)
{
    const TEmuControls &c = W().EmuControls;
    struct Case { int key; QColor colour; };
    for (Case k : {Case{kiFire, QColor(0xFF, 0, 0)}, Case{kiFault, QColor(0xFF, 0xFF, 0)}}) {
        auto *label = qobject_cast<QLabel *>(c.KeyLabels[k.key]);
        ASSERT_NE(label, nullptr);
        // The colour is in the label's palette even while the key is off; only the background fill
        // decides whether it is drawn.
        EXPECT_EQ(label->palette().color(QPalette::Window), k.colour);
        // Turning the key's input on switches the fill on, and turning it off switches it off
        // again.
        W().Zulen->Keys[k.key]->SetInput(true);
        EXPECT_TRUE(label->autoFillBackground());
        const QImage shot = label->grab().toImage();
        // A pixel near the corner of the grabbed label shows whether the colour is really drawn.
        EXPECT_EQ(QColor(shot.pixel(1, 1)), k.colour);
        W().Zulen->Keys[k.key]->SetInput(false);
        EXPECT_FALSE(label->autoFillBackground());
    }
}

} // namespace

// ---- The page control on its own -------------------------------------------------

TEST(PageControl, TabsFitScrollOrShrinkByRoomAndHiddenPages)
{
    struct Case { int width; bool hideOne; TPageTabBar::TFitMode mode; };
    // 900 pixels with one page hidden fits. At 200 pixels, six tabs need scrolling, while five
    // tabs can shrink to fit.
    const Case cases[] = {
        {900, true, TPageTabBar::TFitMode::Fit},
        {200, false, TPageTabBar::TFitMode::Scroll},
        {200, true, TPageTabBar::TFitMode::Shrink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        TPageControl pages;
        for (int i = 0; i < 6; ++i)
            pages.addTab(new QWidget, QStringLiteral("Страница %1").arg(i + 1));
        // Only tab 2 is hidden, and only in the cases that hide one.
        pages.setTabVisible(2, !c.hideOne);
        pages.resize(c.width, 100);
        pages.show();
        // Called after the resize and show, so the fit mode is chosen for the final width.
        pages.FitTabs();
        QApplication::processEvents();
        QTabBar *bar = pages.tabBar();
        EXPECT_EQ(pages.PageTabBar()->FitMode(), c.mode);
        // Scroll buttons appear only in scroll mode; the other modes keep every tab within the
        // bar.
        EXPECT_EQ(bar->usesScrollButtons(), c.mode == TPageTabBar::TFitMode::Scroll);
        // In scroll mode tabs may lie beyond the bar, so the clicks are not tried.
        if (c.mode == TPageTabBar::TFitMode::Scroll)
            continue;
        // Every visible tab within the bar, so a click reaches it.
        for (int i = 0; i < pages.count(); ++i) {
            // Hidden tabs have no place in the bar and are not clicked.
            if (!pages.isTabVisible(i))
                continue;
            const QRect r = bar->tabRect(i);
            EXPECT_GE(r.left(), 0) << i;
            // Each visible tab must end within the bar, so a click at its centre selects it.
            EXPECT_LE(r.right(), bar->width()) << i;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
            EXPECT_EQ(pages.currentIndex(), i);
        }
    }
}
