// The controls of the "Формулы" page: the three formula grids under their tab
// bar, the token panel, the error line and the formula read and write
// buttons; also the read and write buttons of the current settings table,
// which the page change moves from page to page.
#include "app/untMain.h"

#include <QIcon>
#include <QLabel>
#include <QTabBar>

#include "app/Edition.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"

namespace {

platform::TSpeedButton *MakeSpeedButton(QWidget *parent, const char *name, const QString &icon, const QString &hint,
                                        int x, int y)
{
    auto *button = new platform::TSpeedButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, 28, 28);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

void TfrmMain::BuildFormulaPage()
{
    tabctrFormulas = new QTabBar(tabshtFormulas);
    tabctrFormulas->setObjectName(QStringLiteral("tabctrFormulas"));
    tabctrFormulas->setGeometry(4, 4, 766, 24);
    tabctrFormulas->addTab(QStringLiteral("Формулы общих ключей"));
    tabctrFormulas->addTab(QStringLiteral("Формулы логических ключей"));
    tabctrFormulas->addTab(QStringLiteral("Формулы специальных ключей"));

    const struct { TMultiGrid **grid; const char *name; } grids[3] = {
        {&mgdMKFormulas, "mgdMKFormulas"},
        {&mgdLKFormulas, "mgdLKFormulas"},
        {&mgdSKFormulas, "mgdSKFormulas"},
    };
    for (int tag = 0; tag < 3; ++tag) {
        auto *grid = new TMultiGrid(tabshtFormulas);
        grid->setObjectName(QString::fromLatin1(grids[tag].name));
        grid->setGeometry(4, 28, 766, 300);
        grid->SetTag(tag);
        grid->SetFixedRows(0);
        grid->SetFixedCols(1);
        grid->SetReadOnly(true);
        grid->SetAlignmentH(mahCenter);
        grid->SetAlignmentV(mavCenter);
        grid->setVisible(tag == 0);
        *grids[tag].grid = grid;
    }

    pnlError = new QLabel(tabshtFormulas);
    pnlError->setObjectName(QStringLiteral("pnlError"));
    pnlError->setGeometry(4, 332, 766, 20);
    pnlError->setAutoFillBackground(true);
    pnlError->setStyleSheet(QStringLiteral("QLabel#pnlError { background-color: #FFFFE1; border: 1px solid #808080; }"));
    pnlError->hide();

    pnlFormulas = new QWidget(tabshtFormulas);
    pnlFormulas->setObjectName(QStringLiteral("pnlFormulas"));
    pnlFormulas->setGeometry(4, 356, 766, 76);
    platform::SetTag(pnlFormulas, 0);

    auto *note = new QLabel(QStringLiteral("Внимание: Все формулы считываются и записываются вместе с настройками шлейфов"),
                            tabshtFormulas);
    note->setObjectName(QStringLiteral("lblFormulasNote"));
    note->setGeometry(80, 446, 600, 17);

    spdbtnReadFormulas = MakeSpeedButton(tabshtFormulas, "spdbtnReadFormulas", QStringLiteral(":/images/menu00_read.png"),
                                         QStringLiteral("Считать все формулы"), 4, 440);
    spdbtnWriteFormulas = MakeSpeedButton(tabshtFormulas, "spdbtnWriteFormulas", QStringLiteral(":/images/menu01_write.png"),
                                          QStringLiteral("Записать все формулы"), 36, 440);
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

    connect(tabctrFormulas, &QTabBar::currentChanged, this,
            [this] { platform::Guarded([this] { tabctrFormulasChange(tabctrFormulas); }); });
}

void TfrmMain::tabctrFormulasChange(QObject *)
{
    const int index = tabctrFormulas->currentIndex();
    platform::SetTag(tabshtFormulas, -1 - index);
    TMultiGrid *shown = index == 1 ? mgdLKFormulas : index == 2 ? mgdSKFormulas : mgdMKFormulas;
    for (TMultiGrid *grid : {mgdMKFormulas, mgdLKFormulas, mgdSKFormulas})
        grid->setVisible(grid == shown);
    // The formula page's part of the page change: the token buttons act on
    // the grid shown, and its current cell is explained again.
    if (pclMain->currentWidget() == tabshtFormulas) {
        platform::SetTag(pnlFormulas, shown->Tag());
        if (shown->OnSelectCell) {
            bool canSelect = true;
            shown->OnSelectCell(this, shown->Col(), shown->Row(), canSelect);
        }
    }
}
