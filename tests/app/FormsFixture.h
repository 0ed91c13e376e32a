#pragma once
// A test with the program's forms created as at start-up (the main window
// shown) and freed afterwards.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/untMain.h"
#include "support/UiRecorder.h"

class FormsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        QApplication::setQuitOnLastWindowClosed(false);
        CreateForms();
        frmMain->show();
    }
    void TearDown() override { FreeForms(); }

    TfrmMain &W() { return *frmMain; }
};
