/*
 * Reads a USB printer's vendor and product identity from sysfs. UsbPrinterIdentity takes the lpN
 * name of UsbDevicePath and resolves /sys/class/usbmisc/lpN/device. It hands that link's parent
 * folder to UsbIdentityOfDeviceFolder, which reads idVendor and idProduct through ReadHexId. Every
 * sysfs path starts with SysfsRoot, so a fixture tree can stand in for /sys.
 */
#include "comm/UsbSysfs.h"
#include "comm/PortDescriptor.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString ReadHexId(const QString &path)
{
    static const QRegularExpression hexId(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString id = QString::fromLatin1(file.read(16)).trimmed();
    // Only exactly four hex digits after trimming pass, so "04b8\n" gives "04B8". Any other
    // content, or a file that cannot be opened, gives empty.
    return hexId.match(id).hasMatch() ? id.toUpper() : QString();
}

} // namespace

QString SysfsRoot()
{
    QString root = qEnvironmentVariable("TREL_SYSFS_ROOT");
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString UsbIdentityOfDeviceFolder(const QString &folder)
{
    const QString vendor = ReadHexId(folder + QStringLiteral("/idVendor"));
    const QString product = ReadHexId(folder + QStringLiteral("/idProduct"));
    if (vendor.isEmpty() || product.isEmpty())
        return {};
    return QStringLiteral("VID_%1&PID_%2").arg(vendor, product);
}

QString UsbPrinterIdentity()
{
    // A set override is returned as it is, without any format check.
    const QString overridden = qEnvironmentVariable("TREL_USB_VIDPID");
    if (!overridden.isEmpty())
        return overridden;
    static const QRegularExpression lpName(QStringLiteral("^lp[0-9]+$"));
    const QString name = QFileInfo(UsbDevicePath()).fileName();
    if (!lpName.match(name).hasMatch())
        return {};
    // "device" links to the printer's USB interface; the USB device is the folder above it.
    const QString usbInterface =
        QFileInfo(SysfsRoot() + QStringLiteral("/sys/class/usbmisc/") + name + QStringLiteral("/device"))
            .canonicalFilePath();
    // canonicalFilePath is empty when the link does not resolve, for example when no lpN entry
    // exists under the root.
    if (usbInterface.isEmpty())
        return {};
    return UsbIdentityOfDeviceFolder(QFileInfo(usbInterface).absolutePath());
}
