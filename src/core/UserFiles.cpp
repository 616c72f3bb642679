#include "core/UserFiles.h"
#include "core/FileStore.h"
#include "core/mdlGlobal.h"
#include <QFileInfo>

namespace {

void CopyWhenMissing(const QString &shipped, const QString &userPath)
{
    // Two programs starting at once must not both copy, nor copy over what the first one
    // has already changed.
    const FileUpdateLock lock(userPath);
    if (!lock.isLocked() || QFileInfo::exists(userPath))
        return;
    const FileBytes bytes = ReadStoredFile(shipped);
    if (bytes.outcome == ReadOutcome::Read)
        ReplaceFile(userPath, bytes.bytes);
}

} // namespace

QString SeedUserFile(const QString &relativeName)
{
    const QString userPath = WritableFilesPath() + relativeName;
    const QString shipped = AppFilesPath + relativeName;
    if (userPath != shipped && !QFileInfo::exists(userPath) && QFileInfo::exists(shipped))
        CopyWhenMissing(shipped, userPath);
    return userPath;
}

QString OptionIniPath()
{
    return SeedUserFile(QStringLiteral("Option.ini"));
}
