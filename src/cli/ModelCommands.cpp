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
#include "protocol/CommandCatalogue.h"
#include "session/ModelSession.h"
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

} // namespace

int RunCapsCommand(const CliRequest &request, QTextStream &out)
{
    const ModelRun run;
    ReadOptionIni();
    ToolType = request.toolType.value_or(ToolType);
    OemCo = request.edition.value_or(OemCo);
    PrepareModelCatalogue(ToolType, OemCo);
    const SelectedModel model = ResolveSelectedModel(request.args[0], QString());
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
