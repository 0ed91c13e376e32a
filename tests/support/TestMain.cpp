// Entry of every test program: a QApplication for the widgets, the UI
// recorder installed so that no test ever blocks on a modal window.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/UiRecorder.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    UiRecorder::InstallGlobal();
    return RUN_ALL_TESTS();
}
