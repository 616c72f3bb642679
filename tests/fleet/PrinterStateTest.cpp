// The status answer's flags as a monitoring system reads them: one state and the reasons.
#include "fleet/PrinterState.h"
#include <gtest/gtest.h>

namespace {

QByteArray Status(quint8 byte17, quint8 byte18)
{
    QByteArray status(20, '\0');
    status[17] = char(byte17);
    status[18] = char(byte18);
    return status;
}

struct Case {
    quint8 byte17, byte18;
    const char *state;
    QStringList reasons;
};

TEST(PrinterState, EachFlagGivesItsStateAndReason)
{
    const Case cases[] = {
        {0x00, 0x00, "idle", {}},
        {0x00, 0x02, "idle", {}},                               // standing by is no reason
        {0x00, 0x04, "processing", {}},                         // printing
        {0x01, 0x00, "processing", {"trel-calibrating-labels"}},
        {0x00, 0x01, "stopped", {"trel-head-too-hot"}},
        {0x00, 0x08, "stopped", {"trel-top-of-form-error"}},
        {0x00, 0x10, "stopped", {"media-empty"}},
        {0x00, 0x20, "stopped", {"marker-supply-empty"}},
        {0x00, 0x40, "stopped", {"media-jam"}},
        {0x00, 0x80, "idle", {"trel-label-skipped"}},
        {0x02, 0x00, "stopped", {"trel-cutter-error"}},
        {0x04, 0x00, "idle", {"trel-form-error"}},
        {0x08, 0x00, "stopped", {"trel-memory-write-error"}},
        {0x10, 0x00, "idle", {"trel-illegal-command"}},
        {0x20, 0x00, "stopped", {"cover-open"}},
        // Stopped outranks printing; reasons keep the status-bit order (byte 18 first).
        {0x21, 0x14, "stopped", {"media-empty", "trel-calibrating-labels", "cover-open"}},
        {0x10, 0x04, "processing", {"trel-illegal-command"}},
        // Bits 6 and 7 of byte 17 and the other bytes carry no flag.
        {0xC0, 0x00, "idle", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.byte17) << ' ' << int(c.byte18));
        const PrinterCondition condition = ConditionOf(Status(c.byte17, c.byte18));
        EXPECT_EQ(PrinterStateName(condition.state).toStdString(), c.state);
        EXPECT_EQ(condition.reasons, c.reasons);
    }
}

TEST(PrinterState, OtherBytesAndOtherSizesGiveNoReason)
{
    QByteArray status(20, '\xFF');
    status[17] = 0;
    status[18] = 0;
    EXPECT_EQ(ConditionOf(status).reasons, QStringList());
    EXPECT_EQ(ConditionOf(Status(0x20, 0x10).left(19)).reasons, QStringList());
}

} // namespace
