#include "ui/params/ParamWindows.h"
#include "ui/main/WindowRegistry.h"
#include "ui/params/FormParaSet_Beech.h"
#include "ui/params/FormParaSet_Cedar.h"
#include "ui/params/FormParaSet_Oak.h"

void RegisterParameterWindows()
{
    RegisterModalWindow<T_frmParaSet_Oak>(QStringLiteral("T_frmParaSet_Oak"));
    RegisterModalWindow<T_frmParaSet_Beech>(QStringLiteral("T_frmParaSet_Beech"));
    RegisterModalWindow<T_frmParaSet_Cedar>(QStringLiteral("T_frmParaSet_Cedar"));
}
