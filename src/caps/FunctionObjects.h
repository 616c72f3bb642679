#pragma once
// Per-model function objects: models that need more than list membership (hardware variants
// told apart by USB identity, a firmware generation the user stores with the printer, a few
// switches) have a function object holding that data. Exactly one is current; every printer
// row selection replaces it.
#include "caps/BuiltinModelData.h"
#include "caps/PrinterMap.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Whether a USB identity text is the one a rule expects.
using IdentityMatcher = std::function<bool(const QString &identity)>;
// Holds when the identity contains expected; an empty expected never matches.
IdentityMatcher ContainsIdentity(const QString &expected);

// The data of a function object, all cleared by Reset.
struct FtnAState {
    bool ResetDone = false;
    // variant names and identities
    QString VariantIdentity1, VariantIdentity2, VariantIdentity3;
    QString ModelName, VariantName1, VariantName2;
    QString FallbackName;   // a model of this name is accepted on the last device ...
    QString FallbackTarget; // ... and resolves to this name
    QString IdentityList1;
    // identity group 1
    bool AlwaysCheck1 = false;
    IdentityMatcher Matcher1;
    QString ResolvedName1, IdentityShown1;
    // identity group 2; Matcher3 is tried when Matcher2 fails
    QString IdentityList2;
    bool AlwaysCheck2 = false;
    IdentityMatcher Matcher2;
    QString ResolvedName2, IdentityShown2;
    IdentityMatcher Matcher3;
    // display identity: models of the list show both texts joined by ","
    QString DisplayIdentityList, DisplayIdentity1, DisplayIdentity2;
    // temporary identities typed in the main window
    struct TemporaryGroup {
        QString models;
        IdentityMatcher matcher;
        QString resolvedName;
    };
    TemporaryGroup TemporaryA, TemporaryB;
    // what tool-version keys "1" and "2" stand for
    QString VersionName1, VersionName2;
    // switches set by TASetFtnA
    bool HasVersionEntries = false, HasEntry2 = false, HasEntry99 = false, SwitchFour = false;
    bool Entry1Annotated = false, Entry2AnnotatedV2 = false, Entry2AnnotatedV4 = false;
    // the bound row: printer-list name, base model, printer-list name again
    QString BoundDefName, BoundBasName, BoundDefName2;
    // 0 = follow the capability lists, 1 = show the button, 2 = hide it
    int CommandTestMode = 0;
    int FrontLearnMode = 0; // 0 or 1
};

class TFtnABase : public FtnAState {
public:
    explicit TFtnABase(QString className = QStringLiteral("TFtnABase")) : className_(std::move(className)) {}
    virtual ~TFtnABase() = default;
    TFtnABase(const TFtnABase &) = delete;
    TFtnABase &operator=(const TFtnABase &) = delete;

    const QString &ClassName() const { return className_; }

    // Clears all data once; a second Reset does nothing until PrepareReset.
    void Reset();
    void PrepareReset() { ResetDone = false; }

    // The virtual operations; the base only logs that they ran.
    virtual void InitVersionNames();
    virtual void InitIdentity();
    virtual void InitExtra1();
    virtual void InitExtra2();
    // Writes the bound row's names to the developer log, prefixed with text.
    virtual void LogState(const QString &text);

    // Copies the bound row's names and runs LogState (the last step of binding a row).
    void BindRow(const QString &defName, const QString &basName);

    // The two display identities joined by ","; empty when the model is not in the list.
    QString DisplayIdentityFor(const QString &model) const;

protected:
    void Log(const QString &operation) const;

private:
    QString className_;
};

// A model whose data is a row of the compiled-in profile table (by class name): slots 0 and
// 1 fill the version names and identity data.
class TFtnAProfile : public TFtnABase {
public:
    explicit TFtnAProfile(const QString &className);
    void InitVersionNames() override;
    void InitIdentity() override;

protected:
    FtnAProfileData profile_;
};

// The print-mode switching models (Dogwood, Catalpa, Banyan): slots 2 and 3 also fill the
// temporary identity groups A and B.
class TFtnAPrintModeProfile : public TFtnAProfile {
public:
    using TFtnAProfile::TFtnAProfile;
    void InitExtra1() override;
    void InitExtra2() override;
};

// Holly also shows the command-test and front-learn buttons whatever the lists say.
class TFtnA_TheHolly : public TFtnAProfile {
public:
    TFtnA_TheHolly() : TFtnAProfile(QStringLiteral("TFtnA_TheHolly")) {}
    void LogState(const QString &text) override;
};

// A blank profile the printer-list dialog uses to compute a model's version entries.
class TFtnA_TheTempA : public TFtnABase {
public:
    TFtnA_TheTempA() : TFtnABase(QStringLiteral("TFtnA_TheTempA")) {}
};

// The class names chosen by model, in selection order.
QStringList FunctionObjectClassNames();

// The current function object; a plain TFtnABase until the first selection.
TFtnABase &CurrentFtnA();
// Start-up and exit: a fresh plain TFtnABase, and freeing the current object.
void CreateFunctionObjects();
void FreeFunctionObjects();

// Makes the function object of a printer-list name current (exact, case-sensitive compare
// with the models of the class table; else a plain TFtnABase), then PrepareReset, Reset and
// the virtual operations 0 to 3.
TFtnABase &SelectFunctionObject(const QString &name);
// The same object, prepared the same way, owned by the caller; the current one stays as it is
// (a fleet probe plans many printers while the window's printer stays selected).
std::unique_ptr<TFtnABase> MakeFunctionObject(const QString &name);

// Sets a function object's switches from the compiled-in model lists.
class TASetFtnA {
public:
    // Full test of name in each switch's list; entry 99 needs the diagnostic-display marker
    // too, and without it stays as it was for a listed model.
    void AssignSwitches(TFtnABase &object, const QString &name) const;
    // The library model name of the four models mapped by name; nullopt for others.
    std::optional<QString> MapName(const QString &name) const;
};
// The process-wide instance (stateless).
const TASetFtnA &ASetFtnA();

struct VersionEntry {
    QString key;
    QString name;
};
// The entries a model's function object offers ("0", "1", and "2" and "99" when switched
// on), with their descriptions put in the manager; both are cleared first.
void BuildVersionEntries(const TFtnABase &object, std::vector<VersionEntry> &entries, TObj_Ult_PrtVerOfToolMg &manager);
// The model name a tool-version key stands for: "1" with version entries, "2" also needing
// entry 2; nullopt otherwise.
std::optional<QString> VersionKeyName(const TFtnABase &object, const QString &key);
// The system default key, "0".
QString DefaultVersionKey();
// "1" or "2" when the bound base model is one of the two models that imply a version, else "0".
QString ImpliedVersionKey(const TFtnABase &object);
// The description of the first manager entry with that name.
std::optional<QString> DescriptionOf(const TObj_Ult_PrtVerOfToolMg &manager, const QString &name);
