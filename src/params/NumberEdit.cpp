/*
 * Character and range rules for the parameter edits: filtering keys while typing, checking whole
 * texts, and clamping a number when the edit is left.
 */
#include "params/NumberEdit.h"

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t Enter = 13;
constexpr char16_t Delete = 127;

// Delete (127) passes the digit rules as a key, and Printable's range also includes it.
bool CharFits(CharRule rule, QChar c)
{
    const char16_t code = c.unicode();
    switch (rule) {
    case CharRule::Any:
        return true;
    case CharRule::Digits:
        return (code >= u'0' && code <= u'9') || code == Delete;
    case CharRule::SignedDigits:
        return (code >= u'0' && code <= u'9') || code == u'-' || code == Delete;
    case CharRule::Printable:
        return code >= 33 && code <= 127;
    }
    return false;
}

} // namespace

bool EditAcceptsKey(CharRule rule, QChar key)
{
    // Backspace and Enter are accepted under every rule.
    return key.unicode() == Backspace || key.unicode() == Enter || CharFits(rule, key);
}

bool TextFitsRule(CharRule rule, const QString &text)
{
    for (const QChar c : text) {
        // Delete is rejected inside text even where CharFits allows it.
        if (c.unicode() == Delete || !CharFits(rule, c))
            return false;
    }
    return true;
}

QString ClampOnLeave(const QString &text, int min, int max)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    const QString trimmed = text.trimmed();
    bool ok = false;
    const long long value = trimmed.toLongLong(&ok);
    if (!ok) {
        // Too many digits for any number type: still a number, beyond either bound.
        const bool negative = trimmed.startsWith(QLatin1Char('-'));
        const QString digits = negative ? trimmed.mid(1) : trimmed;
        // Text that is not a number is returned unchanged.
        if (digits.isEmpty() || !TextFitsRule(CharRule::Digits, digits))
            return text;
        return QString::number(negative ? min : max);
    }
    if (value > max)
        return QString::number(max);
    if (value < min)
        return QString::number(min);
    // A value in range is returned as typed, surrounding spaces included.
    return text;
}
