// The commands about models and this machine: caps (what the utility knows of a model and,
// for a printer, what its main window would offer), ports and printers (the printer list).
#include "cli/ModelCommands.h"
#include "caps/Capabilities.h"
#include "caps/FunctionObjects.h"
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "comm/Identification.h"
#include "comm/PortDiscovery.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/Catalogue.h"
#include "protocol/CommandCatalogue.h"
#include "session/PrinterSelection.h"
#include "session/TrelVar.h"

namespace {

void PrintModelCapabilities(const SelectedModel &model, QTextStream &out)
{
    const int protocol = DefaultProtocol(model.basName);
    out << "model: " << model.defName << Qt::endl;
    out << "edition: " << TrelVar->Oem->ClassName << Qt::endl;
    out << "base model: " << model.basName << Qt::endl;
    out << "map model: " << model.mapName << Qt::endl;
    out << "default protocol: " << protocol << ' ' << ProtocolDisplayName(protocol) << Qt::endl;
    for (const QString &key : CapabilityKeys())
        if (CapabilityHolds(key, model.basName))
            out << "capability: " << key << Qt::endl;
    for (const QString &name : FtnNames())
        if (HasFtn(name, model.basName).holds)
            out << "ftn: " << name << Qt::endl;
    for (const std::u16string_view code : CatalogueCodes)
        out << "catalogue " << QString::fromUtf16(code.data(), qsizetype(code.size())) << ": "
            << CatalogueValues.value(code) << Qt::endl;
}

// What the main window would offer for the bound printer: its function buttons in slot order
// (row and column of the two-column page), the parameter window and the firmware route.
void PrintWindowChoices(const SelectedModel &model, QTextStream &out)
{
    out << "port: " << CurPortDescriptor << Qt::endl;
    for (const ButtonSlot &slot : ButtonSlots(VisibleFunctionButtons(BoundButtonInputs(model))).buttons)
        out << "button: " << slot.button << ' ' << slot.row << ',' << slot.column << Qt::endl;
    const auto shown = [](bool visible) { return visible ? "shown" : "hidden"; };
    out << "firmware update: " << shown(ShowFirmwareButton(model.defName, CurPortDescriptor)) << Qt::endl;
    out << "batch update: " << shown(ShowBatchUpdateButton(model.defName, CurPortDescriptor)) << Qt::endl;
    out << "system options: " << shown(ShowSysParaTab(model.basName)) << Qt::endl;
    const DispatchLookups lookups = DispatchLookups::Defaults();
    out << "parameter window: " << ChooseParameterWindow(model.defName, model.basName, lookups).windowClass << Qt::endl;
    out << "firmware route: " << ChooseFirmwareRoute(model.defName, model.basName, lookups).describe() << Qt::endl;
}

CliAction Caps(CLI::App &command)
{
    struct Args {
        std::string model, edition, toolType;
    };
    auto args = std::make_shared<Args>();
    const CLI::Option *named = command.add_option("MODEL", args->model, "the model (or --model, or --printer N)");
    const CLI::Option *edition = command.add_option("--edition", args->edition, "the edition (OemCo) to use");
    const CLI::Option *toolType = command.add_option("--tool-type", args->toolType, "Label or Mobile");
    return [args, named, edition, toolType](CliContext &ctx) {
        const CliOptions &o = ctx.options;
        const bool hasModel = named->count() > 0 || !o.model.isEmpty();
        if (o.printer ? named->count() > 0 : !hasModel)
            return CliUsageFailure(ctx.err, ctx.command,
                                   QStringLiteral("takes MODEL, --port DESC --model M, or --printer N"));
        // Whether the model is known depends on the edition asked for, so it comes first.
        const ModelRun run(toolType->count() ? ArgText(args->toolType) : ToolType,
                           edition->count() ? ArgText(args->edition) : OemCo);
        std::optional<PrinterRow> printer;
        if (o.printer || !o.port.isEmpty()) {
            printer = ChosenPrinter(ctx);
            if (!printer)
                return int(CliUsageError);
            if (printer->model.isEmpty())
                printer->model = ArgText(args->model);
        }
        const QString rowModel = printer ? printer->model : named->count() ? ArgText(args->model) : o.model;
        if (!o.printer && !CheckKnownModel(ctx, rowModel))
            return int(CliUsageError);
        const SelectedModel model =
            printer ? BindPrinterRow(*printer) : ResolveSelectedModel(rowModel, QString(), QString());
        PrintModelCapabilities(model, ctx.out);
        if (printer)
            PrintWindowChoices(model, ctx.out);
        return int(CliOk);
    };
}

CliAction Ports(CLI::App &)
{
    return [](CliContext &ctx) {
        for (const QString &kind : {QStringLiteral("COM"), QStringLiteral("LPT")})
            for (const QString &entry : ListPorts(kind))
                ctx.out << kind << ": " << entry << Qt::endl;
        for (const QString &identity : ListUsbIdentities())
            ctx.out << "USB: " << identity << Qt::endl;
        return int(CliOk);
    };
}

// index, model, port word, descriptor, notes and version key of each row, tab-separated.
CliAction Printers(CLI::App &)
{
    return [](CliContext &ctx) {
        const QString path = ctx.options.printerList.isEmpty() ? PrinterListPath() : ctx.options.printerList;
        const QStringList lines = ReadTextLines(path);
        if (lines.isEmpty())
            ctx.err << "trel: no printer rows in " << path << Qt::endl;
        for (int index = 0; index < lines.size(); ++index) {
            const PrinterRow row = ParsePrinterRow(lines.at(index));
            ctx.out << index << '\t' << row.model << '\t' << row.portWord << '\t' << row.descriptor << '\t'
                    << row.notes << '\t' << row.versionKey << Qt::endl;
        }
        return int(CliOk);
    };
}

const CliRegistration caps{{{"caps"},
                            "what the utility knows of a model; for a printer also the window's buttons, "
                            "parameter window and firmware route",
                            CliTarget::None,
                            Caps}};
const CliRegistration ports{{{"ports"}, "serial and parallel ports, USB printer identities", CliTarget::None, Ports}};
const CliRegistration printers{
    {{"printers"}, "rows of the printer list: index, model, port word, descriptor, notes, version", CliTarget::None,
     Printers}};

} // namespace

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

ModelRun::~ModelRun()
{
    TrelVar.reset();
    UnloadCommandLibraryWithTransforms();
    FreeFunctionObjects();
}

SelectedModel BindPrinterRow(const PrinterRow &row)
{
    return SelectPrinter(row.model, row.portWord, row.descriptor, row.versionKey);
}
