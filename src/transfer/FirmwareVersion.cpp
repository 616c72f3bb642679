/*
 * Splits both strings into runs of digits and letters, then compares them run by run. ComparePart
 * may return any text order, and CompareFirmwareVersions folds it to -1, 0 or 1.
 */
#include "transfer/FirmwareVersion.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

QStringList Parts(const QString &version)
{
    static const QRegularExpression part(QStringLiteral("[0-9]+|[A-Za-z]+"));
    QStringList parts;
    for (const QRegularExpressionMatch &match : part.globalMatch(version))
        parts << match.captured();
    // Only a first part of exactly "V" or "v" is dropped, so "Ver1" keeps "Ver" as a text part.
    if (!parts.isEmpty() && parts.front().compare(QLatin1String("V"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    return parts;
}

bool IsNumber(const QString &part)
{
    return !part.isEmpty() && part.front().isDigit();
}

int ComparePart(const QString &a, const QString &b)
{
    if (IsNumber(a) && IsNumber(b)) {
        // Numbers of any length: without leading zeros, the longer is the larger.
        const QString x = a.mid(a.indexOf(QRegularExpression(QStringLiteral("[1-9]|0$"))));
        const QString y = b.mid(b.indexOf(QRegularExpression(QStringLiteral("[1-9]|0$"))));
        return x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
    }
    if (IsNumber(a) != IsNumber(b))
        return IsNumber(a) ? 1 : -1;
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

int CompareFirmwareVersions(const QString &a, const QString &b)
{
    const QStringList x = Parts(a), y = Parts(b);
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i)
        if (const int order = ComparePart(x[i], y[i]); order != 0)
            return order < 0 ? -1 : 1;
    if (x.size() == y.size())
        return 0;
    // The first part only one of them has: a number makes it newer ("1.2.1" after "1.2"), a
    // text older ("1.2 Beta" before "1.2").
    const bool xLonger = x.size() > y.size();
    // Example: for "1.2 Beta" against "1.2", common is 2 and x is longer; "Beta" is no number, so
    // the result is -1.
    const bool newer = IsNumber((xLonger ? x : y)[common]);
    return xLonger == newer ? 1 : -1;
}

bool IsFirmwareVersion(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[0-9]")));
}
