#pragma once
// A grid shown in an active window beside a second control, so that focus
// moves in and out of the grid as a user would make them.

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "grid/Tmultigrid.h"
#include "support/UiRecorder.h"

class GridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Window = std::make_unique<QWidget>();
        Window->resize(420, 320);
        Grid = new TMultiGrid(Window.get());
        Grid->setObjectName(QStringLiteral("mgdTest"));
        Grid->setGeometry(0, 0, 400, 240);
        Other = new QLineEdit(Window.get());
        Other->setObjectName(QStringLiteral("edtOther"));
        Other->setGeometry(0, 260, 120, 24);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Other->setFocus();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        Window.reset();
        QApplication::processEvents();
    }

    // Centre of a cell in viewport coordinates.
    QPoint CellCentre(int col, int row) const
    {
        return Grid->CellRect(col, row).ToQRect().center();
    }

    void ClickCell(int col, int row)
    {
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(col, row));
        QApplication::processEvents();
    }

    void FocusGrid()
    {
        Grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    // Records the grid's editing events in order.
    void Record()
    {
        Grid->OnSelectCell = [this](QObject *, int c, int r, bool &) {
            Log << QStringLiteral("select %1,%2").arg(c).arg(r);
        };
        Grid->OnSetEditText = [this](QObject *, int c, int r, const QString &v) {
            Log << QStringLiteral("edit %1,%2 %3").arg(c).arg(r).arg(v);
        };
    }

    std::unique_ptr<QWidget> Window;
    TMultiGrid *Grid = nullptr;
    QLineEdit *Other = nullptr;
    QStringList Log;
};
