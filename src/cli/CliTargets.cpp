/*
 * Resolves the printers a multi-printer command works on: from a targets file, from --printer
 * rows, or from --port with --model. Later duplicates of the same descriptor and model are
 * dropped. A targets file is read line by line. Each line is a JSON object, a CSV row after a
 * header naming a descriptor column, or a printer-list row. The first line that is none of these
 * fails the whole file, and the error gives its line number.
 */
#include "cli/CliTargets.h"
#include "cli/CliPort.h"
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include "functions/PrinterList.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

namespace {

// Files of targets are small; a bigger one is not a targets file.
constexpr qint64 kMaxTargetsFileBytes = 16 * 1024 * 1024;

std::optional<CliPrinterTarget> JsonTarget(const QString &line)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8(), &error).object();
    // A parse error refuses the line; valid JSON that is not an object reads as an empty object
    // and fails the empty-field check below.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // An object with a "target" member is read through that member, otherwise as the target
    // itself.
    const QJsonObject target = object.contains(QStringLiteral("target")) ? object[QStringLiteral("target")].toObject() : object;
    const QString descriptor = target[QStringLiteral("descriptor")].toString();
    const QString model = target[QStringLiteral("model")].toString();
    if (descriptor.isEmpty() || model.isEmpty())
        return std::nullopt;
    return CliPrinterTarget{std::nullopt, PrinterRow{model, PortWordOf(descriptor), descriptor, {}, {}}};
}

// One CSV line's cells; a quoted cell may hold commas and doubled quotes.
QStringList CsvCells(const QString &line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote is one literal quote: "a ""b"", c",d gives the cells a
        // "b", c and d.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            cell += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            // Each cell is trimmed, including spaces that were inside quotes at its ends.
            cells << cell.trimmed();
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells << cell.trimmed();
    return cells;
}

std::optional<CliPrinterTarget> CsvTarget(const QStringList &header, const QString &line)
{
    const QStringList cells = CsvCells(line);
    const qsizetype descriptor = header.indexOf(QStringLiteral("descriptor"));
    const qsizetype model = header.indexOf(QStringLiteral("model"));
    // A row whose cell count differs from the header's, or whose descriptor or model cell is
    // empty, is refused.
    if (cells.size() != header.size() || cells[descriptor].isEmpty() || cells[model].isEmpty())
        return std::nullopt;
    return CliPrinterTarget{std::nullopt, PrinterRow{cells[model], PortWordOf(cells[descriptor]), cells[descriptor], {}, {}}};
}

std::optional<CliPrinterTarget> ListTarget(const QString &line)
{
    const PrinterRow row = ParsePrinterRow(line);
    // A line without '|' is not taken as a list row, whatever ParsePrinterRow makes of it.
    if (!line.contains(QLatin1Char('|')) || row.model.isEmpty() || row.descriptor.isEmpty())
        return std::nullopt;
    return CliPrinterTarget{std::nullopt, row};
}

} // namespace

std::optional<std::vector<CliPrinterTarget>> ReadTargetsFile(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxTargetsFileBytes) {
        *reason = QStringLiteral("%1 is not a targets file: it is larger than 16 MiB").arg(path);
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A leading U+FEFF is removed, so a file saved with a byte order mark still has its header or
    // first row recognised.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first().remove(0, 1);
    std::vector<CliPrinterTarget> targets;
    QStringList csvHeader;
    // number counts every line, blank and comment lines included, so number + 1 in a reason is the
    // line in the file.
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first content line can be the header, and only when one of its cells is exactly
        // "descriptor".
        if (targets.empty() && csvHeader.isEmpty() && CsvCells(line).contains(QStringLiteral("descriptor"))) {
            csvHeader = CsvCells(line);
            continue;
        }
        // A line starting with '{' is JSON even after a CSV header; other lines are CSV rows once
        // a header was seen, else printer-list rows.
        const std::optional<CliPrinterTarget> target = line.startsWith(QLatin1Char('{')) ? JsonTarget(line)
                                                       : !csvHeader.isEmpty()            ? CsvTarget(csvHeader, line)
                                                                                         : ListTarget(line);
        if (!target || !WellFormedDescriptor(target->printer.descriptor)) {
            *reason = QStringLiteral("%1:%2: not a printer (a descriptor and a model)").arg(path).arg(number + 1);
            return std::nullopt;
        }
        targets.push_back(*target);
    }
    if (targets.empty()) {
        *reason = QStringLiteral("%1 names no printer").arg(path);
        return std::nullopt;
    }
    return targets;
}

std::optional<std::vector<CliPrinterTarget>> CommandTargets(CliContext &ctx, const QString &targetsFile)
{
    std::vector<CliPrinterTarget> targets;
    if (!targetsFile.isEmpty()) {
        if (!ctx.options.port.isEmpty() || ctx.options.printer) {
            CliUsageFailure(ctx.err, ctx.command, QStringLiteral("--targets excludes --port and --printer"));
            return std::nullopt;
        }
        QString reason;
        const auto read = ReadTargetsFile(targetsFile, &reason);
        if (!read) {
            CliUsageFailure(ctx.err, ctx.command, reason);
            return std::nullopt;
        }
        targets = *read;
        // The first unknown model in the file ends the command with its usage error.
        for (const CliPrinterTarget &target : targets)
            if (!CheckKnownModel(ctx, target.printer.model))
                return std::nullopt;
    } else if (ctx.options.printer) {
        // The first index with no row ends the whole command, not just that printer.
        for (const int index : ctx.options.printers) {
            const std::optional<PrinterRow> row = ChosenPrinterRow(ctx, index);
            if (!row)
                return std::nullopt;
            targets.push_back({index, *row});
        }
    } else if (!ctx.options.port.isEmpty() && !ctx.options.model.isEmpty()) {
        // ChosenPrinter still checks --model against the edition here; --port without --model
        // falls to the usage error below.
        const std::optional<PrinterRow> row = ChosenPrinter(ctx);
        if (!row)
            return std::nullopt;
        targets.push_back({std::nullopt, *row});
    } else {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --printer N (or A-B), --port DESC with --model M, or --targets FILE"));
        return std::nullopt;
    }
    // Duplicates are judged by descriptor and model together, keeping the first occurrence and the
    // order; e.g. rows 1 and 3 naming the same port and model leave only row 1's target.
    std::vector<CliPrinterTarget> unique;
    std::set<std::pair<QString, QString>> seen;
    for (const CliPrinterTarget &target : targets)
        if (seen.insert({target.printer.descriptor, target.printer.model}).second)
            unique.push_back(target);
    return unique;
}
