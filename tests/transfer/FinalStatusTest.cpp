// The package's final status is polled up to 101 times; only a status within the first 100
// reads counts.
#include "core/Pause.h"
#include "support/ScriptedPrinterLibrary.h"
#include "transfer/FirmwareRoutes.h"
#include <gtest/gtest.h>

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

} // namespace
