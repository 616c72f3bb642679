/*
 * Reads and writes parameter fields over the key-value transport. readField sends one getval for a
 * field's key and hands the reply to decode, which picks the per-encoding decoder in decodeValue.
 * The field is then marked read (exact, or kept as stored) or not read. On the write side, toWrite
 * chooses between the stored reply and encoded(), and writeField sends the result with setval or,
 * for raw text and stored values, with the raw setval. Subclasses steer keys, Dots units and
 * option lists through the virtual hooks.
 */
#include "params/KvForm.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"

namespace {

// Replies shorter than this carry no address (an unset value answers a short placeholder).
constexpr int kShortestAddressReply = 7;

} // namespace

void KvForm::status(const QString &captionKey) const
{
    // Nothing is shown when the form has no status lines or the caller passed no caption; the
    // caption's text replaces "{0}" in the shared template.
    if (statusLines && !captionKey.isEmpty())
        showStatus(LangText(QStringLiteral("Lang_All_00210207_16")).replace(QStringLiteral("{0}"), LangText(captionKey)));
}

QString KvForm::readKey(const QByteArray &key, const QString &captionKey)
{
    status(captionKey);
    return KvGetVal(key);
}

QString KvForm::readField(const QString &name)
{
    const FieldDesc *field = desc(name);
    if (!field || !transfers(name))
        return {};
    // The status line prefers the field's statusKey and falls back to its caption, so a field can
    // announce itself differently from its label.
    const QString reply = readKey(keyOf(*field), field->statusKey.isEmpty() ? field->captionKey : field->statusKey);
    decode(*field, reply);
    return reply;
}

void KvForm::decode(const FieldDesc &field, const QString &reply)
{
    // A reply ends in the printer's own line end or padding; the value is what stands before.
    const QString value = reply.trimmed();
    // An empty reply is never handed to a decoder, so it always ends as not read.
    const std::optional<bool> exact = value.isEmpty() ? std::nullopt : decodeValue(field, value);
    if (exact)
        markRead(field.name, value, *exact);
    else
        markNotRead(field.name);
}

void KvForm::markChoiceRead(const QString &name, const QString &reply, bool matched)
{
    // Trimmed the same way as in decode, so a reply made only of padding is not read.
    if (reply.trimmed().isEmpty())
        markNotRead(name);
    else
        markRead(name, reply.trimmed(), matched);
}

std::optional<bool> KvForm::decodeValue(const FieldDesc &field, const QString &reply)
{
    FieldState &value = mutableState(field.name);
    switch (field.encoding) {
    case Encoding::ComboText:
        // The match is case-insensitive, so a reply "high" selects an item "HIGH" and is exact; a
        // reply with no matching item leaves different text selected, giving false, so the reply
        // is kept as stored.
        SelectComboItemCI(value.choice, reply);
        return value.choice.text().compare(reply, Qt::CaseInsensitive) == 0;
    case Encoding::Keyword:
        return decodeWord(field, value, reply);
    case Encoding::BracketCode:
        SelectComboItemByBracketCode(value.choice, reply);
        // Exact only when the reply equals the selected item's bracket code in lower case.
        return BracketCodeOf(value.choice.text()).toLower() == reply;
    case Encoding::OptionName: {
        const auto caption = FindValueByName(reply, readOptions(field));
        // The reply is a name in the form's option list: a name that is absent makes the field
        // undecodable, and a caption with no combo item makes it inexact.
        return caption && SelectComboItemByCaption(value.choice, *caption);
    }
    case Encoding::Text:
    case Encoding::RawText:
        value.text = reply;
        return true;
    case Encoding::Address:
    case Encoding::MacAddress:
        // A failed split counts as undecodable rather than inexact, so the field ends as not read.
        return decodeParts(field, value, reply) ? std::optional(true) : std::nullopt;
    case Encoding::Dots: {
        bool ok = false;
        const int dots = reply.toInt(&ok);
        if (!ok)
            return std::nullopt;
        value.text = dotsToShown(dots);
        // Exact only when the round trip gives back the printer's number; with the base identity
        // conversions every integer reply is exact.
        return shownToDots(value.text.toInt()) == dots;
    }
    default:
        return std::nullopt; // block encodings never arrive over this transport
    }
}

bool KvForm::decodeWord(const FieldDesc &field, FieldState &value, const QString &reply) const
{
    const WordMap &words = field.words;
    if (words.kind >= 0) {
        // For kind-based lists the reply picks the index, and the index is then mapped back to its
        // word; the read is exact only when that word equals the reply, so an unknown word is kept
        // as stored.
        MapOptionKeyword(value.choice, reply, 0, words.kind);
        Choice unused;
        return MapOptionKeyword(unused, QString(), value.choice.index, words.kind) == reply;
    }
    // Word maps without a kind use their own read table; the first equal word wins, and the
    // comparison is case-sensitive.
    for (const auto &[word, index] : words.reads) {
        if (reply == word) {
            value.choice.index = index;
            return true;
        }
    }
    // Any other word shows as the group's other item, and goes back as the printer said it.
    value.choice.index = words.otherIndex;
    return false;
}

bool KvForm::decodeParts(const FieldDesc &field, FieldState &value, const QString &reply) const
{
    if (reply.size() < kShortestAddressReply)
        return false;
    const QStringList pieces = SplitBySeparator(PartsSeparator(field), reply);
    // A reply with more or fewer pieces than the field's parts is rejected, and the edits stay
    // unchanged.
    if (pieces.size() != field.parts)
        return false;
    value.parts = pieces;
    return true;
}

QStringList KvForm::readOptions(const FieldDesc &field) const
{
    (void)field;
    return {};
}

std::optional<QString> KvForm::encoded(const FieldDesc &field) const
{
    const FieldState &value = state(field.name);
    switch (field.encoding) {
    case Encoding::ComboText:
        // With no selection (index below 0) nothing is sent.
        return value.choice.index < 0 ? std::nullopt : std::optional(value.choice.text());
    case Encoding::Keyword: {
        Choice unused;
        // Kind-based maps turn the index back into its keyword; otherwise the write table gives
        // the word, and an index missing from that table yields an empty word and so nothing to
        // send.
        const QString word = field.words.kind >= 0 ? MapOptionKeyword(unused, QString(), value.choice.index, field.words.kind)
                                                   : field.words.writes.value(value.choice.index);
        return word.isEmpty() ? std::nullopt : std::optional(word);
    }
    case Encoding::BracketCode:
        return BracketCodeOf(value.choice.text());
    case Encoding::OptionName:
        return FindNameByValue(value.choice.text(), writeOptions(field));
    case Encoding::Text:
    case Encoding::RawText:
        return value.text.isEmpty() ? std::nullopt : std::optional(value.text);
    case Encoding::Address: {
        QString text;
        for (const QString &part : value.parts) {
            if (part.trimmed().isEmpty())
                return std::nullopt;
            // Printers take each part with its own terminating dot, the fourth one included.
            text += part.trimmed() + QLatin1Char('.');
        }
        return text;
    }
    case Encoding::Dots: {
        bool ok = false;
        const int shown = value.text.trimmed().toInt(&ok);
        // The shown number is converted to printer dots; non-numeric text sends nothing.
        return ok ? std::optional(QString::number(shownToDots(shown))) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> KvForm::toWrite(const FieldDesc &field) const
{
    const FieldState &value = state(field.name);
    if (!value.known())
        return std::nullopt;
    // An unknown value sends nothing; a stored one goes back as received and bypasses encoding.
    return value.keepsStored() ? std::optional(value.stored) : encoded(field);
}

void KvForm::writeField(const QString &name)
{
    const FieldDesc *field = desc(name);
    // The checks run in order: an unknown name, then a field that does not transfer, then one the
    // form does not send.
    if (!field || !transfers(name) || !sends(name))
        return;
    const std::optional<QString> value = toWrite(*field);
    if (!value)
        return;
    const QByteArray bytes = value->toLatin1();
    // Raw text and stored replies go through the raw setval, so they are not lower-cased;
    // everything else goes through KvSetVal.
    if (sentRaw(*field) || state(name).keepsStored())
        KvSetValRaw(keyOf(*field), bytes);
    else
        KvSetVal(keyOf(*field), bytes);
}
