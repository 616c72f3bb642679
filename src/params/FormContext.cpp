/*
 * Builds FormContext values and answers the model-membership questions that form rules ask.
 * ForPrinter stores the listed and base names, sets the edition to OemCo, and binds capability to
 * ReadCapability and supported to CatalogueValues. The membership methods compare defName or
 * basName against a compiled-in group or a capability value, using InModelListFull or
 * InModelListTail.
 */
#include "params/FormContext.h"
#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "core/mdlGlobal.h"
#include "protocol/CommandCatalogue.h"
#include "session/TrelVar.h"

FormContext FormContext::ForPrinter(const QString &defName, const QString &basName)
{
    FormContext context;
    context.defName = defName;
    context.basName = basName;
    context.edition = OemCo;
    context.capability = [](const QString &key) { return ReadCapability(key); };
    context.supported = [](std::u16string_view code) { return CatalogueValues.supported(code); };
    return context;
}

FormContext FormContext::ForBoundPrinter()
{
    return ForPrinter(PrtDefName, BoundBaseModelName());
}

bool FormContext::listedIn(ModelGroup group) const
{
    return InModelListFull(defName, BuiltinModelGroup(group));
}

bool FormContext::baseIn(ModelGroup group) const
{
    return InModelListFull(basName, BuiltinModelGroup(group));
}

bool FormContext::baseHas(const QString &key) const
{
    // Calls the capability function, so a context built by hand must set it; calling an empty
    // std::function throws std::bad_function_call.
    return InModelListFull(basName, capability(key));
}

bool FormContext::baseEndsIn(const QString &key) const
{
    // Uses the tail test rather than the full test used by baseHas.
    return InModelListTail(basName, capability(key));
}

bool FormContext::listedHas(const QString &key) const
{
    return InModelListFull(defName, capability(key));
}
