/*
 * Holds the process-wide settings as plain globals and derives every folder from AppPath.
 * SetAppPath must run first: it sets AppPath and the shipped folder, which the files, icons,
 * PrtDll and writable paths depend on. Developer mode comes from marker files and gates the log
 * writer, and the message helpers pass the stored captions to the current Messages object.
 */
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

// Set only by SetAppPath; until then it and AppPath are both empty, so RunsFromOwnFolder reports
// true.
QString shippedFolder;

DevLog &processLog()
{
    // Made when the first line is logged and kept for the rest of the process.
    static DevLog log;
    return log;
}

// The installed layout keeps bin/ beside share/ and lib/ under one prefix.
QString InstalledFolder(const QString &underPrefix)
{
    // AppPath /usr/bin/ with underPrefix share/x gives /usr/share/x/, since cleanPath removes the
    // ../ step.
    return withTrailingSlash(QDir::cleanPath(AppPath + QStringLiteral("../") + underPrefix));
}

bool RunsFromOwnFolder()
{
    return shippedFolder == AppPath;
}

bool IsWritableFolder(const QString &path)
{
    const QFileInfo folder(path);
    return !path.isEmpty() && folder.isDir() && folder.isWritable();
}

// The shipped files lie beside the program, or in the installed data folder.
QString FindShippedFolder()
{
    // If neither place has a files folder, the program folder is still returned.
    if (AppPath.isEmpty() || QFileInfo(AppPath + QStringLiteral("files")).isDir())
        return AppPath;
    const QString installed = InstalledFolder(QStringLiteral("share/trel-utility"));
    return QFileInfo(installed + QStringLiteral("files")).isDir() ? installed : AppPath;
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

QString ShippedFolder()
{
    return shippedFolder;
}

QString PrtDllPath()
{
    const QString beside = AppPath + QStringLiteral("PrtDll/");
    const QString installed = InstalledFolder(QStringLiteral("lib/trel-utility/PrtDll"));
    // The installed PrtDll folder is used only when the program does not run from its own folder
    // and that folder exists.
    return !RunsFromOwnFolder() && QFileInfo(installed).isDir() ? installed : beside;
}

QString WritableAppPath()
{
    // The program folder is written into only when the shipped files lie beside it and it is
    // writable; otherwise the per-user folder is used.
    return RunsFromOwnFolder() && IsWritableFolder(AppPath) ? AppPath : NeutralUserDataFolder();
}

QString WritableFilesPath()
{
    if (RunsFromOwnFolder() && IsWritableFolder(AppFilesPath))
        return AppFilesPath;
    return NeutralUserDataFolder() + QStringLiteral("files/");
}

QString PgmOrCdrPath()
{
    return WritableAppPath() + QStringLiteral("PgmOrCdr/");
}

QString DevFolder()
{
    // The environment variable wins, then the folder fixed at build time, then a folder under the
    // per-user root.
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
    // A marker named a.b.c gives DevFolder + a.b + the real-marker suffix + .c; a marker without
    // an extension gets none.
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
    shippedFolder = FindShippedFolder();
    AppFilesPath = shippedFolder + QStringLiteral("files/");
    AppIconsPath = shippedFolder + QStringLiteral("icons/");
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
    // Nothing here clears DebugMode, so once both markers have been seen it stays on for the run,
    // while the files are checked again on every call.
    return DebugMode;
}

QString DevLogBaseFolder()
{
    // Only the exact tool type Mobile picks the mobile base folder; any other, an empty one
    // included, picks the label one.
    const QString base = ToolType == QLatin1String("Mobile") ? QStringLiteral("Base_Mobile_20191114_181001/")
                                                             : QStringLiteral("Base_Label_20200117_160501/");
    return DevFolder() + base;
}

void WriteLog(const QString &text)
{
    if (IsDebugMode())
        processLog().append(DevLogBaseFolder(), text);
}
