#pragma once
// Which command language the bound printer speaks. Most models have one, implied by the
// model name (DefaultProtocol); the models of "HaveTwoProtocol" can be switched and are
// asked: the "GDS" ones by the key-value read of "ppl", the others by the one-byte probe.
#include "caps/EditionFiles.h"
#include <QString>

// The two capability lists that decide whether and how a model is asked.
struct AskedProtocolLists {
    QString haveTwoProtocol; // models whose language must be asked
    QString gds;             // among them, those asked with the key-value protocol
};
// Read once when the main window is first shown (LoadAskedProtocolLists); empty before.
extern AskedProtocolLists AskedProtocolModels;
// Reads "HaveTwoProtocol" and "GDS" of the capability file (with their compiled-in lists).
void LoadAskedProtocolLists();

// The protocol code of a "ppl" reply, upper-cased first: "TSC" 1, "ZPL" 4, "EPL" 5; any other
// reply, the empty one included, 4.
int ProtocolOfLanguageWord(const QString &reply);
// Whether the reply names a language (one of the three words, in any case).
bool IsLanguageWord(const QString &reply);

// The language of the bound printer, whose base model is basName (full tests):
// - not in haveTwoProtocol: DefaultProtocol, without any I/O;
// - in gds: KvGetVal("ppl") (no open, 100 ms, 512 bytes) through ProtocolOfLanguageWord;
// - otherwise the probe 1B 1B 08 on the open TSPL port: the byte that comes back, unchanged,
//   or 0 when the write or read fails or nothing comes.
// Does not open or close the port and shows no message.
int DetectProtocol(const QString &basName, const AskedProtocolLists &asked = AskedProtocolModels,
                   const ProtocolModelLists &lists = ProtocolLists);
// The same decision on given exchanges: keyValue for the "ppl" read, probe for the probe byte.
// The lists are passed in, so a worker thread reads no process-wide list. `answered` is false
// when the code is the fallback for silence or for a reply that names no language (4 for the
// key-value read, 0 for the probe), true when the model name or the printer's answer decided.
class PrinterExchange;
struct DetectedProtocol {
    int code = 1;
    bool answered = true;
};
DetectedProtocol DetectProtocolOn(PrinterExchange &keyValue, PrinterExchange &probe, const QString &basName,
                                  const AskedProtocolLists &asked, const ProtocolModelLists &lists);
