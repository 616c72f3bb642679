/*
 * Sets up model data for a session and resolves a selected row into its model names.
 * PrepareModelCatalogue creates the Oem first, because the list loads read *TrelVar->Oem.
 * ResolveSelectedModel sets the global PrtDefName, tells the command library and function object
 * the names, then fills mapName and computes the catalogue values.
 */
#include "session/ModelSession.h"
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "caps/FunctionObjects.h"
#include "caps/PrinterMap.h"
#include "comm/PortDescriptor.h"
#include "comm/PortDiscovery.h"
#include "core/mdlGlobal.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/ProtocolDetection.h"
#include "session/TrelVar.h"

void LoadCommandLibraryWithTransforms()
{
    // When the load fails, no transforms are installed.
    if (!LoadCommandLibrary())
        return;
    SetCommandLibraryTransforms({
        .transformModelName = [](const QString &name) -> std::optional<QString> {
            const ModelNameTransform t = TransformModelName(name);
            // The hook returns a name only when a renaming happened; nullopt tells the caller to
            // keep the original.
            return t.replaced ? std::optional(t.name) : std::nullopt;
        },
        .transformMapModelName = &TransformMapModelName,
    });
}

void UnloadCommandLibraryWithTransforms()
{
    // The transforms are cleared first, so none remain installed once the library is unloaded.
    SetCommandLibraryTransforms({});
    UnloadCommandLibrary();
}

void PrepareModelCatalogue(const QString &toolType, const QString &oemCo)
{
    TrelVar->CreateOem(toolType, oemCo);
    LoadProtocolModelLists(*TrelVar->Oem);
    LoadFtnLists();
    TrelVar->FtnVar.Fill(toolType, oemCo);
    LoadAskedProtocolLists();
    PassRunSettingsToCommandLibrary();
}

UsbIdentityLister UsbIdentitiesOfPort(const QString &descriptor)
{
    // A non-USB descriptor gets an empty lister.
    return IsUsbDescriptor(descriptor) ? UsbIdentityLister(ListUsbIdentities) : UsbIdentityLister();
}

SelectedModel ResolveSelectedModel(const QString &rowModel, const QString &versionKey, const QString &descriptor,
                                   const QString &temporaryIdentity)
{
    const BaseModelResolution resolved =
        ResolveBaseModel(rowModel, versionKey, temporaryIdentity, UsbIdentitiesOfPort(descriptor));
    // mapName is left empty here and filled below, after the library and the function object have
    // the names.
    SelectedModel selected{rowModel, resolved.baseName, {}, resolved.identityShown, resolved.displayIdentity};
    PrtDefName = selected.defName;
    PassSelectedPrinterToCommandLibrary(selected.defName, selected.basName);
    CurrentFtnA().BindRow(selected.defName, selected.basName);
    selected.mapName = MapModel(selected.basName, DefaultLibraryModel, *TrelVar->Oem);
    ComputeCatalogueValues(selected.defName, selected.basName);
    return selected;
}
