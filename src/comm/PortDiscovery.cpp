/*
 * Lists what the machine can attach. Serial ports come from QSerialPortInfo and parallel ports
 * from a scan of a device folder, joined in SystemPorts. ListPorts filters that list by a kind
 * word for the printer-list dialog. ListUsbIdentities walks the sysfs USB device folders under
 * SysfsRoot and keeps each identity that UsbIdentityOfDeviceFolder yields.
 */
#include "comm/PortDiscovery.h"
#include "comm/UsbSysfs.h"
#include "core/Messages.h"
#include <QDir>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

bool PortOfKind(const SystemPort &port, const QString &kind)
{
    if (kind == QLatin1String("COM"))
        return port.kind == SystemPort::Kind::Serial;
    if (kind == QLatin1String("LPT"))
        return port.kind == SystemPort::Kind::Parallel;
    // Matched on the description text, not on a kind, so it depends on what the system reports for
    // each port.
    if (kind == QLatin1String("TCPIP"))
        return port.description.contains(QLatin1String("TCP/IP"));
    return false;
}

QList<SystemPort> SerialPorts()
{
    QList<SystemPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName() + QLatin1Char(':'), info.description(), SystemPort::Kind::Serial});
    return ports;
}

} // namespace

QList<SystemPort> ParallelPortsIn(const QString &deviceFolder)
{
    static const QRegularExpression lpName(QStringLiteral("^lp([0-9]+)$"));
    QList<int> numbers;
    // Files and System are both listed so device nodes are found. Other names such as "lp" or
    // "lpx" fail the pattern.
    for (const QString &name : QDir(deviceFolder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = lpName.match(name);
        if (match.hasMatch())
            numbers.append(match.captured(1).toInt());
    }
    // A numeric sort, so lp10 comes after lp2 rather than after lp1.
    std::sort(numbers.begin(), numbers.end());
    QList<SystemPort> ports;
    for (int number : numbers) {
        // lp0 becomes "LPT1:". The description always names /dev, whatever folder was scanned.
        ports.append({QStringLiteral("LPT%1:").arg(number + 1), QStringLiteral("/dev/lp%1").arg(number),
                      SystemPort::Kind::Parallel});
    }
    return ports;
}

QList<SystemPort> SystemPorts()
{
    return SerialPorts() + ParallelPortsIn(QStringLiteral("/dev"));
}

QStringList ListPorts(const QString &kind, const QList<SystemPort> &ports)
{
    // Only a machine with no ports at all shows the box. Ports with none of the asked kind give an
    // empty list silently, and so does an unknown kind.
    if (ports.isEmpty()) {
        Messages::current().showInfo(QString(), QStringLiteral("no ports present !"));
        return {};
    }
    QStringList names;
    for (const SystemPort &port : ports) {
        if (PortOfKind(port, kind))
            names << port.name;
    }
    return names;
}

QStringList ListUsbIdentities()
{
    const QDir devices(SysfsRoot() + QStringLiteral("/sys/bus/usb/devices"));
    QStringList identities;
    // Sorted by folder name, which fixes the order of the returned identities.
    for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString identity = UsbIdentityOfDeviceFolder(devices.filePath(name));
        if (!identity.isEmpty())
            identities << identity;
    }
    return identities;
}
