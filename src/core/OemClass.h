#pragma once
// The edition object: one build serves many customer editions, and the edition chosen by
// Option.ini decides the caption, the model names offered, the name mapping, the protocol
// lists, the language chooser and the per-user data folder. Every edition is a row of one
// table (OemEditions.cpp) applied to this class; only the cross-border edition behaves
// differently and is a subclass.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One model name of an edition's list. Some names are offered only to the programmer role
// or only while the diagnostic-display marker exists (test entries ending in "____x").
struct OemModelEntry {
    enum class Shown { Always, ProgrammerRole, DiagnosticDisplay };
    QString name;
    Shown shown = Shown::Always;
};

// The model data an edition contributes. The product's model data lives in the caps
// subsystem (BuiltinModelData.cpp); the edition table here holds only identities and modes.
struct OemModelData {
    std::vector<OemModelEntry> models;
    QStringList modelMap; // "printer name=base model" entries
    QString tsplModels = QStringLiteral(",");
    QString escModels = QStringLiteral(",");
    QString cpclModels = QStringLiteral(",");
    QString zplModels = QStringLiteral(",");
};

// Texts the caption needs, read by the caller from the language file and the catalogue.
struct CaptionTexts {
    QString languageVersion;  // the build's version ("V" and the project version)
    QString mainCaption;      // "FormMain_Label_Caption"
    QString alternativeTitle; // catalogue "Lang_All_00210171_11"
    QString crossBorderWord;  // catalogue "Lang_All_00210217_12"
};

class TOemClass {
public:
    // The fixed identity an edition row gives; applied by InitIdentity.
    struct Identity {
        QString editionGuid;
        QString productCode;
    };

    TOemClass() = default;
    explicit TOemClass(Identity identity) : identity_(std::move(identity)) {}
    virtual ~TOemClass() = default;
    TOemClass(const TOemClass &) = delete;
    TOemClass &operator=(const TOemClass &) = delete;

    // Sets the identifier and product code, then makes the per-user data folder. The neutral
    // edition has no identity and does nothing.
    virtual void InitIdentity();
    // Text appended to the main window title; empty except for the cross-border edition.
    virtual QString GetCaptionSuffix(const CaptionTexts &texts) const;

    // With both a product code and an identifier: <per-user root>/<ProductCode>/OcUserData/,
    // created when missing (failures ignored). Otherwise UserDataFolder stays empty.
    void MakeUserDataFolder();

    struct MapResult {
        bool found = false;
        QString value; // the mapped name, or the asked name itself when not found
    };
    // The first ModelMap entry whose name equals `name` exactly (case-sensitive).
    MapResult LookupMap(const QString &name) const;

    QString ClassName = QStringLiteral("TOemClass");
    QString ToolType;
    QString OemCo;
    int TsplListMode = 1;
    QString TsplModels;
    int EscListMode = 1;
    QString EscModels;
    int CpclListMode = 1;
    QString CpclModels;
    int ZplListMode = 1;
    QString ZplModels;
    int HasVersion = 0;
    QString VersionText;
    int CaptionMode = 0;
    QString DisplayName;
    int ModelListMode = 0;
    QStringList Models;
    int MapMode = 0;
    QStringList ModelMap;
    QString PathSep = QStringLiteral("/");
    QString EditionGuid;
    QString ProductCode;
    QString UserDataFolder;
    int ShowToolLang = 0;
    int LangOffer2052 = 0;
    int LangOffer1033 = 0;
    int LangOffer1042 = 0;
    int LangOffer7 = 0;
    int LangOffer1040 = 0;
    int LangOffer1036 = 0;
    int ShowLangID = 1;
    int ManageLayout = 0;

private:
    Identity identity_;
};

// The one edition whose behaviour differs: its caption carries a suffix.
class TOemLabel_CrossBorderEBussiness : public TOemClass {
public:
    using TOemClass::TOemClass;
    QString GetCaptionSuffix(const CaptionTexts &texts) const override;
};
