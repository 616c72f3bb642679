#include "params/KvForm.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"

namespace {

// Replies shorter than this carry no address (an unset value answers a short placeholder).
constexpr int kShortestAddressReply = 7;

} // namespace

void KvForm::status(const QString &captionKey) const
{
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
    const QString reply = readKey(keyOf(*field), field->statusKey.isEmpty() ? field->captionKey : field->statusKey);
    decode(*field, reply);
    return reply;
}

void KvForm::decode(const FieldDesc &field, const QString &reply)
{
    FieldState &value = mutableState(field.name);
    switch (field.encoding) {
    case Encoding::ComboText:
        SelectComboItemCI(value.choice, reply);
        break;
    case Encoding::Keyword:
        decodeWord(field, value, reply);
        break;
    case Encoding::BracketCode:
        SelectComboItemByBracketCode(value.choice, reply);
        break;
    case Encoding::OptionName:
        if (const auto caption = FindValueByName(reply, readOptions(field)))
            SelectComboItemByCaption(value.choice, *caption);
        break;
    case Encoding::Text:
    case Encoding::RawText:
        value.text = reply;
        break;
    case Encoding::Address:
    case Encoding::MacAddress:
        decodeParts(field, value, reply);
        break;
    case Encoding::Dots: {
        bool ok = false;
        const int dots = reply.trimmed().toInt(&ok);
        if (ok)
            value.text = dotsToShown(dots);
        break;
    }
    default:
        return; // block encodings never arrive over this transport
    }
    changed(field.name);
}

void KvForm::decodeWord(const FieldDesc &field, FieldState &value, const QString &reply) const
{
    const WordMap &words = field.words;
    if (words.kind >= 0) {
        MapOptionKeyword(value.choice, reply, 0, words.kind);
        return;
    }
    for (const auto &[word, index] : words.reads) {
        if (reply == word) {
            value.choice.index = index;
            return;
        }
    }
    value.choice.index = words.otherIndex;
}

void KvForm::decodeParts(const FieldDesc &field, FieldState &value, const QString &reply) const
{
    if (reply.size() < kShortestAddressReply)
        return;
    const QStringList pieces = SplitBySeparator(PartsSeparator(field), reply);
    for (int part = 0; part < field.parts; ++part)
        value.parts[part] = part < pieces.size() ? pieces[part] : QString();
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
        return value.choice.text();
    case Encoding::Keyword: {
        Choice unused;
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
        return ok ? std::optional(QString::number(shownToDots(shown))) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void KvForm::writeField(const QString &name)
{
    const FieldDesc *field = desc(name);
    if (!field || !transfers(name))
        return;
    const std::optional<QString> value = encoded(*field);
    if (!value)
        return;
    const QByteArray bytes = value->toLatin1();
    if (sentRaw(*field))
        KvSetValRaw(keyOf(*field), bytes);
    else
        KvSetVal(keyOf(*field), bytes);
}
