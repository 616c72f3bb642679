#pragma once
// Asking a printer which command language it speaks by the one-byte probe.

// Writes 1B 1B 08 on the open TSPL port, waits up to 100 ms and reads at most one byte:
// that byte is the protocol code; a failed write or read, or silence, gives 0.
int ProbeProtocolByte();
