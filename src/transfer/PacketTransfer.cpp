/*
 * Implements the port operations of TransferLink and the two send loops. SendPackets frames each
 * packet with BuildDownloadPacket, writes it, waits, collects the acknowledgement and classifies
 * it with CheckDownloadAck. SendRawChunks writes plain slices with no acknowledgement. Both record
 * progress in TransferState::packetsSent. On any failure both raise the shared cancel flag, which
 * also ends waits that use it.
 */
#include "transfer/PacketTransfer.h"
#include "comm/PrinterLibWrapper.h"
#include "core/Pause.h"
#include "transfer/DownloadPacket.h"

// kbPerPacket uses integer division, so a packetSize of 1536 gives 1 and one under 1024 gives 0.
void TransferState::start(int count, int packetSize)
{
    packetsSent = 0;
    packetCount = count;
    kbPerPacket = packetSize / 1024;
    cancel.lower();
}

bool TransferLink::write(QByteArrayView bytes)
{
    return library_.WriteData(handle_, reinterpret_cast<const uint8_t *>(bytes.data()), int32_t(bytes.size())) ==
           LibOk;
}

void TransferLink::drainWaiting()
{
    DrainWaiting(library_, handle_);
}

bool TransferLink::awaitSent()
{
    return library_.WaitSent(handle_) == LibOk;
}

void TransferLink::awaitBytes(int pauseMs, int count)
{
    AwaitReplyTimed(strict_, library_, handle_, pauseMs, count);
}

void TransferLink::awaitBytesLong(int pauseMs, int count, const CancelFlag &cancel)
{
    // In strict timing the wait is a fixed pause that only a cancel cuts short. In adaptive timing
    // the count of ready bytes reported by WaitReadable is ignored.
    if (strict_) {
        PauseUnlessCancelled(pauseMs, cancel);
        return;
    }
    int32_t ready = 0;
    library_.WaitReadable(handle_, count, ScaledMs(pauseMs), &ready, &cancel);
}

QByteArray TransferLink::readCollecting(int count, int attempts, int gapMs, bool *readSucceeded)
{
    QByteArray collected;
    int32_t status = LibOk;
    // Stops once count bytes are collected or the attempts run out. For example, with count 8 and
    // a first read of 3 bytes, the next attempt waits gapMs for 5 bytes and then asks for 5.
    for (int attempt = 0; attempt < attempts && collected.size() < count; ++attempt) {
        if (attempt > 0)
            awaitBytes(gapMs, int(count - collected.size()));
        // Only what is still missing is asked for, so bytes beyond the reply stay unread.
        QByteArray piece(count - collected.size(), '\0');
        int32_t got = 0;
        status = library_.ReadData(handle_, reinterpret_cast<uint8_t *>(piece.data()), int32_t(piece.size()), &got);
        // The reported count is clamped to the piece, so a negative or oversized value cannot
        // append garbage or read past the buffer.
        collected.append(piece.constData(), qBound(qsizetype(0), qsizetype(got), piece.size()));
        // A failed read ends collecting. With attempts 0, status stays LibOk and an empty array is
        // returned.
        if (status != LibOk)
            break;
    }
    *readSucceeded = status == LibOk;
    return collected;
}

TransferOutcome SendOnePacket(TransferLink &link, QByteArrayView payload, quint32 index, int pauseBeforeAckMs,
                              const AckPacing &pacing, char fill)
{
    const QByteArray packet = BuildDownloadPacket(payload, index, kGeneralPacketSize, fill);
    if (!link.write(packet))
        return TransferOutcome::WriteFailed;
    link.awaitBytes(pauseBeforeAckMs, kAckSize);
    bool readSucceeded = false;
    const QByteArray ack = link.readCollecting(kAckSize, pacing.attempts, pacing.attemptGapMs, &readSucceeded);
    // Refused, and any value not listed, reaches the AckRefused return after the switch.
    switch (CheckDownloadAck(packet, ack, readSucceeded)) {
    case AckVerdict::Accepted:
        return TransferOutcome::Completed;
    case AckVerdict::BadChecksum:
        return TransferOutcome::AckChecksum;
    case AckVerdict::Refused:
        break;
    }
    return TransferOutcome::AckRefused;
}

TransferOutcome SendPackets(TransferLink &link, QByteArrayView payload, const AckPacing &pacing, char fill,
                            TransferState &state)
{
    const int count = int(DownloadPacketCount(payload.size(), kGeneralPacketSize));
    for (int index = 0; index < count; ++index) {
        if (state.cancel)
            return TransferOutcome::Cancelled;
        // Only the first packet gets firstPauseMs; kUserFontPacing, for example, waits 1000 ms
        // before the first acknowledgement and 30 ms before each later one.
        const int pause = index == 0 ? pacing.firstPauseMs : pacing.pauseMs;
        const TransferOutcome outcome = SendOnePacket(link, payload, quint32(index), pause, pacing, fill);
        if (outcome != TransferOutcome::Completed) {
            state.cancel.raise();
            return outcome;
        }
        // Counts only packets whose acknowledgement was accepted.
        state.packetsSent = index + 1;
    }
    return TransferOutcome::Completed;
}

TransferOutcome SendRawChunks(TransferLink &link, QByteArrayView bytes, int chunkSize, TransferState &state)
{
    int sent = 0;
    // chunkSize must be above zero. The last chunk holds the remainder: 2500 bytes in chunks of
    // 1024 go out as 1024, 1024 and 452, leaving packetsSent at 3.
    for (qsizetype offset = 0; offset < bytes.size(); offset += chunkSize) {
        if (state.cancel)
            return TransferOutcome::Cancelled;
        if (!link.write(bytes.sliced(offset, qMin<qsizetype>(chunkSize, bytes.size() - offset)))) {
            state.cancel.raise();
            return TransferOutcome::WriteFailed;
        }
        state.packetsSent = ++sent;
    }
    return TransferOutcome::Completed;
}
