#include "cli/CliCommand.h"
#include <QIODevice>
#include <QRegularExpression>
#include <map>

namespace {

// Entries are added by CliRegistration objects built at namespace scope in each command's file,
// and subject summaries by CliSubject objects in the same way. The shared vector and map are
// created on first use, so a registration runs correctly whatever order static initialisation
// takes. The rest of the file holds the helpers that commands share: usage-error reporting, number
// and hex-pair parsing, and CLI11 validators that reject bad arguments before an action runs.
std::vector<CliCommandEntry> &commands()
{
    // Registration order follows the order in which the static objects are constructed, which the
    // language does not fix across files.
    static std::vector<CliCommandEntry> registered;
    return registered;
}

std::map<QString, QString> &subjects()
{
    static std::map<QString, QString> summaries;
    return summaries;
}

} // namespace

CliRegistration::CliRegistration(CliCommandEntry entry)
{
    commands().push_back(std::move(entry));
}

CliSubject::CliSubject(const QString &name, const QString &summary)
{
    // A repeated subject name replaces the earlier summary.
    subjects()[name] = summary;
}

const std::vector<CliCommandEntry> &RegisteredCliCommands()
{
    return commands();
}

QString RegisteredSubjectSummary(const QString &subject)
{
    const auto found = subjects().find(subject);
    return found == subjects().end() ? QString() : found->second;
}

int CliUsageFailure(QTextStream &err, const QString &command, const QString &reason)
{
    // For example, command "block read" prints "trel block read: REASON", then "Run 'trel block
    // read --help' for usage.".
    const QString program = command.isEmpty() ? QStringLiteral("trel") : QStringLiteral("trel ") + command;
    err << program << ": " << reason << Qt::endl << "Run '" << program << " --help' for usage." << Qt::endl;
    return CliUsageError;
}

std::optional<long long> ParseCliNumber(const QString &text)
{
    // Both patterns are anchored, so surrounding spaces, a '+' sign and "-0x10" are rejected. A
    // value too large for long long leaves ok false and yields nothing.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^0[xX][0-9A-Fa-f]+$"));
    bool ok = false;
    long long value = 0;
    if (decimal.match(text).hasMatch())
        value = text.toLongLong(&ok, 10);
    else if (hex.match(text).hasMatch())
        value = text.mid(2).toLongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return value;
}

CLI::Validator CliNumber(long long min, long long max)
{
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string &text) -> std::string {
            const auto value = ParseCliNumber(QString::fromStdString(text));
            if (!value || *value < min || *value > max)
                return "needs a number from " + range + " (decimal or 0x hexadecimal), not '" + text + "'";
            // The text is rewritten in decimal so that CLI11 can store it into an integer: "0x1F"
            // becomes "31".
            text = std::to_string(*value);
            return {};
        },
        "");
}

std::optional<QByteArray> ParseHexPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    QByteArray bytes;
    // Only spaces separate the words, and runs of spaces are skipped. Each word must be exactly
    // two hex digits: "1B 40" gives two bytes, while "1B40" is rejected.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!pair.match(word).hasMatch())
            return std::nullopt;
        bytes.append(char(word.toUInt(nullptr, 16)));
    }
    // Empty text, or text made only of spaces, is rejected.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QString HexPairs(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

CLI::Validator CliHexBytes()
{
    return CLI::Validator(
        [](std::string &text) -> std::string {
            // Unlike CliNumber's message, this one leaves out the argument's text.
            return ParseHexPairs(ArgText(text)) ? std::string() : "needs pairs of hexadecimal digits such as \"1B 40\"";
        },
        "");
}

void WriteBytes(QTextStream &stream, const QByteArray &bytes)
{
    // Flushing first puts any text already queued on the stream ahead of the raw bytes.
    stream.flush();
    stream.device()->write(bytes);
}

QByteArray ArgBytes(const std::string &argument)
{
    return QByteArray::fromStdString(argument);
}

QString ArgText(const std::string &argument)
{
    return QString::fromLocal8Bit(argument);
}
