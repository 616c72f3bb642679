/*
 * Converts between bytes, upper-case hex text and Latin-1 text without state: HexText serves both
 * hex-string forms, and the other routines read or fill byte arrays and files.
 */
#include "transfer/ByteHex.h"
#include <QFile>
#include <QFileInfo>

namespace {
constexpr char HexDigits[] = "0123456789ABCDEF";

QString HexText(QByteArrayView bytes, bool spaced)
{
    QString text;
    text.reserve(bytes.size() * (spaced ? 3 : 2));
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // The high nibble picks the first digit, the low one the second: 0x1B gives "1" then "B".
        text += QLatin1Char(HexDigits[value >> 4]);
        text += QLatin1Char(HexDigits[value & 0x0F]);
        if (spaced)
            text += QLatin1Char(' ');
    }
    return text;
}
} // namespace

QString BytesToHexSpaced(QByteArrayView bytes)
{
    return HexText(bytes, true);
}

QString BytesToHex(QByteArrayView bytes)
{
    return HexText(bytes, false);
}

void AppendHexUpper(QByteArray &target, QByteArrayView bytes)
{
    const qsizetype start = target.size();
    // Grows the array once and writes the digits in place: "AB" plus bytes 1B 40 becomes "AB1B40".
    target.resize(start + 2 * bytes.size());
    char *out = target.data() + start;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = HexDigits[value >> 4];
        *out++ = HexDigits[value & 0x0F];
    }
}

QString BytesToText(QByteArrayView bytes, qsizetype n)
{
    const qsizetype limit = qMin(n, bytes.size());
    qsizetype length = 0;
    // Example: "AB C" with n 4 stops at the space and gives "AB"; a negative n gives an empty
    // text.
    while (length<limit &&static_cast<unsigned char>(bytes[length])> 32)
        ++length;
    return QString::fromLatin1(bytes.first(length));
}

QString BytesToTextAt(QByteArrayView bytes, qsizetype start, qsizetype n)
{
    if (start < 0 || n < 0 || start + n > bytes.size())
        return {};
    return BytesToText(bytes.sliced(start), n);
}

bool TextToBytes(const QString &text, QByteArray &target)
{
    if (text.isEmpty())
        return false;
    // toLatin1 turns characters outside Latin-1 into "?".
    const QByteArray bytes = text.toLatin1();
    if (target.size() < bytes.size())
        target.resize(bytes.size());
    std::copy(bytes.cbegin(), bytes.cend(), target.begin());
    return true;
}

int HexCharValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 0;
}

quint64 HexToInt(const QString &text)
{
    quint64 value = 0;
    // Upper-casing first lets "1b" read as 0x1B, 27; an inner space counts as 0, so "1 2" gives
    // 0x102.
    for (const QChar c : text.trimmed().toUpper())
        value = value * 16 + quint64(HexCharValue(c));
    return value;
}

QStringList SplitString(const QString &text, const QString &separator)
{
    return text.split(separator, Qt::KeepEmptyParts);
}

std::optional<QByteArray> ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // A read error after opening also yields nothing rather than partial bytes.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

qint64 GetFileSizeOf(const QString &path)
{
    const QFileInfo info(path);
    // -1 tells a missing file apart from an empty one, which gives 0.
    return info.exists() ? info.size() : -1;
}
