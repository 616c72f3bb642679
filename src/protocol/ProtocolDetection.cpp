/*
 * Decides the printer's command language: models outside the asked list take their default without
 * I/O, key-value models are asked for "ppl", and the rest answer the probe byte. DetectProtocol
 * runs this on the port layer's and the TSPL exchanges and keeps only the code.
 */
#include "protocol/ProtocolDetection.h"
#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "comm/Identification.h"
#include "comm/ProtocolProbe.h"
#include "protocol/KeyValue.h"

AskedProtocolLists AskedProtocolModels;

void LoadAskedProtocolLists()
{
    AskedProtocolModels = {ReadCapability(QStringLiteral("HaveTwoProtocol")), ReadCapability(QStringLiteral("GDS"))};
}

int ProtocolOfLanguageWord(const QString &reply)
{
    const QString word = reply.toUpper();
    if (word == QLatin1String("TSC"))
        return 1;
    if (word == QLatin1String("EPL"))
        return 5;
    // Any other word falls to 4, so "tsc" gives 1 but both "" and "ZPL" give 4; IsLanguageWord
    // tells the two apart.
    return 4;
}

bool IsLanguageWord(const QString &reply)
{
    const QString word = reply.toUpper();
    return word == QLatin1String("TSC") || word == QLatin1String("ZPL") || word == QLatin1String("EPL");
}

int DetectProtocol(const QString &basName, const AskedProtocolLists &asked, const ProtocolModelLists &lists)
{
    return DetectProtocolOn(PortLayerExchange(), TsplExchange(), basName, asked, lists).code;
}

DetectedProtocol DetectProtocolOn(PrinterExchange &keyValue, PrinterExchange &probe, const QString &basName,
                                  const AskedProtocolLists &asked, const ProtocolModelLists &lists)
{
    if (!InModelListFull(basName, asked.haveTwoProtocol))
        return {DefaultProtocol(basName, lists), true};
    if (InModelListFull(basName, asked.gds)) {
        const QString word = KvReplyText(KvGetValOn(keyValue, QByteArrayLiteral("ppl")).bytes);
        // answered is false when the reply names none of the three words.
        return {ProtocolOfLanguageWord(word), IsLanguageWord(word)};
    }
    const std::optional<int> code = ReadProtocolByte(probe);
    return {code.value_or(0), code.has_value()};
}
