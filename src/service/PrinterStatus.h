#pragma once
// The printer's status flags: the 20-byte answer to getval "printer_status", of which bytes 17
// and 18 (counted from 0) carry one flag per bit.
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr int kPrinterStatusSize = 20;

// A set bit: its language key and a stable word for scripts ("cover_open").
struct PrinterStatusFlag {
    QString key, word;
};
// The set bits, byte 18 bits 0 to 7 first, then byte 17 bits 0 to 5. None for an answer of
// another size.
std::vector<PrinterStatusFlag> StatusFlags(const QByteArray &status);
// The language keys of the set bits, byte 18 bits 0 to 7 first, then byte 17 bits 0 to 5.
// Empty for an answer of another size.
QStringList StatusLineKeys(const QByteArray &status);
// The texts of those keys: the lines the status box shows.
QStringList StatusLines(const QByteArray &status);

// getval "printer_status" on an open port and up to 50 ms for its 20 bytes; nothing for a
// missing or short answer.
class PrinterExchange;
std::optional<QByteArray> ReadStatusBytes(PrinterExchange &exchange);

struct PrinterStatusRead {
    int32_t openStatus = 0;
    bool opened = false;
    std::optional<QByteArray> status; // the 20 bytes; nothing for a missing or short answer
};
// As one reading sequence: opens CurPortDescriptor, drains what waits, reads the answer and
// closes the port.
PrinterStatusRead ReadPrinterStatus();
