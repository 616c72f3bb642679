#pragma once
// Our INI reader/writer (used for every configuration file, so it sits in core). Section and
// key names compare case-insensitively; values are kept verbatim (commas included: model lists
// are comma texts; quotes and inner spaces kept; only spaces around "=" and at the line ends
// are trimmed).
// Lines are "key=value"; ";" starts a comment; a line without "=" is ignored. Reads files with
// a UTF-8 or UTF-16 byte-order mark, and files without one line by line as UTF-8 or the system
// 8-bit code page (core/TextLines.h), CR LF or LF. A write keeps every line it does not change
// byte for byte (comments, lines it does not understand, text after a section header, keys in
// an older program's code page), writes changed and new lines in the file's encoding and line
// break, and replaces the file atomically. A key found twice answers with its first value; a
// section found twice reads as one.
#include "core/TextLines.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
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
    // Every entry of the section in file order, a key given twice included (keys() and
    // value() see only its first).
    QList<std::pair<QString, QString>> entries(const QString &section) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray serialize() const;
    // Replaces the file; false when it could not be written, and the old file is then unchanged.
    bool save(const QString &path) const;

private:
    enum class Kind { Other, Section, Entry };
    // One line of the file; name is a section's or an entry's, value an entry's. Both are
    // kept as places in the line's text, so reading a file makes one string per line.
    struct Line {
        TextLine text;
        Kind kind = Kind::Other;
        qsizetype nameStart = 0, nameSize = 0, valueStart = 0, valueSize = 0;

        explicit Line(TextLine line);
        QStringView name() const { return QStringView(text.text).sliced(nameStart, nameSize); }
        QStringView value() const { return QStringView(text.text).sliced(valueStart, valueSize); }
    };
    // Calls visit(line, inSection) for every line of the file, saying whether it lies in a
    // section named section; stops when visit returns true and gives that line's index.
    template <typename Visit> std::optional<size_t> scan(const QString &section, Visit visit) const;
    std::optional<size_t> findEntry(const QString &section, const QString &key) const;
    size_t newKeyPosition(const QString &section) const;
    Line entryLine(const QString &key, const QString &value) const;

    TextFormat format_;
    std::vector<Line> lines_;
};

// One read or write of one value, opening the file each time (as the program always did,
// so external edits are seen at once). A write holds the file's lock (core/FileStore.h) from
// reading to replacing it, so two processes writing at once both keep their values; false
// when the file exists and cannot be read, or cannot be written.
QString IniReadString(const QString &path, const QString &section, const QString &key, const QString &fallback = {});
bool IniWriteString(const QString &path, const QString &section, const QString &key, const QString &value);
// The same lock and read for any change: change edits the file and says whether it changed
// anything; only then is the file replaced. False when it could not be read or written.
bool IniUpdate(const QString &path, const std::function<bool(IniFile &)> &change);
