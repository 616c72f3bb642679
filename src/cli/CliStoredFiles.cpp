/*
 * Maps the --storage words to the storage numbers the download code takes, and reads the printer's
 * facts for the bound model.
 */
#include "cli/CliStoredFiles.h"
#include "core/mdlGlobal.h"

void AddStorageOption(CLI::App &command, std::string &storage)
{
    command.add_option("--storage", storage, "the printer's memory: ram or flash (default)")
        ->check(CLI::IsMember({"ram", "flash"}));
}

int StorageNamed(const std::string &word)
{
    // Any word other than "ram" gives 1; the option's check admits only ram and flash.
    return word == "ram" ? 0 : 1;
}

QString StorageWord(int storage)
{
    return storage == 0 ? QStringLiteral("ram") : QStringLiteral("flash");
}

PrinterFacts ReadCliPrinterFacts(const CliContext &ctx, int storage)
{
    const QString model = ctx.printer.model;
    return ReadPrinterFacts(model, model, OemCo, storage);
}
