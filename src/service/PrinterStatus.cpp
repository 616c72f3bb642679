/*
 * Turns the 20-byte answer to getval "printer_status" into named flags and language lines, and
 * reads that answer from the printer. StatusFlags checks the size and walks a fixed bit table;
 * StatusLineKeys and StatusLines are built on it, so all three give nothing for an answer of the
 * wrong size. ReadStatusBytes asks on a port that is already open, and ReadPrinterStatus wraps it
 * in the port bracket and records whether the open was accepted.
 */
#include "service/PrinterStatus.h"
#include "service/ServicePort.h"
#include "comm/PrinterExchange.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include <array>

namespace {

// One flag: the byte index in the answer, the bit in that byte (0 is the least significant), its
// language key and its word for scripts.
struct StatusBit {
    int byte;
    int bit;
    const char *key;
    const char *word;
};

// The table's order is the output order: byte 18 bits 0 to 7, then byte 17 bits 0 to 5; no other
// bit of the answer is read.
constexpr std::array<StatusBit, 14> StatusBits{{
    {18, 0, "FormPrinterStatus_HeadTooHot", "head_too_hot"},
    {18, 1, "FormPrinterStatus_StandBy", "standing_by"},
    {18, 2, "FormPrinterStatus_Printing", "printing"},
    {18, 3, "FormPrinterStatus_TOF_Error", "top_of_form_error"},
    {18, 4, "FormPrinterStatus_LabelEnd", "out_of_labels"},
    {18, 5, "FormPrinterStatus_RibbonEnd", "out_of_ribbon"},
    {18, 6, "FormPrinterStatus_LabelSeizing", "label_jammed"},
    {18, 7, "FormPrinterStatus_LabelJumpping", "label_skipped"},
    {17, 0, "FormPrinterStatus_LabelCalibrating", "calibrating_labels"},
    {17, 1, "FormPrinterStatus_CutterError", "cutter_error"},
    {17, 2, "FormPrinterStatus_FormError", "form_error"},
    {17, 3, "FormPrinterStatus_MemoryWriteError", "memory_write_error"},
    {17, 4, "FormPrinterStatus_IllegalCommand", "illegal_command"},
    {17, 5, "FormPrinterStatus_CoverOpen", "cover_open"},
}};

} // namespace

std::vector<PrinterStatusFlag> StatusFlags(const QByteArray &status)
{
    std::vector<PrinterStatusFlag> flags;
    // The size check is what makes indexes 17 and 18 safe to read below.
    if (status.size() != kPrinterStatusSize)
        return flags;
    for (const StatusBit &flag : StatusBits) {
        // The quint8 cast keeps a high byte from going negative; for example, byte 17 = 0x20 has
        // bit 5 set and gives cover_open.
        if (quint8(status[flag.byte]) & (1u << flag.bit))
            flags.push_back({QLatin1String(flag.key), QLatin1String(flag.word)});
    }
    return flags;
}

QStringList StatusLineKeys(const QByteArray &status)
{
    QStringList keys;
    for (const PrinterStatusFlag &flag : StatusFlags(status))
        keys.append(flag.key);
    return keys;
}

QStringList StatusLines(const QByteArray &status)
{
    QStringList lines;
    for (const QString &key : StatusLineKeys(status))
        lines.append(LangText(key));
    return lines;
}

std::optional<QByteArray> ReadStatusBytes(PrinterExchange &exchange)
{
    const QByteArray reply = exchange
                                 .ask(BuildKvGetValLine(KvKey::PrinterStatus), kKvBytesPauseMs, kPrinterStatusSize,
                                      kPrinterStatusSize)
                                 .bytes;
    // The ask takes at least and at most 20 bytes, and any other size is dropped, so callers only
    // ever see a full answer.
    return reply.size() == kPrinterStatusSize ? std::optional(reply) : std::nullopt;
}

PrinterStatusRead ReadPrinterStatus()
{
    PrinterStatusRead read;
    // The read of KvGetValBytes inside this window's own bracket: its release would destroy
    // the printer object that the next refresh opens again.
    read.openStatus = ReadOnPrinterPort([&] { read.status = ReadStatusBytes(PortLayerExchange()); });
    // Whether the window counts the port as opened is decided from the status alone.
    read.opened = PortOpenAccepted(read.openStatus);
    return read;
}
