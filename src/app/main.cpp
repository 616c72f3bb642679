// The desktop utility: brings the program up in its fixed order, runs the window, and takes
// it down in reverse.
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "session/StartUp.h"
#include "ui/common/WidgetMessages.h"
#include "ui/main/FormMain_Label.h"
#include "ui/main/FormReceiptTest.h"
#include <QApplication>

int main(int argc, char **argv)
{
    AppKind = 2;
    QApplication app(argc, argv);
    Messages::install(std::make_shared<WidgetMessages>());
    SetAppPath(QCoreApplication::applicationDirPath());

    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
    StartUpRoutine(commandLine);
    CreateGlobalObjects(commandLine);
    RegisterReceiptTestWindow();
    int exitCode = 0;
    {
        T_frmMain_Label mainWindow(commandLine);
        mainWindow.show();
        exitCode = QApplication::exec();
    }
    ShutDownRoutine();
    // The global objects outlive every window, which may still use them while closing.
    MainWindowDestroySteps();
    return exitCode;
}
