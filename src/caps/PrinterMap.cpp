/*
 * Turns a printer row into the base model the program treats it as and into the library model name
 * the printer library uses. ResolveBaseModel selects the model's function object as the current
 * one, while BaseModelOf works on a private copy; both then go through the same resolution steps,
 * ending in the USB identity check. MapModel chooses its sources by the edition's MapMode, and the
 * command library's transforms, held once for the whole process, are applied on top of the other
 * steps.
 */
#include "caps/PrinterMap.h"

#include "caps/BuiltinModelData.h"
#include "caps/FunctionObjects.h"
#include "caps/ModelList.h"
#include "core/IniFile.h"
#include "core/mdlGlobal.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

CommandLibraryTransforms &transforms()
{
    // One set shared by every caller and replaced whole by SetCommandLibraryTransforms.
    static CommandLibraryTransforms installed;
    return installed;
}

std::optional<QString> transformModelName(const QString &name)
{
    return transforms().transformModelName ? transforms().transformModelName(name) : std::nullopt;
}

QString transformMapModelName(const QString &name)
{
    return transforms().transformMapModelName ? transforms().transformMapModelName(name) : name;
}

// A temporary identity typed in the main window, tried against groups A then B.
std::optional<QString> temporaryIdentityName(const TFtnABase &object, const QString &name, const QString &typed)
{
    // Only models of the temporary-identity group with a non-blank typed text take part; group A
    // is tried before group B, and a group without a matcher never matches.
    if (typed.trimmed().isEmpty() || !InModelListFull(name, BuiltinFtnAGroup(FtnAGroup::TemporaryIdentity)))
        return std::nullopt;
    for (const FtnAState::TemporaryGroup *group : {&object.TemporaryA, &object.TemporaryB}) {
        if (InModelListFull(name, group->models) && group->matcher && group->matcher(typed))
            return group->resolvedName;
    }
    return std::nullopt;
}

// The edition's answer for MapMode 1 and 2: its map entry, or the model's own name.
struct EditionMapping {
    bool found = false;
    QString name;
};

EditionMapping editionMapping(const QString &model, const TOemClass &edition)
{
    const TOemClass::MapResult mapped = edition.LookupMap(model);
    if (mapped.found)
        return {true, mapped.value};
    if (InModelListFull(model, BuiltinModelGroup(ModelGroup::PineMappedModels)))
        return {true, u"Pine"_s};
    // found stays false, so MapModel still offers the model to MapName and keeps the model's own
    // name only when MapName has none.
    return {false, model};
}

const QString SumacModel = u"Sumac"_s;

} // namespace

void SetCommandLibraryTransforms(CommandLibraryTransforms installed)
{
    transforms() = std::move(installed);
}

namespace {

// The resolution on a prepared function object, whose switches it assigns.
BaseModelResolution ResolveWith(TFtnABase &object, const QString &modelName, const QString &versionKey,
                                const QString &temporaryIdentity, const UsbIdentityLister &listUsbIdentities)
{
    QString name = modelName;
    // The switches come from the row's own name, before any transform changes it.
    ASetFtnA().AssignSwitches(object, name);

    // The keep-list check uses the untransformed row name, so a listed row keeps its name even
    // when the library offers another.
    if (const std::optional<QString> replaced = transformModelName(name);
        replaced && !InModelListFull(modelName, BuiltinFtnAGroup(FtnAGroup::KeepRowName)))
        name = *replaced;

    BaseModelResolution resolution;
    // Set before the early returns, so every outcome carries it, worked out from the possibly
    // transformed name.
    resolution.displayIdentity = object.DisplayIdentityFor(name);
    // The version key comes first and the typed identity second; either one returns before the USB
    // check, so no check result is written then.
    if (const std::optional<QString> versionName = VersionKeyName(object, versionKey)) {
        resolution.baseName = *versionName;
        return resolution;
    }
    if (const std::optional<QString> typedName = temporaryIdentityName(object, name, temporaryIdentity)) {
        resolution.baseName = *typedName;
        return resolution;
    }
    const UsbIdentityCheck usb = CheckUsbIdentity(name, listUsbIdentities);
    // Kept even when the rule that matched only shows an identity and the resolution goes on to
    // the fallback below.
    resolution.identityShown = usb.identityShown;
    if (!usb.resolvedName.isEmpty()) {
        resolution.baseName = usb.resolvedName;
        return resolution;
    }
    // Rows of the keep-own-name model get the untransformed row name; every other row gets the
    // name reached after the transform.
    resolution.baseName = modelName == KeepOwnNameModel() ? modelName : name;
    return resolution;
}

} // namespace

BaseModelResolution ResolveBaseModel(const QString &modelName, const QString &versionKey,
                                     const QString &temporaryIdentity, const UsbIdentityLister &listUsbIdentities)
{
    // Replaces the current function object, so everything that later reads CurrentFtnA sees this
    // model.
    TFtnABase &object = SelectFunctionObject(modelName);
    return ResolveWith(object, modelName, versionKey, temporaryIdentity, listUsbIdentities);
}

QString BaseModelOf(const QString &modelName, const UsbIdentityLister &listUsbIdentities)
{
    // Freed on return; the current function object is left untouched.
    const std::unique_ptr<TFtnABase> object = MakeFunctionObject(modelName);
    return ResolveWith(*object, modelName, QString(), QString(), listUsbIdentities).baseName;
}

QString PrinterMapFile()
{
    // Plain concatenation, so AppFilesPath is expected to end with a separator.
    return AppFilesPath + u"PrinterMap.ini"_s;
}

QString MapModel(const QString &model, const QString &defaultName, const TOemClass &edition)
{
    QString result;
    // MapMode 1 skips the file; every other value reads it, and an empty value counts as not
    // found.
    if (edition.MapMode != 1)
        result = IniFile::load(PrinterMapFile()).value(u"Map"_s, model);
    bool found = !result.isEmpty();
    if ((edition.MapMode == 1 || edition.MapMode == 2) && !found) {
        const EditionMapping mapped = editionMapping(model, edition);
        found = mapped.found;
        result = mapped.name;
    }
    if (!found) {
        if (const std::optional<QString> mapped = ASetFtnA().MapName(model))
            result = *mapped;
    }
    // Applied to every result, the empty one included.
    result = transformMapModelName(result);
    // For example, MapMode 0 with no file entry and no MapName answer leaves the result empty, so
    // the label tool gets defaultName; other tool types get the empty result.
    if (ToolType == u"Label"_s && result.isEmpty())
        result = defaultName;
    return result;
}

PrinterMapCheck CheckPrinterMap(const TsplCreateCheck &createTsplPrinter)
{
    PrinterMapCheck check;
    try {
        // Without a map file there is nothing to check, and the result stays ok.
        if (!QFileInfo::exists(PrinterMapFile()))
            return check;
        const IniFile map = IniFile::load(PrinterMapFile());
        const QStringList models = map.keys(u"Map"_s);
        // Only the values are compared, exactly and case-sensitively; which model maps to Sumac
        // does not matter.
        const bool mapsSumac = std::any_of(models.begin(), models.end(), [&map](const QString &model) {
            return map.value(u"Map"_s, model) == SumacModel;
        });
        // Any non-zero status from the create counts as a failure.
        if (mapsSumac && createTsplPrinter(transformMapModelName(SumacModel)) != 0) {
            check.ok = false;
            check.text = u"TSPL ERR(CRT ERR)"_s;
        }
    } catch (...) {
        // The create runs in the printer library; whatever it throws must not end start-up.
        check.ok = false;
        // Unlike a failed create, this leaves the text empty.
        WriteLog(u"ERRNO:20200628_090601"_s);
    }
    return check;
}
