#pragma once
// The port layer: protocol dispatch to the three library wrappers and the open/close
// brackets every feature uses. GUI thread only (the batch updater uses the
// handle-explicit TSPL variants of mdlPrinterLib_TSPL.h).
#include "comm/PrinterLibrary.h"
#include <QString>
#include <cstdint>

// 0 ESC, 1 TSPL, 3 CPCL, 4 ZPL, 5 EPL: 0 goes to the ESC library, 3 to CPCL, anything else
// to TSPL.
extern int ProtocolType;
extern int32_t LastLibStatus;
extern int32_t LastReadCount;   // byte count of the last key-value read
extern bool ComHeldOpen;
extern bool LongOpen;

QString ProtocolDisplayName(int protocolType);   // "ESC", "TSPL", "CPCL", "ZPL" or the number

// A descriptor that names a serial port: contains "COM" or ",BAUDRATE_".
bool IsSerialDescriptor(const QString &descriptor);

int32_t PrtLib_PrinterCreator(const QString &model);
PrinterHandle PrtLib_GetPrinter();
void PrtLib_PrinterDestroy();
int32_t PrtLib_PortOpen(const QString &descriptor);
void PrtLib_PortClose();
int32_t PrtLib_WriteData(const uint8_t *data, int32_t count);
int32_t PrtLib_ReadData(uint8_t *buffer, int32_t capacity, int32_t *count);
int32_t PrtLib_ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA,
                           uint8_t byteB, int32_t *count);

// The wait before a read. Strict timing: exactly pauseMs. Adaptive timing: returns as soon
// as expectedBytes are ready (expectedBytes > 0), or after a 30 ms quiet gap following the
// last byte (expectedBytes == 0, text replies); never later than pauseMs + 30 ms.
// Works on the library that ProtocolType selects.
void PrtLib_AwaitReply(int pauseMs, int32_t expectedBytes);

// Brackets.
bool DevPrt_Open();
void DevPrt_Release();
bool DevPrt_LongBegin();
void DevPrt_LongEnd();
