#pragma once
// The main window with its settings grids, edited as a user edits them (the
// cell clicked, Enter, the text typed into the in-place editor, Enter; a
// combo's item chosen from its list) and as the configuration file reader
// feeds them (the cell's text set, then the grid's edit handler called with
// FileLoading set).
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "platform/SysUtils.h"
#include "support/UiRecorder.h"

// The system's form of a number written with a comma.
inline QString Local(QString text)
{
    return text.replace(QLatin1Char(','), platform::DecimalSeparator());
}

class EditsFixture : public FormsFixture
{
protected:
    // The decimal separator the system has while the window is made; a null
    // character keeps the machine's own.
    virtual QChar Separator() const { return QChar(); }

    void SetUp() override
    {
        platform::SetDecimalSeparator(Separator());
        FormsFixture::SetUp();
        frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    }
    void TearDown() override
    {
        FormsFixture::TearDown();
        platform::SetDecimalSeparator(QChar());
    }

    // The page of the grid shown, and the grid itself (the key grids share a
    // page and show one at a time).
    void Show(TMultiGrid *grid)
    {
        for (QWidget *w = grid; w; w = w->parentWidget())
            if (W().pclMain->indexOf(w) >= 0)
                W().pclMain->setCurrentWidget(w);
        if (!grid->isVisible()) {
            grid->show();
            grid->raise();
        }
        QApplication::processEvents();
    }

    void Click(TMultiGrid *grid, int col, int row)
    {
        Show(grid);
        if (row < grid->TopRow() || row >= grid->TopRow() + grid->VisibleRowCount())
            grid->SetTopRow(row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->CellRect(col, row).ToQRect().center());
        QApplication::processEvents();
    }

    // Types `text` into the cell's editor and commits it with Enter.
    void Type(TMultiGrid *grid, int col, int row, const QString &text)
    {
        Click(grid, col, row);
        ASSERT_EQ(grid->Col(), col);
        ASSERT_EQ(grid->Row(), row);
        QTest::keyClick(grid, Qt::Key_Return);
        QApplication::processEvents();
        QWidget *editor = grid->Cells(col, row)->CellType() == mctSpin ? static_cast<QWidget *>(grid->SpinEdit())
                                                                        : static_cast<QWidget *>(grid->Edit());
        ASSERT_TRUE(editor->hasFocus()) << "no editor in " << col << "," << row;
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->selectAll();
        else
            grid->SpinEdit()->selectAll();
        for (const QChar c : text) {
            const Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, editor, key, QString(c), Qt::NoModifier);
        }
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Chooses an item from the combo cell's list.
    void Choose(TMultiGrid *grid, int col, int row, const QString &item)
    {
        Click(grid, col, row);
        QTest::keyClick(grid, Qt::Key_Return);
        QApplication::processEvents();
        QMenu *menu = grid->PopupMenu();
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == item)
                chosen = action;
        ASSERT_NE(chosen, nullptr) << item.toStdString();
        chosen->trigger();
        menu->hide();
        QApplication::processEvents();
    }

    // What the configuration file reader does with one stored cell text.
    void FromFile(TMultiGrid *grid, int col, int row, const QString &text)
    {
        W().FileLoading = true;
        grid->Cells(col, row)->SetText(text);
        if (grid->OnSetEditText)
            grid->OnSetEditText(grid, col, row, text);
        W().FileLoading = false;
    }

    QStringList &Messages() { return UiRecorder::Instance().Messages; }
    int Flashes() { return UiRecorder::Instance().Flashes; }
    void ClearMessages()
    {
        UiRecorder::Instance().Messages.clear();
        UiRecorder::Instance().Flashes = 0;
    }
};
