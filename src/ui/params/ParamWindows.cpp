#include "ui/params/ParamWindows.h"
#include "ui/main/WindowRegistry.h"
#include "ui/params/FormParaSet_Beech.h"
#include "ui/params/FormParaSet_Oak.h"

namespace {

template <typename Window> void RegisterModal(const QString &className)
{
    RegisterWindow(className, [](QWidget *parent) {
        Window window(parent);
        window.exec();
    });
}

} // namespace

void RegisterParameterWindows()
{
    RegisterModal<T_frmParaSet_Oak>(QStringLiteral("T_frmParaSet_Oak"));
    RegisterModal<T_frmParaSet_Beech>(QStringLiteral("T_frmParaSet_Beech"));
}
