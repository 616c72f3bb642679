// Our printer library over real transports: a TCP peer on 127.0.0.1 and pseudo-terminals
// standing in for serial lines and USB printers.
#include "CommTestPeers.h"
#include "comm/KvWire.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/PrinterLibWrapper.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Takes an explicit size so zero bytes inside the text are kept; a plain C string would stop at
// the first one.
QByteArray Bytes(const char *text, int size)
{
    return QByteArray(text, size);
}

class PortPrinterLibraryTest : public ::testing::Test {
protected:
    // Every test gets one fresh handle from a library named TSPL; no port is open until a test
    // calls open.
    void SetUp() override { ASSERT_EQ(library.PrinterCreator(&handle, u"Jasper"), LibOk); }

    int32_t open(const QString &descriptor) { return library.PortOpen(handle, Utf16(descriptor)); }
    int32_t write(const QByteArray &bytes)
    {
        return library.WriteData(handle, reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    }
    // Waits until minBytes are there (or 2 s), then one ReadData of capacity.
    QByteArray read(int32_t capacity, int32_t minBytes = 1, int32_t *status = nullptr)
    {
        int32_t available = 0;
        // The wait's status is not checked: after a timeout the single read still runs and returns
        // whatever is there, possibly nothing.
        library.WaitReadable(handle, minBytes, 2000, &available);
        QByteArray buffer(capacity, '\0');
        int32_t count = -1;
        const int32_t result = library.ReadData(handle, reinterpret_cast<uint8_t *>(buffer.data()), capacity, &count);
        if (status)
            *status = result;
        // Only the count bytes the read reported are returned, so a short reply gives a short
        // array.
        return buffer.left(count);
    }

    PortPrinterLibrary library{QStringLiteral("TSPL")};
    PrinterHandle handle = nullptr;
};

} // namespace

TEST_F(PortPrinterLibraryTest, TcpCarriesExactBytesBothWaysZeroBytesIncluded)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(write(Bytes("\x1B\x1B\x08", 3)), LibOk);
    EXPECT_EQ(peer.receive(3), Bytes("\x1B\x1B\x08", 3));

    // The literal is split after \x00 so that the following 9 and 2 are not read as more hex
    // digits of the escape.
    peer.send(Bytes("1\x00"
                    "92.168",
                    8));
    EXPECT_EQ(read(512, 8), Bytes("1\x00"
                                  "92.168",
                                  8));
}

TEST_F(PortPrinterLibraryTest, ReplyLongerThanTheCapacityIsCutAndTheRestKept)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    peer.send("0123456789");
    int32_t status = -1;
    // Capacity 4 with 10 bytes waiting: 0123 now, and the other six stay for the next read.
    EXPECT_EQ(read(4, 10), "0123");
    EXPECT_EQ(read(100, 1, &status), "456789");
    EXPECT_EQ(status, LibOk);
    // A read with nothing waiting and minBytes 0 gives an empty result with LibOk rather than an
    // error.
    EXPECT_EQ(read(100, 0, &status), "");
    EXPECT_EQ(status, LibOk);
}

TEST_F(PortPrinterLibraryTest, PeerClosingMidReplyDeliversWhatCameThenReportsTheClose)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    peer.send("O");
    peer.closeConnection();

    int32_t available = 0;
    // The wait for two bytes ends early with LibPeerClosed and reports the one byte that did
    // arrive.
    EXPECT_EQ(library.WaitReadable(handle, 2, 2000, &available), LibPeerClosed);
    EXPECT_EQ(available, 1);
    int32_t status = -1;
    EXPECT_EQ(read(128, 1, &status), "O");
    EXPECT_EQ(status, LibOk);
    // Only once the buffered byte has been taken does a read report the close.
    EXPECT_EQ(read(128, 1, &status), "");
    EXPECT_EQ(status, LibPeerClosed);

    // The first write after the close may still be taken by the kernel; the peer's reset
    // then fails the next ones.
    int32_t writeStatus = LibOk;
    // Up to 50 writes 10 ms apart, about half a second, until one fails.
    for (int attempt = 0; attempt < 50 && writeStatus == LibOk; ++attempt) {
        writeStatus = write("x");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(writeStatus, LibPeerClosed);

    // Opening the same descriptor again connects afresh instead of keeping the dead port.
    EXPECT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(write("new"), LibOk);
    EXPECT_EQ(peer.receive(3), "new");
}

TEST_F(PortPrinterLibraryTest, RefusedConnectionIsReported)
{
    // A bound socket that does not listen refuses, and keeps the port from being reused.
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 is left in the address, so bind picks a free port and getsockname reads back which
    // one.
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(socketFd, reinterpret_cast<sockaddr *>(&address), &length), 0);
    // ntohs turns the port back into host order for the descriptor's host:port form.
    EXPECT_EQ(open(QStringLiteral("NET,127.0.0.1:%1").arg(ntohs(address.sin_port))), LibConnectionRefused);
    ::close(socketFd);
}

TEST_F(PortPrinterLibraryTest, ConnectThatIsNeverAnsweredTimesOut)
{
    // With a full accept queue the listener drops new handshakes, so the connect hangs.
    LoopbackPeer peer(0);
    // The filler connection goes through a separate library instance and handle, leaving the
    // fixture's handle to make the connect that times out.
    PortPrinterLibrary fillers(QStringLiteral("filler"));
    PrinterHandle first = nullptr;
    fillers.PrinterCreator(&first, u"x");
    ASSERT_EQ(fillers.PortOpen(first, Utf16(peer.descriptor())), LibOk);
    EXPECT_EQ(open(peer.descriptor()), LibTimeout);
}

TEST_F(PortPrinterLibraryTest, SecondOpenOfTheSameDescriptorIsBusyAndTheOpenPortStaysUsable)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    // A second open on the same open handle is refused as busy and leaves the first connection as
    // it was.
    EXPECT_EQ(open(peer.descriptor()), LibPortBusy);
    ASSERT_EQ(write("still here"), LibOk);
    EXPECT_EQ(peer.receive(10), "still here");
}

TEST_F(PortPrinterLibraryTest, DestroyClosesThePortAndTheSameHandleOpensAgain)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    PrinterHandle variable = handle;
    // Destroy closes the port but does not clear the caller's variable, and the handle stays known
    // to the library: the write after it gets LibNotOpen, not LibBadHandle, and the handle can
    // open again.
    EXPECT_EQ(library.PrinterDestroy(&variable), LibOk);
    EXPECT_EQ(variable, handle);
    EXPECT_EQ(peer.receive(1, 500), ""); // end of stream: the port was closed
    EXPECT_EQ(write("x"), LibNotOpen);

    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(write("again"), LibOk);
    EXPECT_EQ(peer.receive(5), "again");
}

TEST_F(PortPrinterLibraryTest, HandlesItNeverMadeAndMisuseGiveStatusesNotCrashes)
{
    PortPrinterLibrary other(QStringLiteral("ESC"));
    PrinterHandle foreign = nullptr;
    ASSERT_EQ(other.PrinterCreator(&foreign, u"Jasper"), LibOk);
    uint8_t buffer[8];
    int32_t count = 0;
    for (PrinterHandle stranger :
         {foreign, static_cast<PrinterHandle>(nullptr), reinterpret_cast<PrinterHandle>(0xdead)}) {
        EXPECT_EQ(library.PortOpen(stranger, u"NET,127.0.0.1"), LibBadHandle);
        EXPECT_EQ(library.WriteData(stranger, buffer, 1), LibBadHandle);
        EXPECT_EQ(library.ReadData(stranger, buffer, 8, &count), LibBadHandle);
        EXPECT_EQ(library.PrinterDestroy(&stranger), LibBadHandle);
    }
    EXPECT_EQ(library.WriteData(handle, buffer, 1), LibNotOpen);
    EXPECT_EQ(library.ReadData(handle, buffer, 8, &count), LibNotOpen);
    // With a valid but unopened handle, a null count pointer gives LibBadArgument rather than
    // LibNotOpen, so arguments are checked before the port.
    EXPECT_EQ(library.ReadData(handle, buffer, 8, nullptr), LibBadArgument);
    EXPECT_EQ(library.PrinterCreator(nullptr, u"Jasper"), LibBadArgument);
    // An address with three parts is rejected as a bad descriptor.
    EXPECT_EQ(open("NET,1.2.3"), LibBadDescriptor);
}

TEST_F(PortPrinterLibraryTest, ReadDataEofStoresFromTheOffsetAndStopsAfterByteB)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    peer.send("a.bmp\rfont.ttf\r");
    int32_t available = 0;
    library.WaitReadable(handle, 15, 2000, &available);

    QByteArray buffer(32, '-');
    int32_t count = 0;
    auto *bytes = reinterpret_cast<uint8_t *>(buffer.data());
    // Bytes are stored from offset 2, and the read stops after the first carriage return: count 6
    // covers a.bmp\r, the two leading dashes stay, and so does the byte after it.
    ASSERT_EQ(library.ReadDataEOF(handle, bytes, 2, 30, 0, '\r', &count), LibOk);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(buffer.left(9), "--a.bmp\r-");
    // Capacity 4 ends this read at "font" before any carriage return; the rest, .ttf\r, is picked
    // up by the next call.
    ASSERT_EQ(library.ReadDataEOF(handle, bytes, 0, 4, 0, '\r', &count), LibOk);
    EXPECT_EQ(buffer.left(count), "font");
    ASSERT_EQ(library.ReadDataEOF(handle, bytes, 0, 30, 0, '\r', &count), LibOk);
    EXPECT_EQ(buffer.left(count), ".ttf\r");
}

// A key-frame text comes padded with zero bytes to the length asked for; the read with a zero
// byte B takes the padding too, so nothing of the reply is left for the next request.
TEST_F(PortPrinterLibraryTest, ReadDataEofWithZeroByteBTakesTheZeroPadding)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    peer.send(QByteArray("BT-58\0\0\0\0\0\0\0", 12));
    int32_t available = 0;
    library.WaitReadable(handle, 12, 2000, &available);

    QByteArray buffer(128, '-');
    int32_t count = 0;
    // All 12 bytes, the run of zeros included, are counted, not just the text up to the first
    // zero.
    ASSERT_EQ(library.ReadDataEOF(handle, reinterpret_cast<uint8_t *>(buffer.data()), 0, 128, 0, 0, &count), LibOk);
    EXPECT_EQ(buffer.left(count), QByteArray("BT-58\0\0\0\0\0\0\0", 12));
    // A zero-timeout wait then finds nothing left of the reply.
    library.WaitReadable(handle, 1, 0, &available);
    EXPECT_EQ(available, 0);
}

TEST_F(PortPrinterLibraryTest, SerialNumberIsAskedWithGetvalAndStoredWithoutZeroBytes)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    QByteArray request;
    std::thread printer([&] {
        // The thread plays the printer: it takes the 27-byte request, then answers with a serial
        // number that has a zero byte in the middle.
        request = peer.receive(27);
        peer.send(Bytes("A1B2\x00"
                        "C3",
                        7));
    });
    uint8_t serial[32];
    // Filled with 0xFF so that a missing terminator or a leftover byte would show.
    std::memset(serial, 0xFF, sizeof serial);
    const int32_t status = library.TSPL_GetSN(handle, serial);
    printer.join();
    EXPECT_EQ(status, LibOk);
    EXPECT_EQ(request, BuildKvGetValLine("serial_no"));
    // The zero byte is dropped, joining A1B2 and C3.
    EXPECT_STREQ(reinterpret_cast<const char *>(serial), "A1B2C3");
}

TEST_F(PortPrinterLibraryTest, SilentPrinterGivesNoSerialNumber)
{
    LoopbackPeer peer;
    ASSERT_EQ(open(peer.descriptor()), LibOk);
    ASSERT_TRUE(peer.accept());
    uint8_t serial[32];
    std::memset(serial, 0xFF, sizeof serial);
    // No answer gives LibTimeout and still writes a terminator at the start, leaving an empty
    // string.
    EXPECT_EQ(library.TSPL_GetSN(handle, serial), LibTimeout);
    EXPECT_EQ(serial[0], 0);
}

TEST_F(PortPrinterLibraryTest, SerialLineIsRaw8N1AtTheBaudRate)
{
    PtyPair pty;
    ASSERT_EQ(open(pty.slavePath() + ",BAUDRATE_9600"), LibOk);
    termios settings{};
    // The settings are read on the slave, the side the library opened: eight data bits, no parity,
    // one stop bit, no hardware or software flow control, no CR-to-NL mapping, non-canonical input
    // without echo, output at 9600.
    ASSERT_EQ(::tcgetattr(pty.slaveFd(), &settings), 0);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(::cfgetospeed(&settings), static_cast<speed_t>(B9600));

    // No line-end translation either way.
    ASSERT_EQ(write("A\nB\r"), LibOk);
    EXPECT_EQ(pty.receive(4), "A\nB\r");
    // Control bytes, CR, LF and a zero come back unchanged through a read of four.
    pty.send(Bytes("\x03\r\n\x00", 4));
    EXPECT_EQ(read(16, 4), Bytes("\x03\r\n\x00", 4));
}

// The line is shared with other programs (a terminal, a serial console): the settings it had
// before the open come back with the close, whatever kind of terminal port it was.
TEST_F(PortPrinterLibraryTest, TerminalGetsItsOwnSettingsBackOnClose)
{
    PtyPair pty;
    // TREL_USB_DEVICE makes the USB descriptor open the same pseudo-terminal, so both open paths
    // are checked against one set of saved settings.
    const ScopedEnv usb("TREL_USB_DEVICE", pty.slavePath().toLocal8Bit());
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slaveFd(), &before), 0);
    ASSERT_NE(before.c_lflag & (ICANON | ECHO), 0u) << "a fresh terminal starts cooked";
    for (const QString &descriptor : {pty.slavePath() + ",BAUDRATE_9600", QStringLiteral("USB")}) {
        SCOPED_TRACE(descriptor.toStdString());
        ASSERT_EQ(open(descriptor), LibOk);
        // Each open and close must restore all four flag words and the output speed taken before
        // the first open.
        library.PortClose(handle);
        termios after{};
        ASSERT_EQ(::tcgetattr(pty.slaveFd(), &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
    }
}

// A text reply is complete after a quiet gap; on a serial line the gap must outlast the
// character time, or a slow line would cut replies in two.
TEST_F(PortPrinterLibraryTest, ReplyQuietGapFollowsTheLink)
{
    PtyPair pty;
    LoopbackPeer peer;
    // TCP and 115200 baud both give 10 ms; below that the gap grows as the rate falls: 9600 gives
    // 21, and half that rate, 4800, gives twice as much, 42.
    const struct {
        QString descriptor;
        int32_t gapMs;
    } cases[] = {
        {peer.descriptor(), 10},
        {pty.slavePath() + ",BAUDRATE_115200", 10},
        {pty.slavePath() + ",BAUDRATE_9600", 21},
        {pty.slavePath() + ",BAUDRATE_4800", 42},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(open(c.descriptor), LibOk) << c.descriptor.toStdString();
        EXPECT_EQ(library.ReplyQuietGapMs(handle), c.gapMs) << c.descriptor.toStdString();
        // Closed before the next case, which opens this same handle again.
        library.PortClose(handle);
    }
}

TEST_F(PortPrinterLibraryTest, DeviceOpenFailuresHaveTheirOwnStatuses)
{
    PtyPair pty;
    QTemporaryFile plainFile;
    ASSERT_TRUE(plainFile.open());
    const ScopedEnv usb("TREL_USB_DEVICE", "/nonexistent/trel-usb-printer");
    // An unsupported baud rate is a bad descriptor, a missing path is no device, a path that opens
    // but is a regular file rather than a terminal is a refused connection, and USB pointing at a
    // missing device is no device.
    const struct {
        QString descriptor;
        int32_t status;
    } cases[] = {
        {pty.slavePath() + ",BAUDRATE_12345", LibBadDescriptor},
        {"/nonexistent/ttyTrel,BAUDRATE_9600", LibNoDevice},
        {plainFile.fileName() + ",BAUDRATE_9600", LibConnectionRefused},
        {"USB", LibNoDevice},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.descriptor.toStdString());
        EXPECT_EQ(open(c.descriptor), c.status);
    }
}

TEST_F(PortPrinterLibraryTest, TwoObjectsCannotHoldOneDevice)
{
    PtyPair pty;
    const QString descriptor = pty.slavePath() + ",BAUDRATE_115200";
    ASSERT_EQ(open(descriptor), LibOk);
    PrinterHandle second = nullptr;
    library.PrinterCreator(&second, u"Jasper");
    // A second handle on a device another handle holds gets LibDeviceBusy, a different status from
    // the LibPortBusy of opening twice on one handle; once the first closes, the second opens.
    EXPECT_EQ(library.PortOpen(second, Utf16(descriptor)), LibDeviceBusy);
    library.PortClose(handle);
    EXPECT_EQ(library.PortOpen(second, Utf16(descriptor)), LibOk);
}

TEST_F(PortPrinterLibraryTest, UsbOpensTheOverriddenDeviceAndNoticesTheHangUp)
{
    PtyPair pty;
    // The override points USB at the pty slave, so the test writes and reads through it as a
    // printer would.
    const ScopedEnv usb("TREL_USB_DEVICE", pty.slavePath().toLocal8Bit());
    ASSERT_EQ(open("USB"), LibOk);
    ASSERT_EQ(write("SELFTEST\n"), LibOk);
    EXPECT_EQ(pty.receive(9), "SELFTEST\n");
    pty.send("OK");
    EXPECT_EQ(read(2, 2), "OK");

    // After the hang-up the read returns nothing and reports the peer as closed.
    pty.hangUp();
    int32_t status = LibOk;
    EXPECT_EQ(read(8, 1, &status), "");
    EXPECT_EQ(status, LibPeerClosed);
}

TEST(PortPrinterLibraryIdentity, UsbIdentityComesFromSysfsOrTheOverride)
{
    PortPrinterLibrary library(QStringLiteral("TSPL"));
    QTemporaryDir root;
    // The identity of /dev/usb/lp3 is found through sys/class/usbmisc/lp3/device, a link to the
    // interface folder 1-4:1.0; idVendor and idProduct are read from the USB device folder 1-4
    // that contains it.
    const QString usbDevice = root.path() + "/sys/devices/pci0000:00/usb1/1-4";
    ASSERT_TRUE(QDir().mkpath(usbDevice + "/1-4:1.0"));
    ASSERT_TRUE(QDir().mkpath(root.path() + "/sys/class/usbmisc/lp3"));
    ASSERT_TRUE(QFile::link(usbDevice + "/1-4:1.0", root.path() + "/sys/class/usbmisc/lp3/device"));
    QFile vendor(usbDevice + "/idVendor");
    ASSERT_TRUE(vendor.open(QIODevice::WriteOnly));
    vendor.write("1fc9\n");
    vendor.close();
    const ScopedEnv sysfs("TREL_SYSFS_ROOT", root.path().toLocal8Bit());
    const ScopedEnv device("TREL_USB_DEVICE", "/dev/usb/lp3");
    // An empty TREL_USB_VIDPID counts as no override, so sysfs is read.
    const ScopedEnv noOverride("TREL_USB_VIDPID", "");

    uint8_t identity[64];
    std::memset(identity, 0xFF, sizeof identity);
    EXPECT_EQ(library.GetVidPid(identity), LibNoDevice); // idProduct missing
    // A failure still clears the first byte, leaving an empty string.
    EXPECT_EQ(identity[0], 0);

    QFile product(usbDevice + "/idProduct");
    ASSERT_TRUE(product.open(QIODevice::WriteOnly));
    product.write("2016\n");
    product.close();
    ASSERT_EQ(library.GetVidPid(identity), LibOk);
    // The lower-case sysfs values come back in upper case in the VID_...&PID_... form.
    EXPECT_STREQ(reinterpret_cast<const char *>(identity), "VID_1FC9&PID_2016");

    const ScopedEnv overridden("TREL_USB_VIDPID", "VID_1A86&PID_7584");
    ASSERT_EQ(library.GetVidPid(identity), LibOk);
    // A non-empty override is returned as given, ahead of sysfs.
    EXPECT_STREQ(reinterpret_cast<const char *>(identity), "VID_1A86&PID_7584");
}
