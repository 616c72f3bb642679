#pragma once
// The model set-up shared by the main window and `trel`: what the window's first show reads
// about models and editions, and the name resolution of a selected printer row.
#include "caps/UsbIdentity.h"
#include <QString>

// Loads the optional command library and lets the printer map ask it for model renamings;
// the unload takes the hooks away first.
void LoadCommandLibraryWithTransforms();
void UnloadCommandLibraryWithTransforms();

// Creates the edition (TrelVar must exist), then reads the four protocol model lists, the
// group A capability lists, the capability holder, the lists of models whose language is
// asked, and passes the run settings to the command library.
void PrepareModelCatalogue(const QString &toolType, const QString &oemCo);

// The names a selected row resolves to.
struct SelectedModel {
    QString defName;          // the row's model name (PrtDefName)
    QString basName;          // the base model it resolves to (PrtBasName)
    QString mapName;          // the printer-map model for the printer library
    QString identityShown;    // the USB identity the check found, empty when none
    QString displayIdentity;  // the function object's identities, empty when none
};

// The identities the USB identity check of a printer on this port looks at: the attached USB
// devices for the USB port. A printer on any other port (or on none) has no USB identity to
// read, so it gets no lister and the check is passed over, as for a model without one.
UsbIdentityLister UsbIdentitiesOfPort(const QString &descriptor);

// Resolves a row's model on its port (descriptor; empty for a model without a printer): base
// model (function object, command library, printer map, the USB identity check on a USB
// port), the command library and function object told of the names, the map model, and the
// catalogue step (selection-time switches, catalogue values). Sets PrtDefName.
SelectedModel ResolveSelectedModel(const QString &rowModel, const QString &versionKey, const QString &descriptor,
                                   const QString &temporaryIdentity = {});
