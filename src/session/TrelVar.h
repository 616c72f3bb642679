#pragma once
// The run's central object: the connection object of the bound printer, the per-user
// settings file and the stored interface language. The edition object and the capability
// holder join it when those subsystems are wired in.
#include <QString>
#include <memory>

class TDevNewPrt;

class TTrelVar {
public:
    TTrelVar();
    ~TTrelVar();
    TTrelVar(const TTrelVar &) = delete;
    TTrelVar &operator=(const TTrelVar &) = delete;

    std::unique_ptr<TDevNewPrt> CurPrt;
    QString SysPmFile; // empty until the edition's per-user folder is known
    const QString SysPmSection = QStringLiteral("SysPm");
    const QString ToolLangKey = QStringLiteral("ToolLang");
    QString ToolLang;     // stored interface language identifier, may be empty
    const int NormalMode; // copy of the process-wide flag at construction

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
