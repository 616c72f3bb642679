/*
 * Table-driven checks of the port-descriptor helpers: parsing each port word into a PortTarget,
 * recognising serial descriptors, converting between port-list entries and descriptors, and
 * honouring the USB device override from TREL_USB_DEVICE. ScopedEnv pins the USB device path for
 * the test's duration so the USB row has a known result. WhereOf folds a target into one string
 * for comparison.
 */
#include "CommTestPeers.h"
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *descriptor;
    int32_t status;
    PortKind kind;
    const char *where; // host:port or device path
    int baud;
};

// Network targets print as host:port; every other kind compares by device path.
QString WhereOf(const PortTarget &target)
{
    if (target.kind == PortKind::Network)
        return QStringLiteral("%1:%2").arg(target.host).arg(target.tcpPort);
    return target.devicePath;
}

} // namespace

TEST(PortDescriptor, ParsesEveryPortWordAndRejectsMalformedOnes)
{
    // The USB row expects exactly this path, so the override is set before any parsing.
    const ScopedEnv usb("TREL_USB_DEVICE", "/dev/pts/77");
    // NET rows without a port get 9100 and are trimmed; serial names without a slash get /dev/ in
    // front; LPTn maps to /dev/lp(n-1), so LPT0 fails; ports outside 1 to 65535, non-numeric
    // bauds, host names and lower-case words are rejected.
    const ParseCase cases[] = {
        {"NET,192.168.0.33", LibOk, PortKind::Network, "192.168.0.33:9100", 0},
        {"NET,127.0.0.1:6101", LibOk, PortKind::Network, "127.0.0.1:6101", 0},
        {"NET, 10.0.0.5 ", LibOk, PortKind::Network, "10.0.0.5:9100", 0},
        {"NET", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,999.1.1.1", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,1.2.3", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,printer.local", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,1.2.3.4:0", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,1.2.3.4:65536", LibBadDescriptor, PortKind::Usb, "", 0},
        {"NET,1.2.3.4:9x", LibBadDescriptor, PortKind::Usb, "", 0},
        {"COM3,BAUDRATE_9600", LibOk, PortKind::Serial, "/dev/COM3", 9600},
        {"ttyUSB0,BAUDRATE_115200", LibOk, PortKind::Serial, "/dev/ttyUSB0", 115200},
        {"/dev/pts/5,BAUDRATE_19200", LibOk, PortKind::Serial, "/dev/pts/5", 19200},
        {"COM3,BAUDRATE_abc", LibBadDescriptor, PortKind::Usb, "", 0},
        {"COM3,BAUDRATE_", LibBadDescriptor, PortKind::Usb, "", 0},
        {"COM3", LibBadDescriptor, PortKind::Usb, "", 0},
        {"COM3,9600", LibBadDescriptor, PortKind::Usb, "", 0},
        {",BAUDRATE_9600", LibBadDescriptor, PortKind::Usb, "", 0},
        {"LPT1", LibOk, PortKind::Parallel, "/dev/lp0", 0},
        {"LPT3", LibOk, PortKind::Parallel, "/dev/lp2", 0},
        {"LPT0", LibBadDescriptor, PortKind::Usb, "", 0},
        {"LPT", LibBadDescriptor, PortKind::Usb, "", 0},
        {"USB", LibOk, PortKind::Usb, "/dev/pts/77", 0},
        {"usb", LibBadDescriptor, PortKind::Usb, "", 0},
        {"", LibBadDescriptor, PortKind::Usb, "", 0},
        {"junk", LibBadDescriptor, PortKind::Usb, "", 0},
    };
    // A NUL inside an otherwise valid NET address must reject the whole descriptor.
    PortTarget withNul;
    EXPECT_EQ(ParsePortDescriptor(QStringLiteral("NET,1.2.3.4") + QChar(0) + QStringLiteral("junk"), &withNul),
              LibBadDescriptor);
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.descriptor);
        PortTarget target;
        ASSERT_EQ(ParsePortDescriptor(QString::fromLatin1(c.descriptor), &target), c.status);
        // For rejected rows only the status is checked; their kind, place and baud columns are
        // ignored.
        if (c.status != LibOk)
            continue;
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(WhereOf(target), QString::fromLatin1(c.where));
        EXPECT_EQ(target.baud, c.baud);
    }
}

TEST(PortDescriptor, SerialMeansComOrBaudRate)
{
    EXPECT_TRUE(IsSerialDescriptor("COM1,BAUDRATE_9600"));
    // Serial means containing COM or BAUDRATE anywhere, case-sensitively: xCOMy counts, lower case
    // does not.
    EXPECT_TRUE(IsSerialDescriptor("xCOMy"));
    EXPECT_TRUE(IsSerialDescriptor("ttyUSB0,BAUDRATE_9600"));
    EXPECT_FALSE(IsSerialDescriptor("ttyUSB0"));
    EXPECT_FALSE(IsSerialDescriptor("NET,192.168.0.33"));
    EXPECT_FALSE(IsSerialDescriptor("com1,baudrate_9600"));
}

TEST(PortDescriptor, PortListEntriesLoseOnlyTheirFirstColonAndComeBack)
{
    EXPECT_EQ(SerialDescriptor("COM10:", 9600), "COM10,BAUDRATE_9600");
    EXPECT_EQ(SerialDescriptor("/dev/ttyS0:", 115200), "/dev/ttyS0,BAUDRATE_115200");
    EXPECT_EQ(PortNameOfEntry("LPT1:"), "LPT1");
    // Only the first colon is removed, so a:b: becomes ab:.
    EXPECT_EQ(PortNameOfEntry("a:b:"), "ab:");
    EXPECT_EQ(PortEntryOfDescriptor("COM10,BAUDRATE_9600"), "COM10:");
    EXPECT_EQ(BaudOfDescriptor("COM10,BAUDRATE_9600"), "9600");
    EXPECT_EQ(PortEntryOfDescriptor("LPT1"), "LPT1:");
    // A descriptor without a baud part gives an empty baud.
    EXPECT_EQ(BaudOfDescriptor("LPT1"), "");
}

TEST(PortDescriptor, UsbDeviceOverrideIsUsedAsGiven)
{
    const ScopedEnv usb("TREL_USB_DEVICE", "/tmp/some-printer");
    // The override path is returned unchanged.
    EXPECT_EQ(UsbDevicePath(), "/tmp/some-printer");
}
