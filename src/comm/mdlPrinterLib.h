#pragma once
// The port layer: protocol dispatch to the three library wrappers and the open/close
// brackets every feature uses. GUI thread only (the batch updater uses the
// handle-explicit TSPL variants of mdlPrinterLib_TSPL.h).
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include <QString>
#include <cstdint>

// 0 ESC, 1 TSPL, 3 CPCL, 4 ZPL, 5 EPL: 0 goes to the ESC library, 3 to CPCL, anything else
// to TSPL.
extern int ProtocolType;
extern int32_t LastLibStatus;
extern int32_t LastReadCount; // byte count of the last key-value read
extern bool ComHeldOpen;
extern bool LongOpen;

QString ProtocolDisplayName(int protocolType); // "ESC", "TSPL", "CPCL", "ZPL" or the number

// IsSerialDescriptor (a descriptor that names a serial port) is in PortDescriptor.h.

int32_t PrtLib_PrinterCreator(const QString &model);
PrinterHandle PrtLib_GetPrinter();
void PrtLib_PrinterDestroy();
int32_t PrtLib_PortOpen(const QString &descriptor);
void PrtLib_PortClose();
int32_t PrtLib_WriteData(const uint8_t *data, int32_t count);
// A request whose reply will be read: in adaptive timing what is still waiting from an
// earlier reply is drained first (ReadingSequence.h), then the write.
int32_t PrtLib_WriteRequest(const uint8_t *data, int32_t count);
int32_t PrtLib_ReadData(uint8_t *buffer, int32_t capacity, int32_t *count);
int32_t PrtLib_ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                           int32_t *count);

// Drops what is waiting when the drain starts, within a byte and time budget (a printer that
// keeps sending cannot hold it); the status of its last read and the bytes dropped.
DrainResult PrtLib_DrainWaiting();

// The wait before a read. Strict timing: exactly pauseMs. Adaptive timing: returns as soon
// as expectedBytes are ready (expectedBytes > 0), or once the line has been quiet for the
// library's reply gap after the last byte (expectedBytes == 0, text replies: 10 ms on a packet
// link, twenty character times on a serial line); never later than pauseMs + that gap.
// Works on the library that ProtocolType selects.
void PrtLib_AwaitReply(int pauseMs, int32_t expectedBytes);

// The wrapper ProtocolType selects, for a worker thread that talks to the open port through
// its library and handle while the GUI thread leaves the port alone.
class PrinterLibWrapper;
PrinterLibWrapper &PrtLib_Selected();

// Brackets. The opens show the open-failure box on a status they do not accept: 0 and 5 for
// DevPrt_Open, only 0 for DevPrt_LongBegin.
bool DevPrt_Open();
void DevPrt_Release(); // close, then destroy the printer object of ProtocolType
bool DevPrt_LongBegin();
void DevPrt_LongEnd();

// The open-failure text: the text of "_Err_OpenPort", ":" and the status; and its error box.
QString OpenFailureText(int32_t status);
void ShowOpenFailure(int32_t status);

// Tests: every process-wide port-layer value back to its start (null handles, flags clear,
// ProtocolType 1, CurPortDescriptor "USB", statuses 0).
void PortLayerResetForTests();
