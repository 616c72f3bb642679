// What an RFID encoder answers to a tag read, a tag write, a write-and-read (in both forms)
// and a power or RSSI setting. The first byte chooses the written data's length, so the
// comparison with the written data sees matching and mismatching answers.
#include "service/RfidSettings.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckOutcome(const RfidOutcome &outcome, const QByteArray &reply)
{
    // Every answer gets a message, and a non-empty answer is logged.
    if (outcome.messageKey.isEmpty() || (!reply.isEmpty() && outcome.log.isEmpty()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray reply(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString written = QString::fromLatin1(reply.left(data[0] % (2 * kRfidTagBytes + 1)));
    CheckOutcome(RfidReadReply(reply), reply);
    CheckOutcome(RfidWriteReply(reply), reply);
    CheckOutcome(RfidWriteAndReadReply(reply, written, false), reply);
    CheckOutcome(RfidWriteAndReadReply(reply, written, true), reply);
    CheckOutcome(RfidLevelReply(reply), reply);
    return 0;
}
