/*
 * Builds and holds the per-model function object that carries tool-version names and USB identity
 * data for the selected printer. SelectFunctionObject finds the class whose compiled-in profile
 * names the model and builds it by PrepareReset, Reset, InitVersionNames, InitIdentity, InitExtra1
 * and InitExtra2 in that order. The result becomes the current object, which CurrentFtnA hands
 * out, creating a plain base object first if none exists. TASetFtnA sets the object's version
 * switches from compiled-in groups. BuildVersionEntries turns those switches into the entries and
 * manager records that VersionKeyName, ImpliedVersionKey and DescriptionOf read back.
 */
#include "caps/FunctionObjects.h"

#include "caps/ModelList.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How a class of the table is built: most are a profile row, a few add behaviour.
enum class ClassKind { Profile, PrintMode, Holly };

// One table row: the class name, which is also the key of its compiled-in profile, and how to
// build the class.
struct Registration {
    QString className;
    ClassKind kind;
};

const std::vector<Registration> &registry()
{
    // If two profiles share a model name, the earlier row wins in createFor.
    static const std::vector<Registration> table{
        {u"TFtnA_Dogwood"_s, ClassKind::PrintMode},       {u"TFtnA_TheCatalpa"_s, ClassKind::PrintMode},
        {u"TFtnA_TheBanyan"_s, ClassKind::PrintMode},     {u"TFtnA_TheAcacia"_s, ClassKind::Profile},
        {u"TFtnA_TheAcaciaBT"_s, ClassKind::Profile},     {u"TFtnA_TheHolly"_s, ClassKind::Holly},
        {u"TFtnA_ThePellow_Holly"_s, ClassKind::Profile}, {u"TFtnA_TheAspenBT"_s, ClassKind::Profile},
        {u"TFtnA_TheHollyBT"_s, ClassKind::Profile},      {u"TFtnA_TheAspen"_s, ClassKind::Profile},
        {u"TFtnA_TheJacaranda"_s, ClassKind::Profile},    {u"TFtnA_TheJuniper"_s, ClassKind::Profile},
    };
    return table;
}

std::unique_ptr<TFtnABase> create(const Registration &registration)
{
    // Print-mode and Holly classes get their own types; the Profile kind falls through to the
    // plain profile.
    switch (registration.kind) {
    case ClassKind::PrintMode:
        return std::make_unique<TFtnAPrintModeProfile>(registration.className);
    case ClassKind::Holly:
        return std::make_unique<TFtnA_TheHolly>();
    case ClassKind::Profile:
        break;
    }
    return std::make_unique<TFtnAProfile>(registration.className);
}

std::unique_ptr<TFtnABase> createFor(const QString &name)
{
    // Compares the printer-list name exactly with each profile's modelName; a profile with an
    // empty modelName, such as one for an unknown class, never matches.
    for (const Registration &registration : registry()) {
        const QString model = BuiltinFtnAProfile(registration.className).modelName;
        if (!model.isEmpty() && model == name)
            return create(registration);
    }
    // When no profile names the model, a base object with default state and no profile data is
    // used.
    return std::make_unique<TFtnABase>();
}

std::unique_ptr<TFtnABase> &current()
{
    // The single current object: null until CreateFunctionObjects, CurrentFtnA or
    // SelectFunctionObject sets it, and null again after FreeFunctionObjects.
    static std::unique_ptr<TFtnABase> object;
    return object;
}

FtnAState::TemporaryGroup temporaryGroup(const FtnAProfileData::Temporary &data)
{
    // The identity text becomes a containment matcher, so an empty identity never matches.
    return {data.models, ContainsIdentity(data.identity), data.resolvedName};
}

bool inGroup(const QString &name, FtnAGroup group)
{
    return InModelListFull(name, BuiltinFtnAGroup(group));
}

// Tool-version entry texts. The annotation carries "[{0}]" where the firmware goes; the
// description (shown in a memo) puts it between a hint and a note on other firmware.
struct AnnotatedEntry {
    QString name, description;
};

// With key "2" and firmware "V2.XX.XX", the name is "2(" plus the firmware word with "[{0}]"
// replaced, then ")"; the description puts that same filled text on its own line between the hint
// and the note on other firmware.
AnnotatedEntry annotatedEntry(const QString &key, const QString &firmware)
{
    const QString filled =
        LangText(QStringLiteral("Lang_Word_ToolVersionFirmware")).replace(QStringLiteral("[{0}]"), firmware);
    return {key + u'(' + filled + u')', LangText(QStringLiteral("Lang_Word_ToolVersionHint")) + LineBreak + filled +
                                            LineBreak + LangText(QStringLiteral("Lang_Word_ToolVersionHintOther"))};
}

void addEntry(const QString &key, const AnnotatedEntry &entry, std::vector<VersionEntry> &entries,
              TObj_Ult_PrtVerOfToolMg &manager)
{
    // The entry list and the manager get the same key and name, so they stay in step; only the
    // manager keeps the description.
    entries.push_back({key, entry.name});
    manager.Add({key, entry.name, entry.description});
}

} // namespace

IdentityMatcher ContainsIdentity(const QString &expected)
{
    // Captures the expected text by value; an empty expected text matches no identity, rather than
    // every one.
    return [expected](const QString &identity) { return !expected.isEmpty() && identity.contains(expected); };
}

void TFtnABase::Reset()
{
    // Only a call made while ResetDone is false clears the state; repeated calls do nothing.
    if (ResetDone)
        return;
    // Assigns a default FtnAState over that base part only, so members outside it are untouched;
    // ResetDone is set after the assignment, so it ends up true whichever part holds it.
    static_cast<FtnAState &>(*this) = FtnAState{};
    ResetDone = true;
}

void TFtnABase::InitVersionNames()
{
    // The base steps only log; the profile classes call them first and then fill their fields.
    Log(u"InitVersionNames"_s);
}

void TFtnABase::InitIdentity()
{
    Log(u"InitIdentity"_s);
}

void TFtnABase::InitExtra1()
{
    Log(u"InitExtra1"_s);
}

void TFtnABase::InitExtra2()
{
    Log(u"InitExtra2"_s);
}

void TFtnABase::LogState(const QString &text)
{
    WriteLog(text + u':' + className_ + u":PrtDefName="_s + BoundDefName + u",PrtBasName="_s + BoundBasName +
             u",PrtDefName2="_s + BoundDefName2);
}

void TFtnABase::BindRow(const QString &defName, const QString &basName)
{
    BoundDefName = defName;
    BoundBasName = basName;
    // The second row name starts out equal to the first.
    BoundDefName2 = defName;
    LogState(u"BindRow"_s);
}

QString TFtnABase::DisplayIdentityFor(const QString &model) const
{
    // Only listed models get an identity text, made of the two display identities joined by a
    // comma; every other model gets an empty text.
    if (!InModelListFull(model, DisplayIdentityList))
        return {};
    return DisplayIdentity1 + u',' + DisplayIdentity2;
}

void TFtnABase::Log(const QString &operation) const
{
    WriteLog(className_ + u'.' + operation);
}

// The profile data is fetched once, at construction; an unknown class name gets empty data.
TFtnAProfile::TFtnAProfile(const QString &className) : TFtnABase(className), profile_(BuiltinFtnAProfile(className)) {}

void TFtnAProfile::InitVersionNames()
{
    TFtnABase::InitVersionNames();
    VersionName1 = profile_.versionName1;
    VersionName2 = profile_.versionName2;
}

void TFtnAProfile::InitIdentity()
{
    TFtnABase::InitIdentity();
    VariantIdentity1 = profile_.identity1;
    VariantIdentity2 = profile_.identity2;
    VariantIdentity3 = profile_.identity3;
    ModelName = profile_.modelName;
    VariantName1 = profile_.variantName1;
    VariantName2 = profile_.variantName2;
    FallbackName = profile_.fallbackName;
    FallbackTarget = profile_.fallbackTarget;
    IdentityList1 = profile_.identityList1;
    AlwaysCheck1 = profile_.alwaysCheck1;
    // Each matcher is built from the same text that is shown, so an empty identity both shows
    // nothing and matches nothing.
    Matcher1 = ContainsIdentity(profile_.identity1);
    ResolvedName1 = profile_.modelName;
    IdentityShown1 = profile_.identity1;
    IdentityList2 = profile_.identityList2;
    AlwaysCheck2 = profile_.alwaysCheck2;
    Matcher2 = ContainsIdentity(profile_.identity2);
    ResolvedName2 = profile_.variantName1;
    IdentityShown2 = profile_.identity2;
    Matcher3 = ContainsIdentity(profile_.identity3);
    DisplayIdentityList = profile_.displayIdentityList;
    DisplayIdentity1 = profile_.identity1;
    DisplayIdentity2 = profile_.identity2;
}

void TFtnAPrintModeProfile::InitExtra1()
{
    TFtnAProfile::InitExtra1();
    // After the inherited step, adds the first temporary group from the profile; InitExtra2 adds
    // the second in the same way.
    TemporaryA = temporaryGroup(profile_.temporaryA);
}

void TFtnAPrintModeProfile::InitExtra2()
{
    TFtnAProfile::InitExtra2();
    TemporaryB = temporaryGroup(profile_.temporaryB);
}

void TFtnA_TheHolly::LogState(const QString &text)
{
    // Every state log sets both modes to 1, so a BindRow on a Holly object sets them too.
    CommandTestMode = 1;
    FrontLearnMode = 1;
    TFtnAProfile::LogState(text);
}

QStringList FunctionObjectClassNames()
{
    QStringList names;
    for (const Registration &registration : registry())
        names << registration.className;
    return names;
}

TFtnABase &CurrentFtnA()
{
    // A null current object is first replaced by a plain base object, so the reference returned
    // always refers to an object.
    if (!current())
        CreateFunctionObjects();
    return *current();
}

void CreateFunctionObjects()
{
    // Discards any selected object and installs a plain base object in its place.
    current() = std::make_unique<TFtnABase>();
}

void FreeFunctionObjects()
{
    current().reset();
}

std::unique_ptr<TFtnABase> MakeFunctionObject(const QString &name)
{
    // Reset clears the state before the Init steps fill it; the extra steps of the print-mode
    // profiles run last.
    std::unique_ptr<TFtnABase> object = createFor(name);
    object->PrepareReset();
    object->Reset();
    object->InitVersionNames();
    object->InitIdentity();
    object->InitExtra1();
    object->InitExtra2();
    return object;
}

TFtnABase &SelectFunctionObject(const QString &name)
{
    // The previous object is destroyed here, so references taken from CurrentFtnA before this call
    // no longer refer to a live object.
    current() = MakeFunctionObject(name);
    return *current();
}

void TASetFtnA::AssignSwitches(TFtnABase &object, const QString &name) const
{
    object.HasVersionEntries = inGroup(name, FtnAGroup::HasVersionEntries);
    object.HasEntry2 = inGroup(name, FtnAGroup::HasEntry2);
    object.Entry1Annotated = inGroup(name, FtnAGroup::Entry1Annotated);
    object.Entry2AnnotatedV2 = inGroup(name, FtnAGroup::Entry2AnnotatedV2);
    object.Entry2AnnotatedV4 = inGroup(name, FtnAGroup::Entry2AnnotatedV4);
    // Unlisted names never get entry 99; a listed name gets it when the diagnostic-display marker
    // exists.
    if (!inGroup(name, FtnAGroup::HasEntry99))
        object.HasEntry99 = false;
    else if (DevRealMarkerExists())
        object.HasEntry99 = true;
    object.SwitchFour = inGroup(name, FtnAGroup::SwitchFour);
}

std::optional<QString> TASetFtnA::MapName(const QString &name) const
{
    // The first mapping whose model equals the name exactly wins; any other name gives nullopt.
    for (const FtnANameMapping &mapping : BuiltinFtnANameMappings()) {
        if (mapping.model == name)
            return mapping.mapped;
    }
    return std::nullopt;
}

const TASetFtnA &ASetFtnA()
{
    // A single shared instance, built on first use.
    static const TASetFtnA instance;
    return instance;
}

void BuildVersionEntries(const TFtnABase &object, std::vector<VersionEntry> &entries, TObj_Ult_PrtVerOfToolMg &manager)
{
    // Both outputs are cleared first, so a rebuild never keeps earlier entries.
    entries.clear();
    manager.Clear();
    // Key "0" always comes first, with an empty name and description.
    addEntry(DefaultVersionKey(), {}, entries, manager);
    // Entry 1 is always added, either annotated with firmware "V1.04.XX" or named just "1".
    addEntry(u"1"_s, object.Entry1Annotated ? annotatedEntry(u"1"_s, u"V1.04.XX"_s) : AnnotatedEntry{u"1"_s, u"1"_s},
             entries, manager);
    if (object.HasEntry2) {
        AnnotatedEntry entry{u"2"_s, u"2"_s};
        // The V2 annotation wins when both annotation switches are on.
        if (object.Entry2AnnotatedV2)
            entry = annotatedEntry(u"2"_s, u"V2.XX.XX"_s);
        else if (object.Entry2AnnotatedV4)
            entry = annotatedEntry(u"2"_s, u"V4.XX.XX"_s);
        addEntry(u"2"_s, entry, entries, manager);
    }
    if (object.HasEntry99) {
        const QString special = LangText(QStringLiteral("Lang_Word_ToolVersionSpecial"));
        // The name is "99(" plus the special word and ")", and the description is the word alone.
        addEntry(u"99"_s, {u"99("_s + special + u')', special}, entries, manager);
    }
}

std::optional<QString> VersionKeyName(const TFtnABase &object, const QString &key)
{
    // Answers only when the object has version entries; key "2" also needs entry 2, and any other
    // key, including "0" and "99", gives nullopt.
    if (!object.HasVersionEntries)
        return std::nullopt;
    if (key == u"1"_s)
        return object.VersionName1;
    if (key == u"2"_s && object.HasEntry2)
        return object.VersionName2;
    return std::nullopt;
}

QString DefaultVersionKey()
{
    return u"0"_s;
}

QString ImpliedVersionKey(const TFtnABase &object)
{
    // An exact base-model match with one of the two compiled-in models; every other base model
    // gets "0".
    if (object.BoundBasName == ImpliedVersionModel1())
        return u"1"_s;
    if (object.BoundBasName == ImpliedVersionModel2())
        return u"2"_s;
    return DefaultVersionKey();
}

std::optional<QString> DescriptionOf(const TObj_Ult_PrtVerOfToolMg &manager, const QString &name)
{
    // Linear search by name; the first record with an equal name wins.
    for (const TObj_Ult_PrtVerOfToolA &record : manager.Records()) {
        if (record.Name == name)
            return record.Description;
    }
    return std::nullopt;
}
