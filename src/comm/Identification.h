#pragma once
// What the bound printer is: the command language its model name implies, the firmware
// version check that chooses between two variants of a parameter form, and the two identity
// reads of the TSPL library. (Asking a printer for its language needs the key-value protocol
// and lives above it: protocol/ProtocolDetection.h.)
#include "caps/EditionFiles.h"
#include <QByteArray>
#include <QString>

// "Desc:ESC" 0, "Desc:TSPL" 1, "Desc:STAR" 2, "Desc:CPCL" 3, "Desc:ZPL" 4, "Desc:EPL" 5; any
// other code "Desc:" and its decimal number. For developer traces.
QString ProtocolDescription(int protocolType);

// The language of a base model by the protocol lists (full test), first hit in this order:
// CPCL 3, TSPL 1, ESC 0, ZPL 4; 1 when no list names it. No I/O.
int DefaultProtocol(const QString &basName, const ProtocolModelLists &lists = ProtocolLists);

// Whether the firmware is at least `minimum` ("1.0.0", "1.03.0"): opens the TSPL port on
// CurPortDescriptor (statuses 0 and 5 accepted; otherwise the box "<status>:" + the text of
// "_Err_OpenPort", caption "_MSG_Title_Error", and false), writes "ZZZGETVERSION" CR LF,
// waits up to 100 ms for three version bytes, closes the port on every path, then decides
// with FirmwareAtLeast.
bool FirmwareVersionCheck(const QString &minimum);
// The decision. The reply carries one byte per version part, most significant first; the
// parts of `minimum` are decimal. They are compared part by part from the first, a missing
// part on either side counting as 0, and the first difference decides; equal versions pass.
// A reply of fewer than three bytes (silence, a read failure, a cut reply) is a printer that
// cannot tell its version: false, so the caller takes the variant for older firmware.
bool FirmwareAtLeast(const QByteArray &reply, const QString &minimum);
// The version query on any printer's exchange: "ZZZGETVERSION" CR LF, then up to 100 ms for
// `bytes` reply bytes (one per version part, most significant first; 4 with a beta number).
// What arrived, empty when the write or the read failed.
class PrinterExchange;
QByteArray QueryVersionBytes(PrinterExchange &exchange, int32_t bytes = 3);

// The USB identity of the TSPL library (GetVidPid, 64-byte buffer): every non-zero byte of
// the buffer, wherever it stands, as one character; empty when the library fails.
QString ReadUsbIdentity();
// The serial number of the TSPL library (TSPL_GetSN on the TSPL printer object, whose port the
// caller has opened; 32-byte buffer): the bytes up to the first zero; empty when it fails.
QString ReadSerialNumber();
