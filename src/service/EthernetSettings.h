#pragma once
// The printer's wired network settings through the key-value protocol: DHCP ("eth_dhcp"),
// address, mask and gateway ("eth_ip", "eth_mask", "eth_gateway").
#include <QString>
#include <QStringList>
#include <optional>

struct EthernetSettings {
    bool dhcp = true;
    bool dhcpRead = false; // the printer answered "on" or "off" (dhcp is ON for another answer or none)
    // Four parts each; empty parts when the printer gave no usable answer.
    QStringList address{4}, mask{4}, gateway{4};
};

// A reply of more than 6 characters split at "."; its first four parts (missing ones empty).
// A shorter reply gives four empty parts.
QStringList AddressParts(const QString &reply);
// The value written for four parts: the parts joined by "." ("192.168.1.77"); empty when a
// part is empty after trimming.
QString AddressValue(const QStringList &parts);
// The first part that is not a whole number 0..255 (an address the printer cannot take), or nothing.
std::optional<QString> BadAddressPart(const QStringList &parts);

// Opens the port (DevPrt_Open: a failure shows its box and gives nothing), reads the four
// values, releases.
std::optional<EthernetSettings> ReadEthernetSettings();
// Opens (the open-failure box when that fails), sets DHCP; the address only with DHCP off;
// mask and gateway whatever DHCP says; each only when all four parts are given; releases. A
// write that fails ends it (LastLibStatus keeps its status).
enum class EthernetWrite { Written, OpenFailed, WriteFailed };
EthernetWrite WriteEthernetSettings(const EthernetSettings &settings);
