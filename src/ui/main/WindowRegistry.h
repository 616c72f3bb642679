#pragma once
// Feature windows plug into the main window by class name ("T_frmParaSet_Oak", "TfrmDLFile"):
// each feature library registers a factory, and the dispatch opens windows only through
// OpenRegisteredWindow, so the main window links no feature window directly and a function
// whose window is not built yet tells the user so instead of doing nothing.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Creates the window, shows it modally, and frees it when it closes; parent may be null.
using WindowFactory = std::function<void(QWidget *parent)>;

// Registers (or replaces) the factory of a window class.
void RegisterWindow(const QString &className, WindowFactory factory);
// Registers a QDialog class created for one modal showing (exec) and freed when it closes.
template <typename Window> void RegisterModalWindow(const QString &className)
{
    RegisterWindow(className, [](QWidget *parent) {
        Window window(parent);
        window.exec();
    });
}
bool IsWindowRegistered(const QString &className);
// The registered class names, sorted.
QStringList RegisteredWindowClasses();
// The firmware button's flow (the update-method question, then a firmware window or the
// boot-mode route), registered by the firmware windows' library.
inline const QString kFirmwareButtonFlow = QStringLiteral("FirmwareButton");
// Runs the class's factory and returns true; without one shows the information box of
// "FormMain_Label_WindowNotAvailable" (the class name in place of "{0}") and returns false.
bool OpenRegisteredWindow(const QString &className, QWidget *parent);
// Tests: removes every registration.
void ClearWindowRegistryForTests();
