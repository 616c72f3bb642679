// Port lists for the printer-list dialog and the USB identities of a sysfs fixture tree.
#include "comm/PortDiscovery.h"
#include "CommTestPeers.h"
#include "support/RecordingMessages.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first, because opening a file for writing does not create
// them; empty content is enough for the device-node fixtures.
void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Mixed kinds in a fixed order; the lists expected below keep this order, so reordering these
// entries changes them. Only ttyNET0 has TCP/IP in its description.
const QList<SystemPort> MachinePorts{
    {"ttyS0:", "Serial port", SystemPort::Kind::Serial},
    {"LPT1:", "/dev/lp0", SystemPort::Kind::Parallel},
    {"ttyUSB10:", "USB serial adapter", SystemPort::Kind::Serial},
    {"ttyNET0:", "TCP/IP serial bridge", SystemPort::Kind::Serial},
    {"LPT2:", "/dev/lp1", SystemPort::Kind::Parallel},
};

} // namespace

TEST(PortDiscovery, EachKindListsItsPortsInTheSystemsOrder)
{
    MessagesRecorder messages;
    struct Case {
        const char *kind;
        QStringList names;
    };
    // Kind names match case-sensitively, so "com" lists nothing, and no port here answers to
    // "USB".
    const Case cases[] = {
        {"COM", {"ttyS0:", "ttyUSB10:", "ttyNET0:"}},
        {"LPT", {"LPT1:", "LPT2:"}},
        {"TCPIP", {"ttyNET0:"}}, // by its description; the name is what is listed
        {"com", {}},
        {"USB", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListPorts(c.kind, MachinePorts), c.names) << c.kind;
    // A machine that has ports reports nothing, whether a kind matches or not.
    EXPECT_TRUE(messages->entries().empty());
}

TEST(PortDiscovery, AMachineWithoutPortsSaysSoAndListsNothing)
{
    MessagesRecorder messages;
    EXPECT_TRUE(ListPorts("COM", {}).isEmpty());
    // Only a completely empty port list raises the single info message; the second half shows that
    // a non-empty list with no match stays silent.
    ASSERT_EQ(messages->texts(), QStringList{"no ports present !"});
    EXPECT_EQ(messages->count(MessageKind::Info), 1);

    messages->clear();
    EXPECT_TRUE(ListPorts("LPT", {MachinePorts.first()}).isEmpty()); // ports, none of this kind
    EXPECT_TRUE(messages->entries().empty());
}

TEST(PortDiscovery, ParallelPortsAreLptNumberedFromLpZeroInNumericOrder)
{
    QTemporaryDir dev;
    // Only lpN with N all digits counts, and N+1 becomes the LPT number: lp0 gives LPT1, lp2 gives
    // LPT3, lp10 gives LPT11, sorted by N so lp10 comes after lp2; lp, lpx1, tty0 and lp3a are
    // skipped.
    for (const char *name : {"lp10", "lp0", "lp2", "lp", "lpx1", "tty0", "lp3a"})
        WriteFile(dev.filePath(name), "");
    QStringList names;
    for (const SystemPort &port : ParallelPortsIn(dev.path())) {
        names << port.name;
        EXPECT_EQ(port.kind, SystemPort::Kind::Parallel);
    }
    EXPECT_EQ(names, (QStringList{"LPT1:", "LPT3:", "LPT11:"}));
    // A folder that does not exist yields an empty list rather than a failure.
    EXPECT_TRUE(ParallelPortsIn(dev.filePath("missing")).isEmpty());
}

TEST(PortDiscovery, SystemPortNamesCarryTheTrailingColon)
{
    // Reads the real machine's ports, so with none present the loop checks nothing.
    for (const SystemPort &port : SystemPorts())
        EXPECT_TRUE(port.name.endsWith(':')) << port.name.toStdString();
}

TEST(PortDiscovery, UsbIdentitiesComeFromDevicesWithBothIdentifiers)
{
    QTemporaryDir root;
    const QString devices = root.filePath("sys/bus/usb/devices/");
    struct Device {
        const char *folder, *vendor, *product;
    };
    // The expected list follows folder-name order (1-1, 2-3, usb1), not the order written here,
    // and drops the interface, the two-digit product and the device without idProduct.
    const Device fixture[] = {
        {"2-3", "04b8\n", "0e28\n"},                                 // lower case in sysfs, upper case in the identity
        {"1-1", "f7e1\n", "a001\n"},  {"1-1:1.0", nullptr, nullptr}, // an interface: no identifiers
        {"usb1", "1d6b\n", "0002\n"}, {"3-1", "f7e1\n", "12\n"},     // not four hex digits
        {"3-2", "f7e1\n", nullptr},                                  // product missing
    };
    for (const Device &device : fixture) {
        QDir().mkpath(devices + device.folder);
        if (device.vendor)
            WriteFile(devices + device.folder + "/idVendor", device.vendor);
        if (device.product)
            WriteFile(devices + device.folder + "/idProduct", device.product);
    }
    // Points the lookup at the temporary tree, under which the devices folder sits at
    // sys/bus/usb/devices.
    ScopedEnv sysfs("TREL_SYSFS_ROOT", root.path().toUtf8());
    EXPECT_EQ(ListUsbIdentities(), (QStringList{"VID_F7E1&PID_A001", "VID_04B8&PID_0E28", "VID_1D6B&PID_0002"}));
}

TEST(PortDiscovery, NoUsbBusGivesNoIdentities)
{
    QTemporaryDir root;
    ScopedEnv sysfs("TREL_SYSFS_ROOT", root.path().toUtf8());
    // The root exists but has no sys/bus/usb folder at all.
    EXPECT_TRUE(ListUsbIdentities().isEmpty());
}
