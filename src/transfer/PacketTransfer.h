#pragma once
// Sending a download's bytes to an open port: the general way in acknowledged packets, the
// direct way in raw chunks. Runs on the download worker thread: it talks to the printer
// library through its own handle and reads no process-wide port state, and it shows no
// message (the outcome says what went wrong; the caller reports it).
#include "comm/PrinterLibrary.h"
#include "core/Pause.h"
#include <QByteArray>
#include <QByteArrayView>
#include <atomic>

// What a transfer shares with whoever shows its progress or cancels it.
struct TransferState {
    std::atomic<int> packetsSent{0};
    std::atomic<int> packetCount{0};
    std::atomic<int> kbPerPacket{1};
    CancelFlag cancel; // raising it ends the transfer's waits at once
    // A new transfer of count packets of packetSize bytes.
    void start(int count, int packetSize);
};

// The waits around one acknowledgement: before the first and before every later one, then
// the reads that collect it.
struct AckPacing {
    int firstPauseMs;
    int pauseMs;
    int attempts;
    int attemptGapMs;
};
inline constexpr AckPacing kFileWindowPacing{200, 200, 5, 150};
inline constexpr AckPacing kFontWindowPacing{200, 200, 5, 300};
inline constexpr AckPacing kUserFontPacing{1000, 30, 5, 150};

// The open port of one printer object. In adaptive timing a wait before a fixed-size reply
// ends as soon as the reply is there; in strict timing it lasts its full length.
class TransferLink {
public:
    TransferLink(PrinterLibrary &library, PrinterHandle handle, bool strictTiming)
        : library_(library), handle_(handle), strict_(strictTiming)
    {
    }
    // True when every byte was written.
    bool write(QByteArrayView bytes);
    // Drops what the printer sent beyond the replies read so far, so it cannot be taken for
    // the answer to the next request.
    void drainWaiting();
    // True once the bytes written have left this computer (see PrinterLibrary::WaitSent).
    bool awaitSent();
    void awaitBytes(int pauseMs, int count);
    // A wait of seconds (a printer checking and storing what it got) that a cancel ends; in
    // strict timing it lasts its length unless cancelled.
    void awaitBytesLong(int pauseMs, int count, const CancelFlag &cancel);
    // Up to attempts reads, gapMs apart, collecting until count bytes are there;
    // *readSucceeded is false when the last read reported a failure.
    QByteArray readCollecting(int count, int attempts, int gapMs, bool *readSucceeded);

private:
    PrinterLibrary &library_;
    PrinterHandle handle_;
    bool strict_;
};

enum class TransferOutcome {
    Completed,
    Cancelled,   // stopped before a packet; what the printer received stays stored
    WriteFailed, // the port refused the bytes
    AckRefused,  // no, short, foreign or non-zero acknowledgement
    AckChecksum, // the acknowledgement's sum was wrong
};

// Sends packet `index` of payload and checks its acknowledgement.
TransferOutcome SendOnePacket(TransferLink &link, QByteArrayView payload, quint32 index, int pauseBeforeAckMs,
                              const AckPacing &pacing, char fill);
// Every packet in order, counting each in state.packetsSent; the cancel flag is checked before
// each packet.
TransferOutcome SendPackets(TransferLink &link, QByteArrayView payload, const AckPacing &pacing, char fill,
                            TransferState &state);
// The bytes in raw chunks of chunkSize, back to back, without framing or acknowledgement; the
// cancel flag is checked before each chunk.
TransferOutcome SendRawChunks(TransferLink &link, QByteArrayView bytes, int chunkSize, TransferState &state);
