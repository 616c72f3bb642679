// The commands about models and this machine: caps (what the utility knows of a model and,
// for a printer, what its main window would offer), ports and printers (the printer list).
#include "cli/ModelCommands.h"
#include "caps/Capabilities.h"
#include "caps/FunctionObjects.h"
#include "caps/UsbIdentity.h"
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "comm/Identification.h"
#include "comm/PortDiscovery.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/Catalogue.h"
#include "protocol/CommandCatalogue.h"
#include "session/PrinterSelection.h"
#include "session/TrelVar.h"
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// What the utility knows of a model.
struct ModelFacts {
    // edition is read from TrelVar, so FactsOf only works while a ModelRun holds TrelVar.
    QString edition, baseModel, mapModel;
    // The default protocol follows from the base model alone.
    int protocol = 0;
    QString protocolName{};
    QStringList capabilities{}, ftns{};
    // Kept in CatalogueCodes order so text and JSON list the codes the same way.
    std::vector<std::pair<QString, int>> catalogue{}; // code, value
};

// Filters the global capability keys and ftn names by the model's base name, and copies every
// catalogue code with its value.
ModelFacts FactsOf(const SelectedModel &model)
{
    // Aggregate order: edition, baseModel, mapModel, then the protocol number, whose name is
    // looked up next.
    ModelFacts facts{TrelVar->Oem->ClassName, model.basName, model.mapName, DefaultProtocol(model.basName)};
    facts.protocolName = ProtocolDisplayName(facts.protocol);
    for (const QString &key : CapabilityKeys())
        if (CapabilityHolds(key, model.basName))
            facts.capabilities << key;
    for (const QString &name : FtnNames())
        if (HasFtn(name, model.basName).holds)
            facts.ftns << name;
    for (const std::u16string_view code : CatalogueCodes)
        facts.catalogue.emplace_back(QString::fromUtf16(code.data(), qsizetype(code.size())),
                                     CatalogueValues.value(code));
    return facts;
}

// One of the window's choices and the printer's answers it follows from. Some choices ask
// the printer itself: its firmware version, whether its USB identity marks the newer
// generation. caps does not ask: it names the choice for each answer, so what it prints holds
// whether the printer is on or not (an unanswered question would make the window fall back to
// one of them).
struct WindowChoice {
    // The value the chooser returned for this combination of answers.
    QString choice;
    std::optional<bool> alderIdentity{};   // asked: the answer it follows from
    std::optional<bool> firmwareAtLeast{}; // asked: whether the firmware is minimumFirmware or later
    QString minimumFirmware{};
    // All four fields are compared, so two runs count as the same only if they chose alike and
    // were asked the same questions with the same answers.
    bool operator==(const WindowChoice &) const = default;
};

// Runs choose under all four answers (identity no or yes, firmware new enough or not) and records
// which questions each run asked. If choose asks only about firmware, the two identity answers
// give equal entries and two choices remain; if every run returns the same value, one entry
// without conditions is returned.
std::vector<WindowChoice> WindowChoices(const std::function<QString(const DispatchLookups &)> &choose)
{
    std::vector<WindowChoice> choices;
    // The order here sets the printed order: no identity first, and within each identity the newer
    // firmware first.
    for (const bool identity : {false, true}) {
        for (const bool newer : {true, false}) {
            WindowChoice choice;
            // Fresh lookups each run, so answers from one run cannot leak into the next.
            DispatchLookups lookups = DispatchLookups::Defaults();
            // The lambdas capture choice by reference; they are called only inside choose below,
            // while choice still exists. Yes returns the identity prefix setting, no returns an
            // empty string.
            lookups.usbIdentity = [&] {
                choice.alderIdentity = identity;
                return identity ? AlderUsbIdPrefixSetting() : QString();
            };
            lookups.firmwareAtLeast = [&](const QString &minimum) {
                choice.firmwareAtLeast = newer;
                choice.minimumFirmware = minimum;
                return newer;
            };
            choice.choice = choose(lookups);
            if (std::find(choices.begin(), choices.end(), choice) == choices.end())
                choices.push_back(choice);
        }
    }
    // The first run always adds an entry, so choices is never empty here.
    const QString first = choices.front().choice;
    if (std::all_of(choices.begin(), choices.end(), [&](const WindowChoice &c) { return c.choice == first; }))
        return {WindowChoice{first}};
    return choices;
}

// What the main window would offer for the bound printer: its function buttons in slot order
// (row and column of the two-column page), the parameter window and the firmware route.
struct WindowFacts {
    // The port descriptor current when the facts were gathered.
    QString port;
    // Visible buttons with the row and column of each slot.
    std::vector<ButtonSlot> buttons;
    bool firmwareUpdate = false, batchUpdate = false, systemOptions = false;
    std::vector<WindowChoice> parameterWindow{}, firmwareRoute{};
};

// Combines the visible buttons, the three shown-or-hidden decisions and both conditional choices
// for the model and the current port descriptor.
WindowFacts WindowFactsOf(const SelectedModel &model)
{
    WindowFacts facts{CurPortDescriptor, ButtonSlots(VisibleFunctionButtons(BoundButtonInputs(model))).buttons,
                      ShowFirmwareButton(model.defName, CurPortDescriptor),
                      ShowBatchUpdateButton(model.defName, CurPortDescriptor), ShowSysParaTab(model.basName)};
    facts.parameterWindow = WindowChoices([&](const DispatchLookups &lookups) {
        // The parameter window is reported by its windowClass.
        return ChooseParameterWindow(model.defName, model.basName, lookups).windowClass;
    });
    facts.firmwareRoute = WindowChoices([&](const DispatchLookups &lookups) {
        // The firmware route is reported through its describe() text.
        return ChooseFirmwareRoute(model.defName, model.basName, lookups).describe();
    });
    return facts;
}

// " (firmware 1.03.0 or later)", " (no Alder USB identity, firmware before 1.03.0)", "".
QString ConditionText(const WindowChoice &choice)
{
    // Identity comes before firmware, and both are joined with ", " inside one pair of
    // parentheses.
    QStringList conditions;
    if (choice.alderIdentity)
        conditions << (*choice.alderIdentity ? QStringLiteral("Alder USB identity")
                                             : QStringLiteral("no Alder USB identity"));
    if (choice.firmwareAtLeast)
        conditions << (*choice.firmwareAtLeast ? QStringLiteral("firmware %1 or later")
                                               : QStringLiteral("firmware before %1"))
                          .arg(choice.minimumFirmware);
    return conditions.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(conditions.join(QStringLiteral(", ")));
}

// name is the key for the chosen value, "window" or "route"; the version goes under
// firmware_at_least or firmware_below depending on the answer.
QJsonArray ChoicesJson(const std::vector<WindowChoice> &choices, const QString &name)
{
    QJsonArray array;
    for (const WindowChoice &choice : choices) {
        QJsonObject object{{name, choice.choice}};
        if (choice.alderIdentity)
            object.insert(QStringLiteral("alder_usb_identity"), *choice.alderIdentity);
        if (choice.firmwareAtLeast)
            object.insert(*choice.firmwareAtLeast ? QStringLiteral("firmware_at_least")
                                                  : QStringLiteral("firmware_below"),
                          choice.minimumFirmware);
        array.append(object);
    }
    return array;
}

// One line per fact; the window part is printed only when window is present, that is when a
// printer was given.
void PrintCaps(QTextStream &out, const QString &model, const ModelFacts &facts,
               const std::optional<WindowFacts> &window)
{
    out << "model: " << model << Qt::endl;
    out << "edition: " << facts.edition << Qt::endl;
    out << "base model: " << facts.baseModel << Qt::endl;
    out << "map model: " << facts.mapModel << Qt::endl;
    out << "default protocol: " << facts.protocol << ' ' << facts.protocolName << Qt::endl;
    for (const QString &key : facts.capabilities)
        out << "capability: " << key << Qt::endl;
    for (const QString &name : facts.ftns)
        out << "ftn: " << name << Qt::endl;
    for (const auto &[code, value] : facts.catalogue)
        out << "catalogue " << code << ": " << value << Qt::endl;
    if (!window)
        return;
    out << "port: " << window->port << Qt::endl;
    for (const ButtonSlot &slot : window->buttons)
        out << "button: " << slot.button << ' ' << slot.row << ',' << slot.column << Qt::endl;
    // Returns a plain string literal for the three show decisions below.
    const auto shown = [](bool visible) { return visible ? "shown" : "hidden"; };
    out << "firmware update: " << shown(window->firmwareUpdate) << Qt::endl;
    out << "batch update: " << shown(window->batchUpdate) << Qt::endl;
    out << "system options: " << shown(window->systemOptions) << Qt::endl;
    for (const WindowChoice &choice : window->parameterWindow)
        out << "parameter window: " << choice.choice << ConditionText(choice) << Qt::endl;
    for (const WindowChoice &choice : window->firmwareRoute)
        out << "firmware route: " << choice.choice << ConditionText(choice) << Qt::endl;
}

// "window" is always present and stays null when no printer was given, so it can be read without
// checking whether the key exists.
QJsonObject CapsJson(const QJsonObject &target, const ModelFacts &facts, const std::optional<WindowFacts> &window)
{
    QJsonObject catalogue;
    for (const auto &[code, value] : facts.catalogue)
        catalogue.insert(code, value);
    QJsonObject object{{"target", target},
                       {"edition", facts.edition},
                       {"base_model", facts.baseModel},
                       {"map_model", facts.mapModel},
                       {"default_protocol", facts.protocol},
                       {"default_protocol_name", facts.protocolName},
                       {"capabilities", QJsonArray::fromStringList(facts.capabilities)},
                       {"ftns", QJsonArray::fromStringList(facts.ftns)},
                       {"catalogue", catalogue},
                       {"window", QJsonValue::Null}};
    if (!window)
        return object;
    QJsonArray buttons;
    for (const ButtonSlot &slot : window->buttons)
        buttons.append(QJsonObject{{"button", slot.button}, {"row", slot.row}, {"column", slot.column}});
    object.insert(QStringLiteral("window"),
                  QJsonObject{{"buttons", buttons},
                              {"firmware_update", window->firmwareUpdate},
                              {"batch_update", window->batchUpdate},
                              {"system_options", window->systemOptions},
                              {"parameter_window", ChoicesJson(window->parameterWindow, QStringLiteral("window"))},
                              {"firmware_route", ChoicesJson(window->firmwareRoute, QStringLiteral("route"))}});
    return object;
}

// caps reads nothing from the printer: what it reports follows from the model, the edition and
// the port's descriptor alone.
CliAction Caps(CLI::App &command)
{
    struct Args {
        std::string model, edition, toolType;
        bool json = false;
    };
    auto args = std::make_shared<Args>();
    // The positional MODEL; its count tells it apart from the global --model.
    const CLI::Option *named = command.add_option("MODEL", args->model, "the model (or --model, or --printer N)");
    const CLI::Option *edition = command.add_option("--edition", args->edition, "the edition (OemCo) to use");
    const CLI::Option *toolType = command.add_option("--tool-type", args->toolType, "Label or Mobile");
    command.add_flag("--json", args->json, "the same as JSON (docs/json.md)");
    return [args, named, edition, toolType](CliContext &ctx) {
        const CliOptions &o = ctx.options;
        // A model can come from MODEL or from the global --model option.
        const bool hasModel = named->count() > 0 || !o.model.isEmpty();
        // With --printer the model comes from the row, so MODEL is refused; without it a model is
        // required. For example "caps" alone and "--printer 2 caps Oak100" both fail here.
        if (o.printer ? named->count() > 0 : !hasModel)
            return CliUsageFailure(ctx.err, ctx.command,
                                   QStringLiteral("takes MODEL, --port DESC --model M, or --printer N"));
        // Whether the model is known depends on the edition asked for, so it comes first.
        const ModelRun run(toolType->count() ? ArgText(args->toolType) : ToolType,
                           edition->count() ? ArgText(args->edition) : OemCo);
        std::optional<PrinterRow> printer;
        // --printer or --port names a printer row; without a row ChosenPrinter gives nothing and
        // the command ends with CliUsageError.
        if (o.printer || !o.port.isEmpty()) {
            printer = ChosenPrinter(ctx);
            if (!printer)
                return int(CliUsageError);
            // A row without a model takes MODEL.
            if (printer->model.isEmpty())
                printer->model = ArgText(args->model);
        }
        // The row's model comes first, then MODEL, then --model.
        const QString rowModel = printer ? printer->model : named->count() ? ArgText(args->model) : o.model;
        // Rows chosen with --printer skip the known-model check.
        if (!o.printer && !CheckKnownModel(ctx, rowModel))
            return int(CliUsageError);
        // A row is bound with its port word, descriptor and version key; a bare model is resolved
        // with empty second and third arguments.
        const SelectedModel model =
            printer ? BindPrinterRow(*printer) : ResolveSelectedModel(rowModel, QString(), QString());
        const ModelFacts facts = FactsOf(model);
        // Window facts only with a printer row, since they depend on the port descriptor.
        const std::optional<WindowFacts> window = printer ? std::optional(WindowFactsOf(model)) : std::nullopt;
        if (args->json)
            PrintJson(ctx.out, CapsJson(JsonTarget(o.printer, printer ? printer->descriptor : QString(), model.defName),
                                        facts, window));
        else
            PrintCaps(ctx.out, model.defName, facts, window);
        return int(CliOk);
    };
}

// The ports of this machine as the descriptors name them: "ttyS0" (before ",BAUDRATE_..."),
// "LPT1", and the USB printers' identities.
std::vector<std::pair<QString, QString>> AttachedPorts()
{
    std::vector<std::pair<QString, QString>> ports;
    for (const QString &kind : {QStringLiteral("COM"), QStringLiteral("LPT")})
        for (QString entry : ListPorts(kind))
            ports.emplace_back(kind, entry.endsWith(u':') ? entry.chopped(1) : entry);
    for (const QString &identity : ListUsbIdentities())
        ports.emplace_back(QStringLiteral("USB"), identity);
    return ports;
}

CliAction Ports(CLI::App &command)
{
    // Shared so the flag can be set at parse time and read by the action.
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "the ports as JSON (docs/json.md)");
    return [json](CliContext &ctx) {
        // Text lines are written as each port is found; JSON rows are collected and printed once
        // at the end.
        QJsonArray rows;
        for (const auto &[kind, name] : AttachedPorts()) {
            if (*json)
                rows.append(QJsonObject{{"kind", kind}, {"name", name}});
            else
                ctx.out << kind << ": " << name << Qt::endl;
        }
        if (*json)
            PrintJson(ctx.out, rows);
        return int(CliOk);
    };
}

// index, model, port word, descriptor, notes and version key of each row, tab-separated.
CliAction Printers(CLI::App &command)
{
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "the rows as JSON (docs/json.md)");
    return [json](CliContext &ctx) {
        // The path is used only to name the file in the note below.
        const QString path = PrinterListPathOf(ctx);
        const std::optional<QStringList> read = PrinterListLines(ctx);
        // No lines at all, as opposed to an empty list, ends the command with CliUsageError.
        if (!read)
            return int(CliUsageError);
        const QStringList &lines = *read;
        // An empty list is only noted: the command still succeeds, and with --json an empty array
        // is printed.
        if (lines.isEmpty())
            CliNote(ctx, QStringLiteral("no printer rows in %1").arg(path));
        QJsonArray rows;
        // index counts rows from 0 in the order PrinterListLines returns them.
        for (int index = 0; index < lines.size(); ++index) {
            const PrinterRow row = ParsePrinterRow(lines.at(index));
            if (*json)
                rows.append(QJsonObject{{"target", JsonTarget(index, row.descriptor, row.model)},
                                        {"port_word", JsonText(row.portWord)},
                                        {"notes", JsonText(row.notes)},
                                        {"version_key", JsonText(row.versionKey)}});
            else
                ctx.out << index << '\t' << row.model << '\t' << row.portWord << '\t' << row.descriptor << '\t'
                        << row.notes << '\t' << row.versionKey << Qt::endl;
        }
        if (*json)
            PrintJson(ctx.out, rows);
        return int(CliOk);
    };
}

// CliTarget::None marks the commands here that open no port.
const CliRegistration caps{{{"caps"},
                            "what the utility knows of a model; for a printer also the window's buttons, "
                            "parameter window and firmware route (nothing is read from the printer)",
                            CliTarget::None,
                            Caps,
                            {"trel caps Oak100", "trel --printer 2 caps --json"}}};
const CliRegistration ports{{{"ports"},
                             "serial and parallel ports, USB printer identities",
                             CliTarget::None,
                             Ports,
                             {"trel ports", "trel ports --json"}}};
const CliRegistration printers{{{"printers"},
                                "rows of the printer list: index, model, port word, descriptor, notes, version",
                                CliTarget::None,
                                Printers,
                                {"trel printers", "trel printers --printer-list fleet.txt --json"}}};

} // namespace

// Joins the names, for example "not read: speed, density", and fails with CliIoFailed and a hint
// on why.
int CliNotRead(CliContext &ctx, const QStringList &names)
{
    return CliFailure(ctx, CliIoFailed, QStringLiteral("not read: %1").arg(names.join(QStringLiteral(", "))),
                      QStringLiteral("the printer did not answer, or its answer was cut or unusable"));
}

// The order matters: the capability extensions, function objects and command library come first,
// then TrelVar, and ToolType and OemCo are set before PrepareModelCatalogue and LoadCatalogue run.
ModelRun::ModelRun(const QString &toolType, const QString &oemCo)
{
    InstallCapabilityExtensions();
    CreateFunctionObjects();
    LoadCommandLibraryWithTransforms();
    TrelVar = std::make_unique<TTrelVar>();
    ToolType = toolType;
    OemCo = oemCo;
    PrepareModelCatalogue(ToolType, OemCo);
    LoadCatalogue();
}

// Releases TrelVar first, then unloads the command library and frees the function objects.
ModelRun::~ModelRun()
{
    TrelVar.reset();
    UnloadCommandLibraryWithTransforms();
    FreeFunctionObjects();
}

// Passes every field of the row except its notes to SelectPrinter.
SelectedModel BindPrinterRow(const PrinterRow &row)
{
    return SelectPrinter(row.model, row.portWord, row.descriptor, row.versionKey);
}
