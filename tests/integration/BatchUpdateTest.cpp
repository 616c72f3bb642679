// The batch update against several virtual printers on their own loopback addresses: the
// discovery on the update port, every printer's stored package, a failing and a vanished
// printer, transfers that go on while earlier printers store their package, cancels, and the
// trel commands around it. Nothing leaves 127.0.0.0/8.
#include "support/PackageBytes.h"
#include "comm/BroadcastDiscovery.h"
#include "core/Pause.h"
#include "lib/DiscoveryResponder.h"
#include "lib/SimPrinter.h"
#include "support/JsonSchema.h"
#include "support/RealPrinterLibraries.h"
#include "support/TrelProcess.h"
#include "transfer/BatchUpdate.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(BatchDiscoveryReply, LineOneIsTheAddressAndLineEightTheName)
{
    const QByteArray lines = "\r\nmask\r\ngw\r\nmac\r\nport\r\ndhcp\r\nver\r\nShop printer 1\r\n";
    struct Case {
        const char *what;
        QByteArray datagram;
        std::optional<BatchPrinter> printer;
    } cases[] = {
        {"eight lines", "192.168.1.20" + lines, BatchPrinter{"192.168.1.20", "Shop printer 1"}},
        {"without the last line end", "10.0.0.7" + lines.chopped(2), BatchPrinter{"10.0.0.7", "Shop printer 1"}},
        {"seven lines", "10.0.0.7\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", std::nullopt},
        {"IPv6", "::1" + lines, std::nullopt},
        {"not an address", "printer" + lines, std::nullopt},
        {"octet too large", "10.0.0.300" + lines, std::nullopt},
        {"2 KB of junk", QByteArray(2048, '\xA5'), std::nullopt},
        {"NUL after the address", QByteArray("10.0.0.7\0junk", 13) + lines, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseBatchDiscoveryReply(c.datagram), c.printer) << c.what;
}

// A listener whose queue is full, as a printer that does not answer a connection: the kernel
// drops every further request, so a connect to it lasts until its time-out.
class UnansweredListener {
public:
    UnansweredListener(const QString &address, quint16 port)
    {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        ok_ = ::inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr) == 1 &&
              ::bind(listener_, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0 &&
              ::listen(listener_, 0) == 0 && ::connect(queued_, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0;
    }
    ~UnansweredListener()
    {
        ::close(queued_);
        ::close(listener_);
    }
    UnansweredListener(const UnansweredListener &) = delete;
    UnansweredListener &operator=(const UnansweredListener &) = delete;
    bool ok() const { return ok_; }

private:
    int listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int queued_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok_ = false;
};

// Printers on 127.0.<n>.<2..>, all on one TCP port, and their discovery responders on one
// UDP port, as printers on one network are.
class BatchUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        subnet = QStringLiteral("127.0.%1.").arg(QRandomGenerator::global()->bounded(20, 250));
    }

    // Printers of the given firmware versions, or of the profile's.
    void addPrinters(int count, const QStringList &versions = {})
    {
        for (int i = 0; i < count; ++i) {
            sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Oak100"));
            if (i < versions.size()) {
                ASSERT_TRUE(profile.setVersion(versions[i]));
            }
            auto printer = std::make_unique<sim::SimPrinter>(profile);
            printer->setFinalStatusDelayMs(50);
            ASSERT_TRUE(printer->listenTcp(address(i), tcpPort)) << printer->errorString().toStdString();
            tcpPort = printer->port();
            printers.push_back(std::move(printer));
        }
    }
    QString address(int i) const { return subnet + QString::number(i + 2); }
    std::vector<BatchPrinter> given(int count) const
    {
        std::vector<BatchPrinter> list;
        for (int i = 0; i < count; ++i)
            list.push_back({address(i), QStringLiteral("P%1").arg(i)});
        return list;
    }
    // What a printer receives from the batch: the request and the package on one connection.
    QByteArray wire() const { return QByteArray::fromHex("1B1C2620563120") + "do \"dfu\"\r\n" + package; }
    QString file(const QByteArray &bytes)
    {
        QFile out(folder.filePath("pkg.bin"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    RealPrinterLibraries libraries;
    QTemporaryDir folder;
    QString subnet;
    quint16 tcpPort = 0;
    std::vector<std::unique_ptr<sim::SimPrinter>> printers;
    const QByteArray package = PackagePartBytes("boot", 1, QByteArray(700, 'b')) + PackagePartBytes("app", 2, QByteArray(5000, 'a'));
};

TEST_F(BatchUpdateTest, EveryPrinterStoresThePackageExceptTheOneThatRefusesOrVanished)
{
    addPrinters(4);
    printers[2]->setFault(sim::Fault::PartStatus, 3, 1);
    std::vector<BatchPrinter> list = given(4);
    list.push_back({subnet + "200", "gone"}); // nobody listens there
    BatchUpdate batch(list, package, 2, tcpPort);
    batch.start();
    batch.wait();
    ASSERT_TRUE(batch.finished());
    EXPECT_EQ(batch.failures(), 2);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(batch.rows()[size_t(i)]->state, BatchRowState::Success) << i;
        const std::vector<sim::ReceivedPart> parts = printers[size_t(i)]->packageParts();
        ASSERT_EQ(parts.size(), 2u) << i;
        EXPECT_EQ(parts[1].data, QByteArray(5000, 'a')) << i;
        EXPECT_EQ(printers[size_t(i)]->received(), wire()) << i;
    }
    EXPECT_EQ(batch.rows()[2]->state, BatchRowState::Fail);
    EXPECT_EQ(batch.rows()[2]->result.status, 3);
    EXPECT_EQ(batch.rows()[4]->result.outcome, FirmwareOutcome::OpenFailed);
}

// Printers that answer every part header with 00 00: each row waits for its printer's own
// final status, so a refusal or a link dropped after the package fails the row.
TEST_F(BatchUpdateTest, AnEchoingPrinterIsUpdatedOnlyOnItsFinalStatus)
{
    addPrinters(3);
    for (const auto &printer : printers)
        printer->setFault(sim::Fault::Repeat);
    printers[1]->setFault(sim::Fault::FinalStatus, 5);
    printers[2]->setFault(sim::Fault::DisconnectAfter, int(wire().size()));
    BatchUpdate batch(given(3), package, kDefaultBatchParallel, tcpPort);
    batch.start();
    batch.wait();
    EXPECT_EQ(batch.rows()[0]->state, BatchRowState::Success);
    EXPECT_EQ(printers[0]->packagesAccepted(), 1);
    EXPECT_EQ(batch.rows()[1]->state, BatchRowState::Fail);
    EXPECT_EQ(batch.rows()[1]->result.outcome, FirmwareOutcome::Refused);
    EXPECT_EQ(batch.rows()[1]->result.status, 5);
    EXPECT_EQ(batch.rows()[2]->state, BatchRowState::Fail);
    EXPECT_EQ(batch.rows()[2]->result.outcome, FirmwareOutcome::NoStatus);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(printers[i]->received(), wire()) << i;
}

// Healthy printers that are slow: one answers each part header after 300 ms, one takes its
// package in at 1 MB/s, far slower than the batch hands it to the network. A header's status
// is awaited from when the header has left, with several reads, so both are updated.
TEST_F(BatchUpdateTest, SlowHealthyPrintersPassTheHeaderCheck)
{
    addPrinters(2);
    printers[0]->setLatencyMs(300);
    printers[1]->setReceiveBytesPerSecond(1 << 20);
    const QByteArray large =
        PackagePartBytes("boot", 1, QByteArray(2 << 20, 'b')) + PackagePartBytes("app", 2, QByteArray(1000, 'a'));
    BatchUpdate batch(given(2), large, kDefaultBatchParallel, tcpPort);
    batch.start();
    batch.wait();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(batch.rows()[i]->state, BatchRowState::Success)
            << i << ": " << BatchFailureText(batch.rows()[i]->result).toStdString();
        EXPECT_EQ(printers[i]->packagesAccepted(), 1) << i;
    }
}

// Two transfers at once to four printers that take long to store a package: the third and
// fourth printers get theirs while the first two still store theirs, and a cancel ends every
// wait for a final status.
TEST_F(BatchUpdateTest, LaterPrintersGetThePackageWhileEarlierOnesStoreIt)
{
    addPrinters(4);
    for (const auto &printer : printers)
        printer->setFinalStatusDelayMs(60000);
    BatchUpdate batch(given(4), package, 2, tcpPort);
    batch.start();
    ASSERT_TRUE(WaitFor([&] { return printers[2]->received() == wire() && printers[3]->received() == wire(); }, 20000))
        << "the third and fourth transfers waited for the first printers' final status";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(printers[i]->packagesAccepted(), 0) << "no final status yet: " << i;
        const BatchRow &row = *batch.rows()[i];
        EXPECT_EQ(row.state, BatchRowState::Downloading) << i;
        EXPECT_EQ(row.progress.packetsSent, row.progress.packetCount) << i;
    }
    batch.cancel();
    ASSERT_TRUE(WaitFor([&] { return batch.finished(); }, 5000)) << "the waits for the final status go on";
    batch.wait();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(batch.rows()[i]->state, BatchRowState::Fail) << i;
        EXPECT_EQ(batch.rows()[i]->result.outcome, FirmwareOutcome::Cancelled) << i;
        EXPECT_EQ(printers[i]->received(), wire()) << i;
    }
}

// One transfer at a time, the first to a printer that does not answer the connection: the
// printers waiting for their turn end at the cancel without being contacted.
TEST_F(BatchUpdateTest, ACancelEndsThePrintersWaitingForTheirTurn)
{
    addPrinters(2);
    const UnansweredListener silent(subnet + "200", tcpPort);
    ASSERT_TRUE(silent.ok());
    std::vector<BatchPrinter> list{{subnet + "200", "silent"}};
    for (const BatchPrinter &printer : given(2))
        list.push_back(printer);
    BatchUpdate batch(list, package, 1, tcpPort);
    batch.start();
    ASSERT_TRUE(WaitFor([&] { return batch.rows()[0]->state == BatchRowState::Downloading; }, 2000));
    EXPECT_EQ(batch.rows()[1]->state, BatchRowState::Ready);
    EXPECT_EQ(batch.rows()[2]->state, BatchRowState::Ready);
    batch.cancel();
    ASSERT_TRUE(WaitFor([&] { return batch.finished(); }, 10000)) << "the connect's time-out is 3 s";
    batch.wait();
    EXPECT_EQ(batch.rows()[0]->result.outcome, FirmwareOutcome::OpenFailed);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(batch.rows()[i]->state, BatchRowState::Fail) << i;
        EXPECT_EQ(batch.rows()[i]->result.outcome, FirmwareOutcome::Cancelled) << i;
        EXPECT_EQ(printers[i - 1]->connections(), 0) << i;
    }
}

TEST_F(BatchUpdateTest, DiscoveryFindsEachPrinterOnceInTheOrderTheyAnswer)
{
    addPrinters(3);
    std::vector<std::unique_ptr<sim::DiscoveryResponder>> responders;
    quint16 udpPort = 0;
    for (int i = 0; i < 3; ++i) {
        responders.push_back(std::make_unique<sim::DiscoveryResponder>());
        ASSERT_TRUE(responders.back()->start(address(i), udpPort, QStringLiteral("P%1").arg(i),
                                              sim::DiscoveryFormat::UpdatePortLines))
            << responders.back()->errorString().toStdString();
        udpPort = responders.back()->port();
    }
    responders[2]->setReply("not\r\nenough\r\nlines\r\n");
    auto twin = std::make_unique<sim::DiscoveryResponder>();
    ASSERT_TRUE(twin->start(address(0), udpPort, QStringLiteral("P0"), sim::DiscoveryFormat::UpdatePortLines));
    BroadcastDiscovery::Options options;
    options.port = udpPort;
    options.broadcastAddress = QStringLiteral("127.255.255.255");
    options.receiveTimeoutMs = 200;
    QString error;
    std::vector<BatchPrinter> found = DiscoverBatchPrinters(options, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.address < b.address; });
    EXPECT_EQ(found, (std::vector<BatchPrinter>{{address(0), "P0"}, {address(1), "P1"}}))
        << "the short reply is left out, the twin's answer counted once";

    const CliRun listed = RunTrel({"discover", "--broadcast", "127.255.255.255:" + QString::number(udpPort),
                                   "--timeout", "200", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(listed.outBytes).object()["printers"].toArray().size(), 2);

    const CliRun updated = RunTrel({"firmware", "batch", file(package), "--discover", "--broadcast",
                                    "127.255.255.255:" + QString::number(udpPort), "--timeout", "200", "--printer-port",
                                    QString::number(tcpPort), "--json"});
    ASSERT_EQ(updated.exitCode, 0) << updated.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(updated.outBytes, "firmware-batch.schema.json"));
    QStringList names;
    for (const QJsonValue &row : QJsonDocument::fromJson(updated.outBytes).object()["printers"].toArray())
        names << row.toObject()["name"].toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"P0", "P1"})) << "the names the printers gave";
}

// One object per printer, named by the descriptor trel reaches it at; an error line per
// printer that was not updated, and the batch's own failure.
TEST_F(BatchUpdateTest, TrelBatchShowsATableAndFailsWhenAnyPrinterFailed)
{
    addPrinters(2);
    printers[1]->setFault(sim::Fault::FinalStatus, 5);
    const QString gone = subnet + "200"; // nobody listens there
    const QString at = ":" + QString::number(tcpPort);
    const CliRun run = RunTrel({"firmware", "batch", file(package), "--address", address(0), "--address", address(1),
                                "--address", gone, "--printer-port", QString::number(tcpPort), "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "firmware-batch.schema.json"));
    const QJsonObject json = QJsonDocument::fromJson(run.outBytes).object();
    const QJsonArray rows = json["printers"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject()["target"].toObject(),
              (QJsonObject{{"row", QJsonValue::Null}, {"descriptor", "NET," + address(0) + at}, {"model", QJsonValue::Null}}));
    EXPECT_EQ(rows[0].toObject()["name"], QJsonValue(QJsonValue::Null)) << "--address gives no name";
    EXPECT_EQ(rows[0].toObject()["outcome"], "updated");
    EXPECT_FALSE(rows[0].toObject().contains("error"));
    EXPECT_EQ(rows[1].toObject()["outcome"], "refused");
    EXPECT_EQ(rows[1].toObject()["error"].toObject()["code"], 1);
    EXPECT_EQ(rows[2].toObject()["outcome"], "open_failed");
    EXPECT_EQ(rows[2].toObject()["error"].toObject()["message"],
              "NET," + gone + at + ": cannot open the port: connection refused");
    EXPECT_EQ(json["error"].toObject(), (QJsonObject{{"code", 1}, {"message", "2 of 3 printer(s) not updated"}}));
    EXPECT_EQ(printers[0]->packagesAccepted(), 1);
    const QStringList errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 3) << run.err.toStdString();
    EXPECT_TRUE(errors.contains("trel firmware batch: NET," + gone + at + ": cannot open the port: connection refused"));
    EXPECT_TRUE(errors.filter("trel firmware batch: NET," + address(1) + at + ": the update failed: ").size() == 1);
    EXPECT_EQ(errors.last(), "trel firmware batch: 2 of 3 printer(s) not updated");

    const QString broken = file(QByteArray(80, 'x'));
    const CliRun brokenRun = RunTrel({"firmware", "batch", broken, "--address", address(0), "--json"});
    EXPECT_EQ(brokenRun.exitCode, 1);
    EXPECT_EQ(brokenRun.err, "trel firmware batch: " + broken +
                                 " is not an update package (nothing was sent): a part's data size runs past the end of the package\n");
    EXPECT_TRUE(MatchesJsonSchema(brokenRun.outBytes, "firmware-batch.schema.json"));
    EXPECT_EQ(QJsonDocument::fromJson(brokenRun.outBytes).object()["printers"], QJsonValue(QJsonValue::Null));
    EXPECT_EQ(RunTrel({"firmware", "batch", file(package)}).exitCode, 64) << "--discover or --address";
}

// --min-version: the printer on the version is skipped and the one whose version cannot be read
// gets nothing; the one behind is updated and must then report the version asked for.
TEST_F(BatchUpdateTest, MinVersionSkipsCurrentPrintersAndChecksTheUpdatedOnes)
{
    addPrinters(2, {"2.1.0", "1.0.0"});
    const QString gone = subnet + "200";
    const QString at = ":" + QString::number(tcpPort);
    const QString update = file(PackagePartBytes("app", 2, QByteArray(900, 'a'), "V2.1.0"));
    const auto batch = [&](const QString &minimum, const QStringList &addresses) {
        QStringList args{"--model", "Oak100", "firmware", "batch", update, "--printer-port", QString::number(tcpPort),
                         "--min-version", minimum, "--json"};
        for (const QString &address : addresses)
            args << "--address" << address;
        return RunTrel(args);
    };
    const CliRun run = batch("2.1", {address(0), address(1), gone});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "firmware-batch.schema.json"));
    std::map<QString, QString> outcomes;
    for (const QJsonValue &row : QJsonDocument::fromJson(run.outBytes).object()["printers"].toArray())
        outcomes[row["target"]["descriptor"].toString()] = row["outcome"].toString();
    EXPECT_EQ(outcomes, (std::map<QString, QString>{{"NET," + address(0) + at, "skipped"},
                                                    {"NET," + address(1) + at, "updated"},
                                                    {"NET," + gone + at, "version_unknown"}}));
    EXPECT_EQ(printers[0]->packagesAccepted(), 0) << "a printer on the version gets nothing";
    EXPECT_EQ(printers[1]->packagesAccepted(), 1);
    EXPECT_EQ(Lines(run.err), (QStringList{"trel firmware batch: NET," + gone + at +
                                               ": the printer's firmware version could not be read: whether it needs "
                                               "the update is unknown; nothing was sent",
                                           "trel firmware batch: 1 of 3 printer(s) not updated"}));

    // The package takes, but it does not bring the printer to the version asked for.
    const CliRun stale = batch("3.0", {address(1)});
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(printers[1]->packagesAccepted(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(stale.outBytes).object()["printers"][0]["outcome"], "version_not_reached");
    EXPECT_EQ(Lines(stale.err).first(), "trel firmware batch: NET," + address(1) + at +
                                             ": the printer still reports firmware 2.1.0 after the update: 3.0 or "
                                             "newer was asked for");
    EXPECT_EQ(RunTrel({"firmware", "batch", update, "--address", address(0), "--min-version", "2.1"}).exitCode, 64)
        << "the version is read as a model's; --model names it";
}

} // namespace
