#include "app/untMain.h"

#include <QApplication>

#include "app/Edition.h"
#include "platform/Application.h"

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    platform::TApplication::Instance().Title = EditionTitle();
    setWindowTitle(EditionTitle());
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

bool TfrmMain::IsConfiguratorEdition()
{
    return ConfiguratorEdition;
}

QString TfrmMain::EditionTitle()
{
    return ConfiguratorEdition ? QStringLiteral("ЗУЛЕН-1/8-Д4 Конфигуратор")
                               : QStringLiteral("ЗУЛЕН-1/8-Д4 Разработчик");
}

int RunApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    int result = 0;
    platform::Guarded([&] {
        TfrmMain window;
        window.show();
        result = app.exec();
    });
    return result;
}
