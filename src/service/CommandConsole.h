#pragma once
// The command console's exchanges with the selected printer (CurPortDescriptor, through the
// library that ProtocolType selects): the console's own printer object, sending a page's bytes
// and reading what comes back, and the DPL printer's control-character set. The window and
// `trel console` both run these.
#include "service/ConsoleBytes.h"
#include "service/ServicePort.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

// Pauses before the console's reads: after a single send, on each cyclic send, and between
// the two tries of the read button.
inline constexpr int kConsoleSingleReadPauseMs = 1000;
inline constexpr int kConsoleCyclicReadPauseMs = 100;
inline constexpr int kConsoleReadRetryPauseMs = 100;
inline constexpr int kConsoleReadRetryTries = 2;

// Creates the printer object the console sends through, for the library model word "Vega".
int32_t CreateConsolePrinter();
// Opens CurPortDescriptor (PortOpenAccepted tells whether it is open).
int32_t OpenConsolePort();
void CloseConsolePort();

// Writes bytes (the port is open); returns the status.
int32_t ConsoleWrite(const QByteArray &bytes);
// ConsoleWrite, then with readLength > 0 ReadReplyOnce. writeStatus receives the write's status.
QByteArray ConsoleSend(const QByteArray &bytes, int readLength, int pauseMs, int32_t *writeStatus = nullptr);
// The read button's read: up to length bytes in two tries 100 ms apart (the port is open).
QByteArray ConsoleReadRetry(int length);

// What opening the console learns of a DPL printer.
struct ConsoleDplProbe {
    ConsoleDpl dpl;
    int32_t openStatus = 0; // of the port, when it had to be opened
    bool readFailed = false; // "control_codes" had no answer
};
// Only the DPL model (defName in the Heron group) is asked: opens the port, reads "ppl" and,
// in DPL mode, "control_codes", and closes the port.
ConsoleDplProbe ProbeConsoleDpl(const QString &defName);
bool IsConsoleDplModel(const QString &defName);

// Switches the printer's control-character set (the port is open): the switch command in the
// current set's STX, then do "reset_printer". Returns the status of the switch's write.
int32_t SwitchDplControlSet(DplControlSet current, DplControlSet next);
