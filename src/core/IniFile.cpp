#include "core/IniFile.h"
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// "[name]" with anything after the closing bracket ignored; nullopt for any other line.
std::optional<QString> sectionName(QStringView line)
{
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return line.sliced(1, close - 1).trimmed().toString();
}

} // namespace

std::optional<IniFile> IniFile::tryLoad(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return IniFile();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

IniFile IniFile::load(const QString &path)
{
    return tryLoad(path).value_or(IniFile());
}

IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile ini;
    const QString text = decode(bytes);
    std::vector<Entry> *lines = &ini.preamble_;
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QStringView line = raw.trimmed();
        if (const auto name = sectionName(line)) {
            ini.sections_.push_back({*name, {}});
            lines = &ini.sections_.back().entries;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QStringView key = equals > 0 ? line.first(equals).trimmed() : QStringView();
        if (line.startsWith(QLatin1Char(';')) || key.isEmpty())
            lines->push_back({{}, raw.toString(), false});
        else
            lines->push_back({key.toString(), line.sliced(equals + 1).trimmed().toString(), true});
    }
    // split() gives one empty piece after a final line break; it is no line of the file.
    std::vector<Entry> &last = ini.sections_.empty() ? ini.preamble_ : ini.sections_.back().entries;
    if (!last.empty() && !last.back().isEntry && last.back().value.isEmpty())
        last.pop_back();
    return ini;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : sections_)
        if (!names.contains(section.name, Qt::CaseInsensitive))
            names << section.name;
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return std::any_of(sections_.begin(), sections_.end(), [&](const Section &s) { return sameName(s.name, section); });
}

// Shared by the const readers and setValue: the first entry of key in any section named section.
template <typename Self> auto IniFile::findEntry(Self &self, const QString &section, const QString &key)
{
    for (auto &s : self.sections_) {
        if (!sameName(s.name, section))
            continue;
        for (auto &entry : s.entries)
            if (entry.isEntry && sameName(entry.key, key))
                return &entry;
    }
    return static_cast<decltype(&self.sections_.front().entries.front())>(nullptr);
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(*this, section, key) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Entry *entry = findEntry(*this, section, key);
    return entry ? entry->value : fallback;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    for (const Section &s : sections_) {
        if (!sameName(s.name, section))
            continue;
        for (const Entry &entry : s.entries)
            if (entry.isEntry && !names.contains(entry.key, Qt::CaseInsensitive))
                names << entry.key;
    }
    return names;
}

IniFile::Section &IniFile::sectionForNewKey(const QString &section)
{
    for (Section &s : sections_)
        if (sameName(s.name, section))
            return s;
    return sections_.emplace_back(Section{section, {}});
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (Entry *existing = findEntry(*this, section, key)) {
        existing->value = value;
        return;
    }
    std::vector<Entry> &entries = sectionForNewKey(section).entries;
    // After the section's last entry, so comments and blank lines that close it stay below.
    auto lastEntry = std::find_if(entries.rbegin(), entries.rend(), [](const Entry &e) { return e.isEntry; });
    entries.insert(lastEntry.base(), Entry{key, value, true});
}

QByteArray IniFile::serialize() const
{
    QString text;
    const auto appendLines = [&text](const std::vector<Entry> &entries) {
        for (const Entry &entry : entries)
            text += (entry.isEntry ? entry.key + QLatin1Char('=') + entry.value : entry.value) + QStringLiteral("\r\n");
    };
    appendLines(preamble_);
    for (const Section &section : sections_) {
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        appendLines(section.entries);
    }
    return text.toUtf8();
}

bool IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString IniReadString(const QString &path, const QString &section, const QString &key, const QString &fallback)
{
    return IniFile::load(path).value(section, key, fallback);
}

bool IniWriteString(const QString &path, const QString &section, const QString &key, const QString &value)
{
    std::optional<IniFile> ini = IniFile::tryLoad(path);
    if (!ini)
        return false;
    ini->setValue(section, key, value);
    return ini->save(path);
}
