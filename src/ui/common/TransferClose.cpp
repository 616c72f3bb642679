/*
 * Asks before a window closes while its transfer runs, and stops the transfer only if the user
 * says yes.
 */
#include "ui/common/TransferClose.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"

bool MayCloseDuringTransfer(bool running, const std::function<void()> &stop)
{
    if (!running)
        return true;
    if (!AskOkCancel(LangText(QStringLiteral("_Ask_StopTransfer"))))
        return false;
    stop();
    ShowInfo(LangText(QStringLiteral("_TransferStopped")));
    return true;
}
