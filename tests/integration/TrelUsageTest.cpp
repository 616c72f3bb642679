// `trel` usage: help at every level, the version, and usage errors (unknown option, missing
// argument, bad number, bad byte pairs, unknown model) that exit 64 with one line of reason
// and a pointer to --help, send nothing to the printer and never echo a value that may be a
// secret.
#include "core/BuildSettings.h"
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "support/TrelProcess.h"
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs `trel` with many argument lists and checks what each one prints and how it exits. Help and
// `--version` exit 0, write to stdout and write nothing to stderr. Every usage error exits 64 with
// nothing on stdout and exactly two lines on stderr: the reason, then "Run '<command> --help' for
// usage.". Some cases also carry a value that must not appear on stderr. A simulated printer
// listens throughout, and at the end it must have received nothing, even from the cases that name
// its port. A second test drives the bash completion script and checks the words it offers for
// partly typed command lines.
TEST(TrelUsage, HelpVersionAndUsageErrors)
{
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
    // Port 0 lets the system pick a free port, and printer.port() then gives the one actually
    // bound.
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    const QString port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    const struct {
        QStringList args;
        int exitCode;
        QString outContains; // for exit 0
        QString reason;      // first line on stderr for exit 64
        QString help;        // the command whose --help the second line points to
        // An empty secret means the case has nothing to check for on stderr.
        QString secret = {}; // never on stderr
    } cases[] = {
        {{"--help"}, 0, "Usage: trel [OPTIONS]", {}, {}},
        {{"--port", port, "getval", "--help"}, 0, "Usage: trel getval [OPTIONS] KEY", {}, {}},
        {{"block", "--help"}, 0, "write", {}, {}},
        {{"block", "write", "--help"}, 0, "Usage: trel block write [OPTIONS] FILE", {}, {}},
        {{"--version"}, 0, "trel " TREL_VERSION "\n", {}, {}},
        {{}, 64, {}, "trel: no command given", "trel"},
        {{"--port", port, "--frobnicate", "probe"}, 64, {},
         "trel probe: The following argument was not expected: --frobnicate", "trel probe"},
        {{"--port", port, "getval", "ppl", "--frobnicate"}, 64, {},
         "trel getval: The following argument was not expected: --frobnicate", "trel getval"},
        {{"--port", port, "frobnicate"}, 64, {}, "trel: The following argument was not expected: frobnicate", "trel"},
        {{"--port", port, "getval"}, 64, {}, "trel getval: KEY is required", "trel getval"},
        {{"--port", port, "block"}, 64, {}, "trel block: a verb is required", "trel block"},
        {{"--port", port, "getkey", "1"}, 64, {}, "trel getkey: LEN is required", "trel getkey"},
        {{"getval", "ppl"}, 64, {}, "trel getval: needs --port DESC or --printer N", "trel getval"},
        {{"--port", port, "getkey", "0x1G", "2"}, 64, {},
         "trel getkey: ID: needs a number from 0 to 65535 (decimal or 0x hexadecimal), not '0x1G'", "trel getkey"},
        {{"--port", port, "getkey", "+5", "2"}, 64, {},
         "trel getkey: ID: needs a number from 0 to 65535 (decimal or 0x hexadecimal), not '+5'", "trel getkey"},
        {{"--port", port, "send-hex", "1B", "--read", "1e3"}, 64, {},
         "trel send-hex: --read: needs a number from 0 to 65535 (decimal or 0x hexadecimal), not '1e3'",
         "trel send-hex"},
        {{"--printer", "x1", "printers"}, 64, {},
         "trel printers: --printer: needs a number from 0 to 16777215 (decimal or 0x hexadecimal) or a range A-B, "
         "not 'x1'",
         "trel printers"},
        {{"--port", port, "send-hex", "+F"}, 64, {}, "trel send-hex: BYTES: needs pairs of hexadecimal digits such as \"1B 40\"",
         "trel send-hex", "+F"},
        {{"--port", port, "send-hex", "1B 4"}, 64, {},
         "trel send-hex: BYTES: needs pairs of hexadecimal digits such as \"1B 40\"", "trel send-hex"},
        {{"--port", port, "setkey", "0x68", "--text", "S3cret", "--max", "300"}, 64, {},
         "trel setkey: --max: needs a number from 1 to 255 (decimal or 0x hexadecimal), not '300'", "trel setkey",
         "S3cret"},
        {{"--port", port, "setkey", "0x68", "--hex", "5Z 33"}, 64, {},
         "trel setkey: --hex: needs pairs of hexadecimal digits such as \"1B 40\"", "trel setkey", "5Z 33"},
        {{"--port", port, "setkey", "0x68", "--byte", "1", "--word", "2"}, 64, {},
         "trel setkey: Exactly 1 option from [--byte,--word,--sword,--long,--hex,--text] is required and 2 were given",
         "trel setkey"},
        {{"--port", port, "setval", "wifi_key", "S3\"cret"}, 64, {},
         "trel setval: VALUE: cannot be sent: it holds a double quote or a line break", "trel setval", "S3\"cret"},
        {{"--port", port, "--printer", "0", "probe"}, 64, {}, "trel probe: --port excludes --printer", "trel probe"},
        // A misspelt model would bind the defaults of a model without rules and their protocol.
        {{"--port", port, "--model", "Oak10", "params", "set", "density=8"}, 64, {},
         "trel params set: unknown model \"Oak10\": did you mean Oak100, Oak200?", "trel params set"},
        {{"--port", port, "--model", "Oak10", "params", "list"}, 64, {},
         "trel params list: unknown model \"Oak10\": did you mean Oak100, Oak200?", "trel params list"},
        {{"--port", port, "--model", "oak100", "info"}, 64, {}, "trel info: unknown model \"oak100\": did you mean Oak100?",
         "trel info"},
        {{"--port", port, "--model", "Oak10", "getval", "ppl"}, 64, {},
         "trel getval: unknown model \"Oak10\": did you mean Oak100, Oak200?", "trel getval"},
        {{"caps", "Oak10"}, 64, {}, "trel caps: unknown model \"Oak10\": did you mean Oak100, Oak200?", "trel caps"},
        {{"--port", port, "--model", "Oak10", "caps"}, 64, {},
         "trel caps: unknown model \"Oak10\": did you mean Oak100, Oak200?", "trel caps"},
    };
    for (const auto &c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const CliRun run = RunTrel(c.args);
        // Each failure message shows the argument list and stderr, so the case that failed can be
        // found among the many in the table.
        EXPECT_EQ(run.exitCode, c.exitCode) << what << '\n' << run.err.toStdString();
        // Exit 0 is checked only for an expected fragment of stdout, because full help texts are
        // long and change as options are added.
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.contains(c.outContains)) << what << '\n' << run.out.toStdString();
            EXPECT_EQ(run.err, "") << what;
            continue;
        }
        EXPECT_EQ(run.out, "") << what;
        // The reason is followed by a pointer to the help of the same command level that reported
        // the error. For example, "trel getval ppl --frobnicate" points to 'trel getval --help'.
        EXPECT_EQ(run.err, c.reason + "\nRun '" + c.help + " --help' for usage.\n") << what;
        // Examples are the "+F" bytes and the "S3cret" text. A reason may describe what is wrong
        // with a value, but it must not quote the value itself.
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(run.err.contains(c.secret)) << what;
        }
    }
    // The record is checked once, after all cases, so a single stray write from any of them fails
    // the test.
    EXPECT_EQ(printer.received(), QByteArray()) << "a usage error reaches no printer";
}

// The completion script asks the program for its commands and options.
TEST(TrelCompletion, CompletesCommandsVerbsAndOptions)
{
    // $1 is the source folder and $2 the trel binary path. $3 is the typed text, and the words of
    // "$2 $3" become COMP_WORDS. A trailing space in the typed text adds an empty word, so the
    // script completes a new word instead of the last one. COMP_CWORD points at the last word
    // before _trel runs, and the replies are echoed joined by spaces.
    const char *complete = R"(source "$1/completion/trel.bash"
read -ra COMP_WORDS <<<"$2 $3"
[[ $3 == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_trel
echo "${COMPREPLY[*]}")";
    const struct {
        QString typed, expected;
    } cases[] = {
        {"bl", "block"},
        {"block ", "read write"},
        {"getval --p", "--port --printer --printer-list"},
        {"setkey 1 --w", "--word"},
        {"--lang J", "JP"},
        {"params ", "apply diff export import list set show"},
        {"params list --form T_frmParaSet_Oa", "T_frmParaSet_Oak"},
    };
    for (const auto &c : cases) {
        QProcess bash;
        // Passing "bash" as the first argument after the script sets $0. That makes the source
        // folder, the binary and the typed text land in $1, $2 and $3.
        bash.start("bash", {"-c", complete, "bash", TrelSourceDir(), TrelBinDir() + "/trel", c.typed});
        // The 30-second limit keeps a hung completion from stalling the test run.
        ASSERT_TRUE(bash.waitForFinished(30000));
        // Replies are compared as one string, so both the set of words and their order count.
        EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), c.expected + '\n') << c.typed.toStdString();
    }
}

} // namespace
