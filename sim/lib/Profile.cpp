/*
 * Builds a Profile from INI text. fromText runs eight section readers in a fixed order over one
 * parsed IniText; each fills part of the profile and returns an error message, and the first
 * non-empty message ends the load. Numbers accept decimal or 0x hex, byte values accept hex pairs
 * or a quoted Latin-1 string, and versions accept three or four dotted bytes. profileFor picks a
 * loaded profile by model, and numberedProfile gives later printers of one profile their own
 * serial number and version.
 */
#include "lib/Profile.h"

#include "lib/IniText.h"
#include "lib/ParamBlock.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace sim {

namespace {

struct LanguageCode {
    const char *word;
    quint8 protocol;
};
// Printer language words and their protocol codes. readLanguage uses them to fill whichever of the
// two a profile leaves out.
constexpr std::array<LanguageCode, 5> LanguageCodes{{{"ESC", 0}, {"TSC", 1}, {"CPCL", 3}, {"ZPL", 4}, {"EPL", 5}}};

// readActions preloads this action's reply with the heat counter, so an [Actions] entry with the
// same key replaces it.
const QByteArray HeatCounterAction = QByteArrayLiteral("get_counter heat");

std::optional<qint64> parseNumber(QString text, qint64 min, qint64 max)
{
    text = text.trimmed();
    bool ok = false;
    // The text is trimmed first, and a 0x prefix in either case selects base 16, so "0x1F" gives
    // 31. Values outside min..max fail like unparsable ones.
    const qint64 number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                                    : text.toLongLong(&ok, 10);
    if (!ok || number < min || number > max)
        return std::nullopt;
    return number;
}

std::optional<KeyAddress> parseKeyAddress(const QString &text)
{
    // A key is "ID" or "ZONE:ID": "5" gives zone 1 and id 5, "2:0x10" gives zone 2 and id 16, and
    // three or more parts fail.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return std::nullopt;
    const auto id = parseNumber(parts.last(), 0, 0xFFFF);
    const auto zone = parts.size() == 2 ? parseNumber(parts.first(), 0, 255) : std::optional<qint64>(1);
    if (!id || !zone)
        return std::nullopt;
    return KeyAddress{static_cast<int>(*zone), static_cast<int>(*id)};
}

QString problem(const QString &section, const QString &key, const QString &value)
{
    // The message names the section, key and rejected text, for example [Printer] Dpi: cannot use
    // "abc".
    return QStringLiteral("[%1] %2: cannot use \"%3\"").arg(section, key, value);
}

QString readLanguage(const IniText &ini, Profile &profile)
{
    const bool hasLanguage = ini.contains(QStringLiteral("Printer"), QStringLiteral("Language"));
    const bool hasProtocol = ini.contains(QStringLiteral("Printer"), QStringLiteral("Protocol"));
    if (hasProtocol) {
        const QString text = ini.value(QStringLiteral("Printer"), QStringLiteral("Protocol"));
        const auto code = parseNumber(text, 0, 255);
        // A Protocol that is not a number from 0 to 255 fails the load before the language is
        // looked at.
        if (!code)
            return problem(QStringLiteral("Printer"), QStringLiteral("Protocol"), text);
        profile.protocol = static_cast<quint8>(*code);
    }
    if (hasLanguage)
        profile.language = ini.value(QStringLiteral("Printer"), QStringLiteral("Language"));
    // Either one names the other when only one is given.
    for (const LanguageCode &entry : LanguageCodes) {
        // With only Language given, a matching word in any case sets the protocol: "zpl" gives 4.
        // With only Protocol given, a known code sets the language: 3 gives CPCL. With both or
        // neither given, nothing changes here, and an unknown word or code leaves the other value
        // as it was.
        if (hasLanguage && !hasProtocol &&
            profile.language.compare(QLatin1String(entry.word), Qt::CaseInsensitive) == 0)
            profile.protocol = entry.protocol;
        if (hasProtocol && !hasLanguage && profile.protocol == entry.protocol)
            profile.language = QLatin1String(entry.word);
    }
    return {};
}

QString readPrinter(const IniText &ini, Profile &profile)
{
    const QString section = QStringLiteral("Printer");
    profile.model = ini.value(section, QStringLiteral("Model"), profile.model);
    profile.usbId = ini.value(section, QStringLiteral("UsbId"), profile.usbId);
    profile.serialNo = ini.value(section, QStringLiteral("SerialNo"), profile.serialNo);
    if (QString failure = readLanguage(ini, profile); !failure.isEmpty())
        return failure;

    // Each missing key falls back to the current value as text, so defaults go through the same
    // checks as given values. Status defaults to StatusSize zero bytes.
    const QString dpiText = ini.value(section, QStringLiteral("Dpi"), QString::number(profile.dpi));
    const QString versionText = ini.value(section, QStringLiteral("Version"), profile.versionText);
    const QString heatText = ini.value(section, QStringLiteral("HeatCounter"), QString::number(profile.heatCounter));
    const QString journeyText = ini.value(section, QStringLiteral("Journey"), QString::number(profile.journey));
    const QString statusText = ini.value(section, QStringLiteral("Status"), QString(StatusSize * 2, QLatin1Char('0')));
    const auto dpi = parseNumber(dpiText, 1, 100000);
    const auto version = versionBytes(versionText);
    const auto heat = parseNumber(heatText, 0, 0xFFFFFFFFLL);
    const auto journey = parseNumber(journeyText, 0, 0xFFFFFFFFLL);
    const auto status = parseBytes(statusText);
    // Nothing below is stored until every one of these settings has parsed.
    if (!dpi)
        return problem(section, QStringLiteral("Dpi"), dpiText);
    if (!version)
        return problem(section, QStringLiteral("Version"), versionText);
    if (!heat)
        return problem(section, QStringLiteral("HeatCounter"), heatText);
    if (!journey)
        return problem(section, QStringLiteral("Journey"), journeyText);
    if (!status || status->size() != StatusSize)
        return problem(section, QStringLiteral("Status"), statusText);
    profile.dpi = static_cast<int>(*dpi);
    profile.versionText = versionText;
    profile.version = *version;
    profile.heatCounter = static_cast<quint32>(*heat);
    profile.journey = static_cast<quint32>(*journey);
    // The status bytes are kept as a getval value. readValues runs later, so [Values] can replace
    // them.
    profile.values[QByteArrayLiteral("printer_status")] = *status;
    return {};
}

} // namespace

bool Profile::setVersion(const QString &text)
{
    const std::optional<QByteArray> bytes = versionBytes(text);
    if (!bytes)
        return false;
    // Only valid text changes the profile; the text, the bytes and both version values then agree.
    versionText = text;
    version = *bytes;
    values[QByteArrayLiteral("version")] = text.toLatin1();
    values[QByteArrayLiteral("printer_version")] = text.toLatin1();
    return true;
}

namespace {

// The identity values a printer reports through getval, unless [Values] says otherwise.
void addIdentityValues(Profile &profile)
{
    profile.values[QByteArrayLiteral("printer")] = profile.model.toLatin1();
    profile.values[QByteArrayLiteral("ppl")] = profile.language.toLatin1();
    profile.values[QByteArrayLiteral("dpi")] = QByteArray::number(profile.dpi);
    profile.values[QByteArrayLiteral("version")] = profile.versionText.toLatin1();
    profile.values[QByteArrayLiteral("printer_version")] = profile.versionText.toLatin1();
    profile.values[QByteArrayLiteral("serial_no")] = profile.serialNo.toLatin1();
}

QString readValues(const IniText &ini, Profile &profile)
{
    addIdentityValues(profile);
    // Entries come in file order, so a repeated key's last value wins, and each one overwrites any
    // identity value just added under the same key.
    for (const auto &[key, value] : ini.entries(QStringLiteral("Values")))
        profile.values[key.toLatin1()] = value.toLatin1();
    return {};
}

QString readKeys(const IniText &ini, Profile &profile)
{
    for (const auto &[key, value] : ini.entries(QStringLiteral("Keys"))) {
        // Any bad address or byte value fails the whole load and names that entry.
        const auto address = parseKeyAddress(key);
        const auto bytes = parseBytes(value);
        if (!address || !bytes)
            return problem(QStringLiteral("Keys"), key, value);
        // A repeated address keeps its last value.
        profile.keys[*address] = *bytes;
    }
    return {};
}

QString readShortKeys(const IniText &ini, Profile &profile)
{
    for (const auto &[key, value] : ini.entries(QStringLiteral("ShortKeys"))) {
        // Maps a key identifier (0..0xFFFF) to a length from 0 to 255.
        const auto id = parseNumber(key, 0, 0xFFFF);
        const auto length = parseNumber(value, 0, 255);
        if (!id || !length)
            return problem(QStringLiteral("ShortKeys"), key, value);
        profile.shortKeys[static_cast<int>(*id)] = static_cast<int>(*length);
    }
    return {};
}

QString readBlock(const IniText &ini, Profile &profile)
{
    const QString hex = ini.value(QStringLiteral("Block"), QStringLiteral("Hex"));
    // With no Hex value the default block is used. A given one must decode to exactly 256 bytes;
    // its marker and checksum are kept as given.
    if (hex.isEmpty()) {
        profile.block = paramblock::defaultBlock();
        return {};
    }
    const auto bytes = parseBytes(hex);
    if (!bytes || bytes->size() != paramblock::Size)
        return problem(QStringLiteral("Block"), QStringLiteral("Hex"), QStringLiteral("(not 256 bytes)"));
    profile.block = *bytes;
    return {};
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    // Least significant byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

QString readActions(const IniText &ini, Profile &profile)
{
    // readPrinter has already set heatCounter, so this reply carries the profile's value.
    profile.actionReplies[HeatCounterAction] = littleEndian32(profile.heatCounter);
    for (const auto &[key, value] : ini.entries(QStringLiteral("Actions"))) {
        const auto bytes = parseBytes(value);
        if (!bytes)
            return problem(QStringLiteral("Actions"), key, value);
        profile.actionReplies[key.toLatin1()] = *bytes;
    }
    return {};
}

// [WifiScan] N=NAME|AUTH|LEVEL: the networks the "wifi_scan" action reports, one line each
// in UTF-8, as a WiFi module prints them.
QString readWifiScan(const IniText &ini, Profile &profile)
{
    QByteArray reply;
    for (const auto &[key, value] : ini.entries(QStringLiteral("WifiScan"))) {
        const QStringList fields = value.split(QLatin1Char('|'));
        if (fields.size() != 3)
            return problem(QStringLiteral("WifiScan"), key, value);
        // A value "Home|WPA2|-40" gives the line "[SSID]:Home [AUTH]:WPA2 [RSSI]:-40" followed by
        // LF.
        reply += (QStringLiteral("[SSID]:") + fields[0] + QStringLiteral(" [AUTH]:") + fields[1] +
                  QStringLiteral(" [RSSI]:") + fields[2] + QLatin1Char('\n'))
                     .toUtf8();
    }
    // Without [WifiScan] entries no wifi_scan reply is set here, so one given in [Actions] stays.
    if (!reply.isEmpty())
        profile.actionReplies[QByteArrayLiteral("wifi_scan")] = reply;
    return {};
}

QString readStorage(const IniText &ini, Profile &profile)
{
    const QString section = QStringLiteral("Storage");
    // Each capacity defaults to its current value and must lie in 0..2^40 bytes.
    for (auto [key, target] : {std::pair{QStringLiteral("Flash"), &profile.flashCapacity},
                               std::pair{QStringLiteral("Ram"), &profile.ramCapacity}}) {
        const QString text = ini.value(section, key, QString::number(*target));
        const auto bytes = parseNumber(text, 0, 1LL << 40);
        if (!bytes)
            return problem(section, key, text);
        *target = *bytes;
    }
    return {};
}

} // namespace

Profile Profile::defaultFor(const QString &model)
{
    // An empty profile text always reads: every setting has its built-in value.
    Profile profile = *fromText(QString());
    profile.model = model;
    profile.values[QByteArrayLiteral("printer")] = model.toLatin1();
    return profile;
}

std::optional<Profile> Profile::fromText(const QString &text, QString *error)
{
    using Reader = QString (*)(const IniText &, Profile &);
    // Order matters. readPrinter sets the model, language, numbers and status that readValues
    // copies or lets [Values] override, and the heat counter that readActions turns into a reply.
    constexpr std::array<Reader, 8> readers{readPrinter, readValues,  readKeys,    readShortKeys,
                                            readBlock,   readActions, readWifiScan, readStorage};
    const IniText ini = IniText::parse(text);
    Profile profile;
    for (Reader read : readers) {
        // The first failing reader ends the load; error, when given, receives its message.
        if (QString failure = read(ini, profile); !failure.isEmpty()) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
    }
    return profile;
}

std::optional<Profile> Profile::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString failure;
    // decode recognises a BOM, so UTF-16LE and UTF-8 files both load. A failure message is
    // prefixed with the path.
    std::optional<Profile> profile = fromText(IniText::decode(file.readAll()), &failure);
    if (!profile && error)
        *error = QStringLiteral("%1: %2").arg(path, failure);
    return profile;
}

Profile profileFor(const std::vector<Profile> &profiles, const QString &model)
{
    for (const Profile &profile : profiles) {
        // The first profile whose model matches in any case wins. No match builds a default
        // profile for that model.
        if (profile.model.compare(model, Qt::CaseInsensitive) == 0)
            return profile;
    }
    return Profile::defaultFor(model);
}

Profile numberedProfile(Profile profile, int index)
{
    // Index 0 returns the profile unchanged, so the first printer keeps the profile's own
    // identity.
    if (index == 0)
        return profile;
    // The serial number's trailing digits count on, keeping their width.
    qsizetype digits = profile.serialNo.size();
    while (digits > 0 && profile.serialNo[digits - 1].isDigit())
        --digits;
    const QString tail = profile.serialNo.mid(digits);
    const qint64 number = tail.toLongLong() + index;
    // The number keeps at least the old width: "SN0099" with index 2 gives "SN0101", and "99" with
    // 2 gives "101". A serial with no trailing digits gets the number appended, so "AB" with 3
    // gives "AB3".
    profile.serialNo = profile.serialNo.left(digits) + QString::number(number).rightJustified(tail.size(), u'0');
    // The last version part counts on, wrapping within its byte.
    QStringList parts = profile.versionText.split(QLatin1Char('.'));
    // The last part is read as a number and wrapped, so "1.2.255" with index 2 gives "1.2.1".
    parts.last() = QString::number((parts.last().toInt() + index) % 256);
    profile.versionText = parts.join(QLatin1Char('.'));
    // value_or keeps the previous bytes when the new text does not parse as a version.
    profile.version = versionBytes(profile.versionText).value_or(profile.version);
    profile.values[QByteArrayLiteral("version")] = profile.versionText.toLatin1();
    profile.values[QByteArrayLiteral("printer_version")] = profile.versionText.toLatin1();
    profile.values[QByteArrayLiteral("serial_no")] = profile.serialNo.toLatin1();
    return profile;
}

std::optional<QByteArray> versionBytes(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // Three or four decimal parts, each 0..255: "1.2.3" gives 01 02 03, while "1.2.256" or "1.2"
    // fails.
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    QByteArray bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        if (!ok || number > 255)
            return std::nullopt;
        bytes.append(static_cast<char>(number));
    }
    return bytes;
}

std::optional<QByteArray> parseBytes(const QString &text)
{
    // A value in double quotes gives the Latin-1 bytes between them, so "AB" in quotes gives 41
    // 42.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2).toLatin1();
    QString digits = text;
    // Spaces are removed before the check, so "0A 1b" and "0A1B" both give 0A 1B. An odd digit
    // count or a non-hex character fails.
    digits.remove(QLatin1Char(' '));
    static const QRegularExpression hexPairs(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    if (!hexPairs.match(digits).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace sim
