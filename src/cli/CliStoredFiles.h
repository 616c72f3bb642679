#pragma once
// What trel download and trel files share: the storage option and its words, and the
// printer's facts.
#include "cli/CliCommand.h"
#include "transfer/FileDownload.h"

// --storage ram|flash (default flash).
void AddStorageOption(CLI::App &command, std::string &storage);
// 0 for "ram", 1 for "flash".
int StorageNamed(const std::string &word);
// "ram" for 0, "flash" for 1: the word --storage takes and the lists print.
QString StorageWord(int storage);
// The facts of the printer on the open port; the model is --model or the printer row's, the
// edition the one Option.ini names.
PrinterFacts ReadCliPrinterFacts(const CliContext &ctx, int storage);
