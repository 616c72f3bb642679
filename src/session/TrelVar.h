#pragma once
// The run's central object: the edition, the connection object of the bound printer, the
// capability holder, the per-user settings file and the stored interface language.
#include "caps/Capabilities.h"
#include "core/OemClass.h"
#include <QString>
#include <memory>

class TDevNewPrt;

class TTrelVar {
public:
    TTrelVar();
    ~TTrelVar();
    TTrelVar(const TTrelVar &) = delete;
    TTrelVar &operator=(const TTrelVar &) = delete;

    std::unique_ptr<TOemClass> Oem; // created once, when the main window is first shown
    std::unique_ptr<TDevNewPrt> CurPrt;
    TFTNVar FtnVar;
    QString SysPmFile; // empty until the edition's per-user folder is known
    const QString SysPmSection = QStringLiteral("SysPm");
    const QString ToolLangKey = QStringLiteral("ToolLang");
    QString ToolLang;     // stored interface language identifier, may be empty
    const int NormalMode; // copy of the process-wide flag at construction

    // Creates the edition for the tool type and edition key, then finishes the per-user
    // settings in the folder it names.
    void CreateOem(const QString &toolType, const QString &oemCo);
    // Group B capability query on the bound printer's base model.
    FtnAnswer HasFtnMobile(const QString &name) const;

    // Finishes the per-user settings once the edition has named its folder (empty: the
    // neutral folder): creates the folder and PrtConfig_SysPm.ini, then loads ToolLang.
    void SetUserDataFolder(const QString &editionFolder);
    void EnsureSysPmFile() const;
    bool WriteSysPm(const QString &section, const QString &key, const QString &value) const;
    QString ReadSysPm(const QString &section, const QString &key) const;
    // Adds an empty "ToolLang" to a settings file that has none, then reads it.
    void LoadToolLang();
};

extern std::unique_ptr<TTrelVar> TrelVar;

// The base model (PrtBasName) of the bound printer object; PrtDefName while none is bound.
QString BoundBaseModelName();
