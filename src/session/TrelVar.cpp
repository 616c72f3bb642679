/*
 * Holds the run's central object and the per-user settings file PrtConfig_SysPm.ini. CreateOem
 * makes the edition and hands its folder to SetUserDataFolder, which fixes the file path, creates
 * the file if needed and loads ToolLang. Reads and writes of the file pass through EnsureSysPmFile
 * first, so a file removed meanwhile is recreated empty.
 */
#include "session/TrelVar.h"
#include "caps/EditionFiles.h"
#include "comm/DevPrt.h"
#include "core/IniFile.h"
#include "core/mdlGlobal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

std::unique_ptr<TTrelVar> TrelVar;

// NormalMode is copied once here; later changes to the global flag are not seen by this object.
TTrelVar::TTrelVar() : CurPrt(std::make_unique<TDevNewPrt>()), NormalMode(::NormalMode) {}

TTrelVar::~TTrelVar() = default;

void TTrelVar::CreateOem(const QString &toolType, const QString &oemCo)
{
    Oem = CreateEdition(toolType, oemCo);
    SetUserDataFolder(Oem->UserDataFolder);
}

FtnAnswer TTrelVar::HasFtnMobile(const QString &name) const
{
    const TDevBasePrt *bound = CurPrt->basePrt();
    return FtnVar.HasFtnMobile(name, bound ? bound->modelName : QString());
}

QString BoundBaseModelName()
{
    // Checks both TrelVar and CurPrt, so it can be called before the global objects exist or after
    // they are freed.
    const TDevBasePrt *bound = TrelVar && TrelVar->CurPrt ? TrelVar->CurPrt->basePrt() : nullptr;
    return bound ? bound->modelName : PrtDefName;
}

void TTrelVar::SetUserDataFolder(const QString &editionFolder)
{
    QString folder = editionFolder;
    // A name of only spaces counts as empty; only the neutral folder is created here.
    if (folder.trimmed().isEmpty()) {
        folder = NeutralUserDataFolder();
        QDir().mkpath(folder);
    }
    // The name is appended without a separator, so the folder text is expected to end with one.
    SysPmFile = folder + QStringLiteral("PrtConfig_SysPm.ini");
    EnsureSysPmFile();
    LoadToolLang();
}

void TTrelVar::EnsureSysPmFile() const
{
    if (SysPmFile.isEmpty() || QFileInfo::exists(SysPmFile))
        return;
    // NewOnly: a file another process made in between is never emptied.
    QFile file(SysPmFile);
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool TTrelVar::WriteSysPm(const QString &section, const QString &key, const QString &value) const
{
    EnsureSysPmFile();
    return !SysPmFile.isEmpty() && IniWriteString(SysPmFile, section, key, value);
}

QString TTrelVar::ReadSysPm(const QString &section, const QString &key) const
{
    EnsureSysPmFile();
    return SysPmFile.isEmpty() ? QString() : IniReadString(SysPmFile, section, key);
}

void TTrelVar::LoadToolLang()
{
    if (QFileInfo::exists(SysPmFile)) {
        IniUpdate(SysPmFile, [this](IniFile &ini) {
            if (ini.hasKey(SysPmSection, ToolLangKey))
                return false;
            ini.setValue(SysPmSection, ToolLangKey, QString());
            return true;
        });
    }
    ToolLang = IniReadString(SysPmFile, SysPmSection, ToolLangKey);
}
