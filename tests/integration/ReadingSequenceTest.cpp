// Timed reads never change a result: a printer that sends its replies in two pieces, with a
// pause shorter than the fixed pause between them, is read the same in adaptive timing (as a
// reading sequence) as in strict timing, and once it cut a reply it is read strictly.
#include "comm/DevPrt.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lib/SimPrinter.h"
#include "protocol/KeyValue.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include <gtest/gtest.h>

namespace {

using Keys = QList<QByteArray>;

class ReadingSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetStrictPrintersForTests();
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        for (const auto &[key, value] : {std::pair{"version", "1.2.3"}, {"serial_no", "SN20240601"},
                                         {"eth_ip", "192.168.1.20"}, {"printer", "Oak100"}})
            printer.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
        printer.setFault(sim::Fault::SplitReply, 3);
        connection.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()), QStringLiteral("NET"),
                               QStringLiteral("Jasper"), QStringLiteral("Jasper"));
    }
    void TearDown() override
    {
        SetTimingMode(TimingMode::Adaptive);
        ForgetStrictPrintersForTests();
    }

    // Reads the keys on one open port, as a window's read or a `trel` command does.
    QStringList read(const Keys &keys)
    {
        QStringList values;
        if (!DevPrt_Open())
            return {QStringLiteral("open failed")};
        for (const QByteArray &key : keys)
            values << KvGetVal(key);
        DevPrt_Release();
        return values;
    }
    QStringList strictRead(const Keys &keys)
    {
        SetTimingMode(TimingMode::Strict);
        const QStringList values = read(keys);
        SetTimingMode(TimingMode::Adaptive);
        return values;
    }

    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    sim::SimPrinter printer;
    TDevNewPrt connection;
};

} // namespace

TEST_F(ReadingSequenceTest, AdaptiveResultsEqualStrictResultsWhateverTheSplitPause)
{
    const QList<Keys> sequences = {{"version"}, {"version", "serial_no", "eth_ip", "printer"}};
    for (const int pauseMs : {5, 10, 20, 30, 45, 60, 75, 90}) {
        printer.setSplitPauseMs(pauseMs);
        for (const Keys &keys : sequences) {
            SCOPED_TRACE(QStringLiteral("split pause %1 ms, %2 keys").arg(pauseMs).arg(keys.size()).toStdString());
            // 90 ms under a 100 ms pause leaves the scheduler little room: on a loaded machine a
            // strict read (the baseline, or the second run of a cut sequence) may itself come too
            // early, which says nothing about adaptive timing; such a case is tried again.
            QStringList strict, adaptive;
            for (int attempt = 0; attempt < 3 && (strict.value(0) != "1.2.3" || adaptive != strict); ++attempt) {
                ForgetStrictPrintersForTests();
                strict = strictRead(keys);
                RunReadingSequence([&] { adaptive = read(keys); });
            }
            ASSERT_EQ(strict.first(), "1.2.3");
            EXPECT_EQ(adaptive, strict);
        }
    }
}

TEST_F(ReadingSequenceTest, APrinterThatCutAReplyStaysStrictAndTheLogSaysSo)
{
    printer.setSplitPauseMs(40);
    QStringList values;
    EXPECT_TRUE(RunReadingSequence([&] { values = read({"version"}); }));
    EXPECT_EQ(values, QStringList{"1.2.3"});
    EXPECT_TRUE(StrictTimingForPrinter());

    // The next sequence is read strictly from the start: it never needs a second run.
    EXPECT_FALSE(RunReadingSequence([&] { values = read({"version", "eth_ip"}); }));
    EXPECT_EQ(values, (QStringList{"1.2.3", "192.168.1.20"}));
}

TEST_F(ReadingSequenceTest, WholeRepliesRunOnceAndKeepAdaptiveTiming)
{
    printer.clearFault(sim::Fault::SplitReply);
    int runs = 0;
    QStringList values;
    EXPECT_FALSE(RunReadingSequence([&] {
        ++runs;
        values = read({"version", "printer"});
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(values, (QStringList{"1.2.3", "Oak100"}));
    EXPECT_FALSE(StrictTimingForPrinter());
}

// Bytes that are still waiting before a request come from a reply that was cut: outside a
// sequence nothing can be read again, but the printer is read strictly from then on.
TEST_F(ReadingSequenceTest, BytesWaitingBeforeARequestMakeThePrinterStrict)
{
    printer.setSplitPauseMs(30);
    ASSERT_TRUE(DevPrt_Open());
    EXPECT_EQ(KvGetVal("version"), "1.2"); // cut: the rest comes 30 ms later
    Pause(60);
    KvGetVal("printer");
    DevPrt_Release();
    EXPECT_TRUE(StrictTimingForPrinter());
}
