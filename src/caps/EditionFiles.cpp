/*
 * Reads the edition settings from Option.ini and builds the run's edition from the compiled-in
 * data. It also reads the protocol lists and the company list kept beside the program.
 * ReadOptionIni sets the process-wide ToolType and OemCo that callers pass to CreateEdition. The
 * resulting edition then feeds ReadProtocolModelLists (kept in ProtocolLists by
 * LoadProtocolModelLists) and CompanyModelList.
 */
#include "caps/EditionFiles.h"
#include "caps/BuiltinModelData.h"
#include "core/IniFile.h"
#include "core/OemEditions.h"
#include "core/OemRules.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"

ProtocolModelLists ProtocolLists;

namespace {

QString readOption(const QString &key)
{
    return IniReadString(OptionIniPath(), QStringLiteral("Option"), key);
}

QString readProtocolFile(const QString &language)
{
    return ReadFilesIni(QStringLiteral("ProtocolType.ini"), QStringLiteral("Protocol"), language);
}

} // namespace

void ReadOptionIni()
{
    ToolType = readOption(QStringLiteral("ToolType"));
    // Any empty value, whether the key is missing or blank, falls back on the build kind: AppKind
    // 1 gives "Mobile", and anything else gives "Label".
    if (ToolType.isEmpty())
        ToolType = AppKind == 1 ? QStringLiteral("Mobile") : QStringLiteral("Label");
    OemCo = readOption(QStringLiteral("OemCo"));
}

std::unique_ptr<TOemClass> CreateEdition(const QString &toolType, const QString &oemCo)
{
    // BuiltinEditionModels is passed as the lookup of model data by class name; unknown names get
    // empty data.
    return CreateOem(toolType, oemCo, BuiltinEditionModels, {ProgrammerRole, DevRealMarkerExists()});
}

ProtocolModelLists ReadProtocolModelLists(const TOemClass &oem)
{
    // Each language is combined separately, using that language's own mode and model list from the
    // edition.
    return {
        CombineProtocolList(oem.TsplListMode, readProtocolFile(QStringLiteral("TSPL")), oem.TsplModels),
        CombineProtocolList(oem.CpclListMode, readProtocolFile(QStringLiteral("CPCL")), oem.CpclModels),
        CombineProtocolList(oem.EscListMode, readProtocolFile(QStringLiteral("ESC")), oem.EscModels),
        CombineProtocolList(oem.ZplListMode, readProtocolFile(QStringLiteral("ZPL")), oem.ZplModels),
    };
}

void LoadProtocolModelLists(const TOemClass &oem)
{
    ProtocolLists = ReadProtocolModelLists(oem);
}

QStringList CompanyModelList(const TOemClass &oem)
{
    return BuildCompanyModelList(oem, AppFilesPath + QStringLiteral("CompanyPrinterList_Label.txt"));
}
