#pragma once
// The TSPL library wrapper: the process-wide TSPL printer object, the COM hold, the
// busy retry, and handle-explicit variants for threads that own their own object.
#include "comm/PrinterLibrary.h"
#include <QByteArray>
#include <QString>

int32_t Tspl_PrinterCreator(const QString &model);
PrinterHandle Tspl_GetPrinter();
void Tspl_PrinterDestroy();
int32_t Tspl_PortOpen(const QString &descriptor);
void Tspl_PortClose();                                  // tests CurPortDescriptor for the COM hold
void Tspl_PortCloseFor(const QString &descriptor);      // tests the given descriptor instead
int32_t Tspl_WriteData(const uint8_t *data, int32_t count);
// A request whose reply will be read (see PrinterLibWrapper::writeRequest).
int32_t Tspl_WriteRequest(const uint8_t *data, int32_t count);
int32_t Tspl_ReadData(uint8_t *buffer, int32_t capacity, int32_t *count);
int32_t Tspl_ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                         int32_t *count);
int32_t Tspl_GetSN(uint8_t *buffer32);
int32_t Tspl_GetVidPid(uint8_t *buffer64);
// Reads a fixed-size reply that may arrive in pieces: up to `tries` reads, pausing
// `pauseMs` between them, until `count` bytes are stored in out (resized to what arrived).
int32_t Tspl_ReadDataRetry(QByteArray &out, int32_t count, int32_t *got, int pauseMs, int tries);
// The wait before a TSPL read (see PrtLib_AwaitReply).
void Tspl_AwaitReply(int pauseMs, int32_t expectedBytes);

// Handle-explicit variants (batch updater threads): never touch the process-wide state.
int32_t Tspl_PrinterCreatorInto(PrinterHandle *handle, const QString &model);
int32_t Tspl_PortOpenWith(PrinterHandle handle, const QString &descriptor);  // with busy retry
void Tspl_PortCloseWith(PrinterHandle handle);
int32_t Tspl_WriteDataWith(PrinterHandle handle, const uint8_t *data, int32_t count);
int32_t Tspl_ReadDataWith(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int32_t *count);
void Tspl_PrinterDestroyWith(PrinterHandle *handle);
