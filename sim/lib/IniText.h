#pragma once
// A small INI reader for printer profiles: section and key names are case-insensitive,
// values are kept verbatim apart from surrounding blanks (commas and quotes stay).
#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace sim {

class IniText {
public:
    using Entries = std::vector<std::pair<QString, QString>>; // lower-cased key, value; in file order

    static IniText parse(const QString &text);
    // Decodes UTF-8 (with or without BOM) or UTF-16LE with BOM.
    static QString decode(const QByteArray &bytes);

    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    bool contains(const QString &section, const QString &key) const;
    const Entries &entries(const QString &section) const;

private:
    const QString *find(const QString &section, const QString &key) const;
    std::map<QString, Entries> sections_;
};

} // namespace sim
