/*
 * Brings the program up and down in steps that share one parsed CommandLine. StartUpRoutine asks
 * the developer questions and applies Option.ini; the global objects are made and freed in
 * mirrored order, with the message-box words read from ConstLangV through a callback; the
 * main-window steps load the text and command libraries and release them after the global objects
 * are freed.
 */
#include "session/StartUp.h"

#include "caps/Capabilities.h"
#include "caps/FunctionObjects.h"
#include "caps/PrinterMap.h"
#include "comm/BroadcastDiscovery.h"
#include "core/ConstVar.h"
#include "core/DevLog.h"
#include "core/GlobalVar.h"
#include "core/IniFile.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/ConstLangV.h"
#include "lang/LangLib.h"
#include "lang/LangText.h"
#include "protocol/CommandCatalogue.h"
#include "session/ModelSession.h"
#include "session/TrelVar.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The developer answers two questions at start when the developer marker is present.
void askDeveloperModes()
{
    // Without the marker file neither question is asked, so DebugMode and NormalMode keep whatever
    // they held.
    if (!QFileInfo::exists(DevMarkerFile()))
        return;
    if (AskOkCancel(QStringLiteral("Ener DMode?")))
        DebugMode = true;
    // Asked whatever the first answer was: OK gives NormalMode 0, Cancel gives 1.
    NormalMode = AskOkCancel(QStringLiteral("Ener Factory Mode?")) ? 0 : 1;
}

void applyTimingOption()
{
    // Any value other than "Strict" in any letter case, an absent key included, gives adaptive
    // timing.
    const QString mode = IniReadString(OptionIniPath(), QStringLiteral("Timing"), QStringLiteral("Mode"));
    SetTimingMode(mode.compare(QLatin1String("Strict"), Qt::CaseInsensitive) == 0 ? TimingMode::Strict
                                                                                  : TimingMode::Adaptive);
}

void applyNetworkOption()
{
    BroadcastDiscovery::SetSettings(BroadcastDiscovery::ReadSettings(OptionIniPath()));
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    const QString factory = QStringLiteral("-Factory");
    CommandLine parsed;
    // "-SwitchDealer", "-SwitchTechnical" and "-SwitchCustomerServicePeople" are accepted too
    // and change nothing, so only the programmer switch is looked for.
    parsed.programmerRole = arguments.contains(QStringLiteral("-SwitchProgrammer"));
    // value() gives an empty string past the end, so a line holding only the program path yields
    // false and an empty firstArgument without bounds checks.
    parsed.factoryParam = arguments.value(1) == factory || arguments.value(2) == factory;
    parsed.firstArgument = arguments.value(1);
    parsed.langId = LangIdFromArgument(parsed.firstArgument);
    return parsed;
}

void StartUpRoutine(const CommandLine &commandLine)
{
    askDeveloperModes();
    ProgrammerRole = commandLine.programmerRole;
    QDir().mkpath(PgmOrCdrPath());
    applyTimingOption();
    applyNetworkOption();
    InstallCapabilityExtensions();
    CreateFunctionObjects();
    InstallCatalogueReload();
}

void ShutDownRoutine()
{
    FreeFunctionObjects();
}

void CreateGlobalObjects(const CommandLine &commandLine)
{
    ConstVar = std::make_unique<TConstVar>();
    ConstLangV = new TConstLangV(commandLine.firstArgument);
    SetMsgBoxWordsSource([] { return MsgBoxWords{ConstLangV->MsgTitleMessage, ConstLangV->Ok, ConstLangV->Cancel}; });
    GlobalVar = std::make_unique<TGlobalVar>();
    TrelVar = std::make_unique<TTrelVar>();
}

void FreeGlobalObjects()
{
    TrelVar.reset();
    GlobalVar.reset();
    // Cleared before ConstLangV is deleted, since the callback dereferences ConstLangV and must
    // not run once it is gone.
    SetMsgBoxWordsSource(nullptr);
    delete ConstLangV;
    ConstLangV = nullptr;
    ConstVar.reset();
}

void MainWindowCreateSteps(const CommandLine &commandLine)
{
    FactoryParam = commandLine.factoryParam;
    WriteLog(QString());
    WriteLog(RunTimeLogText(QDateTime::currentDateTime()));
    if (LangLibLoad())
        LangLibInit();
    LoadCommandLibraryWithTransforms();
    if (!commandLine.langId.isEmpty())
        LangID = commandLine.langId;
    // Applied after the command-line language, so in debug mode it replaces it.
    if (IsDebugMode())
        LangID = QStringLiteral("1028");
}

void MainWindowDestroySteps()
{
    FreeGlobalObjects();
    LangLibUnInit();
    LangLibUnload();
    UnloadCommandLibraryWithTransforms();
}
