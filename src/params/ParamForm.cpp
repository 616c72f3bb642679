#include "params/ParamForm.h"
#include "comm/ReadingSequence.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <utility>

namespace {

const FieldState &EmptyState()
{
    static const FieldState empty;
    return empty;
}

QString Refused(const QString &name, const QString &why)
{
    return name + QStringLiteral(": ") + why;
}

} // namespace

QString PartsSeparator(const FieldDesc &desc)
{
    return desc.encoding == Encoding::MacAddress ? QStringLiteral(":") : QStringLiteral(".");
}

const FieldDesc *ParamForm::desc(const QString &name) const
{
    for (const FieldDesc &field : fields_) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

const FieldState &ParamForm::state(const QString &name) const
{
    const auto found = states_.find(name);
    return found == states_.end() ? EmptyState() : found->second;
}

FieldState &ParamForm::mutableState(const QString &name)
{
    return states_[name];
}

bool ParamForm::read()
{
    bool opened = false;
    RunReadingSequence([this, &opened] {
        notices_.clear();
        opened = readSequence();
    });
    for (const auto &[kind, text] : std::exchange(notices_, {})) {
        if (kind == Notice::Error)
            ShowError(text);
        else
            ShowInfo(text);
    }
    return opened;
}

QString ParamForm::refusalText() const
{
    const QString key = refusal();
    return key.isEmpty() ? QString() : LangText(key);
}

bool ParamForm::transfers(const QString &name) const
{
    const FieldDesc *field = desc(name);
    if (!field)
        return false;
    if (field->transfers)
        return field->transfers(context_);
    return !field->shown || field->shown(context_);
}

QString ParamForm::displayValue(const QString &name) const
{
    const FieldDesc *field = desc(name);
    if (!field)
        return {};
    const FieldState &value = state(name);
    switch (field->kind) {
    case FieldKind::Combo:
    case FieldKind::Radio:
    case FieldKind::Check:
        return value.choice.text();
    case FieldKind::Edit:
    case FieldKind::EditCombo:
        return value.text;
    case FieldKind::Address:
    case FieldKind::ReadOnlyParts:
        break;
    }
    return value.parts.join(PartsSeparator(*field));
}

void ParamForm::changed(const QString &name) const
{
    if (observer_.fieldChanged)
        observer_.fieldChanged(name);
}

void ParamForm::showStatus(const QString &text) const
{
    if (observer_.status)
        observer_.status(text);
}

void ParamForm::applyDescriptions(std::vector<FieldDesc> fields)
{
    // The item texts of every field come from the language file: one parse for all of them.
    const FilesIniBatch texts;
    fields_ = std::move(fields);
    for (const FieldDesc &field : fields_) {
        FieldState &value = states_[field.name];
        QStringList items = field.items;
        if (items.isEmpty()) {
            for (const QString &key : field.itemKeys)
                items << LangText(key);
        }
        if (!items.isEmpty())
            value.choice.fill(items);
        if (field.parts > 0 && value.parts.size() != field.parts)
            value.parts = QStringList(field.parts, QString());
        value.visible = !field.shown || field.shown(context_);
        value.enabled = !field.enabled || field.enabled(context_);
    }
}

void ParamForm::assign(const QString &name, const FieldState &newState)
{
    FieldState &value = mutableState(name);
    value.choice.index = newState.choice.index;
    value.text = newState.text;
    value.parts = newState.parts;
    changed(name);
}

void ParamForm::setFromWindow(const QString &name, const FieldState &newState)
{
    assign(name, newState);
    userChanged(name);
}

bool ParamForm::isSetting(const QString &name) const
{
    const FieldDesc *field = desc(name);
    if (!field)
        return false;
    // A control with no place on the printer (a block form's own choice) is no setting.
    const bool onPrinter = !field->at.key.isEmpty() || field->at.frameId >= 0 || field->at.offset >= 0;
    return onPrinter && state(name).visible && transfers(name);
}

QString ParamForm::leaveEdit(const FieldDesc &desc, const QString &text) const
{
    const auto [min, max] = rangeOf(desc);
    return min != max ? ClampOnLeave(text, min, max) : text;
}

std::optional<QString> ParamForm::setFromUser(const QString &name, const QString &value)
{
    const FieldDesc *field = desc(name);
    if (!field)
        return Refused(name, QStringLiteral("no such setting in ") + className());
    FieldState &current = mutableState(name);
    if (!current.visible || !transfers(name))
        return Refused(name, QStringLiteral("not offered for this printer"));
    if (!current.enabled)
        return Refused(name, QStringLiteral("cannot be changed for this printer"));
    std::optional<QString> refusal;
    switch (field->kind) {
    case FieldKind::Combo:
    case FieldKind::Radio:
    case FieldKind::Check:
        refusal = setChoiceFromUser(*field, current, value);
        break;
    case FieldKind::Edit:
    case FieldKind::EditCombo:
        refusal = setTextFromUser(*field, current, value);
        break;
    case FieldKind::Address:
        refusal = setPartsFromUser(*field, current, value);
        break;
    case FieldKind::ReadOnlyParts:
        refusal = Refused(name, QStringLiteral("is read only"));
        break;
    }
    if (refusal)
        return refusal;
    changed(name);
    userChanged(name);
    return std::nullopt;
}

std::optional<QString> ParamForm::setChoiceFromUser(const FieldDesc &field, FieldState &current,
                                                    const QString &value)
{
    const QStringList &items = current.choice.items;
    if (value.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int index = value.mid(1).toInt(&ok);
        if (!ok || index < 0 || index >= items.size())
            return Refused(field.name, QStringLiteral("no item %1 (0..%2)").arg(value).arg(items.size() - 1));
        current.choice.index = index;
        return std::nullopt;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].compare(value, Qt::CaseInsensitive) == 0) {
            current.choice.index = i;
            return std::nullopt;
        }
    }
    return Refused(field.name, QStringLiteral("\"%1\" is not one of: %2").arg(value, items.join(QStringLiteral(" | "))));
}

std::optional<QString> ParamForm::setTextFromUser(const FieldDesc &field, FieldState &current, const QString &value)
{
    if (!TextFitsRule(field.chars, value))
        return Refused(field.name, QStringLiteral("%1 has characters this setting does not take")
                                       .arg(field.secret ? QStringLiteral("the value") : QLatin1Char('"') + value + QLatin1Char('"')));
    if (field.maxLength > 0 && value.size() > field.maxLength)
        return Refused(field.name, QStringLiteral("at most %1 characters").arg(field.maxLength));
    if (const auto [min, max] = rangeOf(field); min != max) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!value.isEmpty() && (!ok || number < min || number > max))
            return Refused(field.name, QStringLiteral("\"%1\" is not a number from %2 to %3").arg(value).arg(min).arg(max));
    }
    current.text = leaveEdit(field, value);
    return std::nullopt;
}

std::optional<QString> ParamForm::setPartsFromUser(const FieldDesc &field, FieldState &current, const QString &value)
{
    const QStringList parts = value.split(PartsSeparator(field));
    bool fits = parts.size() == field.parts;
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        fits = fits && part.size() <= 3 && TextFitsRule(CharRule::Digits, part) && ok && number <= 255;
    }
    if (!fits)
        return Refused(field.name, QStringLiteral("\"%1\" is not an address a.b.c.d of numbers 0..255").arg(value));
    current.parts = parts;
    return std::nullopt;
}
