/*
 * Parses INI bytes into Line records that each keep the original text line plus the offsets of its
 * name and value, so queries read views into those texts and serialize writes them back unchanged.
 * Queries walk the lines in order through scan, which tracks whether the current section matches.
 * setValue rewrites one line in place or inserts a new one, and IniUpdate holds the file's lock
 * across tryLoad, the change and save.
 */
#include "core/IniFile.h"
#include "core/FileStore.h"
#include <algorithm>
#include <optional>

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" with anything after the closing bracket ignored; nullopt for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    // Example: "[ Main ]x" gives "Main", while "[Main" has no "]" and is not a section.
    return line.sliced(1, close - 1).trimmed();
}

} // namespace

IniFile::Line::Line(TextLine line) : text(std::move(line))
{
    const QStringView whole(text.text);
    const auto keep = [&](QStringView part, qsizetype &start, qsizetype &size) {
        // An empty view need not point into the text, so its offset is taken as 0; its size of 0
        // still yields an empty name or value.
        start = part.isEmpty() ? 0 : part.data() - whole.data();
        size = part.size();
    };
    const QStringView trimmed = whole.trimmed();
    if (const auto name = sectionName(trimmed)) {
        kind = Kind::Section;
        keep(*name, nameStart, nameSize);
        return;
    }
    // Only the first "=" splits the line: "Port = 91=00 ;x" gives key "Port" and value "91=00 ;x",
    // because text after ";" inside a value is kept.
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    const QStringView key = equals > 0 ? trimmed.first(equals).trimmed() : QStringView();
    // A comment, a line without "=", or one that starts with "=" has an empty key and stays Other,
    // so it is never read or matched.
    if (trimmed.startsWith(QLatin1Char(';')) || key.isEmpty())
        return;
    kind = Kind::Entry;
    keep(key, nameStart, nameSize);
    keep(trimmed.sliced(equals + 1).trimmed(), valueStart, valueSize);
}

std::optional<IniFile> IniFile::tryLoad(const QString &path)
{
    const FileBytes file = ReadStoredFile(path);
    // A missing file gives empty bytes and so an empty IniFile; only an unreadable one gives
    // nullopt.
    if (file.outcome == ReadOutcome::Failed)
        return std::nullopt;
    return parse(file.bytes);
}

IniFile IniFile::load(const QString &path)
{
    return tryLoad(path).value_or(IniFile());
}

IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile ini;
    // TextFormat::read also fills format_, which entryLine and serialize reuse so that new lines
    // match the file's encoding and line break.
    QList<TextLine> lines = TextFormat::read(bytes, ini.format_);
    ini.lines_.reserve(size_t(lines.size()));
    for (TextLine &line : lines)
        ini.lines_.emplace_back(std::move(line));
    return ini;
}

template <typename Visit> std::optional<size_t> IniFile::scan(const QString &section, Visit visit) const
{
    // The empty section name stands for the entries before the first section.
    bool inSection = section.isEmpty();
    for (size_t index = 0; index < lines_.size(); ++index) {
        const Line &line = lines_[index];
        // A header sets inSection before visit sees it, and a later header of the same name sets
        // it again, so a repeated section reads as one. An empty name also matches a "[]" header.
        if (line.kind == Kind::Section)
            inSection = sameName(line.name(), section);
        if (visit(line, inSection))
            return index;
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::findEntry(const QString &section, const QString &key) const
{
    return scan(section, [&](const Line &line, bool inSection) {
        return inSection && line.kind == Kind::Entry && sameName(line.name(), key);
    });
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line &line : lines_)
        if (line.kind == Kind::Section && !names.contains(line.name(), Qt::CaseInsensitive))
            names << line.name().toString();
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line &line) { return line.kind == Kind::Section && sameName(line.name(), section); });
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key).has_value();
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const std::optional<size_t> entry = findEntry(section, key);
    return entry ? lines_[*entry].value().toString() : fallback;
}

QList<std::pair<QString, QString>> IniFile::entries(const QString &section) const
{
    QList<std::pair<QString, QString>> found;
    scan(section, [&](const Line &line, bool inSection) {
        if (inSection && line.kind == Kind::Entry)
            found.append({line.name().toString(), line.value().toString()});
        return false;
    });
    return found;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    scan(section, [&](const Line &line, bool inSection) {
        if (inSection && line.kind == Kind::Entry && !names.contains(line.name(), Qt::CaseInsensitive))
            names << line.name().toString();
        return false;
    });
    return names;
}

IniFile::Line IniFile::entryLine(const QString &key, const QString &value) const
{
    return Line(format_.line(key + QLatin1Char('=') + value));
}

// In the first section of that name (there is one): after its last entry, so comments and
// blank lines that close it stay below; right after its header when it has no entry.
size_t IniFile::newKeyPosition(const QString &section) const
{
    std::optional<size_t> header, lastEntry;
    for (size_t index = 0; index < lines_.size(); ++index) {
        const Line &line = lines_[index];
        if (line.kind == Kind::Section) {
            if (header)
                break;
            if (sameName(line.name(), section))
                header = index;
        } else if (header && line.kind == Kind::Entry) {
            lastEntry = index;
        }
    }
    // Example: [a], x=1, ;c, blank, [b] gives header 0 and last entry 1, so a new key for a goes
    // in at 2. The loop stops at the next header, so a later section of the same name never
    // receives the key. header must have been found; setValue calls this only after hasSection.
    return lastEntry.value_or(header.value()) + 1;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (const std::optional<size_t> entry = findEntry(section, key)) {
        // The whole line is rebuilt from the key's existing spelling and the new value, so its old
        // spacing and any other text on it are not kept.
        lines_[*entry] = entryLine(lines_[*entry].name().toString(), value);
        return;
    }
    if (!hasSection(section)) {
        lines_.emplace_back(format_.line(QLatin1Char('[') + section + QLatin1Char(']')));
        lines_.push_back(entryLine(key, value));
        return;
    }
    lines_.insert(lines_.begin() + qsizetype(newKeyPosition(section)), entryLine(key, value));
}

QByteArray IniFile::serialize() const
{
    QList<TextLine> texts;
    texts.reserve(qsizetype(lines_.size()));
    for (const Line &line : lines_)
        texts.append(line.text);
    return format_.join(texts);
}

bool IniFile::save(const QString &path) const
{
    return ReplaceFile(path, serialize());
}

bool IniUpdate(const QString &path, const std::function<bool(IniFile &)> &change)
{
    // The lock is taken before reading, so no other writer can change the file between this read
    // and the save; it is released when lock leaves scope.
    const FileUpdateLock lock(path);
    if (!lock.isLocked())
        return false;
    std::optional<IniFile> ini = IniFile::tryLoad(path);
    if (!ini)
        return false;
    // A change that reports nothing changed returns true without touching the file.
    return !change(*ini) || ini->save(path);
}

QString IniReadString(const QString &path, const QString &section, const QString &key, const QString &fallback)
{
    // Takes no lock; a missing or unreadable file gives fallback.
    return IniFile::load(path).value(section, key, fallback);
}

bool IniWriteString(const QString &path, const QString &section, const QString &key, const QString &value)
{
    return IniUpdate(path, [&](IniFile &ini) {
        ini.setValue(section, key, value);
        return true;
    });
}
