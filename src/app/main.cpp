// The desktop utility: brings the program up in its fixed order, runs the window, and takes
// it down in reverse.
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "session/StartUp.h"
#include "ui/common/WidgetMessages.h"
#include "ui/fleet/FormFleet.h"
#include "ui/main/FormMain_Label.h"
#include "ui/main/FormReceiptTest.h"
#include "ui/params/ParamWindows.h"
#include "ui/service/ServiceWindows.h"
#include "ui/transfer/FormDLF.h"
#include <QApplication>
#include <QTextStream>
#include <QTimer>

namespace {

// With TREL_QUIT_AFTER_SHOW set, the program reports that its main window has been shown and
// set up, then quits: the installation test starts the installed program this way.
void QuitAfterShowWhenAsked(const QWidget &window)
{
    if (!qEnvironmentVariableIsSet("TREL_QUIT_AFTER_SHOW"))
        return;
    QTimer::singleShot(0, qApp, [&window] {
        QTextStream(stdout) << "main window shown: " << window.windowTitle() << Qt::endl;
        QApplication::quit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    AppKind = 2;
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trelutility.TrelUtility"));
    Messages::install(std::make_shared<WidgetMessages>());
    SetAppPath(QCoreApplication::applicationDirPath());

    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
    StartUpRoutine(commandLine);
    CreateGlobalObjects(commandLine);
    RegisterReceiptTestWindow();
    RegisterParameterWindows();
    RegisterTransferWindows();
    RegisterServiceWindows();
    RegisterFleetWindow();
    int exitCode = 0;
    {
        T_frmMain_Label mainWindow(commandLine);
        mainWindow.show();
        QuitAfterShowWhenAsked(mainWindow);
        exitCode = QApplication::exec();
    }
    ShutDownRoutine();
    // The global objects outlive every window, which may still use them while closing.
    MainWindowDestroySteps();
    return exitCode;
}
