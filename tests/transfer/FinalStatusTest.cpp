// The package's final status is polled up to 101 times; only a status within the first 100
// reads counts.
#include "comm/PortPrinterLibrary.h"
#include "core/Pause.h"
#include "lib/SimPrinter.h"
#include "support/ScriptedPrinterLibrary.h"
#include "transfer/FirmwareRoutes.h"
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(PackageFinalStatus, CountsOnlyWithinTheFirstHundredReads)
{
    SetPauseScale(0.001);
    struct Case {
        int emptyReads;
        QByteArray status;
        FirmwareOutcome outcome;
    } cases[] = {
        {0, QByteArray(1, '\0'), FirmwareOutcome::Updated},
        {99, QByteArray(1, '\0'), FirmwareOutcome::Updated},
        {100, QByteArray(1, '\0'), FirmwareOutcome::NoStatus},
        {3, QByteArray(1, '\x02'), FirmwareOutcome::Refused},
        {101, {}, FirmwareOutcome::NoStatus},
    };
    for (const Case &c : cases) {
        ScriptedPrinterLibrary library(QStringLiteral("TSPL"));
        library.replies.assign(size_t(c.emptyReads), QByteArray());
        library.replies.push_back(c.status);
        TransferLink link(library, nullptr, true);
        TransferState state;
        const FirmwareResult result = ReadPackageFinalStatus(link, state);
        EXPECT_EQ(result.outcome, c.outcome) << c.emptyReads;
        EXPECT_EQ(library.count("ReadData"), qMin(c.emptyReads + 1, 101)) << c.emptyReads;
    }
    SetPauseScale(1.0);
}

// A cancel from another thread reaches the wait on the port at once: the wait blocked once
// and ended with the cancel, not at its second's end nor at a later look at the flag.
TEST(PackageFinalStatus, ACancelEndsTheWaitAtOnce)
{
    SetPauseScale(1.0);
    sim::SimPrinter printer(sim::Profile::defaultFor(QStringLiteral("Oak")));
    ASSERT_TRUE(printer.listenTcp());
    PortPrinterLibrary library(QStringLiteral("TSPL"));
    PrinterHandle handle = nullptr;
    ASSERT_EQ(library.PrinterCreator(&handle, u"Oak100"), LibOk);
    const QString descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    ASSERT_EQ(library.PortOpen(handle, reinterpret_cast<const char16_t *>(descriptor.utf16())), LibOk);
    TransferLink link(library, handle, false);
    TransferState state;
    // The printer got no package, so it sends no status: only the cancel can end the reads.
    const long long before = WaitBlockCount();
    std::future<FirmwareResult> result =
        std::async(std::launch::async, [&] { return ReadPackageFinalStatus(link, state); });
    while (WaitBlockCount() == before)
        std::this_thread::yield();
    state.cancel.raise();
    EXPECT_EQ(result.get().outcome, FirmwareOutcome::Cancelled);
    EXPECT_EQ(WaitBlockCount() - before, 1);
    library.PrinterFree(&handle);
}

} // namespace
