#pragma once
// The printer a parameter form serves, as its model rules see it: the listed model
// (PrtDefName), the base model (PrtBasName), the edition, and the lookups the rules make.
// The lookups are injectable so the rules are tested without configuration files.
#include "caps/BuiltinModelData.h"
#include <QString>
#include <functional>
#include <string_view>

class FormContext {
public:
    QString defName;
    QString basName;
    QString edition; // OemCo
    // A key of the capability file's "ParameterSet" section (ReadCapability by default).
    std::function<QString(const QString &key)> capability;
    // Whether the command catalogue supports a code (the selected printer's values by default).
    std::function<bool(std::u16string_view code)> supported;

    // The selected printer's names and the run's edition and lookups.
    static FormContext ForPrinter(const QString &defName, const QString &basName);
    // The bound printer: PrtDefName and the base model of its printer object.
    static FormContext ForBoundPrinter();

    // Full tests (",name,") of the listed / base model in a compiled-in group.
    bool listedIn(ModelGroup group) const;
    bool baseIn(ModelGroup group) const;
    // Full test of the base model in a capability key; tail test (name + ",").
    bool baseHas(const QString &key) const;
    bool baseEndsIn(const QString &key) const;
    bool listedHas(const QString &key) const;
};
