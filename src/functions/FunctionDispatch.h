#pragma once
// What the main window's function buttons do, without the window: the common prologue, the
// commands of the MouseClick buttons, the choice of parameter window by model and the
// firmware routing. The window (and `trel run`) calls these; feature windows are opened by
// class name through the context (the window registry of ui/main). Model data comes from the
// capability file and the compiled-in groups (BuiltinModelData.h); the lookups that do I/O
// are injectable, so the choices are tested without a printer.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The functions of the MouseClick buttons.
enum class MainFunction {
    PrintConfig,        // btnPrintConfigInfo
    AutoLearn,          // btnStartLearn
    ContinuousLearn,    // btnContinueLenrn
    PaperLearnWith,     // btnHavePaperLightLearn
    PaperLearnWithout,  // btnNoPaperLightLearn
    FrontLearn,         // btnFrontLearn
    PrintModuleTest,    // btnModelTest
    FactorySettings,    // btnFactorySetting
    SensorGraph,        // btnLabelSensorPrintImage
    PrinterInformation, // btnPrinterInformation (window)
    PrintText,          // btnPrintText (window)
    DownloadUserFont,   // Button1 (window)
    DownloadFile,       // Button2 (window)
    DownloadFont,       // Button3 (window)
};

// The functions that open no window, with their stable command-line names, in button order:
// print-config, auto-learn, continuous-learn, paper-learn-with, paper-learn-without,
// front-learn, print-module-test, factory-settings, sensor-graph.
struct NamedFunction {
    QString cliName;
    MainFunction function;
};
const std::vector<NamedFunction> &WindowlessFunctions();
// A windowless function by its command-line name (exact, lower case); nullopt otherwise.
std::optional<MainFunction> WindowlessFunctionByName(const QString &cliName);
bool NeedsNoWindow(MainFunction function);

// The lookups the choices make. Defaults: the capability file (ReadCapability), group A
// (HasFtn), group B on TrelVar (HasFtnMobile, false without TrelVar), the TSPL library's USB
// identity (ReadUsbIdentity) and the firmware version query (FirmwareVersionCheck).
struct DispatchLookups {
    std::function<QString(const QString &capabilityKey)> capability;
    std::function<bool(const QString &ftnName, const QString &model)> hasFtn;
    std::function<bool(const QString &ftnName)> hasFtnMobile;
    std::function<QString()> usbIdentity;
    std::function<bool(const QString &minimumVersion)> firmwareAtLeast;
    static DispatchLookups Defaults();
};

// The bound printer as the function sees it, and what the window shows on its behalf.
struct SelectedModelContext {
    QString defName; // PrtDefName: the printer-list row's model
    QString basName; // PrtBasName: the base model it resolves to
    // Re-runs the selection handler (rebinds the printer) at the start of each function;
    // may be empty (the binding is already current).
    std::function<void()> rebind;
    // Receives the protocol lines of the prologue ("TSPL,ProtocolType(02_01)"); may be empty.
    std::function<void(const QString &)> showProtocol;
    // Opens a feature window by class name and tells whether it opened; empty where there
    // are no windows (the command line runs only the windowless functions), and a function
    // that needs a window then stops.
    std::function<bool(const QString &windowClass)> openWindow;
    // In developer mode, the text window to open instead of the one the dispatch chose (given
    // its class name); may be empty (no question).
    std::function<QString(const QString &windowClass)> developerTextWindow;
    DispatchLookups lookups = DispatchLookups::Defaults();
};

// The prologue: rebind; the USB identity check where group B asks for it and the printer is on
// the USB port (the check's text in an information box stops the function); open
// CurPortDescriptor with Tspl_PortOpen (a status other than 0 and 5: the open-failure box, and
// outside developer mode the port is closed and the function stops); ProtocolType := 1, then
// the detected language, each shown. Returns whether the function goes on; the port is then
// open.
bool RunFunctionPrologue(const SelectedModelContext &ctx);
// The prologue of the buttons that open a feature window without opening the port first
// (btnRfidSetClick, btnAdvancedSettingsClick, btnCommandTestClick, btnDFU2Click): rebind and
// the USB identity check. Returns whether the function goes on.
bool RunWindowPrologue(const SelectedModelContext &ctx);
// The scan test's prologue: the window prologue, then the TSPL port opened and left open for
// the scan-test window. A failed open shows its box and stops (also in developer mode).
bool RunScanTestPrologue(const SelectedModelContext &ctx);
// After the command console: the TSPL printer object is created again for the model word of
// the printer-map model (CommandTestModelWord); a failure shows "_Err_CreatePrinter".
void RecreatePrinterAfterCommandTest(const QString &mapModelName);
// The library model word the TSPL printer object is created with again after the command
// console: "Oak100", "Sequoia", "Alder", "Rowan58" for their groups, else mapModelName.
QString CommandTestModelWord(const QString &mapModelName);

// MouseClick of one button: the prologue, the function, then its ports closed. False when
// the prologue stopped it or a question was answered with Cancel.
bool RunMainFunction(MainFunction function, const SelectedModelContext &ctx);
// Closes what a function or the window it opened left open: the TSPL port and the port of
// the protocol's library. No port outlives the function that opened it, so the next binding
// finds the serial device free and a printer that serves one connection at a time waiting.
void CloseFunctionPorts();

// ---- parameter window ----

struct ParameterWindowChoice {
    int row = 20;        // 1 to 20, the table row that decided
    QString windowClass; // "T_frmParaSet_Oak"
    QString matchedList; // the capability list that matched; "..." for row 20
};
// The first matching row of the parameter-window table; the USB identity and the firmware
// version are asked only by the rows that need them.
ParameterWindowChoice ChooseParameterWindow(const QString &defName, const QString &basName,
                                            const DispatchLookups &lookups);
// btnParameterSettingClick without the window: rebind, USB check, open (failure stops
// outside developer mode), detect the language, choose, and open the chosen window through
// the registry. The port stays as opened for the window, which opens and closes its own; it
// is closed when the window returns.
void RunParameterSetting(const SelectedModelContext &ctx);

// ---- firmware ----

struct FirmwareRoute {
    enum class Kind {
        Window,          // open windowClass
        AskUpdateMethod, // read "update_method" and let the user choose BIN or DFU first
        ExternalTool,    // send modeCommand (when not empty), then start the DFU tool
    };
    Kind kind = Kind::ExternalTool;
    QString windowClass;    // "TfrmDFU_Hazel" or "TfrmGDL" for Kind::Window
    QByteArray modeCommand; // "ZZZDFUMODE\r\n", 1D 75 55 AA or empty
    // For logs and `trel caps`: "window TfrmDFU_Hazel", "ask update method",
    // "tool after ZZZDFUMODE", "tool after 1D 75 55 AA", "tool".
    QString describe() const;
};
// btnDFUClick's routing. With methodChosen the update-method step is passed over (the user
// chose "DFU 01" or something else than "BIN 01"), so the routing goes on from step 3.
FirmwareRoute ChooseFirmwareRoute(const QString &defName, const QString &basName, const DispatchLookups &lookups,
                                  bool methodChosen = false);
// The boot-mode command the firmware button sends before it starts the update program for a
// model outside the exclusion list: none, 1D 75 55 AA or "ZZZDFUMODE\r\n".
QByteArray BootModeCommand(const QString &basName, const DispatchLookups &lookups);

// The printer's own update method: opens the port of the bound printer, asks "update_method"
// (200 ms) and closes it again. The code to preselect: "BIN 01" for a reply "BIN", "DFU 01"
// for "DFU" (any case), else empty.
struct UpdateMethodRead {
    int32_t openStatus = 0; // other than 0 and 5: nothing was asked
    QString code;
    bool opened() const { return openStatus == 0 || openStatus == 5; }
};
UpdateMethodRead ReadUpdateMethod();
inline const QString kBinMethodCode = QStringLiteral("BIN 01");
inline const QString kDfuMethodCode = QStringLiteral("DFU 01");
