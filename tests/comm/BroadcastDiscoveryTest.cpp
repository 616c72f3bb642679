// The UDP discovery against printers answering on loopback addresses; never a real network.
#include "comm/BroadcastDiscovery.h"
#include "lib/DiscoveryResponder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using BroadcastDiscovery::Options;
using BroadcastDiscovery::Reply;

// The first responder starts with port 0, and the port it reports is passed to each later one, so
// all answer on the one port the discovery is aimed at.
struct Printers {
    std::vector<std::unique_ptr<sim::DiscoveryResponder>> responders;
    quint16 port = 0;

    explicit Printers(const QStringList &addresses)
    {
        for (const QString &address : addresses) {
            auto responder = std::make_unique<sim::DiscoveryResponder>();
            EXPECT_TRUE(responder->start(address, port, QStringLiteral("PRN-") + address.section(QLatin1Char('.'), 3)))
                << qPrintable(responder->errorString());
            port = responder->port();
            responders.push_back(std::move(responder));
        }
    }
};

Options quickOptions(quint16 port, const QString &address)
{
    Options options;
    options.port = port;
    options.broadcastAddress = address;
    // A short receive timeout keeps each collection, and each test, brief.
    options.receiveTimeoutMs = 150;
    return options;
}

std::vector<Reply> discover(const Options &options, QString *error = nullptr)
{
    std::vector<Reply> replies;
    // An empty returned string means the run succeeded; every reply is collected in arrival order.
    const QString failure = BroadcastDiscovery::Run(options, [&](const Reply &reply) { replies.push_back(reply); });
    if (error)
        *error = failure;
    return replies;
}

TEST(BroadcastDiscovery, RequestIsTheBareGetvalText)
{
    EXPECT_EQ(BroadcastDiscovery::Request(), QByteArray("getval \"printer_message\""));
    // 24 bytes: the bare text with no terminator.
    EXPECT_EQ(BroadcastDiscovery::Request().size(), 24);
}

TEST(BroadcastDiscovery, EveryPrinterOnTheBroadcastAddressAnswers)
{
    const Printers printers({QStringLiteral("127.0.0.61"), QStringLiteral("127.0.0.62"), QStringLiteral("127.0.0.63")});
    QString error;
    // The loopback broadcast address reaches all three. Arrival order is not fixed, so rows are
    // sorted before comparing.
    std::vector<Reply> replies = discover(quickOptions(printers.port, QStringLiteral("127.255.255.255")), &error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    ASSERT_EQ(replies.size(), 3u);
    QStringList rows;
    for (const Reply &reply : replies) {
        // Each responder's first line is its own address, which equals the reply's sender.
        EXPECT_EQ(reply.lines().value(0), reply.sender);
        rows << reply.lines().join(QLatin1Char('|'));
    }
    rows.sort();
    EXPECT_EQ(rows, QStringList({QStringLiteral("127.0.0.61|PRN-61"), QStringLiteral("127.0.0.62|PRN-62"),
                                 QStringLiteral("127.0.0.63|PRN-63")}));
}

TEST(BroadcastDiscovery, AGivenAddressIsUsedAlone)
{
    const Printers printers({QStringLiteral("127.0.0.64"), QStringLiteral("127.0.0.65")});
    // A unicast address reaches only that printer; the other answers nothing.
    const std::vector<Reply> replies = discover(quickOptions(printers.port, QStringLiteral("127.0.0.65")));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].datagram, QByteArray("127.0.0.65\r\nPRN-65\r\n"));
    EXPECT_EQ(printers.responders[0]->requestsAnswered(), 0);
}

TEST(BroadcastDiscovery, TwoAnswersFromOneAddressAreBothKept)
{
    // Two answering sockets on one address: the collection keeps every datagram, it does not
    // merge printers by address.
    const Printers printers({QStringLiteral("127.0.0.66"), QStringLiteral("127.0.0.66")});
    // The second socket sends a three-line reply, so its name joins as "SECOND|extra".
    printers.responders[1]->setReply("127.0.0.66\r\nSECOND\r\nextra\r\n");
    QStringList names;
    for (const Reply &reply : discover(quickOptions(printers.port, QStringLiteral("127.255.255.255"))))
        names << reply.lines().mid(1).join(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("PRN-66"), QStringLiteral("SECOND|extra")}));
}

TEST(BroadcastDiscovery, SilenceEndsAfterTheQuietReceivesAndBadAddressesAreRefused)
{
    const Printers printers({QStringLiteral("127.0.0.67")});
    // A stopped printer gives no replies and no error: silence is not a failure.
    printers.responders[0]->stop();
    QString error;
    EXPECT_TRUE(discover(quickOptions(printers.port, QStringLiteral("127.0.0.67")), &error).empty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(discover(quickOptions(printers.port, QStringLiteral("300.1.1.1")), &error).empty());
    // An invalid address gives no replies and an error naming that address.
    EXPECT_TRUE(error.contains(QLatin1String("300.1.1.1"))) << qPrintable(error);
}

TEST(BroadcastDiscovery, CancellingEndsTheCollectionAtOnce)
{
    const Printers printers({QStringLiteral("127.0.0.68")});
    Options options = quickOptions(printers.port, QStringLiteral("127.0.0.68"));
    // A 60 s timeout means only the cancel can end the run quickly; raising it in the first reply
    // stops the collection after that one reply.
    options.receiveTimeoutMs = 60000;
    CancelFlag cancel;
    options.cancel = &cancel;
    int replies = 0;
    EXPECT_TRUE(BroadcastDiscovery::Run(options, [&](const Reply &) {
                    ++replies;
                    cancel.raise();
                }).isEmpty());
    EXPECT_EQ(replies, 1);
}

// A device on a loopback address that answers the request and then keeps sending every 50 ms,
// up to MaxAnswers: its first answer again, or a new one each time.
class ChattyDevice {
public:
    static constexpr int MaxAnswers = 200; // 10 s
    enum class Sends { SameAnswer, NewAnswers };

    // Binding with port 0 lets the system pick a port, which getsockname then reads back.
    ChattyDevice(const char *address, Sends sends) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &local.sin_addr);
        socklen_t length = sizeof local;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr *>(&local), sizeof local), 0);
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr *>(&local), &length), 0);
        port_ = ntohs(local.sin_port);
        // The thread starts only after the port is known; its reply is the address, then "CHATTY",
        // each ending in CRLF.
        thread_ = std::thread([this, sends, reply = QByteArray(address) + "\r\nCHATTY\r\n"] { serve(sends, reply); });
    }
    ~ChattyDevice()
    {
        // stop_ is set and the thread joined before the socket closes, so serve never uses a
        // closed descriptor.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    quint16 port() const { return port_; }
    int sent() const { return sent_; }

private:
    void serve(Sends sends, const QByteArray &reply)
    {
        pollfd request{fd_, POLLIN, 0};
        // Polls in 20 ms steps, so a stop is seen while still waiting for the request.
        while (!stop_ && ::poll(&request, 1, 20) == 0) {
        }
        sockaddr_in from{};
        socklen_t length = sizeof from;
        char buffer[64];
        // Only the first request is read, and every answer goes to its sender.
        if (stop_ || ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length) < 0)
            return;
        for (; sent_ < MaxAnswers && !stop_; ++sent_) {
            const QByteArray answer = sends == Sends::SameAnswer ? reply : reply + QByteArray::number(sent_.load());
            ::sendto(fd_, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<const sockaddr *>(&from), length);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    int fd_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    // Atomic because the test thread reads it through sent() while serve writes it.
    std::atomic<int> sent_{0};
    std::thread thread_;
};

// A device that repeats its answer does not hold the collection open: repeats are handed on
// but are no news. A stream of new answers ends at the collection's limit. Either way the
// collection ends while the device is still sending.
TEST(BroadcastDiscovery, AChattyDeviceCannotHoldTheCollectionOpen)
{
    struct Case {
        const char *address;
        ChattyDevice::Sends sends;
    };
    for (const Case &c : {Case{"127.0.0.71", ChattyDevice::Sends::SameAnswer},
                          Case{"127.0.0.72", ChattyDevice::Sends::NewAnswers}}) {
        SCOPED_TRACE(c.address);
        const ChattyDevice device(c.address, c.sends);
        const std::vector<Reply> replies = discover(quickOptions(device.port(), QString::fromLatin1(c.address)));
        // Fewer than 200 sent proves the collection ended before the device's 10 s run did.
        EXPECT_LT(device.sent(), ChattyDevice::MaxAnswers) << "the collection waited for the device to stop";
        // At least two replies shows that repeats too reach the callback.
        EXPECT_GE(replies.size(), 2u) << "every datagram is handed on";
        for (const Reply &reply : replies)
            EXPECT_EQ(reply.lines().value(1).left(6), QStringLiteral("CHATTY"));
    }
}

TEST(BroadcastDiscovery, ReplyLines)
{
    const struct {
        QByteArray datagram;
        QStringList lines;
    } cases[] = {
        {"192.168.1.50\r\nPRN-01\r\n", {"192.168.1.50", "PRN-01"}},
        {"192.168.1.50\r\nPRN-01", {"192.168.1.50", "PRN-01"}},
        {"10.1.1.1\nLF only\n", {"10.1.1.1", "LF only"}},
        {"junk", {"junk"}},
        {"", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ((Reply{QString(), c.datagram}.lines()), c.lines) << c.datagram.constData();
}

TEST(BroadcastDiscovery, PrinterDiscoveryReplies)
{
    using BroadcastDiscovery::ParsePrinterDiscoveryReply;
    using BroadcastDiscovery::Printer;
    const struct {
        QByteArray datagram;
        std::optional<Printer> printer;
    } cases[] = {
        {"192.168.1.50\r\nPRN-01\r\n", Printer{"192.168.1.50", "PRN-01"}},
        {"192.168.1.50\r\nPRN-01\r\nfurther\r\nlines\r\n", Printer{"192.168.1.50", "PRN-01"}},
        {" 10.1.1.1 \r\n", Printer{"10.1.1.1", ""}},
        {"PRN-01\r\n192.168.1.50\r\n", std::nullopt},
        {"300.1.1.1\r\nPRN\r\n", std::nullopt},
        {QByteArray("10.1.1.1\0\xFF\xFE", 11) + "\r\nPRN\r\n", std::nullopt},
        {QByteArray(2048, '\x01'), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParsePrinterDiscoveryReply(c.datagram), c.printer) << c.datagram.toHex().constData();
}

TEST(BroadcastDiscovery, SettingsFromOptionIni)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Option.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Spaces around '=' are trimmed. A port of 99999 is refused, so the batch port keeps its
    // compiled-in value.
    file.write("[Network]\r\nBroadcastAddress = 192.168.7.255\r\nPrinterDiscoveryPort=4000\r\nBatchUpdatePort=99999\r\n");
    file.close();
    const BroadcastDiscovery::Settings settings = BroadcastDiscovery::ReadSettings(path);
    EXPECT_EQ(settings.broadcastAddress, QStringLiteral("192.168.7.255"));
    EXPECT_EQ(settings.printerDiscoveryPort, 4000);
    EXPECT_EQ(settings.batchUpdatePort, BroadcastDiscovery::BatchUpdatePort);
    // A missing file gives settings with an empty broadcast address.
    EXPECT_TRUE(BroadcastDiscovery::ReadSettings(dir.filePath(QStringLiteral("none.ini"))).broadcastAddress.isEmpty());
}

} // namespace
