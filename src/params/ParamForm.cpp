/*
 * Keeps a parameter form's field descriptions (fields_) and, keyed by field name, each field's
 * shown value and where it came from (states_). read() runs the form's reading sequence inside
 * RunReadingSequence, resets earlier results, distrusts reads made after an untrusted request,
 * then blanks every printer field still unknown and shows the collected notices. User input
 * arrives either from the window (setFromWindow) or as text from the command line (setFromUser).
 * It is checked against the field's kind, then applied by applyUserChange, which runs the form's
 * change rule and marks as user-set whatever that rule moved. changedFields, sends and writable
 * decide what gets written, and observer_ callbacks report every change.
 */
#include "params/ParamForm.h"
#include "comm/ReadingSequence.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <algorithm>
#include <utility>

namespace {

// A shared default state lets the const state() answer for an unknown name without inserting an
// entry into states_.
const FieldState &EmptyState()
{
    static const FieldState empty;
    return empty;
}

QString Refused(const QString &name, const QString &why)
{
    // Builds a refusal as "name: reason", for example "speed: is read only".
    return name + QStringLiteral(": ") + why;
}

bool OnPrinter(const FieldDesc &field)
{
    // A field belongs to the printer when it has a key, a frame id of 0 or more, or an offset of 0
    // or more. Without any of these, it is a control local to the form.
    return !field.at.key.isEmpty() || field.at.frameId >= 0 || field.at.offset >= 0;
}

// A stored value the control cannot show, as show prints it: lengths carry their unit.
QString StoredText(const FieldDesc &field, const QString &stored)
{
    // For example, a Dots field stored as "203" prints as "203 dots"; other encodings print the
    // stored text unchanged.
    const bool dots = field.encoding == Encoding::Dots || field.encoding == Encoding::MmTimes8;
    return dots ? stored + QStringLiteral(" dots") : stored;
}

// An unknown value shows nothing: no item chosen, no text, empty parts.
void ShowNothing(FieldState &value)
{
    // Index -1 selects no item. Parts are cleared rather than removed, so an address keeps its
    // number of boxes.
    value.choice.index = -1;
    value.text.clear();
    for (QString &part : value.parts)
        part.clear();
}

} // namespace

QString PartsSeparator(const FieldDesc &desc)
{
    // The separator is ':' for MAC addresses and '.' for everything else. displayValue joins parts
    // with it and setPartsFromUser splits input by it, so the two always agree.
    return desc.encoding == Encoding::MacAddress ? QStringLiteral(":") : QStringLiteral(".");
}

const FieldDesc *ParamForm::desc(const QString &name) const
{
    // A linear search that returns the first field with the name. It returns nullptr when there is
    // none, and every caller checks for that.
    for (const FieldDesc &field : fields_) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

const FieldState &ParamForm::state(const QString &name) const
{
    // Uses find, not operator[], so asking about an unknown name adds nothing to states_.
    const auto found = states_.find(name);
    return found == states_.end() ? EmptyState() : found->second;
}

FieldState &ParamForm::mutableState(const QString &name)
{
    // operator[] creates a default state for a name not yet present, so markRead and markNotRead
    // can be called before applyDescriptions.
    return states_[name];
}

void ParamForm::forgetReadValues()
{
    // Only the read-related members are reset. choice, text, parts, visibility and enabling are
    // kept, so the controls go on showing their last values until read() decides what is unknown.
    for (auto &[name, value] : states_) {
        value.source = ValueSource::NotAsked;
        value.stored.clear();
        value.storedOutsideShown = false;
    }
}

void ParamForm::distrustLateReads()
{
    // No value means every read is trusted. Otherwise, every printer value whose readAtRequest is
    // at or after that number becomes NotRead. For example, with 5, reads stamped 5 and 7 are
    // dropped and a read stamped 4 stays.
    const std::optional<int> since = UntrustedSinceRequest();
    if (!since)
        return;
    for (auto &[name, value] : states_) {
        if (value.source == ValueSource::Printer && value.readAtRequest >= *since)
            markNotRead(name);
    }
}

bool ParamForm::read()
{
    bool opened = false;
    // The steps must run in this order inside the sequence. Notices and old values are cleared
    // before readSequence fills them, and distrustLateReads has to come last so it can judge the
    // stamps this read just set.
    RunReadingSequence([this, &opened] {
        notices_.clear();
        forgetReadValues();
        opened = readSequence();
        distrustLateReads();
    });
    // Runs after the sequence. Each printer field still unknown is blanked and reported through
    // the observer; operator[] creates a state for a field never touched.
    for (const FieldDesc &field : fields_) {
        FieldState &value = states_[field.name];
        if (OnPrinter(field) && !value.known()) {
            ShowNothing(value);
            changed(field.name);
        }
    }
    readErrorShown_ = false;
    // std::exchange takes the queued notices and leaves notices_ empty, so each notice is shown
    // once. readErrorShown_ ends true if any notice was an error.
    for (const auto &[kind, text] : std::exchange(notices_, {})) {
        readErrorShown_ = readErrorShown_ || kind == Notice::Error;
        if (kind == Notice::Error)
            ShowError(text);
        else
            ShowInfo(text);
    }
    // Returns whatever readSequence returned, not whether every field could be read.
    return opened;
}

void ParamForm::markRead(const QString &name, const QString &stored, bool exact)
{
    FieldState &value = mutableState(name);
    // Stamps the value with the current request count, which distrustLateReads compares against.
    value.readAtRequest = SequenceRequests();
    value.source = ValueSource::Printer;
    value.stored = stored;
    // When exact is false, the stored value is one the control cannot show; reportedValue then
    // checks keepsStored to decide what to report.
    value.storedOutsideShown = !exact;
    changed(name);
}

void ParamForm::markNotRead(const QString &name)
{
    FieldState &value = mutableState(name);
    // NotRead, unlike NotAsked, means a read was attempted for this field, and it makes the field
    // appear in notReadFields.
    value.source = ValueSource::NotRead;
    value.stored.clear();
    value.storedOutsideShown = false;
    ShowNothing(value);
    changed(name);
}

bool ParamForm::writable() const
{
    // True as soon as one setting holds a value read from the printer. A form where nothing was
    // read offers nothing to write.
    for (const FieldDesc &field : fields_) {
        if (isSetting(field.name) && state(field.name).source == ValueSource::Printer)
            return true;
    }
    return false;
}

QStringList ParamForm::notReadFields() const
{
    QStringList names;
    for (const FieldDesc &field : fields_) {
        if (isSetting(field.name) && state(field.name).source == ValueSource::NotRead)
            names << field.name;
    }
    return names;
}

QString ParamForm::reportedValue(const QString &name) const
{
    const FieldDesc *field = desc(name);
    const FieldState &value = state(name);
    // Returns an empty text for a name with no description or a value that is not known.
    if (!field || !value.known())
        return {};
    return value.keepsStored() ? StoredText(*field, value.stored) : displayValue(name);
}

QString ParamForm::refusalText() const
{
    // Checks only Bluetooth PIN fields that transfer, are visible, are enabled and are known. The
    // trimmed text must be exactly four digits: " 1234 " passes, while "123" and "12a4" are
    // refused. The first failing PIN wins, and the form's own rule is consulted only after every
    // PIN passes.
    for (const FieldDesc &field : fields_) {
        const FieldState &value = state(field.name);
        if (!field.bluetoothPin || !transfers(field.name) || !value.visible || !value.enabled || !value.known())
            continue;
        const QString pin = value.text.trimmed();
        if (pin.size() != 4 || !std::all_of(pin.begin(), pin.end(), [](QChar c) { return c.isDigit(); }))
            return LangText(QStringLiteral("_Err_BTPWD_Len"));
    }
    return formRefusalText();
}

QString ParamForm::formRefusalText() const
{
    // refusal() yields a language key. An empty key means no refusal and produces an empty text,
    // not a lookup.
    const QString key = refusal();
    return key.isEmpty() ? QString() : LangText(key);
}

bool ParamForm::transfers(const QString &name) const
{
    const FieldDesc *field = desc(name);
    if (!field)
        return false;
    // The field's own transfers predicate wins. Without one, the field follows its shown
    // predicate, and with neither predicate it always transfers.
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
    // Both callbacks are optional; an unset one is skipped.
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
    // Item texts come from field.items, or from its language keys when items is empty. A field
    // with neither keeps its current choice list.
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
        // The parts are resized only when the count differs, and resizing empties every part.
        if (field.parts > 0 && value.parts.size() != field.parts)
            value.parts = QStringList(field.parts, QString());
        // Visibility and enabling are judged once here against context_; an unset predicate means
        // shown, or enabled.
        value.visible = !field.shown || field.shown(context_);
        value.enabled = !field.enabled || field.enabled(context_);
    }
}

void ParamForm::assign(const QString &name, const FieldState &newState)
{
    FieldState &value = mutableState(name);
    // An unknown value given back as nothing (a control file saved with it) stays unknown.
    FieldState nothing = value;
    ShowNothing(nothing);
    // When the value is known, an equal new state changes nothing. When it is unknown, the new
    // state is compared with the blanked copy, so handing back blanks keeps it unknown and raises
    // no change notice.
    if ((value.known() && value.sameValue(newState)) || (!value.known() && nothing.sameValue(newState)))
        return;
    // Only the three shown members are copied. stored and the read stamp stay as they are, while
    // the source becomes User.
    value.choice.index = newState.choice.index;
    value.text = newState.text;
    value.parts = newState.parts;
    value.source = ValueSource::User;
    changed(name);
}

void ParamForm::applyUserChange(const QString &name, const FieldState &newState)
{
    // An equal value for a known field returns early, before the snapshot is taken, so the change
    // rule does not run for a no-op.
    if (state(name).known() && state(name).sameValue(newState))
        return;
    // The snapshot lets the loop below find every field that userChanged moved. A field that did
    // not exist before the rule ran is not in the snapshot and so is not marked.
    const std::map<QString, FieldState> before = states_;
    assign(name, newState);
    userChanged(name);
    // What the change rule changed follows the user's change.
    for (auto &[field, value] : states_) {
        const auto old = before.find(field);
        if (old != before.end() && !value.sameValue(old->second))
            value.source = ValueSource::User;
    }
}

void ParamForm::setFromWindow(const QString &name, const FieldState &newState)
{
    // Window edits take the same path as command-line values, so the change rule and the User
    // marking apply equally to both.
    applyUserChange(name, newState);
}

bool ParamForm::isSetting(const QString &name) const
{
    const FieldDesc *field = desc(name);
    if (!field)
        return false;
    // A control with no place on the printer (a block form's own choice) is no setting.
    const bool onPrinter = !field->at.key.isEmpty() || field->at.frameId >= 0 || field->at.offset >= 0;
    // A setting must also be visible and transfer on this printer; a hidden field is never
    // reported as not read and never counts toward writable.
    return onPrinter && state(name).visible && transfers(name);
}

QString ParamForm::leaveEdit(const FieldDesc &desc, const QString &text) const
{
    // min equal to max means the field has no range, so the text is kept exactly as typed.
    const auto [min, max] = rangeOf(desc);
    return min != max ? ClampOnLeave(text, min, max) : text;
}

std::optional<QString> ParamForm::setFromUser(const QString &name, const QString &value)
{
    const FieldDesc *field = desc(name);
    // The checks run in order: the field must exist, then be shown and transfer, then the read
    // value is compared, and only then is enabling tested. This order lets an import of a disabled
    // field's reported value pass.
    if (!field)
        return Refused(name, QStringLiteral("no such setting in ") + className());
    FieldState &current = mutableState(name);
    if (!current.visible || !transfers(name))
        return Refused(name, QStringLiteral("not offered for this printer"));
    // The value the printer reported, given back (an export imported again), changes nothing,
    // even where the window could not offer it.
    if (current.source == ValueSource::Printer && value.compare(reportedValue(name), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (!current.enabled)
        return Refused(name, QStringLiteral("cannot be changed for this printer"));
    // Work happens on a copy, so a refused value leaves the current state untouched.
    FieldState next = current;
    std::optional<QString> refusal;
    switch (field->kind) {
    case FieldKind::Combo:
    case FieldKind::Radio:
    case FieldKind::Check:
        refusal = setChoiceFromUser(*field, next, value);
        break;
    case FieldKind::Edit:
    case FieldKind::EditCombo:
        refusal = setTextFromUser(*field, next, value);
        break;
    case FieldKind::Address:
        refusal = setPartsFromUser(*field, next, value);
        break;
    case FieldKind::ReadOnlyParts:
        refusal = Refused(name, QStringLiteral("is read only"));
        break;
    }
    if (refusal)
        return refusal;
    applyUserChange(name, next);
    return std::nullopt;
}

std::optional<QString> ParamForm::setAllFromUser(const std::vector<std::pair<QString, QString>> &values)
{
    // The first refusal stops the loop. Values applied before it stay applied; nothing is rolled
    // back.
    for (const auto &[name, value] : values) {
        if (auto refusal = setFromUser(name, value))
            return refusal;
    }
    // A rule of a later value (a command set refilling the density list) never overrides a
    // value given beside it: the values are given once more, and only what a rule moved changes.
    for (const auto &[name, value] : values) {
        if (auto refusal = setFromUser(name, value))
            return refusal;
    }
    return std::nullopt;
}

std::optional<QString> ParamForm::setChoiceFromUser(const FieldDesc &field, FieldState &current,
                                                    const QString &value)
{
    const QStringList &items = current.choice.items;
    // "#n" picks by position: "#0" is the first item. A number outside 0..size-1, or text that is
    // not a number, is refused along with the valid range.
    if (value.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int index = value.mid(1).toInt(&ok);
        if (!ok || index < 0 || index >= items.size())
            return Refused(field.name, QStringLiteral("no item %1 (0..%2)").arg(value).arg(items.size() - 1));
        current.choice.index = index;
        return std::nullopt;
    }
    // Otherwise the match is the first caption equal to the value, ignoring case.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].compare(value, Qt::CaseInsensitive) == 0) {
            current.choice.index = i;
            return std::nullopt;
        }
    }
    // A long list (code pages, 256 speeds) is named by its first items: the message stays a line.
    constexpr int kItemsNamed = 8;
    // Up to eight items are all named. For example, a list of 256 names its first eight, then
    // "(256 items: ...)".
    const QString named = items.size() <= kItemsNamed
                              ? items.join(QStringLiteral(" | "))
                              : QStringList(items.mid(0, kItemsNamed)).join(QStringLiteral(" | ")) +
                                    QStringLiteral(" | ... (%1 items: 'trel params list' names them all)").arg(items.size());
    return Refused(field.name, QStringLiteral("\"%1\" is not one of: %2").arg(value, named));
}

std::optional<QString> ParamForm::setTextFromUser(const FieldDesc &field, FieldState &current, const QString &value)
{
    // For a secret field, the message says "the value" instead of echoing what was typed.
    if (!TextFitsRule(field.chars, value))
        return Refused(field.name, QStringLiteral("%1 has characters this setting does not take")
                                       .arg(field.secret ? QStringLiteral("the value") : QLatin1Char('"') + value + QLatin1Char('"')));
    // A maxLength of 0 or less means no length limit.
    if (field.maxLength > 0 && value.size() > field.maxLength)
        return Refused(field.name, QStringLiteral("at most %1 characters").arg(field.maxLength));
    if (const auto [min, max] = rangeOf(field); min != max) {
        bool ok = false;
        const int number = value.toInt(&ok);
        // An empty value passes this check even when the field has a range, and goes to leaveEdit
        // as it is. A number outside the range is refused here, not clamped.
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

QStringList ParamForm::changedFields() const
{
    QStringList names;
    // A note the form fills in from another field (a tip) changes with it, but is no setting.
    for (const FieldDesc &field : fields_)
        if (state(field.name).source == ValueSource::User && transfers(field.name))
            names << field.name;
    return names;
}

bool ParamForm::sends(const QString &name) const
{
    const FieldState &value = state(name);
    // Only known values are sent. When writeOnlyChanged_ is set, a value must also have been set
    // by the user; otherwise every known value goes.
    return value.known() && (!writeOnlyChanged_ || value.source == ValueSource::User);
}
