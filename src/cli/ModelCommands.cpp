#include "cli/ModelCommands.h"
#include "caps/BuiltinModelData.h"
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "caps/FunctionObjects.h"
#include "caps/ModelList.h"
#include "cli/Commands.h"
#include "comm/Identification.h"
#include "comm/PortDiscovery.h"
#include "comm/mdlPrinterLib.h"
#include "core/IniFile.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "lang/SharedTexts.h"
#include "protocol/CommandCatalogue.h"
#include "session/ModelSession.h"
#include "session/PrinterSelection.h"
#include "session/TrelVar.h"

namespace {

// Every key of the capability file and every key with a compiled-in extension, once each,
// in file order first.
QStringList CapabilityKeys()
{
    QStringList keys = IniFile::load(AppFilesPath + CapFile()).keys(QStringLiteral("ParameterSet"));
    for (const QString &key : ExtendedCapabilityKeys())
        if (!keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    return keys;
}

// The model subsystems as the window's start-up brings them up, for the life of one command.
class ModelRun {
public:
    ModelRun()
    {
        InstallCapabilityExtensions();
        CreateFunctionObjects();
        LoadCommandLibraryWithTransforms();
        TrelVar = std::make_unique<TTrelVar>();
    }
    ~ModelRun()
    {
        TrelVar.reset();
        UnloadCommandLibraryWithTransforms();
        FreeFunctionObjects();
    }
};

// The printer a command works on: a row of the printer list, or --port with --model.
struct PrinterChoice {
    PrinterRow row;
};

std::optional<PrinterChoice> ChoosePrinter(const CliRequest &request, QTextStream &err)
{
    if (request.printer) {
        const std::optional<PrinterRow> row = ChosenPrinterRow(request, err);
        return row ? std::optional<PrinterChoice>(PrinterChoice{*row}) : std::nullopt;
    }
    const QString model = request.model.isEmpty() ? request.args.value(0) : request.model;
    return PrinterChoice{{model, PortWordOf(request.port), request.port, QString(), QString()}};
}

SelectedModel BindChosenPrinter(const PrinterChoice &printer)
{
    return SelectPrinter(printer.row.model, printer.row.portWord, printer.row.descriptor, printer.row.versionKey);
}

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

// The functions report and ask in the language the window would use.
void LoadMessageTexts()
{
    LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
    ChooseLanguage();
    LoadCatalogue();
    LoadSharedTexts();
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

} // namespace

std::optional<PrinterRow> ChosenPrinterRow(const CliRequest &request, QTextStream &err)
{
    const QString path = request.printerList.isEmpty() ? PrinterListPath() : request.printerList;
    const QStringList lines = ReadTextLines(path);
    if (!request.printer || *request.printer >= lines.size()) {
        err << "trel: no printer row " << request.printer.value_or(-1) << " in " << path << " (" << lines.size()
            << " rows)" << Qt::endl;
        return std::nullopt;
    }
    return ParsePrinterRow(lines.at(*request.printer));
}

int RunPrintersCommand(const CliRequest &request, QTextStream &out, QTextStream &err)
{
    const QString path = request.printerList.isEmpty() ? PrinterListPath() : request.printerList;
    const QStringList lines = ReadTextLines(path);
    if (lines.isEmpty())
        err << "trel: no printer rows in " << path << Qt::endl;
    for (int index = 0; index < lines.size(); ++index) {
        const PrinterRow row = ParsePrinterRow(lines.at(index));
        out << index << '\t' << row.model << '\t' << row.portWord << '\t' << row.descriptor << '\t' << row.notes << '\t'
            << row.versionKey << Qt::endl;
    }
    return CliOk;
}

int RunFunctionCommand(const CliRequest &request, QTextStream &out, QTextStream &err)
{
    const std::optional<MainFunction> function = WindowlessFunctionByName(request.args.at(0));
    if (!function) {
        err << "trel: unknown function " << request.args.at(0) << Qt::endl;
        return CliUsageError;
    }
    const std::optional<PrinterChoice> printer = ChoosePrinter(request, err);
    if (!printer)
        return CliUsageError;
    const ModelRun run;
    ReadOptionIni();
    LoadMessageTexts();
    PrepareModelCatalogue(ToolType, OemCo);
    const SelectedModel model = BindChosenPrinter(*printer);
    SelectedModelContext ctx;
    ctx.defName = model.defName;
    ctx.basName = model.basName;
    ctx.rebind = [&printer] { BindChosenPrinter(*printer); };
    ctx.showProtocol = [&out](const QString &text) { out << "protocol: " << text << Qt::endl; };
    const bool done = RunMainFunction(*function, ctx);
    DevPrt_Release();
    if (!done)
        err << "trel: " << request.args.at(0) << " did not run to its end" << Qt::endl;
    return done ? CliOk : CliIoFailed;
}

int RunCapsCommand(const CliRequest &request, QTextStream &out, QTextStream &err)
{
    std::optional<PrinterChoice> printer;
    if (request.printer || !request.port.isEmpty()) {
        printer = ChoosePrinter(request, err);
        if (!printer)
            return CliUsageError;
    }
    const ModelRun run;
    ReadOptionIni();
    ToolType = request.toolType.value_or(ToolType);
    OemCo = request.edition.value_or(OemCo);
    PrepareModelCatalogue(ToolType, OemCo);
    const QString rowModel = printer ? printer->row.model : request.args.value(0, request.model);
    const SelectedModel model = printer ? BindChosenPrinter(*printer) : ResolveSelectedModel(rowModel, QString());
    PrintModelCapabilities(model, out);
    if (printer)
        PrintWindowChoices(model, out);
    return CliOk;
}

int RunPortsCommand(QTextStream &out)
{
    for (const QString &kind : {QStringLiteral("COM"), QStringLiteral("LPT")})
        for (const QString &entry : ListPorts(kind))
            out << kind << ": " << entry << Qt::endl;
    for (const QString &identity : ListUsbIdentities())
        out << "USB: " << identity << Qt::endl;
    return CliOk;
}
