/*
 * Maps window class names to factories. The map is a function-local static, created on first use
 * whatever the order in which the registering code runs. The map keeps keys sorted, which is why
 * RegisteredWindowClasses returns sorted names. Registering a name again replaces its factory.
 */
#include "ui/main/WindowRegistry.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include <map>

namespace {

std::map<QString, WindowFactory> &Registry()
{
    static std::map<QString, WindowFactory> registry;
    return registry;
}

} // namespace

void RegisterWindow(const QString &className, WindowFactory factory)
{
    Registry()[className] = std::move(factory);
}

bool IsWindowRegistered(const QString &className)
{
    return Registry().count(className) != 0;
}

QStringList RegisteredWindowClasses()
{
    QStringList classes;
    for (const auto &entry : Registry())
        classes << entry.first;
    return classes;
}

bool OpenRegisteredWindow(const QString &className, QWidget *parent)
{
    const auto found = Registry().find(className);
    // A name registered with an empty factory counts as missing, so an empty std::function is
    // never called.
    if (found == Registry().end() || !found->second) {
        ShowInfo(FillFirstPlaceholder(LangText(QStringLiteral("FormMain_Label_WindowNotAvailable")), className));
        return false;
    }
    // A copy: the window may register others while it is open.
    const WindowFactory factory = found->second;
    factory(parent);
    return true;
}

void ClearWindowRegistryForTests()
{
    Registry().clear();
}
