#pragma once
// The key-value configuration protocol: one text line per request inside the escape prefix
// of comm/KvWire.h ("getval", "setval", "do"), replies as raw bytes without framing. The
// printer answers after a while and says nothing about where a reply ends, so every reader
// waits (PrtLib_AwaitReply) and then reads once into a fixed capacity.
//
// Keys, values and arguments are 8-bit texts as the printer stores them; callers convert
// user text to bytes before calling. Every write and read leaves its status in
// LastLibStatus, and every read its byte count in LastReadCount.
#include "comm/KvWire.h"
#include "comm/PrinterExchange.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

// How a call brackets the port around its exchange.
enum class PortBracket {
    None,              // the caller has the port open and releases it later
    Open,              // DevPrt_Open first (give up when it fails); the port stays open
    OpenRelease,       // DevPrt_Open first (give up when it fails); DevPrt_Release at the end
    OpenAlwaysRelease, // as OpenRelease, and DevPrt_Release even after a failed open
};

// Opens the port as the bracket asks when constructed and releases it as the bracket asks
// when destroyed, so early returns cannot leak an open port.
class PortBracketScope {
public:
    explicit PortBracketScope(PortBracket bracket);
    ~PortBracketScope();
    PortBracketScope(const PortBracketScope &) = delete;
    PortBracketScope &operator=(const PortBracketScope &) = delete;
    bool isOpen() const { return open_; }

private:
    PortBracket bracket_;
    bool open_;
};

// Pauses before the read (upper bounds in adaptive timing) and read capacities.
inline constexpr int kKvReplyPauseMs = 100;
inline constexpr int kKvBytesPauseMs = 50;
inline constexpr int32_t kKvGetValCapacity = 512;
inline constexpr int32_t kKvDoReplyCapacity = 128;

// ---- Reply text and line builders -------------------------------------------------------

// The text of a reply: every byte but zero bytes, in order, each byte one character.
QString KvReplyText(const QByteArray &reply);
// Maps A..Z to a..z and leaves every other byte alone.
QByteArray KvLowerAscii(QByteArray text);

// prefix, setval "key" "value", CR LF; the value lower-cased first when lowerCase is set
QByteArray BuildKvSetValLine(const QByteArray &key, const QByteArray &value, bool lowerCase);
// prefix, do "action" "argument", CR LF
QByteArray BuildKvDoArgLine(const QByteArray &action, const QByteArray &argument);
// prefix, do "action" "key" "name", CR LF (the key is a stored name such as bitmaps)
QByteArray BuildKvDoArgsLine(const QByteArray &action, const QByteArray &key, const QByteArray &name);
// (The getval line and the plain do line are BuildKvGetValLine and BuildKvDoLine of
// comm/KvWire.h, shared with the port layer.)
// Two fixed TSPL lines for jobs that embed key-value lines.
QByteArray TsplClsLine();   // "CLS" CR LF
QByteArray TsplPrintLine(); // "PRINT" CR LF

// ---- Building blocks shared with the binary key frames ----------------------------------

using KvReply = ExchangeReply;

// One write of all the bytes through the protocol dispatch; returns the status.
int32_t KvWriteBytes(const QByteArray &bytes);
// As KvWriteBytes for a request whose reply is read next: the bytes still
// waiting from an earlier reply are drained first (comm/ReadingSequence.h).
int32_t KvWriteRequest(const QByteArray &bytes);
// One PrtLib_ReadData of at most capacity bytes (no wait of its own).
KvReply KvReadReply(int32_t capacity);
// One PrtLib_ReadDataEOF of at most capacity bytes, offset 0, bytes A and B 0 (no wait).
KvReply KvReadReplyUntilEnd(int32_t capacity);

enum class KvSendResult { Sent, WriteFailed, OpenFailed };
// Sends one line inside the given bracket.
KvSendResult KvSendLine(const QByteArray &line, PortBracket bracket);
// The do sender and the getval reader with their bracket as a parameter: KvDo, KvDoRelease
// and KvGetVal below, and the binary-frame module's bracketed twins, all go through these.
bool KvDoWith(const QByteArray &action, PortBracket bracket);     // true when the write failed
QString KvGetValWith(const QByteArray &key, PortBracket bracket); // reply text

// ---- Senders without a reply: true when the write failed ---------------------------------
// A bracketed sender whose open failed returns false (the open-failure box has been shown).

bool KvDo(const QByteArray &action);        // opens; the port stays open
bool KvDoRelease(const QByteArray &action); // opens and releases
// Opens and releases only when bracket is set; true also when that open failed.
bool KvDoMaybe(const QByteArray &action, bool bracket);
bool KvDoArg(const QByteArray &action, const QByteArray &argument);                     // opens
bool KvDoArgs(const QByteArray &action, const QByteArray &key, const QByteArray &name); // opens
// Opens, writes the do line, then the data as a second write (attempted even when the line
// failed), releases; true when either write failed.
bool KvDoWithData(const QByteArray &action, const QByteArray &data);
bool KvSetVal(const QByteArray &key, const QByteArray &value);    // value lower-cased; no bracket
bool KvSetValRaw(const QByteArray &key, const QByteArray &value); // value as given; no bracket

// ---- Senders with a reply (no bracket unless said) --------------------------------------

// getval line (nothing sent for an empty key, which is how callers poll), 100 ms, 512 bytes.
QString KvGetVal(const QByteArray &key);
// As KvGetVal with the given pause and PrtLib_ReadDataEOF (512, A 0, B 0); empty text
// when the read status is not 0.
QString KvGetValWait(const QByteArray &key, int pauseMs);
// Bracketed (open, release): getval line, 50 ms, n bytes into buffer. Returns the count,
// 0 when nothing arrived (or the open failed), -1 when the read failed.
int KvGetValBytes(const QByteArray &key, QByteArray &buffer, int n);
// do line, 100 ms, 128 bytes.
QString KvDoText(const QByteArray &action);
// do line, 100 ms, 128 bytes; the first four bytes little-endian, -1 when nothing arrived.
int32_t KvDoInt(const QByteArray &action);
// The line itself and CR LF (no prefix; nothing sent when empty), 100 ms, 512 bytes.
QString KvLine(const QByteArray &line);
QString KvLineWait(const QByteArray &line, int pauseMs);
// Stored-file lists outgrow the 512 bytes of a value: these read up to kKvListCapacity
// bytes, so a long list is neither cut nor its rest taken for the next reply.
inline constexpr int32_t kKvListCapacity = 1024 * 1024;
QString KvGetValList(const QByteArray &key);
QString KvLineList(const QByteArray &line, int pauseMs);
// Drops the bytes waiting when it starts, within the port layer's byte and time budget (a
// printer that keeps sending cannot hold it); LastLibStatus is the status of its last read.
void KvDrain();

// ---- The same reads on any printer's exchange (comm/PrinterExchange.h) --------------------
// KvGetVal, KvGetValWait, KvDoText and KvDoInt are these on PortLayerExchange().

// getval line (none for an empty key), a text reply within pauseMs, one read of 512 bytes.
KvReply KvGetValOn(PrinterExchange &exchange, const QByteArray &key, int pauseMs = kKvReplyPauseMs,
                   PrinterExchange::ReadCall call = PrinterExchange::ReadCall::Data);
// do line, a text reply within 100 ms, one read of 128 bytes.
KvReply KvDoOn(PrinterExchange &exchange, const QByteArray &action);
// A do reply as a 32-bit integer: its first four bytes little-endian (missing ones 0).
int32_t KvReplyInt(QByteArray reply);

// ---- Acknowledgement polling of the file store ------------------------------------------

// After do "delete": up to 11 times a 50 ms pause and an empty-key KvGetVal; true when
// what they read so far ends in "OK" (an "OK" may come in two pieces).
bool KvAwaitDeleteAck();
// After do "download": two bytes through Tspl_ReadDataRetry (100 ms, 2 tries) after a
// 100 ms wait; true only for "OK".
bool KvAwaitDownloadAck();
