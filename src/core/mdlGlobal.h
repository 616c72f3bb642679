#pragma once
// Process-wide settings and routines that every subsystem reads. Plain globals on purpose:
// the program is one window on one thread, and every Part of it reads the same values.
// Folder texts always end with "/".
#include <QString>

extern int AppKind;              // 2 = label build, 1 = mobile build (default tool type)
extern QString AppPath;          // program folder
extern QString AppFilesPath;     // ShippedFolder() + "files/"
extern QString AppIconsPath;     // ShippedFolder() + "icons/"
extern QString ToolType;         // Option.ini [Option] ToolType
extern QString OemCo;            // Option.ini [Option] OemCo
extern QString LangID;           // current interface language identifier, decimal text
extern QString LangIniFile;      // language file name under AppFilesPath
extern QString CurPortDescriptor;// descriptor of the bound printer ("USB" at start)
extern QString PrtDefName;       // model name of the selected printer row
extern bool DebugMode;           // developer mode
extern int NormalMode;           // 0 = factory mode chosen at start, else 1
extern bool FactoryParam;        // "-Factory" was the first or second argument
extern bool ProgrammerRole;      // "-SwitchProgrammer" was given
extern QString MsgCaptionInfo;
extern QString MsgCaptionError;
extern QString MsgCaptionWarn;
extern const QString LineBreak;  // "\r\n"

// Per-user data root: the LOCALAPPDATA environment variable when set, else the platform's
// generic data folder; with trailing "/".
QString PerUserDataRoot();
// Per-user folder of the neutral edition: PerUserDataRoot() + "TrelUtility/".
QString NeutralUserDataFolder();
// Folder of what ships with the program (files/, icons/): AppPath when files/ lies beside the
// program (the build tree, a portable install), else the installed data folder
// AppPath + "../share/trel-utility/" when that holds files/.
QString ShippedFolder();
// Folder of the optional run-time libraries: AppPath + "PrtDll/" beside the program, else the
// installed AppPath + "../lib/trel-utility/PrtDll/" when that exists.
QString PrtDllPath();
// Folder for files the program writes beside itself: AppPath when the program runs from its own
// writable folder (build tree, portable install), else NeutralUserDataFolder(). An installed
// program never writes into its installation, whoever runs it.
QString WritableAppPath();
// The files/ folder the program writes into: AppFilesPath in a writable portable folder, else
// NeutralUserDataFolder() + "files/".
QString WritableFilesPath();
// WritableAppPath() + "PgmOrCdr/", the folder of the USB identity file (made at start-up).
QString PgmOrCdrPath();

// Developer marker paths (build settings, see BuildSettings.h). The environment variable
// TREL_DEV_FOLDER, when set, replaces the developer folder at run time (tests use it).
QString DevFolder();             // with trailing "/"
QString DevMarkerFile();         // DevFolder() + marker name
QString DevAppMarkerName();      // looked for in AppPath
QString DevRealMarkerFile();     // diagnostic-display marker beside DevMarkerFile()
bool DevRealMarkerExists();

// Sets AppPath from the program folder, finds the shipped folder and sets AppFilesPath and
// AppIconsPath under it.
void SetAppPath(const QString &programFolder);

// Message boxes through the Messages service, with the process-wide captions.
void ShowInfo(const QString &text);
bool AskOkCancel(const QString &text);
void ShowError(const QString &text);

// Developer mode: also switched on lazily when both developer markers exist.
bool IsDebugMode();

// Appends one line to today's developer log (only in developer mode).
void WriteLog(const QString &text);
// Base folder of that log: DevFolder() + "Base_Label_20200117_160501/", or
// "Base_Mobile_20191114_181001/" when ToolType is "Mobile".
QString DevLogBaseFolder();
