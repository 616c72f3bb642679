#pragma once
// The order in which the program comes up and goes down, as steps the program's main() and
// the main window call; the command line is parsed once into a plain struct.
#include <QString>
#include <QStringList>

struct CommandLine {
    bool programmerRole = false; // "-SwitchProgrammer" anywhere, the program path included
    bool factoryParam = false;   // "-Factory" as the first or the second argument
    QString firstArgument;       // the argument after the program path (ConstLangV's language)
    QString langId;              // language named by the first argument; empty when none
};

// arguments[0] is the program path, as QCoreApplication::arguments() gives it.
CommandLine ParseCommandLine(const QStringList &arguments);

// Developer-marker questions, the operator role, the PgmOrCdr folder and the timing mode of
// Option.ini. AppPath must be set.
void StartUpRoutine(const CommandLine &commandLine);
// After the message loop: frees what the start-up routine made.
void ShutDownRoutine();

// ConstVar, ConstLangV, GlobalVar, then TrelVar; FreeGlobalObjects frees them in reverse
// order. ConstLangV's words caption the message form while it lives.
void CreateGlobalObjects(const CommandLine &commandLine);
void FreeGlobalObjects();

// What the main window does when it is created: FactoryParam, the two start lines of the
// developer log, the run-time text library, and the language of the command line (forced
// to "1028" in developer mode).
void MainWindowCreateSteps(const CommandLine &commandLine);
// What happens when the main window is gone: the global objects are freed, then the
// run-time text library is shut down and unloaded.
void MainWindowDestroySteps();
