/*
 * Turns descriptor text into a PortTarget. ParsePortDescriptor picks one parser by the text's
 * form, and each parser fills only the fields of its kind and returns LibOk or LibBadDescriptor.
 * The remaining functions convert between the printer-list dialog's port entries and stored
 * descriptors. ExclusiveDevice reuses the parse to name the device a printer must hold alone.
 */
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include <QDir>
#include <QRegularExpression>
#include <arpa/inet.h>

namespace {

// The TCP port used when a network descriptor gives no ":port".
constexpr uint16_t RawPrintPort = 9100;

bool ParseDecimal(const QString &text, int *value)
{
    // One to nine digits only, so toInt cannot overflow and signs, spaces and empty text are
    // refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *value = text.toInt();
    return true;
}

bool IsIpv4Address(const QString &text)
{
    in_addr address{};
    // inet_pton stops at a NUL byte, so "1.2.3.4\0junk" would pass without the first test.
    return !text.contains(QChar(0)) && inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

int32_t ParseNetwork(const QString &rest, PortTarget *target)
{
    const QString address = rest.trimmed();
    const int colon = address.indexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? address : address.left(colon);
    int port = RawPrintPort;
    if (!IsIpv4Address(host))
        return LibBadDescriptor;
    if (colon >= 0 && (!ParseDecimal(address.mid(colon + 1), &port) || port < 1 || port > 65535))
        return LibBadDescriptor;
    target->kind = PortKind::Network;
    target->host = host;
    target->tcpPort = static_cast<uint16_t>(port);
    return LibOk;
}

QString DevicePathOfName(const QString &name)
{
    // "ttyUSB0" becomes "/dev/ttyUSB0", while an absolute path is kept as given.
    return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

int32_t ParseSerial(const QString &descriptor, PortTarget *target)
{
    static const QString baudWord = QStringLiteral("BAUDRATE_");
    // comma <= 0 refuses both a missing comma (-1) and an empty name (","). "ttyS0,BAUDRATE_9600"
    // gives /dev/ttyS0 at 9600.
    const int comma = descriptor.indexOf(QLatin1Char(','));
    const QString name = descriptor.left(comma);
    const QString settings = descriptor.mid(comma + 1);
    int baud = 0;
    // The whole rest after "BAUDRATE_" must be digits, so "ttyS0,BAUDRATE_9600,N" is refused, and
    // a baud of 0 is refused too.
    if (comma <= 0 || !settings.startsWith(baudWord) || !ParseDecimal(settings.mid(baudWord.size()), &baud) ||
        baud == 0)
        return LibBadDescriptor;
    target->kind = PortKind::Serial;
    target->devicePath = DevicePathOfName(name);
    target->baud = baud;
    return LibOk;
}

int32_t ParseParallel(const QString &descriptor, PortTarget *target)
{
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = lpt.match(descriptor);
    if (!match.hasMatch())
        return LibBadDescriptor;
    target->kind = PortKind::Parallel;
    // LPTn maps to /dev/lp(n-1): LPT1 gives /dev/lp0. LPT0 and LPT1000 fail the pattern.
    target->devicePath = QStringLiteral("/dev/lp%1").arg(match.captured(1).toInt() - 1);
    return LibOk;
}

int32_t ParseUsb(PortTarget *target)
{
    target->kind = PortKind::Usb;
    target->devicePath = UsbDevicePath();
    return target->devicePath.isEmpty() ? LibNoDevice : LibOk;
}

} // namespace

bool IsSerialDescriptor(const QString &descriptor)
{
    // Because this test runs first in ParsePortDescriptor, any descriptor containing "COM"
    // anywhere is parsed as serial.
    return descriptor.contains(QLatin1String("COM")) || descriptor.contains(QLatin1String(",BAUDRATE_"));
}

bool IsUsbDescriptor(const QString &descriptor)
{
    return descriptor == QLatin1String("USB");
}

int32_t ParsePortDescriptor(const QString &descriptor, PortTarget *target)
{
    static const QString netWord = QStringLiteral("NET,");
    if (IsSerialDescriptor(descriptor))
        return ParseSerial(descriptor, target);
    if (descriptor.startsWith(netWord))
        return ParseNetwork(descriptor.mid(netWord.size()), target);
    if (descriptor.startsWith(QLatin1String("LPT")))
        return ParseParallel(descriptor, target);
    if (IsUsbDescriptor(descriptor))
        return ParseUsb(target);
    return LibBadDescriptor;
}

QString UsbDevicePath()
{
    // The override is returned as it stands, without checking that the device exists.
    const QString overridden = qEnvironmentVariable("TREL_USB_DEVICE");
    if (!overridden.isEmpty())
        return overridden;
    static const QRegularExpression lpName(QStringLiteral("^lp([0-9]+)$"));
    int lowest = -1;
    // QDir::System lists device nodes. The lowest number is taken numerically, so lp2 wins over
    // lp10.
    for (const QString &name : QDir(QStringLiteral("/dev/usb")).entryList(QDir::System)) {
        const QRegularExpressionMatch match = lpName.match(name);
        if (match.hasMatch() && (lowest < 0 || match.captured(1).toInt() < lowest))
            lowest = match.captured(1).toInt();
    }
    return lowest < 0 ? QString() : QStringLiteral("/dev/usb/lp%1").arg(lowest);
}

QString PortNameOfEntry(const QString &portListEntry)
{
    const int colon = portListEntry.indexOf(QLatin1Char(':'));
    // Joins the text on both sides of the first colon: "COM10:" gives "COM10" and "a:b" gives
    // "ab".
    return colon < 0 ? portListEntry : portListEntry.left(colon) + portListEntry.mid(colon + 1);
}

QString SerialDescriptor(const QString &portListEntry, int baud)
{
    return PortNameOfEntry(portListEntry) + QStringLiteral(",BAUDRATE_") + QString::number(baud);
}

QString PortEntryOfDescriptor(const QString &descriptor)
{
    // "COM10,BAUDRATE_9600" gives "COM10:". A descriptor without a comma gets ":" appended to the
    // whole text.
    return descriptor.section(QLatin1Char(','), 0, 0) + QLatin1Char(':');
}

QString BaudOfDescriptor(const QString &descriptor)
{
    const QString settings = descriptor.section(QLatin1Char(','), 1, 1);
    // "COM10,BAUDRATE_9600" gives "9600". A second item without "_", or no second item, gives
    // empty text.
    const int underscore = settings.indexOf(QLatin1Char('_'));
    return underscore < 0 ? QString() : settings.mid(underscore + 1);
}

QString ExclusiveDevice(const QString &descriptor)
{
    PortTarget target;
    // An unparsable descriptor, or "USB" with no device found, keys on its own text, so two such
    // printers still collide only when their text matches.
    if (ParsePortDescriptor(descriptor, &target) != LibOk)
        return descriptor;
    return target.kind == PortKind::Network ? QString() : target.devicePath;
}
