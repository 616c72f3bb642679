/*
 * Reads and writes the printer's wired network settings as key-value pairs, and converts dotted
 * addresses between the reply text and four separate parts. ReadEthernetSettings and
 * WriteEthernetSettings each open the port with DevPrt_Open and release it before returning, so
 * callers do no port handling of their own. Range checking (BadAddressPart) is kept apart from
 * writing: the writer only skips incomplete addresses and does not check the parts' values.
 */
#include "service/EthernetSettings.h"

#include "comm/mdlPrinterLib.h"
#include "protocol/KeyValue.h"

#include <QRegularExpression>

namespace {

constexpr int ShortestAddressReply = 7;
constexpr int AddressPartCount = 4;
constexpr int LargestAddressPart = 255;

// Writes the address when all its parts are given; true when the write failed.
bool setWhenComplete(const QByteArray &key, const QStringList &parts)
{
    const QString value = AddressValue(parts);
    // An incomplete address gives an empty value, so && skips KvSetVal and returns false, and the
    // skipped write counts as success.
    return !value.isEmpty() && KvSetVal(key, value.toLatin1());
}

} // namespace

QStringList AddressParts(const QString &reply)
{
    QStringList parts(AddressPartCount);
    if (reply.size() < ShortestAddressReply)
        return parts;
    const QStringList split = reply.split(QLatin1Char('.'));
    // Dot-separated parts beyond the fourth are dropped, and parts the reply lacks stay empty.
    for (int i = 0; i < AddressPartCount && i < split.size(); ++i)
        parts[i] = split[i];
    return parts;
}

QString AddressValue(const QStringList &parts)
{
    QStringList trimmed;
    for (int i = 0; i < AddressPartCount; ++i) {
        // value(i) returns an empty string past the list's end, so a list with fewer than four
        // parts also gives an empty value.
        trimmed << parts.value(i).trimmed();
        if (trimmed.last().isEmpty())
            return {};
    }
    return trimmed.join(QLatin1Char('.'));
}

std::optional<QString> BadAddressPart(const QStringList &parts)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        // Empty parts are not reported here, since AddressValue already rejects them. The part is
        // returned untrimmed; "300" and "1a" are both reported.
        if (!trimmed.isEmpty() && (!number.match(trimmed).hasMatch() || trimmed.toInt() > LargestAddressPart))
            return part;
    }
    return std::nullopt;
}

std::optional<EthernetSettings> ReadEthernetSettings()
{
    if (!DevPrt_Open())
        return std::nullopt;
    EthernetSettings settings;
    // Any answer but "off" selects ON, as the DHCP list does for an unknown keyword.
    const QString dhcp = KvGetVal("eth_dhcp").trimmed();
    settings.dhcp = dhcp.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
    // dhcpRead is false only when the answer was neither "off" nor "on", an empty reply included.
    settings.dhcpRead = !settings.dhcp || dhcp.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
    settings.address = AddressParts(KvGetVal("eth_ip"));
    settings.mask = AddressParts(KvGetVal("eth_mask"));
    settings.gateway = AddressParts(KvGetVal("eth_gateway"));
    DevPrt_Release();
    return settings;
}

EthernetWrite WriteEthernetSettings(const EthernetSettings &settings)
{
    if (!DevPrt_Open())
        return EthernetWrite::OpenFailed;
    // || short-circuits, so the first failed write stops the rest. DHCP is written first; with
    // DHCP on, only the address write is skipped, and mask and gateway still go.
    const bool failed = KvSetVal("eth_dhcp", settings.dhcp ? "on" : "off") ||
                        (!settings.dhcp && setWhenComplete("eth_ip", settings.address)) ||
                        setWhenComplete("eth_mask", settings.mask) || setWhenComplete("eth_gateway", settings.gateway);
    DevPrt_Release();
    return failed ? EthernetWrite::WriteFailed : EthernetWrite::Written;
}
