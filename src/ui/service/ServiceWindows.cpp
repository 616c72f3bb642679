/*
 * Registers each service window class as a modal window under a name string, so the window
 * registry can create it by that name.
 */
#include "ui/service/ServiceWindows.h"
#include "ui/main/WindowRegistry.h"
#include "ui/service/FormAdvancedSettings.h"
#include "ui/service/FormCommandTest.h"
#include "ui/service/FormEnthernet.h"
#include "ui/service/FormIPMessage.h"
#include "ui/service/FormPrinterInformation.h"
#include "ui/service/FormPrintText.h"
#include "ui/service/FormPrinterStatus.h"
#include "ui/service/FormRfidSet.h"
#include "ui/service/FormScanTest.h"

// Where a constructor is shown, the registered name equals the object name it sets, for example
// "T_frmPrinterStatus" and "TfrmRfidSet".
void RegisterServiceWindows()
{
    RegisterModalWindow<T_frmCommandTest>(QStringLiteral("T_frmCommandTest"));
    RegisterModalWindow<T_frmPrinterInformation>(QStringLiteral("T_frmPrinterInformation"));
    RegisterModalWindow<T_frmPrinterStatus>(QStringLiteral("T_frmPrinterStatus"));
    RegisterModalWindow<T_frmScanTest>(QStringLiteral("T_frmScanTest"));
    RegisterModalWindow<T_frmPrintTextLabel>(QStringLiteral("T_frmPrintTextLabel"));
    RegisterModalWindow<T_frmPrintTextLabelCpclAlderbt>(QStringLiteral("T_frmPrintTextLabelCpclAlderbt"));
    RegisterModalWindow<T_frmPrintText>(QStringLiteral("T_frmPrintText"));
    RegisterModalWindow<TfrmAdvancedSettings>(QStringLiteral("TfrmAdvancedSettings"));
    RegisterModalWindow<TFormNet>(QStringLiteral("TFormNet"));
    RegisterModalWindow<TForm13>(QStringLiteral("TForm13"));
    RegisterModalWindow<TfrmRfidSet>(QStringLiteral("TfrmRfidSet"));
}
