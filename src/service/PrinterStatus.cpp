#include "service/PrinterStatus.h"
#include "service/ServicePort.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include <array>

namespace {

struct StatusBit {
    int byte;
    int bit;
    const char *key;
};

constexpr std::array<StatusBit, 14> StatusBits{{
    {18, 0, "FormPrinterStatus_HeadTooHot"},
    {18, 1, "FormPrinterStatus_StandBy"},
    {18, 2, "FormPrinterStatus_Printing"},
    {18, 3, "FormPrinterStatus_TOF_Error"},
    {18, 4, "FormPrinterStatus_LabelEnd"},
    {18, 5, "FormPrinterStatus_RibbonEnd"},
    {18, 6, "FormPrinterStatus_LabelSeizing"},
    {18, 7, "FormPrinterStatus_LabelJumpping"},
    {17, 0, "FormPrinterStatus_LabelCalibrating"},
    {17, 1, "FormPrinterStatus_CutterError"},
    {17, 2, "FormPrinterStatus_FormError"},
    {17, 3, "FormPrinterStatus_MemoryWriteError"},
    {17, 4, "FormPrinterStatus_IllegalCommand"},
    {17, 5, "FormPrinterStatus_CoverOpen"},
}};

} // namespace

QStringList StatusLineKeys(const QByteArray &status)
{
    QStringList keys;
    if (status.size() != kPrinterStatusSize)
        return keys;
    for (const StatusBit &flag : StatusBits) {
        if (quint8(status[flag.byte]) & (1u << flag.bit))
            keys.append(QLatin1String(flag.key));
    }
    return keys;
}

QStringList StatusLines(const QByteArray &status)
{
    QStringList lines;
    for (const QString &key : StatusLineKeys(status))
        lines.append(LangText(key));
    return lines;
}

PrinterStatusRead ReadPrinterStatus()
{
    PrinterStatusRead read;
    read.openStatus = ReadOnPrinterPort([&] {
        // The read of KvGetValBytes inside this window's own bracket: its release would destroy
        // the printer object that the next refresh opens again.
        KvWriteRequest(BuildKvGetValLine(KvKey::PrinterStatus));
        const QByteArray reply = ReadReplyOnce(kPrinterStatusSize, kKvBytesPauseMs);
        read.status = reply.size() == kPrinterStatusSize ? std::optional(reply) : std::nullopt;
    });
    read.opened = PortOpenAccepted(read.openStatus);
    return read;
}
