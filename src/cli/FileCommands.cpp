// trel files: the printer's stored pictures, templates, auto templates and fonts, as the
// download windows list, print and delete them; the free space and the auto-template switch.
// Every kind names its files the same way: the storage and the name its list shows, which is
// also what trel download prints and what print and delete take.
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "cli/CliStoredFiles.h"
#include "comm/mdlPrinterLib.h"
#include "transfer/StoredFiles.h"
#include <QJsonArray>

namespace {

// Ties a CLI word to the stored-file kind used for listing, printing and deleting, and to the
// download kind used to pick the store dialect.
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

// Finds the kind by a linear scan and falls back to pictures for an unknown word. The KIND
// option's IsMember check admits only these four words.
const KindWord &KindNamed(const std::string &word)
{
    for (const KindWord &kind : kKinds)
        if (word == kind.word)
            return kind;
    return kKinds.front();
}

// For list, KIND is optional and the argument struct's default "pictures" applies. Print and
// delete require it.
void AddKindArgument(CLI::App &command, std::string &kind, bool required)
{
    CLI::Option *option = command.add_option("KIND", kind, "pictures, templates, autotemplates or fonts")
                              ->check(CLI::IsMember({"pictures", "templates", "autotemplates", "fonts"}));
    if (required)
        option->required();
    else
        option->description("pictures (default), templates, autotemplates or fonts");
}

// Built fresh for each command by PrinterFor; the dialect decides how files are named and which
// storage they are listed in.
struct Printer {
    PrinterFacts facts;
    StoreDialect dialect;
    StoredFiles files;
};

Printer PrinterFor(const CliContext &ctx, const KindWord &kind, int storage)
{
    // Each step needs the one before: the facts give the dialect, and the dialect and the facts'
    // dplChars give the file handler.
    const PrinterFacts facts = ReadCliPrinterFacts(ctx, storage);
    const StoreDialect dialect = StoreDialectFor(kind.download, facts);
    return Printer{facts, dialect, StoredFiles(dialect, facts.dplChars)};
}

// The storage a file of the printer is listed in: the direct ways list everything in flash.
int ListedStorage(const Printer &printer, int storage)
{
    // Only the General dialect keeps the storage asked for. Every other dialect maps to 1, so
    // --storage ram under a direct way still names the flash copy.
    return printer.dialect == StoreDialect::General ? storage : 1;
}

struct Listing {
    QList<StoredFile> files;
    std::optional<bool> autoTemplatesOn; // auto templates: the switch, when the printer said
};

// The files of the kind; nothing when the list could not be read.
std::optional<Listing> ReadListing(const Printer &printer, StoredKind kind)
{
    // Ordinary kinds come from StoredFiles. Auto templates are read with ReadAutoTemplates, which
    // also returns the switch state.
    if (kind != StoredKind::AutoTemplates) {
        const std::optional<QList<StoredFile>> listed = printer.files.list(kind);
        if (!listed)
            return std::nullopt;
        return Listing{*listed, std::nullopt};
    }
    const std::optional<AutoTemplates> autoTemplates = ReadAutoTemplates(printer.dialect);
    if (!autoTemplates)
        return std::nullopt;
    return Listing{autoTemplates->files, autoTemplates->switchOn};
}

QList<StoredFile> InStorage(const QList<StoredFile> &files, std::optional<int> storage)
{
    QList<StoredFile> kept;
    for (const StoredFile &file : files)
        if (!storage || file.storage == *storage)
            kept.append(file);
    return kept;
}

int ListFailure(CliContext &ctx, const KindWord &kind)
{
    // The reason names the kind, such as "reading the list of fonts".
    return CliNoReply(ctx, QStringLiteral("reading the list of %1").arg(QLatin1String(kind.word)));
}

struct ListArgs {
    // An empty storage means both storages are listed.
    std::string kind = "pictures", storage;
    bool json = false;
};

QJsonValue FilesJson(const QList<StoredFile> &files)
{
    QJsonArray rows;
    for (const StoredFile &file : files)
        rows.append(QJsonObject{{"storage", StorageWord(file.storage)}, {"name", file.name}});
    return rows;
}

QString OnOff(std::optional<bool> on)
{
    // Three states: the printer may not have reported the switch at all.
    return !on ? QStringLiteral("not read") : *on ? QStringLiteral("on") : QStringLiteral("off");
}

int List(CliContext &ctx, const ListArgs &args, QJsonObject &json)
{
    const KindWord &kind = KindNamed(args.kind);
    const std::optional<int> storage =
        args.storage.empty() ? std::nullopt : std::optional<int>(StorageNamed(args.storage));
    // Without --storage the facts are read for storage 1, while the listing stays unfiltered
    // across both storages.
    const std::optional<Listing> listing = ReadListing(PrinterFor(ctx, kind, storage.value_or(1)), kind.kind);
    if (!listing)
        return ListFailure(ctx, kind);
    const QList<StoredFile> files = InStorage(listing->files, storage);
    json.insert(QStringLiteral("files"), FilesJson(files));
    if (kind.kind == StoredKind::AutoTemplates) {
        json.insert(QStringLiteral("auto_templates"),
                    listing->autoTemplatesOn ? QJsonValue(*listing->autoTemplatesOn) : QJsonValue(QJsonValue::Null));
        // The switch state goes to CliNote rather than stdout, which keeps plain stdout to file
        // lines only.
        CliNote(ctx, QStringLiteral("auto templates: ") + OnOff(listing->autoTemplatesOn));
    }
    if (!args.json)
        for (const StoredFile &file : files)
            ctx.out << StorageWord(file.storage) << '\t' << file.name << Qt::endl;
    return CliOk;
}

CliAction ListCommand(CLI::App &command)
{
    auto args = std::make_shared<ListArgs>();
    AddKindArgument(command, args->kind, false);
    command.add_option("--storage", args->storage, "only the files in ram or flash")
        ->check(CLI::IsMember({"ram", "flash"}));
    command.add_flag("--json", args->json, "one JSON document on stdout (docs/json.md)");
    return [args](CliContext &ctx) {
        // Fields start as null so a failure before List fills them still gives a complete
        // document. auto_templates exists only for that kind.
        QJsonObject json{
            {"target", JsonTarget(ctx)}, {"kind", QString::fromStdString(args->kind)}, {"files", QJsonValue::Null}};
        if (args->kind == "autotemplates")
            json.insert(QStringLiteral("auto_templates"), QJsonValue::Null);
        const int status = RunOnOpenPort(ctx, [&](CliPortSession &) { return List(ctx, *args, json); });
        if (args->json) {
            // The error is added after the session, so it reflects whatever failure ctx recorded.
            AddJsonError(json, ctx);
            PrintJson(ctx.out, json);
        }
        return status;
    };
}

struct NameArgs {
    // storage defaults to flash. all is used only by delete.
    std::string kind, name, storage = "flash";
    bool all = false;
};

// "pictures logo.GRF": a file for the messages.
QString FileWords(const KindWord &kind, const StoredFile &file)
{
    return QLatin1String(kind.word) + QLatin1Char(' ') + file.name;
}

int Print(CliContext &ctx, CliPortSession &port, const NameArgs &args)
{
    const KindWord &kind = KindNamed(args.kind);
    const Printer printer = PrinterFor(ctx, kind, StorageNamed(args.storage));
    const StoredFile file{ListedStorage(printer, StorageNamed(args.storage)), ArgText(args.name)};
    const QString what = QStringLiteral("printing ") + FileWords(kind, file);
    // Auto templates print by their command name for the dialect, with success read from
    // LastLibStatus. Other kinds use the bool from StoredFiles::print.
    if (kind.kind == StoredKind::AutoTemplates) {
        PrintAutoTemplates(printer.dialect, {file.commandName(printer.dialect)});
        return port.ioResult(LastLibStatus != LibOk, what);
    }
    return port.ioResult(!printer.files.print(kind.kind, file), what);
}

bool RemoveFiles(const Printer &printer, StoredKind kind, const QList<StoredFile> &files)
{
    // Ordinary kinds go through StoredFiles::removeAll. Auto templates are deleted together by
    // their command names for the dialect.
    if (kind != StoredKind::AutoTemplates)
        return printer.files.removeAll(kind, files);
    QStringList names;
    for (const StoredFile &file : files)
        names.append(file.commandName(printer.dialect));
    return DeleteAutoTemplates(printer.dialect, names);
}

int Delete(CliContext &ctx, const NameArgs &args)
{
    const KindWord &kind = KindNamed(args.kind);
    const Printer printer = PrinterFor(ctx, kind, StorageNamed(args.storage));
    const int storage = ListedStorage(printer, StorageNamed(args.storage));
    QList<StoredFile> files{StoredFile{storage, ArgText(args.name)}};
    QString what = QStringLiteral("deleting ") + FileWords(kind, files.first());
    // --all replaces the single NAME file with every listed file of the kind in the listed
    // storage, and a failed listing ends the command before anything is deleted.
    if (args.all) {
        const std::optional<Listing> listing = ReadListing(printer, kind.kind);
        if (!listing)
            return ListFailure(ctx, kind);
        files = InStorage(listing->files, storage);
        what = QStringLiteral("deleting every file of %1 in %2").arg(QLatin1String(kind.word), StorageWord(storage));
    }
    if (RemoveFiles(printer, kind.kind, files))
        return CliOk;
    // The library status explains the failure when it is set; otherwise the printer simply did not
    // confirm.
    return CliFailure(ctx, CliIoFailed, what,
                      LastLibStatus != LibOk ? PortStatusReason(LastLibStatus)
                                             : QStringLiteral("the printer did not confirm the delete"));
}

void AddNameArgs(CLI::App &command, NameArgs &args, bool allowAll)
{
    AddKindArgument(command, args.kind, true);
    CLI::Option *name =
        command.add_option("NAME", args.name, "the stored name as trel files list and trel download print it")
            ->check(CLI::Validator(
                [](std::string &text) {
                    return NameSafeInCommand(ArgText(text))
                               ? std::string()
                               : std::string("the name holds a quote or a control character");
                },
                "NAME"));
    AddStorageOption(command, args.storage);
    if (!allowAll) {
        name->required();
        return;
    }
    CLI::Option *all = command.add_flag("--all", args.all, "every file of the kind in the storage");
    // When --all is allowed NAME is not required, so the callback enforces exactly one of the two.
    // Neither or both throws a validation error.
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
    return [args](CliContext &ctx) { return RunOnOpenPort(ctx, [&](CliPortSession &) { return Delete(ctx, *args); }); };
}

struct SpaceArgs {
    std::string storage = "flash";
    bool json = false;
};

CliAction SpaceCommand(CLI::App &command)
{
    auto args = std::make_shared<SpaceArgs>();
    AddStorageOption(command, args->storage);
    command.add_flag("--json", args->json, "one JSON document on stdout (docs/json.md)");
    return [args](CliContext &ctx) {
        const QString storage = QString::fromStdString(args->storage);
        std::optional<FreeSpace> space;
        // space is filled inside the port session, so it is still empty when the open or the read
        // fails.
        const int status = RunOnOpenPort(ctx, [&](CliPortSession &) {
            space = ReadFreeSpace(StorageNamed(args->storage));
            // int(CliOk) gives both branches of the conditional the same type.
            return space ? int(CliOk) : CliNoReply(ctx, QStringLiteral("reading the space of ") + storage);
        });
        if (args->json) {
            QJsonObject json{
                {"target", JsonTarget(ctx)},
                {"storage", storage},
                {"remaining_bytes", space ? QJsonValue(space->remainingBytes) : QJsonValue(QJsonValue::Null)},
                {"used_bytes", space ? QJsonValue(space->usedBytes) : QJsonValue(QJsonValue::Null)}};
            AddJsonError(json, ctx);
            PrintJson(ctx.out, json);
        } else if (space) {
            // Plain output is two key=value lines, printed only when the space was read.
            ctx.out << "remaining_bytes=" << space->remainingBytes << Qt::endl
                    << "used_bytes=" << space->usedBytes << Qt::endl;
        }
        return status;
    };
}

CliAction AutoTemplateCommand(CLI::App &command)
{
    // Shared so the value CLI11 stores at parse time outlives this builder.
    auto state = std::make_shared<std::string>();
    command.add_option("STATE", *state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    return [state](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            // The switch reports no result of its own, so success is read from LastLibStatus.
            SwitchAutoTemplates(*state == "on");
            return port.ioResult(LastLibStatus != LibOk,
                                 QStringLiteral("switching auto templates ") + QString::fromStdString(*state));
        });
    };
}

// Groups the file commands under the "files" word that every registration below starts with.
const CliSubject files{"files", "the files stored in the printer"};
const CliRegistration list{
    {{"files", "list"},
     "list stored files: storage and name, one a line",
     CliTarget::Port,
     ListCommand,
     {"trel --port NET,10.0.0.5 files list pictures", "trel --printer 2 files list autotemplates --json"}}};
const CliRegistration print{{{"files", "print"},
                             "print a stored picture, template or auto template",
                             CliTarget::Port,
                             PrintCommand,
                             {"trel --port NET,10.0.0.5 files print pictures logo.GRF"}}};
const CliRegistration remove{{{"files", "delete"},
                              "delete a stored file, or --all of a kind in a storage",
                              CliTarget::Port,
                              DeleteCommand,
                              {"trel --port NET,10.0.0.5 files delete pictures logo.GRF",
                               "trel --port NET,10.0.0.5 files delete fonts --all --storage ram"}}};
const CliRegistration space{
    {{"files", "space"},
     "the remaining and used space in bytes",
     CliTarget::Port,
     SpaceCommand,
     {"trel --port NET,10.0.0.5 files space --storage ram", "trel --printer 2 files space --json"}}};
const CliRegistration autoTemplate{{{"files", "autotemplate"},
                                    "switch auto templates on or off (saves and resets the printer)",
                                    CliTarget::Port,
                                    AutoTemplateCommand,
                                    {"trel --port NET,10.0.0.5 files autotemplate on"}}};

} // namespace
