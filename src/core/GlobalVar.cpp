/*
 * Creates the process's utility object: the constructor fixes the developer flag and folders once,
 * and log lines go through this object's own DevLog only while that flag is set.
 */
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include <QCoreApplication>
#include <QFileInfo>

std::unique_ptr<TGlobalVar> GlobalVar;

namespace {

QString executableFolder()
{
    // Without an application object, AppPath is returned as it is.
    if (!QCoreApplication::instance())
        return AppPath;
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TGlobalVar::TGlobalVar()
    : DevFlag(QFileInfo::exists(DevMarkerFile())), DevFolder(::DevFolder()),
      DebugBaseFolder(DevFlag ? DevFolder + QStringLiteral("Base_Mobile_") + BuildStamp + QLatin1Char('/')
                              : QStringLiteral("x/x\\x")),
      ExePath(executableFolder())
{
    // A blank line followed by the run-time line marks this start in the log.
    WriteLog(QString());
    WriteLog(RunTimeLogText(QDateTime::currentDateTime()));
}

void TGlobalVar::WriteLog(const QString &text)
{
    if (DevFlag)
        log_.append(DebugBaseFolder, text);
}

void TGlobalVar::ShowInfo(const QString &text) const
{
    Messages::current().showInfo(InfoCaption, text);
}

void TGlobalVar::ShowMsgBox(const QString &text) const
{
    Messages::current().showMsgBox(CurrentMsgBoxWords().title, text);
}
