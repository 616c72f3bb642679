#pragma once
// Asking a printer which command language it speaks by the one-byte probe.

#include <optional>

class PrinterExchange;

// Writes 1B 1B 08 on the open TSPL port, waits up to 100 ms and reads at most one byte:
// that byte is the protocol code; nothing after a failed write or read, or silence.
std::optional<int> ReadProtocolByte();
// The same probe on any printer's exchange.
// DetectProtocol takes no answer for 0 (ESC): the printers that stay silent speak ESC.
std::optional<int> ReadProtocolByte(PrinterExchange &exchange);
