/*
 * Turns probe records into five text forms: a JSON object per record (gathered into an indented
 * array or written one compact object per line), CSV, an aligned terminal table and the Prometheus
 * text format. Each form reads the record's fields directly. The printer's state and reasons are
 * derived from the raw status bytes through ConditionOf each time a record is written. Text the
 * printer reported goes through an escaping step chosen for each format: CSV quoting with a
 * formula guard, control-character replacement for the terminal, and label escaping for
 * Prometheus.
 */
#include "fleet/InventoryFormats.h"
#include "core/JsonValues.h"
#include "fleet/PrinterState.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <optional>

namespace {

// Nothing when no status bytes were read, so every format shows no state rather than a made-up
// idle.
std::optional<PrinterCondition> ConditionOfRecord(const InventoryRecord &record)
{
    return record.status ? std::optional(ConditionOf(*record.status)) : std::nullopt;
}

// Empty when no language was detected, so it turns into null, an empty cell, "-" or a missing
// label.
QString LanguageOf(const InventoryRecord &record)
{
    return record.language ? LanguageName(*record.language) : QString();
}

// Seconds to the millisecond: a probe's time is not measured finer.
double RoundedSeconds(double seconds)
{
    // For example 1.23456 s gives 1234.56, which rounds to 1235, giving 1.235.
    return std::round(seconds * 1000.0) / 1000.0;
}

QJsonValue JsonNumber(const std::optional<double> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

QJsonValue NetworkJson(const NetworkFacts &network)
{
    // When none of the five network fields was reported, "network" is null as a whole rather than
    // an object full of nulls.
    if (!network.any())
        return QJsonValue::Null;
    return QJsonObject{{"ip", JsonText(network.ip)},
                       {"mask", JsonText(network.mask)},
                       {"gateway", JsonText(network.gateway)},
                       {"mac", JsonText(network.mac)},
                       {"dhcp", network.dhcp ? QJsonValue(*network.dhcp) : QJsonValue(QJsonValue::Null)}};
}

// ---- CSV ----------------------------------------------------------------------------------

// A cell a spreadsheet would run as a formula is kept as text: a printer's reply is data.
QString CsvCell(QString text, bool fromPrinter = false)
{
    // The characters a cell may start with that a spreadsheet would take as the start of a
    // formula; tab and carriage return are included.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Only cells marked fromPrinter get the apostrophe, so "=1+1" becomes "'=1+1". The descriptor
    // and model columns stay exactly as typed so the file still reads back as a targets file.
    if (fromPrinter && !text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // A cell with no comma, quote or line break is written bare.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    // Inner quotes are doubled and the whole cell is quoted, so a"b becomes "a""b".
    return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString NumberText(const std::optional<double> &number)
{
    // With 'g' and 15 significant digits, 1234.5 is written as 1234.5, with no trailing zeros. A
    // value that was not read gives an empty cell.
    return number ? QString::number(*number, 'g', 15) : QString();
}

QString DhcpText(const std::optional<bool> &dhcp)
{
    return dhcp ? (*dhcp ? QStringLiteral("true") : QStringLiteral("false")) : QString();
}

// ---- Table --------------------------------------------------------------------------------

// A printer's text on a terminal: control characters would move the cursor or change colours.
QString Printable(QString text)
{
    // Every C0 and C1 control character becomes '?', so an escape sequence in a printer's reply
    // cannot reach the terminal.
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    // An empty value becomes "-", so an unread column is still visible in the aligned output.
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// ---- Prometheus ---------------------------------------------------------------------------

QString LabelValue(QString text)
{
    // The backslash has to be escaped first; doing it after the quote step would double the
    // backslashes that step just added.
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("\""), QLatin1String("\\\""));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return text;
}

// {target="...",model="...",extra...}; a label whose value was not read is left out.
QString Labels(const InventoryRecord &record, const std::vector<std::pair<const char *, QString>> &extra = {})
{
    // The target label is always written, even when the descriptor is empty.
    QStringList labels{QStringLiteral("target=\"%1\"").arg(LabelValue(record.descriptor))};
    std::vector<std::pair<const char *, QString>> all{{"model", record.model}};
    all.insert(all.end(), extra.begin(), extra.end());
    // For example, a record with an empty model and the serial "X" gives
    // {target="...",serial="X"}.
    for (const auto &[name, value] : all)
        if (!value.isEmpty())
            labels << QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), LabelValue(value));
    return QLatin1Char('{') + labels.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString SampleValue(double value)
{
    return QString::number(value, 'g', 15);
}

// One metric family: its name, its Prometheus type and its HELP text.
struct Family {
    const char *name;
    const char *type;
    const char *help;
    // The family's samples of one record: the labels and value of each, none for a value not read.
    std::function<std::vector<std::pair<QString, double>>(const InventoryRecord &)> samples;
};

std::vector<Family> Families()
{
    using Samples = std::vector<std::pair<QString, double>>;
    // The families come out in the order of this list.
    return {
        {"trel_printer_up", "gauge", "Whether the printer answered the probe (1) or not (0).",
         [](const InventoryRecord &r) { return Samples{{Labels(r), r.reachable ? 1.0 : 0.0}}; }},
        {"trel_printer_info", "gauge", "The printer's identity as it reported it; always 1.",
         [](const InventoryRecord &r) {
             // An unreachable printer gets no info sample, because none of its identity was read.
             if (!r.reachable)
                 return Samples{};
             return Samples{{Labels(r, {{"firmware", r.firmware}, {"language", LanguageOf(r)}, {"serial", r.serial}}), 1.0}};
         }},
        {"trel_printer_state", "gauge", "The printer's state (IPP printer-state): 1 for the state it is in.",
         [](const InventoryRecord &r) {
             Samples samples;
             // Each state name gets one sample: 1 for the current state, 0 for the others. A
             // stopped printer gives idle 0, processing 0 and stopped 1. A record without status
             // bytes gives no samples.
             if (const auto condition = ConditionOfRecord(r))
                 for (const QString &state : PrinterStateNames())
                     samples.push_back({Labels(r, {{"state", state}}),
                                        state == PrinterStateName(condition->state) ? 1.0 : 0.0});
             return samples;
         }},
        {"trel_printer_state_reason", "gauge",
         "A reason the printer reports (IPP printer-state-reasons, trel- for flags IPP has no keyword for).",
         [](const InventoryRecord &r) {
             Samples samples;
             if (const auto condition = ConditionOfRecord(r))
                 for (const QString &reason : condition->reasons)
                     samples.push_back({Labels(r, {{"reason", reason}}), 1.0});
             return samples;
         }},
        {"trel_printer_media_printed_meters_total", "counter",
         "The length of media the printer has printed, in metres, as its information window counts it.",
         [](const InventoryRecord &r) {
             // This is a counter, so there is a sample only when the length was read, never a 0 in
             // its place.
             return r.printedMeters ? Samples{{Labels(r), *r.printedMeters}} : Samples{};
         }},
        {"trel_probe_duration_seconds", "gauge", "How long the probe of the printer took.",
         [](const InventoryRecord &r) { return Samples{{Labels(r), RoundedSeconds(r.probeSeconds)}}; }},
    };
}

} // namespace

QJsonObject InventoryJson(const InventoryRecord &record)
{
    // The condition is derived once and feeds both the state field and the reasons field.
    const std::optional<PrinterCondition> condition = ConditionOfRecord(record);
    QJsonObject object{
        {"schema", QLatin1String(kInventorySchema)},
        {"ts", record.ts.toString(Qt::ISODateWithMs)},
        {"target", JsonTarget(record.row, record.descriptor, record.model)},
        {"reachable", record.reachable},
        {"language", JsonText(LanguageOf(record))},
        {"firmware", JsonText(record.firmware)},
        {"serial", JsonText(record.serial)},
        {"production_date", JsonText(record.productionDate)},
        {"media_printed_meters_total", JsonNumber(record.printedMeters)},
        {"printer_state", condition ? QJsonValue(PrinterStateName(condition->state)) : QJsonValue(QJsonValue::Null)},
        {"printer_state_reasons",
         condition ? QJsonValue(QJsonArray::fromStringList(condition->reasons)) : QJsonValue(QJsonValue::Null)},
        {"network", NetworkJson(record.network)},
        {"probe_duration_seconds", RoundedSeconds(record.probeSeconds)},
    };
    // The "error" key is present only in records that carry an error.
    if (record.error)
        object.insert(QStringLiteral("error"), JsonError(record.error->code, record.error->message));
    return object;
}

QString InventoryJsonText(const std::vector<InventoryRecord> &records)
{
    QJsonArray array;
    for (const InventoryRecord &record : records)
        array.append(InventoryJson(record));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString InventoryJsonLines(const std::vector<InventoryRecord> &records)
{
    QString text;
    for (const InventoryRecord &record : records)
        text += QString::fromUtf8(QJsonDocument(InventoryJson(record)).toJson(QJsonDocument::Compact)) +
                QLatin1Char('\n');
    return text;
}

QString InventoryCsv(const std::vector<InventoryRecord> &records)
{
    // The header's column order must match the order of the cells below.
    QString text = QStringLiteral("row,descriptor,model,reachable,error_code,error_message,language,firmware,serial,"
                                  "production_date,media_printed_meters_total,printer_state,printer_state_reasons,ip,"
                                  "mask,gateway,mac,dhcp,probe_duration_seconds,ts\n");
    for (const InventoryRecord &r : records) {
        const std::optional<PrinterCondition> condition = ConditionOfRecord(r);
        // The reasons are joined with ';', so that cell never holds the comma that separates
        // columns.
        const QStringList cells{
            r.row ? QString::number(*r.row) : QString(),
            CsvCell(r.descriptor),
            CsvCell(r.model),
            r.reachable ? QStringLiteral("true") : QStringLiteral("false"),
            r.error ? QString::number(r.error->code) : QString(),
            CsvCell(r.error ? r.error->message : QString(), true),
            LanguageOf(r),
            CsvCell(r.firmware, true),
            CsvCell(r.serial, true),
            CsvCell(r.productionDate, true),
            NumberText(r.printedMeters),
            condition ? PrinterStateName(condition->state) : QString(),
            condition ? condition->reasons.join(QLatin1Char(';')) : QString(),
            r.network.ip,
            r.network.mask,
            r.network.gateway,
            r.network.mac,
            DhcpText(r.network.dhcp),
            NumberText(RoundedSeconds(r.probeSeconds)),
            r.ts.toString(Qt::ISODateWithMs),
        };
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

QString InventoryTable(const std::vector<InventoryRecord> &records)
{
    std::vector<QStringList> rows{{"TARGET", "MODEL", "UP", "STATE", "REASONS", "LANGUAGE", "FIRMWARE", "SERIAL",
                                   "METERS", "ERROR"}};
    for (const InventoryRecord &r : records) {
        const std::optional<PrinterCondition> condition = ConditionOfRecord(r);
        rows.push_back({Printable(r.descriptor), Printable(r.model), r.reachable ? "yes" : "no",
                        condition ? PrinterStateName(condition->state) : "-",
                        Printable(condition ? condition->reasons.join(QLatin1Char(',')) : QString()),
                        Printable(LanguageOf(r)), Printable(r.firmware), Printable(r.serial),
                        Printable(NumberText(r.printedMeters)), Printable(r.error ? r.error->message : QString())});
    }
    // Each column's width is the longest cell in it, header included. Every row has the header's
    // ten columns.
    std::vector<qsizetype> widths(rows.front().size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column)
            line += column + 1 < row.size() ? row[column].leftJustified(widths[column] + 2) : row[column];
        text += line + QLatin1Char('\n');
    }
    return text;
}

QString InventoryPrometheus(const std::vector<InventoryRecord> &records)
{
    QString text;
    for (const Family &family : Families()) {
        // Each family writes its HELP and TYPE lines once; %1, the family name, appears in both.
        text += QStringLiteral("# HELP %1 %2\n# TYPE %1 %3\n")
                    .arg(QLatin1String(family.name), QLatin1String(family.help), QLatin1String(family.type));
        for (const InventoryRecord &record : records)
            for (const auto &[labels, value] : family.samples(record))
                text += QLatin1String(family.name) + labels + QLatin1Char(' ') + SampleValue(value) + QLatin1Char('\n');
    }
    return text;
}
