#pragma once
// The user's printer list file (PrinterList.txt): one printer per line, fields separated by
// "|". Plain functions on the file, so the main window, the printer dialog and the command
// line share one reading and one writing of it. Every write replaces the file atomically, so
// a failed or interrupted write leaves the previous list intact.
#include <QList>
#include <QString>
#include <QStringList>

struct PrinterRow {
    QString model;
    QString portWord;   // "USB", "COM", "LPT" or "NET"
    QString descriptor; // port descriptor as the port layer takes it
    QString notes;
    QString versionKey;
};

// The file's lines, skipping those blank after trimming; other lines are kept untrimmed. The
// file is read as UTF-8; a file that is not valid UTF-8 was written by an older program in the
// legacy 8-bit code page and is read as Latin-1, which maps every byte to a character, so no
// line is lost or cut. A missing or unreadable file gives an empty list.
QStringList ReadTextLines(const QString &path);
// The pieces between separators, the last included (empty when text ends with sep).
QStringList SplitText(const QString &text, const QString &sep);

// A row from its line; missing trailing fields are empty, fields past the fifth are ignored.
PrinterRow ParsePrinterRow(const QString &line);
// model|port word|descriptor|notes|version key
QString FormatPrinterRow(const PrinterRow &row);
// The row a new list starts with: the model on "USB", empty notes and version key.
PrinterRow DefaultPrinterRow(const QString &model);

// AppFilesPath + "PrinterList.txt" when that folder is writable (build tree, portable
// install), else the same relative name under the per-user data folder.
QString PrinterListPath();

// The rows of the file. When it is missing or has no non-blank line, the file is written with
// the default row for defaultModel ("Jasper", the library's generic model, when that is empty)
// and that row is returned even if the write fails.
QList<PrinterRow> LoadPrinterRows(const QString &path, const QString &defaultModel);

// Replaces the file with the rows (one empty line first when leadingEmptyLine). False when the
// file could not be written; the previous file is then unchanged.
bool SavePrinterRows(const QString &path, const QList<PrinterRow> &rows, bool leadingEmptyLine);
// Replaces the file with exactly these lines.
bool SavePrinterLines(const QString &path, const QStringList &lines);
// Appends a row, keeping every existing line (blank ones included) as it was.
bool AppendPrinterRow(const QString &path, const PrinterRow &row);
// Replaces the index-th non-blank line and rewrites the file from the non-blank lines. False
// when there is no such line or the write fails.
bool ReplacePrinterRow(const QString &path, int index, const PrinterRow &row);
// The line with its third "|"-piece replaced by descriptor; every other piece kept as it was.
QString LineWithDescriptor(const QString &line, const QString &descriptor);
