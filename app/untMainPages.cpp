// Menus, page changes and help; the program's font, the column headings of
// the grids and the fitting of texts to their places.
#include "app/untMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "app/Edition.h"
#include "texts/untMainTexts.h"
#include "app/untPageControl.h"
#include "dialogs/untAbout.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/ProgramFont.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "platform/UiHooks.h"
#include "tables/untDGridsData.h"

namespace {

const QString HelpFile = QStringLiteral("D4_RE_Config.pdf");
const QString HelpFailed = QStringLiteral(
    "Не возможно открыть файл. Возможно, файл удален или не установлено ПО \"Adobe Reader\"");

// The lowest edge of a grid on a page: the table buttons sit below it.
constexpr int GridBottomLimit = 436;
// Heading texts: the largest size that fits, down to the smallest.
constexpr int HeadingLargest = 11;
constexpr int HeadingSmallest = 9;
constexpr int HeadingMaxLines = 5;
constexpr int HeadingPadding = 2;

// Moves a control onto another parent, keeping its place and whether it is
// shown.
void MoveTo(QWidget *control, QWidget *parent)
{
    if (!control || !parent || control->parentWidget() == parent)
        return;
    const bool shown = !control->isHidden();
    control->setParent(parent);
    control->setVisible(shown);
    control->raise();
}

// A title broken into lines of at most `width` pixels: at blanks, and a word
// longer than a line with a hyphen. `hyphenated` counts the breaks inside
// words.
QStringList WrapTitle(const QString &text, const QFontMetrics &metrics, int width, int &hyphenated)
{
    QStringList lines;
    QString line;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        while (metrics.horizontalAdvance(word) > width) {
            // At least three letters go on to the next line.
            int cut = word.size() - 3;
            while (cut > 1 && metrics.horizontalAdvance(word.left(cut) + QLatin1Char('-')) > width)
                --cut;
            if (cut <= 1)
                break;
            lines << word.left(cut) + QLatin1Char('-');
            word = word.mid(cut);
            ++hyphenated;
        }
        line = word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QWidget *PageOf(QTabWidget *pages, QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (pages->indexOf(w) >= 0)
            return w;
    return nullptr;
}

} // namespace

// ---- Font ------------------------------------------------------------------

void TfrmMain::SetupProgramFont()
{
    // The dialogs and Qt's own windows take the same face.
    platform::UseProgramFont();
    setFont(platform::ProgramFont());
}

// ---- Binding ----------------------------------------------------------------

void TfrmMain::BindPageControls()
{
    auto bind = [this](auto *sender, auto signal, void (TfrmMain::*handler)(QObject *)) {
        BindHandler(sender, signal, handler);
    };
    bind(pclMain, &QTabWidget::currentChanged, &TfrmMain::pclMainChange);
    bind(tabctrKeys, &QTabBar::currentChanged, &TfrmMain::tabctrKeysChange);
    // Any change of the selection, the user's or the program's (a file
    // brings its port and speed), checks the matching menu item.
    bind(cbxComPort, &QComboBox::currentIndexChanged, &TfrmMain::cbxComPortChange);
    bind(cbxBaudrate, &QComboBox::currentIndexChanged, &TfrmMain::cbxBaudrateChange);
    bind(btnHelp, &QPushButton::clicked, &TfrmMain::btnHelpClick);
    bind(mnuHelp_Help, &QAction::triggered, &TfrmMain::btnHelpClick);
    bind(btnAbout, &QPushButton::clicked, &TfrmMain::btnAboutClick);
    bind(mnuHelp_About, &QAction::triggered, &TfrmMain::btnAboutClick);
}

// ---- Page change ------------------------------------------------------------

void TfrmMain::pclMainChange(QObject *)
{
    if (!pclMain)
        return;
    // 1. The monitor keeps its page while it runs.
    if (Monitoring) {
        if (tabshtMonitor && pclMain->currentWidget() != tabshtMonitor)
            pclMain->setCurrentWidget(tabshtMonitor);
        return;
    }
    // A page whose tab is hidden is not shown, however it was asked for.
    const int index = pclMain->currentIndex();
    if (index >= 0 && !pclMain->isTabVisible(index)) {
        int back = LastPageIndex;
        if (back < 0 || back >= pclMain->count() || !pclMain->isTabVisible(back))
            back = 0;
        pclMain->setCurrentIndex(back);
        return;
    }
    LastPageIndex = index;
    QWidget *page = pclMain->currentWidget();
    if (!page)
        return;

    // 3. The pages menu follows.
    if (mnuMain_Pages)
        for (QAction *item : mnuMain_Pages->actions())
            if (platform::Tag(item) == index && !item->isChecked())
                item->setChecked(true);

    // 4. What the page holds.
    const int tag = platform::Tag(page);
    if (tag >= 1 && tag <= 99) {
        const int gridTag = tag - 1;
        TDGridsData *data = GridsData.Table(3 + gridTag);
        TMultiGrid *grid = data ? data->Grid : nullptr;
        if (grid) {
            // The table buttons and the notice go onto the page of the grid
            // (the key grids sit in a group box too small to hold them).
            QWidget *host = PageOf(pclMain, grid);
            if (!host)
                host = grid->parentWidget();
            MoveTo(spdbtnReadTable, host);
            MoveTo(spdbtnWriteTable, host);
            MoveTo(sttxtDPortDisc, host);
            if (spdbtnReadTable)
                platform::SetTag(spdbtnReadTable, gridTag);
            if (spdbtnWriteTable) {
                platform::SetTag(spdbtnWriteTable, gridTag);
                spdbtnWriteTable->setEnabled(!(grid->ReadOnly() || WriteLocked));
            }
        }
    } else if (tag < 0) {
        const int shown = ~tag;
        if (pnlFormulas)
            platform::SetTag(pnlFormulas, shown);
        TMultiGrid *grid = shown == 1 ? mgdLKFormulas : shown == 2 ? mgdSKFormulas : mgdMKFormulas;
        if (grid && grid->OnSelectCell) {
            bool canSelect = true;
            grid->OnSelectCell(this, grid->Col(), grid->Row(), canSelect);
        }
    } else if (tag >= 100) {
        if constexpr (!ConfiguratorEdition) {
            const int gridTag = tag - 100;
            TMultiGrid *grid = gridTag >= 0 && gridTag < static_cast<int>(PermissionGrids.size())
                                   ? PermissionGrids[gridTag] : nullptr;
            if (grid && lblPermissions) {
                QWidget *host = grid->parentWidget();
                MoveTo(lblPermissions, host);
                platform::SetTag(lblPermissions, tag == 100 || !tabctrKeysPermission
                                                     ? 0 : platform::Tag(tabctrKeysPermission));
                MoveTo(spdbtnReadPermissions, host);
                MoveTo(spdbtnWritePermissions, host);
                MoveTo(sttxtPPortDisc, host);
            }
        }
    }

    // 2 and 5. The emulator runs only while its page is shown, and its loops
    // take their states from the combo boxes again when it is entered.
    EmulatorPageChange();
}

void TfrmMain::tabctrKeysChange(QObject *)
{
    const int index = tabctrKeys->currentIndex();
    platform::SetTag(tabshtKeys, 3 + index);
    platform::SetTag(gbxKeys, 2 + index);
    TMultiGrid *shown = index == 1 ? mgdLogicKeys : index == 2 ? mgdSpecialKeys : mgdMainKeys;
    for (TMultiGrid *grid : {mgdMainKeys, mgdLogicKeys, mgdSpecialKeys})
        if (grid)
            grid->setVisible(grid == shown);
    pclMainChange(this);
}

// ---- Menus ----------------------------------------------------------------------

void TfrmMain::PagesMenuClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item || !pclMain)
        return;
    const int index = platform::Tag(item);
    if (index < 0 || index >= pclMain->count())
        return;
    if (pclMain->currentIndex() != index)
        pclMain->setCurrentIndex(index);   // the page control's change runs pclMainChange
    else
        pclMainChange(this);
    // Refused (the monitor runs): the item of the page shown stays checked.
    if (pclMain->currentIndex() != index)
        for (QAction *other : mnuMain_Pages->actions())
            if (platform::Tag(other) == pclMain->currentIndex())
                other->setChecked(true);
}

namespace {

// Selects in a combo box the item with the menu item's caption and checks
// the menu item.
void MenuToCombo(QObject *Sender, QComboBox *combo)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item || !combo)
        return;
    const int index = combo->findText(item->text(), Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
    item->setChecked(true);
}

// Checks the menu item whose caption is the combo box's text.
void ComboToMenu(QComboBox *combo, QMenu *menu)
{
    if (!combo || !menu)
        return;
    for (QAction *item : menu->actions())
        if (item->text() == combo->currentText()) {
            item->setChecked(true);
            return;
        }
}

} // namespace

void TfrmMain::ComPortMenuClick(QObject *Sender)
{
    MenuToCombo(Sender, cbxComPort);
}

void TfrmMain::BaudrateMenuClick(QObject *Sender)
{
    MenuToCombo(Sender, cbxBaudrate);
}

void TfrmMain::cbxComPortChange(QObject *)
{
    ComboToMenu(cbxComPort, mnuConnection_ComPort);
}

void TfrmMain::cbxBaudrateChange(QObject *)
{
    ComboToMenu(cbxBaudrate, mnuConnection_Baudrate);
}

// ---- Help ----------------------------------------------------------------------

void TfrmMain::btnAboutClick(QObject *)
{
    if (frmAbout)
        frmAbout->ShowModal();
}

void TfrmMain::btnHelpClick(QObject *)
{
    // The manual beside the program, in the current directory; a missing
    // file or no program for it gives the same message.
    const QString path = QDir::current().absoluteFilePath(HelpFile);
    if (!QFileInfo(path).isFile() || !platform::OpenDocument(path))
        platform::ShowError(HelpFailed);
}

// ---- Headings and fitting ---------------------------------------------------------

void TfrmMain::BuildGridHeadings(TMultiGrid *grid, const QStringList &titles)
{
    if (!grid)
        return;
    QWidget *parent = grid->parentWidget();
    const int frame = grid->frameWidth();
    const int cols = grid->ColCount();

    // Where the columns lie: from the grid's left frame on, each followed by
    // its grid line.
    struct TPlaced { int x, w; };
    std::vector<TPlaced> places;
    int columnsWidth = 0;
    for (int c = 0; c < cols; ++c) {
        const int w = grid->ColWidths(c);
        places.push_back({frame + columnsWidth, w});
        columnsWidth += w + grid->GridLineWidth();
    }

    // One row of headings serves the grids that share a place.
    const QString sharedName = QStringLiteral("hdr_") + QString::number(grid->x()) + QLatin1Char('_')
                               + QString::number(grid->y()) + QLatin1Char('_') + QString::number(columnsWidth);
    const bool anyTitle = std::any_of(titles.begin(), titles.end(), [](const QString &t) { return !t.isEmpty(); });
    QWidget *shared = anyTitle ? parent->findChild<QWidget *>(sharedName, Qt::FindDirectChildrenOnly) : nullptr;
    const int top = grid->y();
    int headingHeight = 0;
    QFont face = font();
    if (shared) {
        headingHeight = shared->height();
    } else if (anyTitle) {
        // The size at which the fewest words are broken, the largest of
        // those, within the lines allowed.
        int chosen = HeadingSmallest;
        int fewest = -1;
        for (int size = HeadingLargest; size >= HeadingSmallest; --size) {
            face.setPixelSize(size);
            const QFontMetrics metrics(face);
            int breaks = 0;
            int most = 1;
            for (int c = 0; c < cols; ++c)
                most = std::max<int>(most, WrapTitle(titles.value(c), metrics, places[c].w - 2 * HeadingPadding - 2, breaks).size());
            if (most <= HeadingMaxLines && (fewest < 0 || breaks < fewest)) {
                chosen = size;
                fewest = breaks;
            }
        }
        face.setPixelSize(chosen);
        const QFontMetrics metrics(face);
        int lines = 1;
        for (int c = 0; c < cols; ++c) {
            int hyphen = 0;
            lines = std::max<int>(lines, WrapTitle(titles.value(c), metrics, places[c].w - 2 * HeadingPadding - 2, hyphen).size());
        }
        headingHeight = lines * metrics.lineSpacing() + 2 * HeadingPadding + 6;
    }

    // The grid under its headings: as tall as its rows (a grid that scrolls
    // no taller), never into the buttons below, and then only whole rows;
    // as wide as its columns and, when its rows outgrow it, its scroll bar.
    // So the frame ends where the headings do.
    int rowsHeight = 0;
    for (int r = 0; r < grid->RowCount(); ++r)
        rowsHeight += grid->RowHeights(r) + grid->GridLineWidth();
    const int fit = rowsHeight + 2 * frame;
    const bool scrolls = grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    QWidget *page = PageOf(pclMain, grid);
    const int topOnPage = page ? parent->mapTo(page, QPoint(0, top + headingHeight)).y() : top + headingHeight;
    int room = GridBottomLimit - topOnPage;
    if (scrolls)
        room = std::min(room, grid->height());
    const int height = grid->WholeRowsHeight(room);
    const int scrollBar = scrolls && fit > height ? grid->verticalScrollBar()->sizeHint().width() : 0;
    const int width = columnsWidth + 2 * frame + scrollBar;
    grid->setGeometry(grid->x(), top + headingHeight, width, height);
    // A group box round the grid grows with it.
    if (auto *box = qobject_cast<QGroupBox *>(parent))
        if (box->height() < grid->geometry().bottom() + 8)
            box->resize(box->width(), grid->geometry().bottom() + 8);

    if (shared || !anyTitle)
        return;
    auto *row = new QWidget(parent);
    row->setObjectName(sharedName);
    row->setGeometry(grid->x(), top, width, headingHeight);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics metrics(face);
    auto heading = [&](const QString &name, const QString &text, int x, int w) {
        auto *label = new QLabel(text, row);
        label->setObjectName(name);
        label->setFont(face);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(HeadingPadding);
        label->setStyleSheet(QStringLiteral("QLabel { background-color: #F0F0F0; border: 1px solid #A0A0A0; }"));
        // Neighbours share their border line, as the grid's cells do.
        label->setGeometry(x, 0, w, headingHeight);
        label->show();
        return label;
    };
    for (int c = 0; c < cols; ++c) {
        int hyphen = 0;
        const QString title = titles.value(c);
        QLabel *label = heading(QStringLiteral("hdr_") + grid->objectName() + QLatin1Char('_') + QString::number(c),
                                WrapTitle(title, metrics, places[c].w - 2 * HeadingPadding - 2, hyphen).join(QLatin1Char('\n')),
                                places[c].x - 1, places[c].w + 2);
        label->setToolTip(title);
    }
    // An empty heading over the scroll bar, out to the frame.
    const int end = frame + columnsWidth;
    if (scrollBar > 0)
        heading(QStringLiteral("hdr_") + grid->objectName() + QStringLiteral("_corner"), QString(), end - 1, width - end + 1);
    row->show();
}

void TfrmMain::FinishPages()
{
    // Column headings of the settings grids and of the permission grids.
    for (int tag = 0; tag < GridTitleCount; ++tag)
        if (TDGridsData *data = GridsData.Table(3 + tag)) {
            QStringList titles;
            for (int c = 0; c < data->Grid->ColCount(); ++c)
                titles << GridColumnTitles[tag][c];
            BuildGridHeadings(data->Grid, titles);
        }
    for (int tag = 0; tag < PermissionTitleCount; ++tag)
        if (TMultiGrid *grid = PermissionGrids[tag]) {
            QStringList titles;
            for (int c = 0; c < grid->ColCount(); ++c)
                titles << PermissionColumnTitles[tag][c];
            BuildGridHeadings(grid, titles);
        }

    // The communicator's copy buttons stay under its grid, which the
    // headings have moved down.
    if (mgdRM6Settings)
        for (QPushButton *button : {btnCopySettingsT1toT2, btnCopySettingsT2toT1})
            if (button)
                button->move(button->x(), mgdRM6Settings->geometry().bottom() + 6);

    // The permission pages' "Да"/"Нет" buttons 2 pixels below their grids,
    // which the headings have moved down: on the key page below the key
    // grid shown.
    if (mgdBusesPermission)
        for (platform::TSpeedButton *button : PermissionButtons)
            if (button && button->parentWidget() == mgdBusesPermission->parentWidget())
                button->move(button->x(), mgdBusesPermission->geometry().bottom() + 3);
    if (pnlKeysPermission)
        for (TMultiGrid *grid : {mgdMainKeysPermission, mgdLogicKeysPermission, mgdSpecialKeysPermission})
            if (grid && !grid->isHidden())
                pnlKeysPermission->move(pnlKeysPermission->x(), grid->y() + grid->height() + 2);

    // The formula grids: each as tall as its whole rows, within the place
    // they share; one whose rows outgrow the place scrolls down to its last
    // row too.
    for (TMultiGrid *grid : {mgdMKFormulas, mgdLKFormulas, mgdSKFormulas})
        if (grid) {
            if (grid->ScrollBars() == ssHorizontal)
                grid->SetScrollBars(ssBoth);
            grid->resize(grid->width(), grid->WholeRowsHeight(grid->height()));
        }

    // The page tabs: every visible page within reach.
    if (auto *pages = dynamic_cast<TPageControl *>(pclMain))
        pages->FitTabs();
    LastPageIndex = pclMain->currentIndex();
}
