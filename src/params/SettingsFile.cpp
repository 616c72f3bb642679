/*
 * Reads and writes a form's settings as INI files of two shapes. The control file keys each
 * control, or each part of a control, by its own name and holds item indexes for choices, text for
 * edits and part text for parts; loading stores values through ParamForm::assign, so no change
 * rule runs until settingsLoaded at the end. The export file keys fields by their field names with
 * reportedValue, plus a source section; import reads it into SettingsFileContent, checks it
 * against the form with SettingsForForm, then hands the enabled entries to setAllFromUser as one
 * change.
 */
#include "params/SettingsFile.h"
#include "core/IniFile.h"
#include "lang/LangText.h"
#include <QFileInfo>
#include <algorithm>

namespace {

const QString ParamsSection = QStringLiteral("params");
const QString SourceSection = QStringLiteral("source");

// A control found by its key: the field, and which of its parts when the key names one part.
struct ControlRef {
    const FieldDesc *field = nullptr;
    int part = -1; // -1: the whole control
};

// A key matches a field's object name only when the field has no parts; a field with parts answers
// only to its part names, so a field of four parts answers to four keys. The first match in field
// order wins; a null field means no control has that key.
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

// A part comes out by index (QStringList::value gives an empty string past the end), an edit as
// its text, any other kind as its item index in decimal, -1 when nothing is selected.
QString ControlValue(const ParamForm &form, const ControlRef &control)
{
    const FieldState &state = form.state(control.field->name);
    if (control.part >= 0)
        return state.parts.value(control.part);
    if (control.field->kind == FieldKind::Edit)
        return state.text;
    return QString::number(state.choice.index);
}

// Starts from the field's current state, so the other parts and the visible, enabled and source
// flags stay. Only the choice branch checks that the key exists; parts and edits store whatever
// ini.value returns for the key.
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
    // assign marks the value as the user's and runs no change rule.
    form.assign(control.field->name, state);
    return std::nullopt;
}

} // namespace

QString StoredFileNameError(const QString &name)
{
    // Counts bytes in the local 8-bit encoding, not characters, so a name with multibyte
    // characters reaches the limit sooner; "33" is put in place of "%d" in the message.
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
    // An absent file is reported as unreadable even when tryLoad yields an IniFile.
    if (!ini || !QFileInfo::exists(path))
        return QStringLiteral("%1: cannot be read").arg(path);
    for (const QString &key : keys) {
        const ControlRef control = FindControl(form, key);
        // A PIN is not stored in our files; one that a file holds is still taken.
        if (!control.field || (control.field->secret && !ini->hasKey(ParamsSection, key)))
            continue;
        // The first failing control ends the load: controls loaded before it keep their new
        // values, and settingsLoaded does not run.
        if (auto failure = LoadControl(form, control, *ini, key))
            return failure;
    }
    // The form's load rules run once, after every key has been stored.
    form.settingsLoaded();
    return std::nullopt;
}

std::optional<QString> ExportSettings(const ParamForm &form, const QString &path, bool includeSecrets)
{
    IniFile ini;
    // The source section names the model and form, which SettingsForForm checks when the file is
    // imported.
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

// Linear search returning the first match, or an empty string when the name is absent;
// ReadSettingsFile refuses duplicates, so the first match is the only one.
QString SettingsFileContent::value(const QString &name) const
{
    for (const auto &[key, value] : values)
        if (key == name)
            return value;
    return {};
}

bool SettingsFileContent::has(const QString &name) const
{
    return std::any_of(values.begin(), values.end(), [&name](const auto &entry) { return entry.first == name; });
}

// reason is written on each failure, so it must point to a string.
std::optional<SettingsFileContent> ReadSettingsFile(const QString &path, QString *reason)
{
    if (!QFileInfo::exists(path)) {
        *reason = QStringLiteral("%1: no such file").arg(path);
        return std::nullopt;
    }
    const std::optional<IniFile> ini = IniFile::tryLoad(path);
    if (!ini) {
        *reason = QStringLiteral("%1: cannot be read").arg(path);
        return std::nullopt;
    }
    // Without a [params] section the entries of the unnamed section are read, as the lines of
    // `trel params show` have no section; form and model are read from [source] either way.
    const QString section = ini->hasSection(ParamsSection) ? ParamsSection : QString();
    SettingsFileContent content;
    content.form = ini->value(SourceSection, QStringLiteral("form"));
    content.model = ini->value(SourceSection, QStringLiteral("model"));
    for (const auto &[name, value] : ini->entries(section)) {
        // A name given twice refuses the whole file rather than picking one value.
        if (content.has(name)) {
            *reason = QStringLiteral("%1: %2 is given twice").arg(path, name);
            return std::nullopt;
        }
        content.values.emplace_back(name, value);
    }
    if (content.values.empty()) {
        *reason = QStringLiteral("%1 is not a settings file: it holds no NAME=VALUE lines").arg(path);
        return std::nullopt;
    }
    return content;
}

std::optional<QString> SettingsForForm(const SettingsFileContent &file, const QString &path, const ParamForm &form,
                                       std::vector<std::pair<QString, QString>> *values)
{
    // A file naming no form passes this check; only a file that names a different form is refused,
    // with both class names and the file's model.
    if (!file.form.isEmpty() && file.form != form.className())
        return QStringLiteral("%1 was made for %2 (model %3), this printer uses %4")
            .arg(path, file.form, file.model, form.className());
    // All names are checked before any value is collected, so one unknown name refuses the file
    // and leaves values untouched.
    for (const auto &[name, value] : file.values) {
        if (!form.desc(name))
            return QStringLiteral("%1: %2 is not a setting of %3").arg(path, name, form.className());
    }
    // Values come out in the form's field order, not in file order; the file's names are all
    // fields by now.
    for (const FieldDesc &field : form.fields())
        if (file.has(field.name))
            values->emplace_back(field.name, file.value(field.name));
    return std::nullopt;
}

std::optional<QString> ImportSettings(ParamForm &form, const QString &path)
{
    QString reason;
    const std::optional<SettingsFileContent> file = ReadSettingsFile(path, &reason);
    if (!file)
        return reason;
    std::vector<std::pair<QString, QString>> given;
    if (auto refusal = SettingsForForm(*file, path, form, &given))
        return refusal;
    // A field the window keeps disabled (an address while DHCP is on) keeps the printer's own
    // value, as the window offers no way to change it.
    std::vector<std::pair<QString, QString>> values;
    // The enabled state is the one before setAllFromUser runs, so a value that would enable a
    // field does not let that field's own entry in.
    for (const auto &entry : given)
        if (form.state(entry.first).enabled)
            values.push_back(entry);
    if (auto refusal = form.setAllFromUser(values))
        return path + QStringLiteral(": ") + *refusal;
    return std::nullopt;
}
