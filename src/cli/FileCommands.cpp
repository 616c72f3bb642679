// trel files: the printer's stored pictures, templates, auto templates and fonts, as the
// download windows list, print and delete them; the free space and the auto-template switch.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliStoredFiles.h"
#include "comm/mdlPrinterLib.h"
#include "transfer/StoredFiles.h"

namespace {

struct KindWord {
    const char *word;
    StoredKind kind;
    DownloadKind download;
};
constexpr std::array<KindWord, 4> kKinds{{
    {"pictures", StoredKind::Pictures, DownloadKind::Picture},
    {"templates", StoredKind::Templates, DownloadKind::Template},
    {"autotemplates", StoredKind::AutoTemplates, DownloadKind::AutoTemplate},
    {"fonts", StoredKind::Fonts, DownloadKind::Font},
}};

const KindWord &KindNamed(const std::string &word)
{
    for (const KindWord &kind : kKinds)
        if (word == kind.word)
            return kind;
    return kKinds.front();
}

void AddKindArgument(CLI::App &command, std::string &kind, bool required)
{
    CLI::Option *option = command.add_option("KIND", kind, "pictures, templates, autotemplates or fonts")
                              ->check(CLI::IsMember({"pictures", "templates", "autotemplates", "fonts"}));
    if (required)
        option->required();
}

struct Printer {
    PrinterFacts facts;
    StoreDialect dialect;
    StoredFiles files;
};

Printer PrinterFor(const CliContext &ctx, const KindWord &kind, int storage)
{
    const PrinterFacts facts = ReadCliPrinterFacts(ctx, storage);
    const StoreDialect dialect = StoreDialectFor(kind.download, facts);
    return Printer{facts, dialect, StoredFiles(dialect, facts.dplChars)};
}

QString StorageWord(int storage)
{
    return storage == 0 ? QStringLiteral("ram") : QStringLiteral("flash");
}

// The rows of the kind in the storage (direct-way lists are all flash); nothing when the list
// could not be read.
std::optional<QList<StoredFile>> FilesIn(const Printer &printer, StoredKind kind, int storage)
{
    const std::optional<QList<StoredFile>> listed = printer.files.list(kind);
    if (!listed)
        return std::nullopt;
    QList<StoredFile> rows;
    for (const StoredFile &file : *listed)
        if (file.storage == storage)
            rows.append(file);
    return rows;
}

int ListFailure(CliContext &ctx)
{
    ctx.err << ctx.command << ": reading the list failed: the printer's answer was missing or cut" << Qt::endl;
    return CliIoFailed;
}

struct ListArgs {
    std::string kind = "pictures", storage;
};

int List(CliContext &ctx, const ListArgs &args)
{
    const KindWord &kind = KindNamed(args.kind);
    const Printer printer = PrinterFor(ctx, kind, StorageNamed(args.storage));
    if (kind.kind == StoredKind::AutoTemplates) {
        const std::optional<AutoTemplates> autoTemplates = ReadAutoTemplates(printer.dialect);
        if (!autoTemplates)
            return ListFailure(ctx);
        for (const QString &name : autoTemplates->names)
            ctx.out << name << Qt::endl;
        ctx.err << "auto templates: " << (autoTemplates->switchOn ? "on" : "off") << Qt::endl;
        return CliOk;
    }
    const std::optional<QList<StoredFile>> listed = printer.files.list(kind.kind);
    if (!listed)
        return ListFailure(ctx);
    for (const StoredFile &file : *listed)
        if (args.storage.empty() || file.storage == StorageNamed(args.storage))
            ctx.out << StorageWord(file.storage) << '\t' << file.name << Qt::endl;
    return CliOk;
}

CliAction ListCommand(CLI::App &command)
{
    auto args = std::make_shared<ListArgs>();
    AddKindArgument(command, args->kind, false);
    command.add_option("--storage", args->storage, "only the files in ram or flash")->check(CLI::IsMember({"ram", "flash"}));
    return [args](CliContext &ctx) { return RunOnOpenPort(ctx, [&](CliPortSession &) { return List(ctx, *args); }); };
}

struct NameArgs {
    std::string kind, name, storage = "flash";
    bool all = false;
};

int Print(CliContext &ctx, CliPortSession &port, const NameArgs &args)
{
    const KindWord &kind = KindNamed(args.kind);
    const int storage = StorageNamed(args.storage);
    const Printer printer = PrinterFor(ctx, kind, storage);
    if (kind.kind == StoredKind::AutoTemplates) {
        PrintAutoTemplates(printer.dialect, {QString::fromLocal8Bit(ArgBytes(args.name))});
        return port.ioResult(LastLibStatus != LibOk);
    }
    const StoredFile file{printer.dialect == StoreDialect::General ? storage : 1, ArgText(args.name)};
    if (!NameSafeInCommand(file.name))
        return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("the name holds a quote or a control character"));
    return port.ioResult(!printer.files.print(kind.kind, file));
}

// Deletes the named file or all of its kind; true when the printer confirmed every delete,
// nothing when the list that --all deletes could not be read (nothing was deleted).
std::optional<bool> DeleteFiles(const Printer &printer, StoredKind kind, int storage, const NameArgs &args)
{
    if (kind == StoredKind::AutoTemplates) {
        if (!args.all)
            return DeleteAutoTemplates(printer.dialect, {ArgText(args.name)});
        const std::optional<AutoTemplates> autoTemplates = ReadAutoTemplates(printer.dialect);
        if (!autoTemplates)
            return std::nullopt;
        return DeleteAutoTemplates(printer.dialect, autoTemplates->names);
    }
    const int listed = printer.dialect == StoreDialect::General ? storage : 1;
    if (!args.all)
        return printer.files.removeAll(kind, {StoredFile{listed, ArgText(args.name)}});
    const std::optional<QList<StoredFile>> files = FilesIn(printer, kind, listed);
    if (!files)
        return std::nullopt;
    return printer.files.removeAll(kind, *files);
}

int Delete(CliContext &ctx, const NameArgs &args)
{
    const KindWord &kind = KindNamed(args.kind);
    const int storage = StorageNamed(args.storage);
    const std::optional<bool> confirmed = DeleteFiles(PrinterFor(ctx, kind, storage), kind.kind, storage, args);
    if (!confirmed)
        return ListFailure(ctx);
    if (*confirmed)
        return CliOk;
    ctx.err << "the printer did not confirm every delete" << Qt::endl;
    return CliIoFailed;
}

void AddNameArgs(CLI::App &command, NameArgs &args, bool allowAll)
{
    AddKindArgument(command, args.kind, true);
    CLI::Option *name = command.add_option("NAME", args.name, "the stored name as trel files list shows it");
    AddStorageOption(command, args.storage);
    if (!allowAll) {
        name->required();
        return;
    }
    CLI::Option *all = command.add_flag("--all", args.all, "every file of the kind");
    name->excludes(all);
    command.callback([name, all] {
        if (name->count() + all->count() != 1)
            throw CLI::ValidationError("NAME or --all", "give a NAME or --all");
    });
}

CliAction PrintCommand(CLI::App &command)
{
    auto args = std::make_shared<NameArgs>();
    AddNameArgs(command, *args, false);
    return [args](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) { return Print(ctx, port, *args); });
    };
}

CliAction DeleteCommand(CLI::App &command)
{
    auto args = std::make_shared<NameArgs>();
    AddNameArgs(command, *args, true);
    return [args](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &) { return Delete(ctx, *args); });
    };
}

CliAction SpaceCommand(CLI::App &command)
{
    auto storage = std::make_shared<std::string>("flash");
    AddStorageOption(command, *storage);
    return [storage](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &) {
            const std::optional<FreeSpace> space = ReadFreeSpace(StorageNamed(*storage));
            if (!space) {
                ctx.err << "the printer did not report its space" << Qt::endl;
                return CliIoFailed;
            }
            ctx.out << "remaining\t" << space->remaining << Qt::endl << "used\t" << space->used << Qt::endl;
            return CliOk;
        });
    };
}

CliAction AutoTemplateCommand(CLI::App &command)
{
    auto state = std::make_shared<std::string>();
    command.add_option("STATE", *state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    return [state](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            SwitchAutoTemplates(*state == "on");
            return port.ioResult(LastLibStatus != LibOk);
        });
    };
}

const CliSubject files{"files", "the files stored in the printer"};
const CliRegistration list{{{"files", "list"}, "list stored files (storage and name)", CliTarget::Port, ListCommand}};
const CliRegistration print{{{"files", "print"}, "print a stored picture or template", CliTarget::Port, PrintCommand}};
const CliRegistration remove{{{"files", "delete"}, "delete a stored file, or --all of a kind", CliTarget::Port, DeleteCommand}};
const CliRegistration space{{{"files", "space"}, "the remaining and used space", CliTarget::Port, SpaceCommand}};
const CliRegistration autoTemplate{
    {{"files", "autotemplate"}, "switch auto templates on or off (saves and resets the printer)", CliTarget::Port,
     AutoTemplateCommand}};

} // namespace
