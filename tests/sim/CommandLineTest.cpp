// trel-sim's command line: the parsed options, and the program itself on loopback.
#include "sim/SimTestSupport.h"

#include "lib/CommandLine.h"
#include "paths/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace simtest;
using sim::Fault;

namespace {

// Splits on single spaces and drops empty pieces, so a test line cannot hold an argument that
// contains a space.
sim::ParsedCommandLine parse(const char *line)
{
    return sim::parseCommandLine(QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// The trel-sim program is expected in the build's binary directory; SimProgramTest checks that it
// exists before each test.
const QString SimProgram = TrelBinDir() + QStringLiteral("/trel-sim");

} // namespace

TEST(CommandLine, ReadsEveryOption)
{
    const auto parsed = parse("--profile a.ini --printer Oak@127.0.0.2:0 --printer a@b@127.0.0.1:9101 --pty Alder "
                              "--latency 20 --speed 9600 --split-pause 50 --log sim.log --fault split=200 "
                              "--fault no-reply");
    ASSERT_TRUE(parsed.error.isEmpty()) << qPrintable(parsed.error);
    const sim::SimOptions &options = parsed.options;
    EXPECT_EQ(options.profilePaths, QStringList{QStringLiteral("a.ini")});
    ASSERT_EQ(options.listeners.size(), 2u);
    EXPECT_EQ(options.listeners[0].model, "Oak");
    EXPECT_EQ(options.listeners[0].address, "127.0.0.2");
    EXPECT_EQ(options.listeners[0].port, 0);
    EXPECT_EQ(options.listeners[1].model, "a@b");
    EXPECT_EQ(options.listeners[1].port, 9101);
    EXPECT_EQ(options.ptyModels, QStringList{QStringLiteral("Alder")});
    EXPECT_EQ(options.latencyMs, 20);
    EXPECT_EQ(options.bytesPerSecond, 9600);
    EXPECT_EQ(options.splitPauseMs, 50);
    EXPECT_EQ(options.logPath, "sim.log");
    EXPECT_EQ(options.faults, (std::vector<sim::FaultChoice>{{Fault::SplitReply, 200}, {Fault::NoReply, 0}}));
}

TEST(CommandLine, DefaultsToOnePrinterOnPort9100)
{
    const auto parsed = parse("--latency 5");
    ASSERT_TRUE(parsed.error.isEmpty());
    ASSERT_EQ(parsed.options.listeners.size(), 1u);
    EXPECT_EQ(parsed.options.listeners[0].address, "127.0.0.1");
    EXPECT_EQ(parsed.options.listeners[0].port, 9100);
    EXPECT_TRUE(parse("--pty Oak").options.listeners.empty());
}

TEST(CommandLine, RejectsBadArguments)
{
    // In order, these lines have a missing address, an empty model, a port above 65535, a missing
    // value, a negative latency, a non-numeric speed, an unknown fault, a non-numeric fault count
    // and an unknown option.
    for (const char *line : {"--printer Oak", "--printer @1.2.3.4:1", "--printer Oak@1.2.3.4:65536", "--latency",
                             "--latency -1", "--speed fast", "--fault nonsense", "--fault short=x", "--verbose"}) {
        EXPECT_FALSE(parse(line).error.isEmpty()) << line;
    }
}

class SimProgramTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so a missing binary reports one clear message
    // instead of start-up failures.
    void SetUp() override { ASSERT_TRUE(QFile::exists(SimProgram)) << "build the trel-sim target first"; }
    QProcess process;
};

TEST_F(SimProgramTest, ListensWhereAskedAndStopsOnSigterm)
{
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("hazel.ini"));
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Printer]\nModel=Hazel\nLanguage=ZPL\n");
    file.close();

    // Port 0 lets the program bind any free port; it then reports the real port on its first
    // stdout line, and the pty device path on its second.
    process.start(SimProgram, {QStringLiteral("--profile"), profile, QStringLiteral("--printer"),
                               QStringLiteral("Hazel@127.0.0.1:0"), QStringLiteral("--pty"), QStringLiteral("Oak")});
    ASSERT_TRUE(process.waitForStarted());
    QStringList lines;
    // Collects stdout lines until two have arrived or no output comes for 5 seconds.
    while (lines.size() < 2 && process.waitForReadyRead(5000)) {
        while (process.canReadLine())
            lines.append(QString::fromLatin1(process.readLine()).trimmed());
    }
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(QLatin1Char('|')));
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("^listening Hazel 127\\.0\\.0\\.1:(\\d+)$")).match(lines[0]);
    ASSERT_TRUE(listening.hasMatch()) << qPrintable(lines[0]);
    const QRegularExpressionMatch pty = QRegularExpression(QStringLiteral("^pty Oak (/dev/\\S+)$")).match(lines[1]);
    ASSERT_TRUE(pty.hasMatch()) << qPrintable(lines[1]);

    // The client connects to the port captured from the listening line.
    WireClient client = WireClient::tcp(static_cast<quint16>(listening.captured(1).toUInt()));
    client.send(hex("1B 1B 08"));
    EXPECT_EQ(client.read(1), hex("04")); // the ZPL profile, chosen by its model name
    WireClient terminal = WireClient::pty(pty.captured(1));
    terminal.send(hex("1B 1B 08"));
    EXPECT_EQ(terminal.read(1), hex("01")); // no profile for Oak: the built-in printer

    // QProcess::terminate sends SIGTERM on Unix; the program must treat that as a normal exit with
    // code 0.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(SimProgramTest, UsageErrorsExitWith64)
{
    process.start(SimProgram, {QStringLiteral("--printer"), QStringLiteral("nonsense")});
    ASSERT_TRUE(process.waitForFinished(5000));
    // Usage errors exit with 64 and print the usage text on stderr.
    EXPECT_EQ(process.exitCode(), 64);
    EXPECT_TRUE(process.readAllStandardError().contains("usage: trel-sim"));
}
