/*
 * Checks a model's connected USB devices against compiled-in identity rules and the current
 * function object's identity groups, and records each check in a per-model result file. Devices
 * are tried in the order listed and the first match wins: rules 0 to 3 first, then either rules 4
 * and 5 for the second-tier models or the function object's groups. The function object's fallback
 * rule is tried only on the last device. The outcome, matched or not, is written under one section
 * of the result file, together with the identities of every rule that names the model.
 */
#include "caps/UsbIdentity.h"

#include "caps/BuiltinModelData.h"
#include "caps/FunctionObjects.h"
#include "caps/ModelList.h"
#include "core/IniFile.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ResultSection = u"Section_PgmOrCdr__PrtName_UsbVidPidCheck_Res"_s;
const QString KeyPrefix = u"Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__"_s;
const QString NameJoiner = u" ,PrtName:"_s;

// A rule that only shows an identity records the bare identity, while function-object matches
// append the joiner and the resolved name.
struct Match {
    QString resolvedName; // empty: the rule only shows the identity
    QString identityShown;
    QString record; // "__Str"
};

bool matchesAny(const QString &identity, const QStringList &expected)
{
    // Holds when any expected text occurs in the identity; an empty list never matches.
    return std::any_of(expected.begin(), expected.end(),
                       [&identity](const QString &one) { return ContainsIdentity(one)(identity); });
}

// Compiled-in rules first..last (0-based) that apply to the model and match the device.
std::optional<Match> matchRules(const QString &model, const QString &identity, size_t first, size_t last)
{
    const std::vector<UsbIdentityRule> &rules = BuiltinUsbIdentityRules();
    // The bounds are inclusive and clamped to the rule count, and the first rule that matches
    // wins.
    for (size_t index = first; index <= last && index < rules.size(); ++index) {
        const UsbIdentityRule &rule = rules[index];
        if (InModelListFull(model, rule.models) && matchesAny(identity, rule.expected))
            return Match{rule.resolves ? rule.name : QString(), identity, identity};
    }
    return std::nullopt;
}

bool groupApplies(bool alwaysCheck, const QString &list, const QString &model)
{
    return alwaysCheck || InModelListFull(model, list);
}

bool holds(const IdentityMatcher &matcher, const QString &identity)
{
    return matcher && matcher(identity);
}

Match functionObjectMatch(const QString &name, const QString &shown, const QString &identity)
{
    return {name, shown, identity + NameJoiner + name};
}

// The current function object's rules; the fallback rule only on the last device.
std::optional<Match> matchFunctionObject(const QString &model, const QString &identity, bool lastDevice)
{
    const TFtnABase &object = CurrentFtnA();
    // Group 1 is tried before group 2, and within group 2 Matcher2 before Matcher3; a group
    // applies to every model when its always-check flag is set.
    if (groupApplies(object.AlwaysCheck1, object.IdentityList1, model) && holds(object.Matcher1, identity))
        return functionObjectMatch(object.ResolvedName1, object.IdentityShown1, identity);
    if (groupApplies(object.AlwaysCheck2, object.IdentityList2, model)) {
        if (holds(object.Matcher2, identity))
            return functionObjectMatch(object.ResolvedName2, object.IdentityShown2, identity);
        if (holds(object.Matcher3, identity))
            return functionObjectMatch(object.VariantName2, object.VariantIdentity3, identity);
    }
    // The model must equal FallbackName exactly; this match shows no identity.
    if (lastDevice && !object.FallbackName.isEmpty() && model == object.FallbackName)
        return Match{object.FallbackTarget, {}, identity + NameJoiner + object.FallbackTarget};
    return std::nullopt;
}

std::optional<Match> matchDevice(const QString &model, const QString &identity, bool lastDevice)
{
    if (std::optional<Match> match = matchRules(model, identity, 0, 3))
        return match;
    // Second-tier models get only rules 4 and 5 and never reach the function object, even when
    // these fail.
    if (InModelListFull(model, BuiltinFtnAGroup(FtnAGroup::UsbTier2)))
        return matchRules(model, identity, 4, 5);
    return matchFunctionObject(model, identity, lastDevice);
}

// "__Vpid1" for rules 1, 3 and 5, "__Vpid2" for rules 2, 4 and 6 whose models include this one.
void recordRuleIdentities(IniFile &file, const QString &model)
{
    const std::vector<UsbIdentityRule> &rules = BuiltinUsbIdentityRules();
    for (size_t index = 0; index < rules.size(); ++index) {
        const UsbIdentityRule &rule = rules[index];
        if (InModelListFull(model, rule.models)) {
            // Even 0-based indexes give Vpid1, so a later rule overwrites an earlier one with the
            // same key; a rule at index 2 with expected "A" and "B" and name "X" writes "A,B
            // ,PrtName:X".
            const QString key = index % 2 == 0 ? u"Vpid1"_s : u"Vpid2"_s;
            file.setValue(ResultSection, KeyPrefix + key, rule.expected.join(u',') + NameJoiner + rule.name);
        }
    }
}

void writeResult(const QString &model, const std::optional<Match> &match)
{
    // A record that cannot be read is left as it is.
    IniUpdate(UsbCheckResultFile(model), [&](IniFile &file) {
        file.setValue(ResultSection, KeyPrefix + u"Str"_s,
                      match ? match->record : u"ERROR:PVID does not match this Printer! "_s);
        file.setValue(ResultSection, KeyPrefix + u"No"_s, match ? u"1"_s : u"0"_s);
        const bool resolved = match && !match->resolvedName.isEmpty();
        // Without a resolving match, the model's own name is recorded.
        file.setValue(ResultSection, KeyPrefix + u"PrtName"_s, resolved ? match->resolvedName : model);
        recordRuleIdentities(file, model);
        file.setValue(ResultSection, KeyPrefix + u"Time"_s,
                      QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss-zzz"_s));
        return true;
    });
}

QString safeFolderName(const QString &model)
{
    QString name = model;
    // Slashes would make subfolders; replacing them keeps each model to one folder.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    // A name made only of dots, such as "." or "..", gets "_" prepended, and so does the empty
    // name, which becomes "_".
    if (name.count(u'.') == name.size())
        name.prepend(u'_');
    return name;
}

} // namespace

UsbIdentityCheck CheckUsbIdentity(const QString &model, const UsbIdentityLister &listUsbIdentities)
{
    UsbIdentityCheck result;
    // Without a lister, or for a model outside the USB-identified group, the result stays ok and
    // nothing is written.
    if (!listUsbIdentities || !InModelListFull(model, BuiltinFtnAGroup(FtnAGroup::UsbIdentified)))
        return result;
    const QStringList identities = listUsbIdentities();
    std::optional<Match> match;
    // The last index flags the final device, the only one on which the fallback rule can match; an
    // empty device list skips the loop and fails.
    for (qsizetype index = 0; index < identities.size() && !match; ++index)
        match = matchDevice(model, identities[index], index == identities.size() - 1);
    if (match) {
        result.resolvedName = match->resolvedName;
        result.identityShown = match->identityShown;
    } else {
        result.ok = false;
        result.errorText = CatalogueText(u"Lang_All_00210272_11"_s);
    }
    writeResult(model, match);
    return result;
}

QString UsbCheckResultFile(const QString &model)
{
    return PgmOrCdrPath() + safeFolderName(model) + u"/UsbVidPidCheck_Res.ini"_s;
}

QString AlderUsbIdPrefixSetting()
{
    const QString configured = ReadFilesIni(u"PrinterMap.ini"_s, u"UsbIdentity"_s, u"AlderUsbIdPrefix"_s);
    // A non-empty configured value overrides the built-in prefix.
    return configured.isEmpty() ? AlderUsbIdPrefix() : configured;
}

bool HasAlderUsbIdPrefix(const QString &identity)
{
    const QString prefix = AlderUsbIdPrefixSetting();
    // The prefix may occur anywhere in the identity; an empty identity or an empty prefix never
    // matches.
    return !identity.isEmpty() && !prefix.isEmpty() && identity.contains(prefix);
}
