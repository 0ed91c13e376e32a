// The controls of the "Формулы" page: the three formula grids under their tab
// bar, the token panel, the error line and the formula read and write
// buttons; also the read and write buttons of the current settings table,
// which the page change moves from page to page.
#include "app/untMain.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include "app/Edition.h"
#include "app/FormBuilder.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"

using namespace form;

namespace {

// The page from the bottom up: the row of the formula read and write buttons
// and the note, the two rows of editing buttons, the error line; above them,
// under the tab bar, the place the formula grids share.
constexpr int BottomRowTop = 440;
constexpr int ButtonHeight = 26;
constexpr int ErrorLineHeight = 18;
constexpr int Spacing = 3;
// Each row sits one button height and one spacing above the row below it: the second row's top is
// 440 − 3 − 26 = 411, and the first row's is 411 − 3 − 26 = 382.
constexpr int SecondRowTop = BottomRowTop - Spacing - ButtonHeight;
constexpr int FirstRowTop = SecondRowTop - Spacing - ButtonHeight;
// The error line sits above the first button row: its top is 382 − 3 − 18 = 361.
constexpr int ErrorLineTop = FirstRowTop - Spacing - ErrorLineHeight;
constexpr int GridsTop = 28;
// The grids get what is left between the tab bar and the error line: 361 − 3 − 28 = 330 pixels.
// Changing any constant above moves everything stacked over it, and the grids grow or shrink to
// match.
constexpr int GridsRoom = ErrorLineTop - Spacing - GridsTop;

} // namespace

// Creates every control of the formula page and also the two table buttons on the buses settings
// page. The tab change handler is connected only at the end. That handler reads the three grids
// and pnlFormulas, so it can run only once they all exist.
void TfrmMain::BuildFormulaPage()
{
    // The tab order must stay common, logic, special. tabctrFormulasChange maps index 1 to the
    // logic grid, index 2 to the special grid and any other index to the common grid.
    tabctrFormulas = new QTabBar(tabshtFormulas);
    tabctrFormulas->setObjectName(QStringLiteral("tabctrFormulas"));
    tabctrFormulas->setGeometry(4, 4, 766, 24);
    tabctrFormulas->addTab(QStringLiteral("Формулы общих ключей"));
    tabctrFormulas->addTab(QStringLiteral("Формулы логических ключей"));
    tabctrFormulas->addTab(QStringLiteral("Формулы специальных ключей"));

    // A grid's place in this table becomes its tag and matches its tab's index.
    const struct { TMultiGrid **grid; const char *name; } grids[3] = {
        {&mgdMKFormulas, "mgdMKFormulas"},
        {&mgdLKFormulas, "mgdLKFormulas"},
        {&mgdSKFormulas, "mgdSKFormulas"},
    };
    for (int tag = 0; tag < 3; ++tag) {
        auto *grid = new TMultiGrid(tabshtFormulas);
        grid->setObjectName(QString::fromLatin1(grids[tag].name));
        // As tall as the place allows; the page's completion gives each
        // grid the height of its whole rows.
        grid->setGeometry(4, GridsTop, 766, GridsRoom);
        // tabctrFormulasChange copies the shown grid's tag onto pnlFormulas. The tag is therefore
        // 0, 1 or 2, the same as the tab index.
        grid->SetTag(tag);
        grid->SetFixedRows(0);
        // Column 0 is the fixed title column. In the key edits, its font colour shows whether the
        // key's output is connected.
        grid->SetFixedCols(1);
        grid->SetReadOnly(true);
        grid->SetAlignmentH(mahCenter);
        grid->SetAlignmentV(mavCenter);
        // Only the first grid starts visible, matching the tab bar's first tab being current.
        grid->setVisible(tag == 0);
        *grids[tag].grid = grid;
    }

    // The error line fills the strip between the grids and the first button row and starts hidden.
    pnlError = new QLabel(tabshtFormulas);
    pnlError->setObjectName(QStringLiteral("pnlError"));
    pnlError->setGeometry(4, ErrorLineTop, 766, ErrorLineHeight);
    pnlError->setAutoFillBackground(true);
    pnlError->setStyleSheet(QStringLiteral("QLabel#pnlError { background-color: #FFFFE1; border: 1px solid #808080; }"));
    pnlError->hide();

    pnlFormulas = new QWidget(tabshtFormulas);
    pnlFormulas->setObjectName(QStringLiteral("pnlFormulas"));
    pnlFormulas->setGeometry(4, FirstRowTop, 766, ButtonHeight);
    // Tag 0 is the tag of mgdMKFormulas, the grid shown first. tabctrFormulasChange rewrites this
    // tag on every page change.
    platform::SetTag(pnlFormulas, 0);

    // The token buttons and the editing buttons.
    pnlFormulas2 = new QWidget(tabshtFormulas);
    pnlFormulas2->setObjectName(QStringLiteral("pnlFormulas2"));
    pnlFormulas2->setGeometry(4, SecondRowTop, 766, ButtonHeight);
    // One row of the button table. second picks the lower panel and a width of 150, and click is
    // the member called with the button as sender. Several buttons share a handler: btn0Click
    // serves 0, 1, both brackets, And, Or and Xor, and btnNotClick serves Not and Maj. Those
    // handlers must therefore tell the buttons apart by the sender they receive.
    struct TButtonDef
    {
        QPushButton **button;
        const char *name;
        QString caption;
        QString hint;
        void (TfrmMain::*click)(QObject *);
        bool second;
    };
    const TButtonDef buttons[] = {
        {&btn0, "btn0", QStringLiteral("0"), QStringLiteral("Константа \"ложь\" [ 0 ]"), &TfrmMain::btn0Click, false},
        {&btn1, "btn1", QStringLiteral("1"), QStringLiteral("Константа \"истина\" [ 1 ]"), &TfrmMain::btn0Click, false},
        {&btnBus, "btnBus", QStringLiteral("Ш"), QStringLiteral("Аргумент \"состояние шлейфа\" [ b ]"),
         &TfrmMain::btnBusClick, false},
        {&btnKey, "btnKey", QStringLiteral("К"), QStringLiteral("Аргумент \"состояние ключа\" [ k ]"),
         &TfrmMain::btnKeyClick, false},
        {&btnOpenP, "btnOpenP", QStringLiteral("("), QStringLiteral("Открывающая скобка [ ( ]"), &TfrmMain::btn0Click,
         false},
        {&btnCloseP, "btnCloseP", QStringLiteral(")"), QStringLiteral("Закрывающая скобка [ ) ]"), &TfrmMain::btn0Click,
         false},
        {&btnAnd, "btnAnd", QStringLiteral("And"), QStringLiteral("Операция \"логическое И\" [ a ]"),
         &TfrmMain::btn0Click, false},
        {&btnOr, "btnOr", QStringLiteral("Or"), QStringLiteral("Операция \"логическое ИЛИ\" [ o ]"),
         &TfrmMain::btn0Click, false},
        {&btnXor, "btnXor", QStringLiteral("Xor"), QStringLiteral("Операция \"исключающее ИЛИ\" [ x ]"),
         &TfrmMain::btn0Click, false},
        {&btnNot, "btnNot", QStringLiteral("Not"), QStringLiteral("Функция \"логическое отрицание\" [ n ]"),
         &TfrmMain::btnNotClick, false},
        {&btnMaj, "btnMaj", QStringLiteral("Maj"), QStringLiteral("Мажоритарная функция [ m ]"), &TfrmMain::btnNotClick,
         false},
        {&btnDelete, "btnDelete", QStringLiteral("Удаление"), QStringLiteral("Удаление выделенного элемента [ Delete ]"),
         &TfrmMain::btnDeleteClick, false},
        {&btnApply, "btnApply", QStringLiteral("Применить"),
         QStringLiteral("Применить изменения во всех формулах [  Enter ]"), &TfrmMain::btnApplyClick, true},
        {&btnRestoreFormula, "btnRestoreFormula", QStringLiteral("Восстановить формулу"),
         QStringLiteral("Восстановить выбранную формулу до последней примененной (Ctrl+R)"),
         &TfrmMain::btnRestoreFormulaClick, true},
        {&btnDeleteLine, "btnDeleteLine", QStringLiteral("Удалить формулу"),
         QStringLiteral("Удалить выбранную формулу (Ctrl+Del)"), &TfrmMain::btnDeleteLineClick, true},
    };
    // These are the running left edges of the two rows. Each advances by the button's width plus a
    // 4-pixel gap. In the first row the eleven 50-wide buttons start at 0, 54, 108 and so on, and
    // btnDelete lands at 11 × 54 = 594, ending at 684 inside the 766-wide panel. In the second row
    // the buttons start at 0, 154 and 308.
    int x1 = 0;
    int x2 = 0;
    for (const TButtonDef &def : buttons) {
        auto *button = new QPushButton(def.caption, def.second ? pnlFormulas2 : pnlFormulas);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setToolTip(def.hint);
        const int width = def.second ? 150 : (def.button == &btnDelete ? 90 : 50);
        // This is a reference, so the advance below moves the counter of the row the button went
        // into.
        int &x = def.second ? x2 : x1;
        button->setGeometry(x, 0, width, ButtonHeight);
        x += width + 4;
        *def.button = button;
        // The member pointer is copied out because buttons is a local array gone when this
        // function returns, while the lambda lives as long as the connection.
        const auto click = def.click;
        connect(button, &QPushButton::clicked, this,
                [this, button, click] { platform::Guarded([this, button, click] { (this->*click)(button); }); });
    }

    pumFormulas = new QMenu(this);
    pumFormulas->setObjectName(QStringLiteral("pumFormulas"));
    pumFormulas_Copy = pumFormulas->addAction(QStringLiteral("Копировать формулу"));
    pumFormulas_Copy->setObjectName(QStringLiteral("pumFormulas_Copy"));
    pumFormulas_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pumFormulas_Paste = pumFormulas->addAction(QStringLiteral("Вставить формулу"));
    pumFormulas_Paste->setObjectName(QStringLiteral("pumFormulas_Paste"));
    pumFormulas_Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    pumFormulas_Paste->setEnabled(false);
    pumFormulas->addSeparator();
    pumFormulas_Restore = pumFormulas->addAction(QStringLiteral("Восстановить формулу"));
    pumFormulas_Restore->setObjectName(QStringLiteral("pumFormulas_Restore"));
    pumFormulas_Restore->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    pumFormulas_Delete = pumFormulas->addAction(QStringLiteral("Удалить формулу"));
    pumFormulas_Delete->setObjectName(QStringLiteral("pumFormulas_Delete"));
    pumFormulas_Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Restore and delete reuse the button handlers, so the menu and the buttons run the same code;
    // only the sender differs, an action instead of a button.
    const struct { QAction *item; void (TfrmMain::*click)(QObject *); } items[4] = {
        {pumFormulas_Copy, &TfrmMain::pumFormulas_CopyClick},
        {pumFormulas_Paste, &TfrmMain::pumFormulas_PasteClick},
        {pumFormulas_Restore, &TfrmMain::btnRestoreFormulaClick},
        {pumFormulas_Delete, &TfrmMain::btnDeleteLineClick},
    };
    for (const auto &def : items) {
        QAction *item = def.item;
        // With this context a shortcut acts only while focus is inside a widget the action has
        // been added to. Ctrl+C, Ctrl+V and Ctrl+Del therefore do not take those keys from the
        // rest of the window.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const auto click = def.click;
        connect(item, &QAction::triggered, this,
                [this, item, click] { platform::Guarded([this, item, click] { (this->*click)(item); }); });
    }
    // pumFormulasPopup runs before each showing of the menu, so it can set the items' state for
    // the current moment.
    connect(pumFormulas, &QMenu::aboutToShow, this,
            [this] { platform::Guarded([this] { pumFormulasPopup(pumFormulas); }); });

    // The note starts at x 80, to the right of the two speed buttons at 4 and 36, and 6 pixels
    // below the row's top.
    auto *note = new QLabel(QStringLiteral("Внимание: Все формулы считываются и записываются вместе с настройками шлейфов"),
                            tabshtFormulas);
    note->setObjectName(QStringLiteral("lblFormulasNote"));
    note->setGeometry(80, BottomRowTop + 6, 600, 17);

    spdbtnReadFormulas = MakeSpeedButton(tabshtFormulas, "spdbtnReadFormulas", QStringLiteral(":/images/menu00_read.png"),
                                         QStringLiteral("Считать все формулы"), 4, BottomRowTop);
    spdbtnWriteFormulas = MakeSpeedButton(tabshtFormulas, "spdbtnWriteFormulas", QStringLiteral(":/images/menu01_write.png"),
                                          QStringLiteral("Записать все формулы"), 36, BottomRowTop);
    // The table buttons sit on the buses settings page, at the same height of 440 as the formula
    // buttons.
    spdbtnReadTable = MakeSpeedButton(tabshtBusesSettings, "spdbtnReadTable", QStringLiteral(":/images/menu00_read.png"),
                                      QStringLiteral("Считать текущую таблицу конфигурации"), 4, 440);
    spdbtnWriteTable = MakeSpeedButton(tabshtBusesSettings, "spdbtnWriteTable", QStringLiteral(":/images/menu01_write.png"),
                                       QStringLiteral("Записать текущую таблицу конфигурации"), 36, 440);
    platform::SetTag(spdbtnReadTable, 0);
    platform::SetTag(spdbtnWriteTable, 0);
    // Shown while connected.
    for (QWidget *button : {static_cast<QWidget *>(spdbtnReadFormulas), static_cast<QWidget *>(spdbtnWriteFormulas),
                            static_cast<QWidget *>(spdbtnReadTable), static_cast<QWidget *>(spdbtnWriteTable)})
        button->hide();

    // Connected last, after every control the handler touches has been created.
    connect(tabctrFormulas, &QTabBar::currentChanged, this,
            [this] { platform::Guarded([this] { tabctrFormulasChange(tabctrFormulas); }); });
}

// Shows the grid of the current tab, hides the other two, and points the token panel at the grid
// shown. It then replays the cell selection so that the state tied to the current cell follows.
void TfrmMain::tabctrFormulasChange(QObject *)
{
    const int index = tabctrFormulas->currentIndex();
    // The page tag becomes −1 for tab 0, −2 for tab 1 and −3 for tab 2, so it is always negative.
    platform::SetTag(tabshtFormulas, -1 - index);
    // An index of −1, when the bar has no current tab, also falls to the common keys grid.
    TMultiGrid *shown = index == 1 ? mgdLKFormulas : index == 2 ? mgdSKFormulas : mgdMKFormulas;
    for (TMultiGrid *grid : {mgdMKFormulas, mgdLKFormulas, mgdSKFormulas})
        grid->setVisible(grid == shown);
    // The token buttons act on the grid shown, and follow its current cell,
    // whichever page is shown.
    platform::SetTag(pnlFormulas, shown->Tag());
    // The selection handler is called only when one is assigned. It is given the cell already
    // current, and the canSelect it may change is not read afterwards.
    if (shown->OnSelectCell) {
        bool canSelect = true;
        shown->OnSelectCell(this, shown->Col(), shown->Row(), canSelect);
    }
}
