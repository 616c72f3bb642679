// `trel exporter` as Prometheus meets it: the HTTP answers for good and bad requests, the
// metrics text checked by promtool, and a real Prometheus server scraping it. The printers are
// virtual ones on 127.0.0.1; a dead printer is a port nobody listens on.
#include "ParamsFixture.h"
#include "support/FleetPrinters.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <future>

namespace {

// Runs the trel binary as an exporter subprocess and talks to it over raw TCP, checking its HTTP
// answers, its metrics text, promtool's verdict on that text and what a real Prometheus server
// scrapes from it. Each Exporter test gets a fresh printer list of two rows, a live printer with
// its cover open and a dead port, written in SetUp. startExporter must run before any request, and
// metricsAfterARound waits for the first round so that the metrics cover both printers. TearDown
// stops a running exporter with terminate and expects a clean exit. kAnswerWithinMs bounds every
// connect, read and process wait in the file.
constexpr int kAnswerWithinMs = 30000;

// status stays 0 when there was no connection or no status line, and body stays empty when no end
// of the head arrived.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

// One request on a connection of its own; the raw request text lets a test send what no
// client library would. The answer ends where its Content-Length says.
HttpAnswer Http(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A failed connect returns status 0 and an empty body, which the status checks of the tests
    // then report.
    if (!socket.waitForConnected(kAnswerWithinMs))
        return {};
    socket.write(request);
    QByteArray answer;
    // True once the whole head has arrived and the body holds at least Content-Length bytes; the
    // head is lowercased so the field name matches in any case.
    const auto complete = [&answer] {
        const int headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = answer.left(headEnd).toLower();
        const int field = head.indexOf("content-length:");
        // 15 is the length of "content-length:"; for example "content-length: 12" gives 12, and a
        // head without the field gives 0, so the answer counts as complete right after the blank
        // line.
        const int length = field < 0 ? 0 : head.mid(field + 15, head.indexOf("\r\n", field) - field - 15).trimmed().toInt();
        return answer.size() >= headEnd + 4 + length;
    };
    // Reads until complete or until a wait of kAnswerWithinMs passes with nothing new, then parses
    // whatever has arrived.
    while (!complete() && socket.waitForReadyRead(kAnswerWithinMs))
        answer += socket.readAll();
    const int headEnd = answer.indexOf("\r\n\r\n");
    // The status is the second space-separated token of the first line, e.g. 404 from "HTTP/1.1
    // 404 Not Found".
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return {statusLine.size() > 1 ? statusLine[1].toInt() : 0, headEnd < 0 ? QByteArray() : answer.mid(headEnd + 4)};
}

HttpAnswer Get(quint16 port, const QByteArray &path)
{
    // Connection: close keeps every request on a connection of its own.
    return Http(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

class Exporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The live printer must report the cover-open reason the tests check; the dead one is a
        // port string that nothing listens on.
        live = CoverOpenOak100();
        ASSERT_TRUE(live);
        dead = DeadLoopbackPort();
        // Two rows, live first, so /probe?target=0 names the live printer and the row-7 error
        // reports that the list has 2 rows.
        list = WriteTestFile(dir, "PrinterList.txt",
                             ("Oak100|NET|" + Port(*live) + "||\nOak100|NET|" + dead + "||\n").toUtf8());
    }
    void TearDown() override
    {
        // Only a started exporter is stopped, so tests that never call startExporter skip these
        // exit checks.
        if (exporter.state() != QProcess::NotRunning) {
            exporter.terminate();
            EXPECT_TRUE(exporter.waitForFinished(kAnswerWithinMs)) << "SIGTERM ends the exporter";
            EXPECT_EQ(exporter.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(exporter.exitCode(), 0);
        }
    }

    // Starts the exporter on a free port and returns that port (0 when it did not start).
    quint16 startExporter()
    {
        // Listening on port 0 lets the system choose a free port, which the exporter prints on its
        // first line.
        exporter.start(TrelBinDir() + "/trel", {"--printer-list", list, "exporter", "--listen", "127.0.0.1:0",
                                                "--interval", "1", "--timeout", "3000"});
        // With no first line in time the port stays unknown and 0 is returned, which the callers
        // assert against.
        if (!exporter.waitForReadyRead(kAnswerWithinMs))
            return 0;
        const QByteArray line = exporter.readLine().trimmed(); // listening on http://127.0.0.1:PORT/metrics
        return quint16(line.mid(line.lastIndexOf(':') + 1).split('/').first().toUInt());
    }

    // /metrics once the first round over the list has ended.
    QString metricsAfterARound(quint16 port)
    {
        QElapsedTimer waited;
        waited.start();
        // Polls every 100 ms for up to a minute; a body still showing zero rounds predates the
        // first round, and an empty string comes back if no round ends in time.
        while (waited.elapsed() < 60000) {
            const HttpAnswer answer = Get(port, "/metrics");
            if (answer.status == 200 && !answer.body.contains("trel_exporter_rounds_total 0\n"))
                return QString::fromUtf8(answer.body);
            QThread::msleep(100);
        }
        return {};
    }

    // Holds the printer list and, in the Prometheus test, its config and data directory; all of it
    // goes away with the fixture.
    QTemporaryDir dir;
    std::unique_ptr<sim::SimPrinter> live;
    QString dead, list;
    QProcess exporter;
};

TEST_F(Exporter, ServesTheListAndOnePrinterAndRefusesBadRequests)
{
    const quint16 port = startExporter();
    // stderr is printed so that a failed start shows the exporter's own reason.
    ASSERT_NE(port, 0) << exporter.readAllStandardError().toStdString();
    const QString metrics = metricsAfterARound(port);
    const QString liveLabels = "{target=\"" + Port(*live) + "\",model=\"Oak100\"}";
    EXPECT_TRUE(metrics.contains("# TYPE trel_printer_up gauge\n")) << metrics.toStdString();
    EXPECT_TRUE(metrics.contains("trel_printer_up" + liveLabels + " 1\n")) << metrics.toStdString();
    EXPECT_TRUE(metrics.contains("trel_printer_up{target=\"" + dead + "\",model=\"Oak100\"} 0\n")) << metrics.toStdString();
    EXPECT_TRUE(metrics.contains("trel_printer_state_reason{target=\"" + Port(*live) +
                                 "\",model=\"Oak100\",reason=\"cover-open\"} 1\n"))
        << metrics.toStdString();
    // The dead printer gets an up of 0 but no info series at all.
    EXPECT_FALSE(metrics.contains("trel_printer_info{target=\"" + dead)) << "a dead printer has no facts";

    // Row 0 of the list is the live printer, so its up series must be 1.
    const HttpAnswer row = Get(port, "/probe?target=0");
    EXPECT_EQ(row.status, 200);
    EXPECT_TRUE(row.body.contains("trel_printer_up" + liveLabels.toUtf8() + " 1\n")) << row.body.toStdString();
    // A port descriptor in place of a row number, with the model given alongside; the dead printer
    // answers with up 0.
    const HttpAnswer byPort = Get(port, "/probe?target=" + QUrl::toPercentEncoding(dead) + "&model=Oak100");
    EXPECT_EQ(byPort.status, 200);
    EXPECT_TRUE(byPort.body.contains(" 0\n")) << byPort.body.toStdString();

    // Each case sends raw text and expects an exact status and one-line body; the 5000-byte query
    // exceeds the 2048-byte request limit and the 64 KiB header exceeds the 16384-byte header
    // limit.
    struct Case {
        const char *what;
        QByteArray request;
        int status;
        QByteArray body;
    } cases[] = {
        {"unknown path", "GET /nope HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404, "no such path: /metrics or /probe\n"},
        {"no target", "GET /probe HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400,
         "target= names no printer: a row of the list or a port descriptor\n"},
        {"no such row", "GET /probe?target=7 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400,
         "the printer list has no row 7 (it has 2)\n"},
        {"no descriptor", "GET /probe?target=FOO%2C1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400,
         "target \"FOO,1\" is no row and no port descriptor\n"},
        {"unknown model", "GET /probe?target=NET%2C127.0.0.1&model=Nope HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400,
         "unknown model \"Nope\"\n"},
        {"oversized query", "GET /probe?target=" + QByteArray(5000, 'A') + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         414, "the request is longer than 2048 bytes\n"},
        {"huge headers", "GET /metrics HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(64 * 1024, 'A') + "\r\nConnection: close\r\n\r\n",
         431, "the request's headers are longer than 16384 bytes\n"},
        {"not a GET", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 405,
         "only GET is served\n"},
    };
    for (const Case &c : cases) {
        const HttpAnswer answer = Http(port, c.request);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body, c.body) << c.what;
    }

    // A hundred scrapes at once all get the cached text.
    std::vector<std::future<HttpAnswer>> scrapes;
    // std::launch::async gives every scrape its own thread, so the hundred requests are in flight
    // together instead of running one by one at get().
    for (int i = 0; i < 100; ++i)
        scrapes.push_back(std::async(std::launch::async, [port] { return Get(port, "/metrics"); }));
    for (std::future<HttpAnswer> &scrape : scrapes) {
        const HttpAnswer answer = scrape.get();
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.body.contains("trel_printer_up")) << answer.body.left(200).toStdString();
    }

    // A missing promtool fails the test rather than skipping it.
    if (QStandardPaths::findExecutable("promtool").isEmpty())
        GTEST_FAIL() << "promtool is missing: scripts/deps.sh installs the prometheus package";
    QProcess promtool;
    // "check metrics" reads the exposition text from standard input; closing the write channel
    // ends that input so promtool can give its verdict.
    promtool.start("promtool", {"check", "metrics"});
    promtool.write(metrics.toUtf8());
    promtool.closeWriteChannel();
    ASSERT_TRUE(promtool.waitForFinished(kAnswerWithinMs));
    EXPECT_EQ(promtool.exitCode(), 0) << promtool.readAll().toStdString();
}

TEST_F(Exporter, ListenAddressMustBeAnAddressAndPort)
{
    // Each value breaks ADDR:PORT another way: no address, a host name instead of an address, a
    // port above 65535, an empty address.
    for (const char *listen : {"9464", "localhost:9464", "127.0.0.1:99999", ":9464"}) {
        const CliRun run = RunTrel({"exporter", "--listen", listen});
        // Every malformed value gives exit code 64 and the same first stderr line quoting it.
        EXPECT_EQ(run.exitCode, 64) << listen;
        EXPECT_EQ(Lines(run.err).value(0), QStringLiteral("trel exporter: --listen needs ADDR:PORT, not '%1'").arg(listen))
            << listen;
    }
}

// A real Prometheus scrapes the exporter; its query API then tells the printers' state.
TEST_F(Exporter, PrometheusScrapesItAndSeesUpAndDownAndTheReason)
{
    if (QStandardPaths::findExecutable("prometheus").isEmpty())
        GTEST_FAIL() << "prometheus is missing: scripts/deps.sh installs the prometheus package";
    const quint16 port = startExporter();
    ASSERT_NE(port, 0);
    // Waiting for the first round first means Prometheus's early scrapes already see both
    // printers.
    ASSERT_FALSE(metricsAfterARound(port).isEmpty());
    // Binding port 0 and closing again yields a free port number for Prometheus to listen on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 prometheusPort = probe.serverPort();
    probe.close();
    // One job scraping the exporter every second with a one-second timeout.
    const QString config = WriteTestFile(dir, "prometheus.yml",
                                         QStringLiteral("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                                                        "scrape_configs:\n  - job_name: trel\n"
                                                        "    static_configs:\n      - targets: ['127.0.0.1:%1']\n")
                                             .arg(port)
                                             .toUtf8());
    QProcess prometheus;
    // Merged channels let one readAll show Prometheus's whole log when the check below fails.
    prometheus.setProcessChannelMode(QProcess::MergedChannels);
    prometheus.start("prometheus", {"--config.file=" + config, "--storage.tsdb.path=" + dir.filePath("data"),
                                    "--web.listen-address=127.0.0.1:" + QString::number(prometheusPort)});
    ASSERT_TRUE(prometheus.waitForStarted());
    // Runs an instant query and maps each series' target label to its value, the second element of
    // Prometheus's [time, value] pair; a failed query yields an empty map.
    const auto query = [&](const QByteArray &expression) {
        const HttpAnswer answer = Get(prometheusPort, "/api/v1/query?query=" + QUrl::toPercentEncoding(expression));
        std::map<QString, QString> values; // target -> value
        for (const QJsonValue &series : QJsonDocument::fromJson(answer.body)["data"]["result"].toArray())
            values[series["metric"]["target"].toString()] = series["value"][1].toString();
        return values;
    };
    std::map<QString, QString> up;
    QElapsedTimer waited;
    waited.start();
    // Series appear only after Prometheus has scraped, so the query repeats every 500 ms until
    // both targets show up or a minute has passed.
    while (up.size() < 2 && waited.elapsed() < 60000) {
        QThread::msleep(500);
        up = query("trel_printer_up");
    }
    EXPECT_EQ(up, (std::map<QString, QString>{{Port(*live), "1"}, {dead, "0"}})) << prometheus.readAll().toStdString();
    EXPECT_EQ(query("trel_printer_state_reason{reason=\"cover-open\"}"),
              (std::map<QString, QString>{{Port(*live), "1"}}));
    prometheus.terminate();
    prometheus.waitForFinished(kAnswerWithinMs);
}

} // namespace
