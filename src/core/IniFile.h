#pragma once
// Our INI reader/writer (used for every configuration file, so it sits in core). Section and
// key names compare case-insensitively; values are kept verbatim (commas included: model lists
// are comma texts; quotes and inner spaces kept; only spaces around "=" and at the line ends
// are trimmed).
// Lines are "key=value"; ";" starts a comment; a line without "=" is ignored. Reads UTF-8 with
// or without BOM and UTF-16LE with BOM, CR LF or LF. Writes UTF-8 with CR LF and replaces the
// file atomically; comments and other lines it does not understand are written back as read.
// A key found twice answers with its first value; a section found twice reads as one.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // A missing or unreadable file gives an empty IniFile.
    static IniFile load(const QString &path);
    // As load, but nullopt when the file exists and cannot be read, so a writer never
    // replaces a file it could not read.
    static std::optional<IniFile> tryLoad(const QString &path);
    static IniFile parse(const QByteArray &bytes);

    QStringList sections() const;
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    QStringList keys(const QString &section) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray serialize() const;
    bool save(const QString &path) const;

private:
    // One line of a section: an entry, or any other line kept as read (text in value).
    struct Entry {
        QString key, value;
        bool isEntry = true;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    template <typename Self> static auto findEntry(Self &self, const QString &section, const QString &key);
    Section &sectionForNewKey(const QString &section);
    std::vector<Entry> preamble_; // lines before the first section
    std::vector<Section> sections_;
};

// One read or write of one value, opening the file each time (as the program always did,
// so external edits are seen at once).
QString IniReadString(const QString &path, const QString &section, const QString &key, const QString &fallback = {});
bool IniWriteString(const QString &path, const QString &section, const QString &key, const QString &value);
