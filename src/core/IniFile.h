#pragma once
// Our INI reader/writer (used for every configuration file, so it sits in core). Section and key names compare case-insensitively; values are kept
// verbatim (commas included: model lists are comma texts). Reads UTF-8 with or without BOM
// and UTF-16LE with BOM. Writes UTF-8 and replaces the file atomically.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // A missing or unreadable file gives an empty IniFile.
    static IniFile load(const QString &path);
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
    struct Entry { QString key, value; };
    struct Section { QString name; std::vector<Entry> entries; };
    const Section *find(const QString &section) const;
    std::vector<Section> sections_;
};

// One read or write of one value, opening the file each time (as the program always did,
// so external edits are seen at once).
QString IniReadString(const QString &path, const QString &section, const QString &key,
                      const QString &fallback = {});
bool IniWriteString(const QString &path, const QString &section, const QString &key, const QString &value);
