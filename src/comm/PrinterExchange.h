#pragma once
// One printer's requests and replies, wherever its port lives: the port layer's bound printer
// (the windows, `trel info` and `trel status`, on the GUI thread) or a port a worker thread
// holds for itself (fleet probes). The reads of a printer's facts are written once against
// this interface, so the window, the command line and the probe share their plan and parsing.
#include <QByteArray>
#include <cstdint>

// A reply as read: the status of the read and what arrived (empty when nothing did or the
// read failed).
struct ExchangeReply {
    int32_t status = 0;
    QByteArray bytes;
    bool failed() const { return status != 0; }
};

class PrinterExchange {
public:
    // The library call that takes the reply: ReadData, or ReadDataEOF (offset 0, bytes A and B
    // 0, so the whole reply up to the capacity).
    enum class ReadCall { Data, UntilEnd };

    virtual ~PrinterExchange() = default;
    // Writes a request whose reply is read next; what still waits from before is drained first.
    virtual int32_t request(const QByteArray &bytes) = 0;
    // Waits for the reply (at most pauseMs; expectedBytes > 0: until that many came, 0: a text
    // reply, until the line is quiet), then reads once at most capacity bytes.
    virtual ExchangeReply reply(int pauseMs, int32_t expectedBytes, int32_t capacity,
                                ReadCall call = ReadCall::Data) = 0;

    // request, then reply (a failed write leaves the read to tell what the line holds).
    ExchangeReply ask(const QByteArray &bytes, int pauseMs, int32_t expectedBytes, int32_t capacity,
                      ReadCall call = ReadCall::Data);
};

class PrinterLibWrapper;

// The port layer's printers: every status goes to LastLibStatus and every read's count to
// LastReadCount, as the library calls of the windows always did. GUI thread only.
// The library ProtocolType selects (PrtLib_*).
PrinterExchange &PortLayerExchange();
// The TSPL library's printer object (Tspl_*): the language probe and the version query.
PrinterExchange &TsplExchange();

// One read (no wait of its own) on a port-layer wrapper, recorded in LastLibStatus and
// LastReadCount; the count is kept inside the capacity whatever the library reports.
ExchangeReply ReadOnceOn(PrinterLibWrapper &port, int32_t capacity, PrinterExchange::ReadCall call);
