// Firmware files come from disk and the packet route's answers from the printer: the update
// package parser on any file, "pack_length" and the eight-byte packet replies, and the
// packets cut from an image at the size the printer asked for.
#include "transfer/FirmwarePacket.h"
#include "transfer/UpdatePackage.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckLayout(const PackageLayout &layout, qint64 size)
{
    qint64 end = 0;
    for (const PackagePart &part : layout.parts) {
        if (part.headerOffset != end || part.name.size() > 32 || part.version.size() > 32)
            std::abort();
        end = part.headerOffset + kPackageHeaderSize + part.dataSize;
    }
    if (layout.valid() && end != size)
        std::abort();
    if (layout.progressSteps() < int(layout.parts.size()))
        std::abort();
}

void CheckPackets(QByteArrayView image, quint32 packetSize)
{
    const qint64 count = FirmwarePacketCount(image.size(), packetSize);
    qint64 carried = 0;
    for (qint64 index = 0; index < count; ++index) {
        const QByteArray packet = BuildFirmwarePacket(image, index * packetSize, packetSize);
        carried += packet.size() - kFirmwarePacketHeaderSize;
    }
    if (carried != image.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    CheckLayout(ParseUpdatePackage(bytes), qint64(size));
    (void)FirmwareReplyAccepted(bytes, quint32(size));
    if (const std::optional<quint32> packetSize = ParseFirmwarePacketSize(bytes.first(qMin<qsizetype>(4, size)))) {
        // Small sizes only, so one input does not build millions of packets.
        CheckPackets(bytes.sliced(qMin<qsizetype>(4, size)), 1 + *packetSize % 4096);
    }
    return 0;
}
