#pragma once
// The user's printer list file (PrinterList.txt): one printer per line, fields separated by
// "|". Plain functions on the file, so the main window, the printer dialog and the command
// line share one reading and one writing of it. Every change reads the file, changes it and
// replaces it atomically while holding the list's lock (core/FileStore.h): a failed write
// leaves the previous list intact, and two programs changing the list at once both keep
// their rows. Lines are decoded one by one (core/TextLines.h), and every line a change does
// not touch is written back as the bytes it was read from.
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

// The file's lines, skipping those blank after trimming; other lines are kept untrimmed. A
// missing or unreadable file gives an empty list.
QStringList ReadTextLines(const QString &path);
// The pieces between separators, the last included (empty when text ends with sep).
QStringList SplitText(const QString &text, const QString &sep);

// A row from its line; missing trailing fields are empty, fields past the fifth are ignored.
PrinterRow ParsePrinterRow(const QString &line);
// model|port word|descriptor|notes|version key
QString FormatPrinterRow(const PrinterRow &row);
// The row a new list starts with: the model on "USB", empty notes and version key.
PrinterRow DefaultPrinterRow(const QString &model);

// The list the program uses: SeedUserFile("PrinterList.txt"), so an installed program whose
// folder the user cannot write starts the user's own list from the one it ships.
QString PrinterListPath();

enum class PrinterListProblem {
    None,
    Unreadable, // the file exists and could not be read; it was left as it is
    NotSaved,   // the file had no row and the default row could not be written
};

struct LoadedPrinterList {
    QList<PrinterRow> rows;
    PrinterListProblem problem = PrinterListProblem::None;
};

// The rows of the file. When it is missing or has no non-blank line, the file is written with
// the default row for defaultModel ("Jasper", the library's generic model, when that is
// empty). A file that cannot be read is never replaced: the default row is then shown only.
LoadedPrinterList LoadPrinterRows(const QString &path, const QString &defaultModel);

// Each change below is false when the file could not be read or written, or has no such row;
// the file is then unchanged. index counts the non-blank lines.
// Appends a row, keeping every existing line (blank ones included) as it was.
bool AppendPrinterRow(const QString &path, const PrinterRow &row);
// Replaces the index-th non-blank line and rewrites the file from the non-blank lines.
bool ReplacePrinterRow(const QString &path, int index, const PrinterRow &row);
// Removes the index-th non-blank line and rewrites the file as deleting always has: one
// empty line, then the other non-blank lines.
bool DeletePrinterRow(const QString &path, int index);
// Replaces the descriptor of the index-th non-blank line (LineWithDescriptor) and rewrites the
// file from the non-blank lines.
bool SetPrinterRowDescriptor(const QString &path, int index, const QString &descriptor);
// The line with its third "|"-piece replaced by descriptor; every other piece kept as it was.
QString LineWithDescriptor(const QString &line, const QString &descriptor);
