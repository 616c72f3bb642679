/*
 * Registers each parameter window class with the window registry under its class name: the fixed
 * model windows as modal windows, and every class that BlockFormClasses returns through one shared
 * BlockParamWindow factory.
 */
#include "ui/params/ParamWindows.h"
#include "params/BlockForms.h"
#include "ui/main/WindowRegistry.h"
#include "ui/params/BlockParamWindow.h"
#include "ui/params/FormParaSet_Alder.h"
#include "ui/params/FormParaSet_Beech.h"
#include "ui/params/FormParaSet_Hazel.h"
#include "ui/params/FormParaSet_Oak.h"

void RegisterParameterWindows()
{
    RegisterModalWindow<T_frmParaSet_Oak>(QStringLiteral("T_frmParaSet_Oak"));
    RegisterModalWindow<T_frmParaSet_Beech>(QStringLiteral("T_frmParaSet_Beech"));
    // The block forms' windows differ only in their form.
    for (const QString &className : BlockFormClasses()) {
        // The lambda keeps its own copy of the class name and runs the window modally until it
        // closes.
        RegisterWindow(className, [className](QWidget *parent) {
            BlockParamWindow window(className, parent);
            window.exec();
        });
    }
    RegisterModalWindow<T_frmParaSet_Alder>(QStringLiteral("T_frmParaSet_Alder"));
    RegisterModalWindow<T_frmParaSet_Hazel>(QStringLiteral("T_frmParaSet_Hazel"));
}
