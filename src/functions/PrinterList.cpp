#include "functions/PrinterList.h"
#include "core/FileStore.h"
#include "core/TextLines.h"
#include "core/UserFiles.h"
#include <functional>
#include <optional>

namespace {

const QString FieldSeparator = QStringLiteral("|");
const QString ListFileName = QStringLiteral("PrinterList.txt");
// The library's generic TSPL model: a list must never start without a row.
const QString FallbackModel = QStringLiteral("Jasper");

struct ListFile {
    TextFormat format;
    QList<TextLine> lines;
};

// nullopt when the file exists and cannot be read; a missing file has no lines.
std::optional<ListFile> ReadListFile(const QString &path)
{
    const FileBytes file = ReadStoredFile(path);
    if (file.outcome == ReadOutcome::Failed)
        return std::nullopt;
    ListFile list;
    list.lines = TextFormat::read(file.bytes, list.format);
    return list;
}

bool IsBlank(const TextLine &line)
{
    return line.text.trimmed().isEmpty();
}

QStringList NonBlankTexts(const QList<TextLine> &lines)
{
    QStringList texts;
    for (const TextLine &line : lines)
        if (!IsBlank(line))
            texts.append(line.text);
    return texts;
}

QList<PrinterRow> RowsOf(const QStringList &lines)
{
    QList<PrinterRow> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(ParsePrinterRow(line));
    return rows;
}

// Under the list's lock: reads the file, lets change edit its lines and replaces the file
// with them. False when the file could not be read, change refused or the write failed.
bool UpdateList(const QString &path, const std::function<bool(ListFile &)> &change)
{
    const FileUpdateLock lock(path);
    if (!lock.isLocked())
        return false;
    std::optional<ListFile> list = ReadListFile(path);
    return list && change(*list) && ReplaceFile(path, list->format.join(list->lines));
}

// Drops the blank lines, as every rewrite by row index does; false when there is no
// index-th row.
bool KeepRowLines(ListFile &list, int index)
{
    list.lines.removeIf(IsBlank);
    return index >= 0 && index < list.lines.size();
}

// Rewrites the file from its non-blank lines with the index-th one replaced by newText of it.
bool ReplaceRowLine(const QString &path, int index, const std::function<QString(const QString &)> &newText)
{
    return UpdateList(path, [&](ListFile &list) {
        if (!KeepRowLines(list, index))
            return false;
        list.lines[index] = list.format.line(newText(list.lines.at(index).text));
        return true;
    });
}

bool WriteDefaultRowIfEmpty(const QString &path, const PrinterRow &row)
{
    return UpdateList(path, [&](ListFile &list) {
        if (!NonBlankTexts(list.lines).isEmpty())
            return false; // another program wrote rows in the meantime
        list.lines = {list.format.line(FormatPrinterRow(row))};
        return true;
    });
}

QString PieceOrEmpty(const QStringList &pieces, int index)
{
    return index < pieces.size() ? pieces.at(index) : QString();
}

} // namespace

QStringList ReadTextLines(const QString &path)
{
    const std::optional<ListFile> list = ReadListFile(path);
    return list ? NonBlankTexts(list->lines) : QStringList();
}

QStringList SplitText(const QString &text, const QString &sep)
{
    return text.split(sep);
}

PrinterRow ParsePrinterRow(const QString &line)
{
    const QStringList pieces = SplitText(line, FieldSeparator);
    return {PieceOrEmpty(pieces, 0), PieceOrEmpty(pieces, 1), PieceOrEmpty(pieces, 2), PieceOrEmpty(pieces, 3),
            PieceOrEmpty(pieces, 4)};
}

QString FormatPrinterRow(const PrinterRow &row)
{
    return QStringList{row.model, row.portWord, row.descriptor, row.notes, row.versionKey}.join(FieldSeparator);
}

PrinterRow DefaultPrinterRow(const QString &model)
{
    return {model.isEmpty() ? FallbackModel : model, QStringLiteral("USB"), QStringLiteral("USB"), {}, {}};
}

QString PrinterListPath()
{
    return SeedUserFile(ListFileName);
}

LoadedPrinterList LoadPrinterRows(const QString &path, const QString &defaultModel)
{
    const PrinterRow defaultRow = DefaultPrinterRow(defaultModel);
    const std::optional<ListFile> list = ReadListFile(path);
    if (!list)
        return {{defaultRow}, PrinterListProblem::Unreadable};
    if (const QStringList lines = NonBlankTexts(list->lines); !lines.isEmpty())
        return {RowsOf(lines), PrinterListProblem::None};
    WriteDefaultRowIfEmpty(path, defaultRow);
    if (const QStringList lines = ReadTextLines(path); !lines.isEmpty())
        return {RowsOf(lines), PrinterListProblem::None};
    return {{defaultRow}, PrinterListProblem::NotSaved};
}

bool AppendPrinterRow(const QString &path, const PrinterRow &row)
{
    return UpdateList(path, [&](ListFile &list) {
        list.lines.append(list.format.line(FormatPrinterRow(row)));
        return true;
    });
}

bool ReplacePrinterRow(const QString &path, int index, const PrinterRow &row)
{
    return ReplaceRowLine(path, index, [&](const QString &) { return FormatPrinterRow(row); });
}

bool DeletePrinterRow(const QString &path, int index)
{
    return UpdateList(path, [&](ListFile &list) {
        if (!KeepRowLines(list, index))
            return false;
        list.lines.removeAt(index);
        list.lines.prepend(list.format.line(QString()));
        return true;
    });
}

bool SetPrinterRowDescriptor(const QString &path, int index, const QString &descriptor)
{
    return ReplaceRowLine(path, index, [&](const QString &line) { return LineWithDescriptor(line, descriptor); });
}

QString LineWithDescriptor(const QString &line, const QString &descriptor)
{
    QStringList pieces = SplitText(line, FieldSeparator);
    while (pieces.size() < 3)
        pieces.append(QString());
    pieces[2] = descriptor;
    return pieces.join(FieldSeparator);
}
