/*
 * Builds a text listing of a ParamForm's fields, one row per field in form.fields() order.
 * ListFields fills six cells for each field: name, object name, translated caption,
 * FieldLocationText, FieldValues and ShownText. It then joins them with tabs, or escapes pipes and
 * writes a Markdown row under a fixed header. FieldValues reads the form's current choice items
 * and ranges, so the output reflects whatever state the form holds when called.
 */
#include "params/FieldListing.h"
#include "lang/LangText.h"

namespace {

// Lists longer than this are shortened to the first two items, the last one and the count: 20
// items a..t give "a | b | ... | t (20 items)", while exactly 12 are listed in full.
constexpr int kItemsListedInFull = 12;

// CharRule::Any falls out of the switch to the generic "text", as would any value the switch does
// not name.
QString CharRuleText(CharRule rule)
{
    switch (rule) {
    case CharRule::Digits:
        return QStringLiteral("digits");
    case CharRule::SignedDigits:
        return QStringLiteral("digits and -");
    case CharRule::Printable:
        return QStringLiteral("characters 33..127, no spaces");
    case CharRule::Any:
        break;
    }
    return QStringLiteral("text");
}

// Takes the text by value, so replace() changes only the copy; a literal '|' becomes "\|" so it
// cannot split a Markdown column.
QString MarkdownCell(QString text)
{
    return text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

// The zones of a key frame: the write zone, and the read zone when it differs.
QString ZoneText(const FieldLocation &at)
{
    const auto zone = [](int z) { return z == kZoneNormalMode ? QStringLiteral("NormalMode") : QString::number(z); };
    // Example: write zone 1 with read zone NormalMode gives "1 (read NormalMode)"; equal zones
    // print a single value.
    return at.readZone == at.zone ? zone(at.zone) : zone(at.zone) + QStringLiteral(" (read ") + zone(at.readZone) + ')';
}

} // namespace

QString ShownText(const ParamForm &form, const FieldDesc &desc, bool withModel)
{
    // With a model, "yes" needs both: a row that is visible but never transfers, such as a note,
    // lists as "no".
    if (withModel)
        return form.state(desc.name).visible && form.transfers(desc.name) ? QStringLiteral("yes") : QStringLiteral("no");
    // Without a model, a field carrying a shown or transfers rule is "by model", and only fields
    // with neither are "always".
    return desc.shown || desc.transfers ? QStringLiteral("by model") : QStringLiteral("always");
}

QString FieldValues(const ParamForm &form, const FieldDesc &desc)
{
    switch (desc.kind) {
    case FieldKind::Combo:
    case FieldKind::Radio:
    case FieldKind::Check: {
        const QStringList &items = form.state(desc.name).choice.items;
        // An empty item list means the items arrive later from a read, not that the field has no
        // values.
        if (items.isEmpty())
            return QStringLiteral("filled from the printer's reply");
        if (items.size() > kItemsListedInFull)
            return QStringLiteral("%1 | %2 | ... | %3 (%4 items)").arg(items[0], items[1], items.last()).arg(items.size());
        return items.join(QStringLiteral(" | "));
    }
    case FieldKind::Edit:
    case FieldKind::EditCombo: {
        const auto [min, max] = form.rangeOf(desc);
        // Equal bounds mean no numeric range, so the text falls to the PIN or character rules
        // below.
        if (min != max)
            return QStringLiteral("%1..%2").arg(min).arg(max);
        // Checked before maxLength, so a PIN field never shows its length rule.
        if (desc.bluetoothPin)
            return QStringLiteral("exactly 4 digits");
        return desc.maxLength > 0 ? QStringLiteral("%1, up to %2").arg(CharRuleText(desc.chars)).arg(desc.maxLength)
                                  : CharRuleText(desc.chars);
    }
    case FieldKind::Address:
        return QStringLiteral("a.b.c.d, each 0..255");
    case FieldKind::ReadOnlyParts:
        break;
    }
    return QStringLiteral("read only");
}

QString FieldLocationText(const FieldDesc &desc)
{
    // The location forms are tried in a fixed priority: text key, then frame (frameId >= 0), then
    // block offset (offset >= 0); a field with none of them exists only in the window.
    if (!desc.at.key.isEmpty())
        return QStringLiteral("key ") + QString::fromLatin1(desc.at.key);
    if (desc.at.frameId >= 0)
        return QStringLiteral("frame 0x%1 zone %2").arg(desc.at.frameId, 0, 16).arg(ZoneText(desc.at));
    if (desc.at.offset >= 0) {
        const QString place = QStringLiteral("block %1 (%2 bytes)").arg(desc.at.offset).arg(desc.at.width);
        if (desc.at.derivedOffset < 0)
            return place;
        QStringList derived;
        for (const int byte : desc.at.derivedBytes)
            derived << QString::number(byte);
        // Example: block 34 of 1 byte with derivedOffset 5 and derivedBytes {1,2} gives "block 34
        // (1 bytes), sensor byte 5 = 1/2 by item".
        return place + QStringLiteral(", sensor byte %1 = %2 by item").arg(desc.at.derivedOffset).arg(derived.join(QLatin1Char('/')));
    }
    return QStringLiteral("window only");
}

QString ListFields(const ParamForm &form, ListingStyle style, bool withModel)
{
    QString text;
    if (style == ListingStyle::Markdown)
        text += QStringLiteral("| Name | Control | Caption | Printer | Values | Shown |\n|---|---|---|---|---|---|\n");
    for (const FieldDesc &desc : form.fields()) {
        // An empty caption key leaves the caption empty instead of looking up an empty key.
        const QString caption = desc.captionKey.isEmpty() ? QString() : LangText(desc.captionKey);
        const QStringList cells{desc.name, desc.objectName, caption, FieldLocationText(desc), FieldValues(form, desc),
                                ShownText(form, desc, withModel)};
        if (style == ListingStyle::Markdown) {
            QStringList escaped;
            for (const QString &cell : cells)
                escaped << MarkdownCell(cell);
            // Name and object name are set in backticks; all six cells have already had their
            // pipes escaped.
            text += QStringLiteral("| `%1` | `%2` | %3 | %4 | %5 | %6 |\n")
                        .arg(escaped[0], escaped[1], escaped[2], escaped[3], escaped[4], escaped[5]);
        } else {
            // Plain lines carry no header and no escaping; a tab inside a cell would shift the
            // columns.
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    return text;
}
