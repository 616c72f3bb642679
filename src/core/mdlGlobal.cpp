#include "core/mdlGlobal.h"
#include "core/BuildSettings.h"
#include "core/DevLog.h"
#include "core/Messages.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

int AppKind = 0;
QString AppPath;
QString AppFilesPath;
QString AppIconsPath;
QString ToolType;
QString OemCo;
QString LangID;
QString LangIniFile;
QString CurPortDescriptor = QStringLiteral("USB");
QString PrtDefName;
bool DebugMode = false;
int NormalMode = 1;
bool FactoryParam = false;
bool ProgrammerRole = false;
QString MsgCaptionInfo;
QString MsgCaptionError;
QString MsgCaptionWarn;
const QString LineBreak = QStringLiteral("\r\n");

namespace {

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

DevLog &processLog()
{
    static DevLog log;
    return log;
}

} // namespace

QString PerUserDataRoot()
{
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    if (!localAppData.isEmpty())
        return withTrailingSlash(QDir::fromNativeSeparators(localAppData));
    return withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString NeutralUserDataFolder()
{
    return PerUserDataRoot() + QStringLiteral("TrelUtility/");
}

QString WritableAppPath()
{
    const QFileInfo folder(AppPath);
    if (!AppPath.isEmpty() && folder.isDir() && folder.isWritable())
        return AppPath;
    return NeutralUserDataFolder();
}

QString PgmOrCdrPath()
{
    return WritableAppPath() + QStringLiteral("PgmOrCdr/");
}

QString DevFolder()
{
    const QString overridden = qEnvironmentVariable("TREL_DEV_FOLDER");
    if (!overridden.isEmpty())
        return withTrailingSlash(QDir::fromNativeSeparators(overridden));
    const QString built = QStringLiteral(TREL_DEV_FOLDER);
    if (!built.isEmpty())
        return withTrailingSlash(built);
    return PerUserDataRoot() + QStringLiteral("TrelDev/");
}

QString DevMarkerFile()
{
    return DevFolder() + QStringLiteral(TREL_DEV_MARKER_NAME);
}

QString DevAppMarkerName()
{
    return QStringLiteral(TREL_DEV_APP_MARKER_NAME);
}

QString DevRealMarkerFile()
{
    const QFileInfo marker(DevMarkerFile());
    const QString suffix = marker.suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    return DevFolder() + marker.completeBaseName() + QStringLiteral(TREL_DEV_REAL_MARKER_SUFFIX) + extension;
}

bool DevRealMarkerExists()
{
    return QFileInfo::exists(DevRealMarkerFile());
}

void SetAppPath(const QString &programFolder)
{
    AppPath = withTrailingSlash(QDir::fromNativeSeparators(programFolder));
    AppFilesPath = AppPath + QStringLiteral("files/");
    AppIconsPath = AppPath + QStringLiteral("icons/");
}

void ShowInfo(const QString &text)
{
    Messages::current().showInfo(MsgCaptionInfo, text);
}

bool AskOkCancel(const QString &text)
{
    return Messages::current().askOkCancel(MsgCaptionWarn, text);
}

void ShowError(const QString &text)
{
    Messages::current().showError(MsgCaptionError, text);
}

bool IsDebugMode()
{
    // The program marker is looked for only once the program folder is known, never in
    // whatever folder the process happened to start in.
    if (!AppPath.isEmpty() && QFileInfo::exists(DevMarkerFile()) && QFileInfo::exists(AppPath + DevAppMarkerName()))
        DebugMode = true;
    return DebugMode;
}

QString DevLogBaseFolder()
{
    const QString base = ToolType == QLatin1String("Mobile") ? QStringLiteral("Base_Mobile_20191114_181001/")
                                                             : QStringLiteral("Base_Label_20200117_160501/");
    return DevFolder() + base;
}

void WriteLog(const QString &text)
{
    if (IsDebugMode())
        processLog().append(DevLogBaseFolder(), text);
}
