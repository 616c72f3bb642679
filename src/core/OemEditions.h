#pragma once
// Edition selection: the table of built-in editions and the factory that turns the tool type
// and edition key of Option.ini into the run's edition object.
#include "core/OemClass.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Gives an edition's model data by its class name ("TOemMobileVorn", ...). The caps
// subsystem supplies it (BuiltinEditionModels); the neutral edition never asks.
using OemModelSource = std::function<OemModelData(const QString &className)>;

// What besides Option.ini shapes the model list.
struct OemBuildOptions {
    bool programmerRole = false;    // "-SwitchProgrammer" was given
    bool diagnosticDisplay = false; // the diagnostic-display marker exists
};

// The first table row whose tool type and edition key both equal the given ones exactly
// (case-sensitive) decides the edition; no match gives the neutral TOemClass. The object
// gets its fields, ToolType and OemCo, then InitIdentity() runs (which makes the edition's
// per-user folder). The neutral folder and PrtConfig_SysPm.ini are the caller's
// (TTrelVar::SetUserDataFolder with the edition's UserDataFolder).
std::unique_ptr<TOemClass> CreateOem(const QString &toolType, const QString &oemCo, const OemModelSource &modelSource,
                                     const OemBuildOptions &options);

struct OemEditionKey {
    QString toolType;
    QString oemCo;
    QString className;
};
// The table's keys in testing order.
std::vector<OemEditionKey> OemEditionKeys();
