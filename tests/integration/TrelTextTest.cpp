// `trel` passes printer text through as 8-bit bytes both ways, and prints the text of a
// message in the chosen language (English by default).
#include "lib/SimPrinter.h"
#include "support/TrelProcess.h"
#include <gtest/gtest.h>

namespace {

class TrelText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()).toLatin1();
    }
    CliRun trel(const QList<QByteArray> &args) { return RunTrelWithByteArgs(QList<QByteArray>{"--port", port} + args); }

    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
    QByteArray port;
};

TEST_F(TrelText, ValueBytesReachThePrinterAndComeBackUnchanged)
{
    // Each value holds bytes above 0x7F, in different arrangements, so any re-encoding on the way
    // out or back would change at least one of them.
    for (const QByteArray &value : {QByteArray("Caf\xC3\xA9"), QByteArray("Caf\xE9"), QByteArray("\x80\xFF~")}) {
        // The printer's record is cleared on each pass, so the comparison sees only this pass's
        // setval line.
        printer.clearReceived();
        CliRun run = trel({"setval", "bt_name", value, "--raw"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray line = Kv("setval \"bt_name\" \"" + value + '"');
        // Both sides are compared as spaced hex, so a mismatch shows the byte values rather than
        // unprintable text.
        EXPECT_EQ(ReceivedBy(printer, line.size()).toHex(' '), line.toHex(' '));

        run = trel({"getval", "bt_name"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.outBytes.toHex(' '), (value + '\n').toHex(' '));
    }
}

TEST_F(TrelText, AValueTheLineCannotCarryIsAUsageError)
{
    // One value holds a double quote and the other a CR LF followed by a second command, so
    // neither can go on the wire as a single quoted line.
    for (const QByteArray &value : {QByteArray("a\"b"), QByteArray("a\r\ndo \"factory_default\"")}) {
        const CliRun run = trel({"setval", "bt_name", value, "--raw"});
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_FALSE(run.err.contains("factory")) << "the value is not echoed";
    }
    // The record is never cleared in this test, so an empty result means that neither refused
    // value sent anything.
    EXPECT_EQ(printer.received(), QByteArray());
}

TEST_F(TrelText, FailuresPrintTheMessageTextInTheChosenLanguage)
{
    // With NoReply set, every block read fails, and the message for that failure is the text under
    // test.
    printer.setFault(sim::Fault::NoReply);
    const struct {
        QList<QByteArray> lang;
        QString text;
    } cases[] = {
        {{}, "The printer did not reply"},
        {{"--lang", "CN"}, "打印机没有应答"},
        {{"--lang", "zh_CN"}, "打印机没有应答"},
        {{"--lang", "1033"}, "The printer did not reply"},
    };
    for (const auto &c : cases) {
        const CliRun run = trel(c.lang + QList<QByteArray>{"block", "read"});
        EXPECT_EQ(run.exitCode, 1);
        // The error line is always built as command, port, step, then the message text in the
        // chosen language. For example, with no `--lang` it ends "...: reading the block failed:
        // The printer did not reply".
        EXPECT_EQ(run.err, "trel block read: " + QString::fromLatin1(port) + ": reading the block failed: " + c.text + '\n')
            << c.lang.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
    }
    // A language name that maps to no language is a usage error (exit 64), even for a command that
    // would not fail otherwise.
    EXPECT_EQ(trel({"--lang", "xx_frob", "probe"}).exitCode, 64);
}

} // namespace
