#include "params/SettingsFile.h"
#include "core/IniFile.h"
#include "lang/LangText.h"
#include <QFileInfo>

namespace {

const QString ParamsSection = QStringLiteral("params");
const QString SourceSection = QStringLiteral("source");

struct ControlRef {
    const FieldDesc *field = nullptr;
    int part = -1; // -1: the whole control
};

ControlRef FindControl(const ParamForm &form, const QString &key)
{
    for (const FieldDesc &field : form.fields()) {
        if (field.objectName == key && field.parts == 0)
            return {&field, -1};
        for (int part = 0; part < field.parts; ++part) {
            if (field.partName(part) == key)
                return {&field, part};
        }
    }
    return {};
}

QString ControlValue(const ParamForm &form, const ControlRef &control)
{
    const FieldState &state = form.state(control.field->name);
    if (control.part >= 0)
        return state.parts.value(control.part);
    if (control.field->kind == FieldKind::Edit)
        return state.text;
    return QString::number(state.choice.index);
}

std::optional<QString> LoadControl(ParamForm &form, const ControlRef &control, const IniFile &ini, const QString &key)
{
    FieldState state = form.state(control.field->name);
    const QString value = ini.value(ParamsSection, key);
    if (control.part >= 0) {
        state.parts[control.part] = value;
    } else if (control.field->kind == FieldKind::Edit) {
        state.text = value;
    } else {
        bool ok = false;
        const int index = value.toInt(&ok);
        // -1 is a box with nothing selected, as a read that found nothing leaves it.
        if (!ini.hasKey(ParamsSection, key) || !ok || index < -1 || index >= state.choice.items.size())
            return QStringLiteral("[params] %1: \"%2\" is not an item number from -1 to %3")
                .arg(key, value)
                .arg(state.choice.items.size() - 1);
        state.choice.index = index;
    }
    form.assign(control.field->name, state);
    return std::nullopt;
}

} // namespace

QString StoredFileNameError(const QString &name)
{
    if (name.toLocal8Bit().size() > 32)
        return LangText(QStringLiteral("_Err_FileNameLength")).replace(QStringLiteral("%d"), QStringLiteral("33"));
    if (name.contains(QLatin1Char(' ')))
        return LangText(QStringLiteral("msgASCIIFileName"));
    return {};
}

bool SaveControlSettings(const ParamForm &form, const QString &path, const QStringList &keys)
{
    bool saved = true;
    for (const QString &key : keys) {
        const ControlRef control = FindControl(form, key);
        if (control.field && !control.field->secret)
            saved = IniWriteString(path, ParamsSection, key, ControlValue(form, control)) && saved;
    }
    return saved;
}

std::optional<QString> LoadControlSettings(ParamForm &form, const QString &path, const QStringList &keys)
{
    const std::optional<IniFile> ini = IniFile::tryLoad(path);
    if (!ini || !QFileInfo::exists(path))
        return QStringLiteral("%1: cannot be read").arg(path);
    for (const QString &key : keys) {
        const ControlRef control = FindControl(form, key);
        // A PIN is not stored in our files; one that a file holds is still taken.
        if (!control.field || (control.field->secret && !ini->hasKey(ParamsSection, key)))
            continue;
        if (auto failure = LoadControl(form, control, *ini, key))
            return failure;
    }
    form.settingsLoaded();
    return std::nullopt;
}

std::optional<QString> ExportSettings(const ParamForm &form, const QString &path, bool includeSecrets)
{
    IniFile ini;
    ini.setValue(SourceSection, QStringLiteral("model"), form.context().defName);
    ini.setValue(SourceSection, QStringLiteral("form"), form.className());
    for (const FieldDesc &field : form.fields()) {
        // An unknown value is left out: an import must never write it back as a value.
        if (form.isSetting(field.name) && form.state(field.name).known() && field.kind != FieldKind::ReadOnlyParts &&
            (!field.secret || includeSecrets))
            ini.setValue(ParamsSection, field.name, form.reportedValue(field.name));
    }
    if (!ini.save(path))
        return QStringLiteral("%1: cannot be written").arg(path);
    return std::nullopt;
}

std::optional<QString> ImportSettings(ParamForm &form, const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("%1: no such file").arg(path);
    const std::optional<IniFile> ini = IniFile::tryLoad(path);
    if (!ini)
        return QStringLiteral("%1: cannot be read").arg(path);
    // A file of `trel params show` has its NAME=VALUE lines without sections; one of export
    // names the form it was made for, which must be this printer's.
    const QString section = ini->hasSection(ParamsSection) ? ParamsSection : QString();
    const QString madeFor = ini->value(SourceSection, QStringLiteral("form"));
    if (!madeFor.isEmpty() && madeFor != form.className())
        return QStringLiteral("%1 was made for %2 (model %3), this printer uses %4")
            .arg(path, madeFor, ini->value(SourceSection, QStringLiteral("model")), form.className());
    const QStringList names = ini->keys(section);
    if (names.isEmpty())
        return QStringLiteral("%1 is not a settings file: it holds no NAME=VALUE lines").arg(path);
    for (const QString &name : names) {
        if (!form.desc(name))
            return QStringLiteral("%1: %2 is not a setting of %3").arg(path, name, form.className());
    }
    // In the form's own order, so a rule that refills lists (the command set) runs before the
    // values it would reset; a value a later rule moved is given again.
    std::vector<std::pair<QString, QString>> values;
    for (const FieldDesc &field : form.fields()) {
        // A field the window keeps disabled (an address while DHCP is on) keeps the printer's
        // own value, as the window offers no way to change it.
        if (names.contains(field.name) && form.state(field.name).enabled)
            values.emplace_back(field.name, ini->value(section, field.name));
    }
    if (auto refusal = form.setAllFromUser(values))
        return path + QStringLiteral(": ") + *refusal;
    return std::nullopt;
}
