/*
 * Parses INI text into per-section lists of key and value pairs kept in file order. Lookups
 * lower-case the section and key and search that list from its end.
 */
#include "lib/IniText.h"

#include <QStringList>

namespace sim {

IniText IniText::parse(const QString &text)
{
    IniText ini;
    Entries *current = nullptr;
    // Splitting on LF and then trimming also drops the CR of CRLF line ends.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated section header reuses the same list, so its entries continue the earlier
            // ones.
            current = &ini.sections_[line.mid(1, line.size() - 2).trimmed().toLower()];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines before the first section, lines without '=' and lines starting with '=' are
        // ignored. The value runs from the first '=' on, so it may hold more '=' signs.
        if (current && equals > 0)
            current->emplace_back(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return ini;
}

QString IniText::decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

QString IniText::value(const QString &section, const QString &key, const QString &fallback) const
{
    const QString *found = find(section, key);
    return found ? *found : fallback;
}

bool IniText::contains(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

const IniText::Entries &IniText::entries(const QString &section) const
{
    // Unknown sections return this shared empty list, so the returned reference stays valid.
    static const Entries none;
    const auto it = sections_.find(section.toLower());
    return it == sections_.end() ? none : it->second;
}

// The last entry wins when a key is repeated, as in the usual INI readers.
const QString *IniText::find(const QString &section, const QString &key) const
{
    const Entries &candidates = entries(section);
    const QString wanted = key.toLower();
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (it->first == wanted)
            return &it->second;
    }
    return nullptr;
}

} // namespace sim
