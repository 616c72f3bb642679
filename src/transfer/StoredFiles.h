#pragma once
// The files a printer holds: lists of pictures, templates, auto templates and fonts, printing
// and deleting them, the free space and the auto-template mode. The general way asks with the
// key-value protocol (stored names carry "R_" or "E_"); the direct way uses the printer's own
// TSPL, ZPL or DPL commands. Every call expects the port open and leaves it open unless said.
#include "transfer/PictureWire.h"
#include "transfer/StoredNames.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class StoredKind { Pictures, Templates, AutoTemplates, Fonts };
// "bitmaps", "labels", "autoform", "fonts"
QByteArray StoredKindKey(StoredKind kind);

// How a window talks about its stored files.
enum class StoreDialect { General, Tspl, Zpl, Dpl };
// The direct way's dialect of a printer language (TSPL for any other).
StoreDialect DirectStoreDialect(DirectLanguage language);

struct StoredFile {
    int storage = 1; // 0 RAM, 1 flash; direct-way lists are always flash
    QString name;    // as shown: without "R_"/"E_" in the general way, as the printer gives it otherwise
    // The name commands use: with "R_" or "E_" in the general way.
    QString commandName(StoreDialect dialect) const;
    friend bool operator==(const StoredFile &, const StoredFile &) = default;
};

// ---- Reply parsers ------------------------------------------------------------------------
// "R_a.GRF,E_b.GRF": RAM for names starting with "R", flash for all others; empty entries
// are skipped.
QList<StoredFile> ParseGeneralList(const QString &answer);
// One entry of such a list ("E_b.GRF"); nothing for one of two characters or fewer.
std::optional<StoredFile> ParseGeneralEntry(const QString &entry);
// TSPL "~!F": the last 2 characters dropped, split at CR, the entries containing marker.
QStringList ParseTsplDirectory(const QString &answer, const QString &marker);
// ZPL "^HW": lines 3 to n - 2 of more than 4 lines, each from after its first ":" up to and
// including the extension.
QStringList ParseZplDirectory(const QString &answer, const QString &extension);
// DPL "W": the text before "AVAIL" less its last 2 characters, split at CR, the first entry
// skipped, suffix appended to each.
QStringList ParseDplDirectory(const QString &answer, const QString &suffix);
// A whole number with thousands separators ("1234567" -> "1,234,567"); empty when the text
// is not a number.
QString FormatThousands(const QString &number);

// Four digits with leading zeros (the DPL jobs' positions and sizes).
QByteArray MakeUp0(int value);

// ---- Exchanges ----------------------------------------------------------------------------

// The print area of a direct-way picture print: millimetres and dots (window fields).
struct DirectPrintArea {
    int widthMm = 100;
    int heightMm = 80;
    int x = 0;
    int y = 0;
};

class StoredFiles {
public:
    explicit StoredFiles(StoreDialect dialect, DplControlChars dplChars = {})
        : dialect_(dialect), dplChars_(dplChars)
    {
    }
    StoreDialect dialect() const { return dialect_; }

    // Nothing when the printer's answer was missing or cut: a printer that went silent, or
    // that sent more after the answer was read, must not pass for one that holds no files.
    std::optional<QList<StoredFile>> list(StoredKind kind) const;
    // Prints one stored picture or template. The TSPL raw jobs close the port afterwards.
    bool print(StoredKind kind, const StoredFile &file, const DirectPrintArea &area = {}) const;
    // Deletes one file; true when the printer confirmed (the general way's "OK") or no
    // confirmation is expected (the direct ways). False also for a name that cannot be sent.
    bool remove(StoredKind kind, const StoredFile &file) const;
    // Deletes every file of the list (ZPL pictures in one job); true when all were confirmed.
    bool removeAll(StoredKind kind, const QList<StoredFile> &files) const;

private:
    StoreDialect dialect_;
    DplControlChars dplChars_;
};


// ---- Auto templates -----------------------------------------------------------------------
struct AutoTemplates {
    QString shown;      // the names joined by ","
    QStringList names;  // what print and delete send, one command each
    QList<StoredFile> files; // the names as the other lists give theirs (StoredFile::commandName sends them)
    std::optional<bool> switchOn; // nothing when the printer did not answer "autoform_switch"
};
// General way or TSPL; nothing when the list's answer was missing or cut (as for
// StoredFiles::list).
std::optional<AutoTemplates> ReadAutoTemplates(StoreDialect dialect);
// One print or delete per name, 100 ms apart (the TSPL prints close the port at the end).
void PrintAutoTemplates(StoreDialect dialect, const QStringList &names);
// True when every delete was confirmed as StoredFiles::remove confirms one.
bool DeleteAutoTemplates(StoreDialect dialect, const QStringList &names);
// setval "autoform_switch" "on"/"off", do "save_param", 1000 ms, release the port, then
// do "reset_printer" (which opens and releases it again).
void SwitchAutoTemplates(bool on);

// ---- Free space ---------------------------------------------------------------------------
struct FreeSpace {
    QString remaining; // formatted
    QString used;      // formatted
    qint64 remainingBytes = 0;
    qint64 usedBytes = 0;
};
// getval of the used and remaining space of the storage (0 RAM, 1 flash); nothing when the
// printer does not answer a number, or when more came after an answer (a cut number).
std::optional<FreeSpace> ReadFreeSpace(int storage);
// "FormDLF_SpaceInfo" with {0} remaining and {1} used.
QString FreeSpaceText(const FreeSpace &space);
