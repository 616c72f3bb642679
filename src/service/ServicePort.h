#pragma once
// The port use every service exchange shares: the selected printer's port (CurPortDescriptor,
// through the library that ProtocolType selects) opened around a read, and one timed read.
#include <QByteArray>
#include <cstdint>
#include <functional>

// 0 and 5 (this printer object has the port open already) count as open.
bool PortOpenAccepted(int32_t status);

// As one reading sequence: opens the port, drains what waits, runs reads and closes the port.
// Returns the open status; reads run only when the port opened.
int32_t ReadOnPrinterPort(const std::function<void()> &reads);

// Waits at most pauseMs for length bytes and reads once; what arrived (the port is open).
QByteArray ReadReplyOnce(int length, int pauseMs);
