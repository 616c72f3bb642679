#include "functions/PrinterList.h"
#include "core/mdlGlobal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QString FieldSeparator = QStringLiteral("|");
const QString ListFileName = QStringLiteral("PrinterList.txt");
// The library's generic TSPL model: a list must never start without a row.
const QString FallbackModel = QStringLiteral("Jasper");

QString DecodeListText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString ReadListText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = DecodeListText(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Every line, blank ones included; a final line break ends the last line.
QStringList AllLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

bool WriteListText(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QString PieceOrEmpty(const QStringList &pieces, int index)
{
    return index < pieces.size() ? pieces.at(index) : QString();
}

} // namespace

QStringList ReadTextLines(const QString &path)
{
    QStringList lines = AllLines(ReadListText(path));
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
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
    return WritableFilesPath() + ListFileName;
}

QList<PrinterRow> LoadPrinterRows(const QString &path, const QString &defaultModel)
{
    const QStringList lines = ReadTextLines(path);
    if (lines.isEmpty()) {
        const PrinterRow row = DefaultPrinterRow(defaultModel);
        SavePrinterRows(path, {row}, false);
        return {row};
    }
    QList<PrinterRow> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(ParsePrinterRow(line));
    return rows;
}

bool SavePrinterRows(const QString &path, const QList<PrinterRow> &rows, bool leadingEmptyLine)
{
    QStringList lines;
    if (leadingEmptyLine)
        lines.append(QString());
    for (const PrinterRow &row : rows)
        lines.append(FormatPrinterRow(row));
    return WriteListText(path, lines);
}

bool SavePrinterLines(const QString &path, const QStringList &lines)
{
    return WriteListText(path, lines);
}

bool AppendPrinterRow(const QString &path, const PrinterRow &row)
{
    QStringList lines = AllLines(ReadListText(path));
    lines.append(FormatPrinterRow(row));
    return WriteListText(path, lines);
}

bool ReplacePrinterRow(const QString &path, int index, const PrinterRow &row)
{
    QStringList lines = ReadTextLines(path);
    if (index < 0 || index >= lines.size())
        return false;
    lines[index] = FormatPrinterRow(row);
    return WriteListText(path, lines);
}

QString LineWithDescriptor(const QString &line, const QString &descriptor)
{
    QStringList pieces = SplitText(line, FieldSeparator);
    while (pieces.size() < 3)
        pieces.append(QString());
    pieces[2] = descriptor;
    return pieces.join(FieldSeparator);
}
