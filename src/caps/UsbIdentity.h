#pragma once
// The USB identity check: which of the attached USB devices a model's printer is, and so
// under which name a model with hardware variants must be treated. Each check of a
// USB-identified model leaves a record for service staff in
// PgmOrCdr/<model>/UsbVidPidCheck_Res.ini (never read back by the program).
//
// The device list comes from the layer above (ListUsbIdentities of the port discovery): caps
// knows nothing of how devices are found.
#include <QString>
#include <QStringList>
#include <functional>

// The identity texts of the attached USB devices, in the order the system reports them.
using UsbIdentityLister = std::function<QStringList()>;

struct UsbIdentityCheck {
    bool ok = true;
    QString resolvedName;  // empty when no rule resolved the name
    QString identityShown; // the identity the main window shows, empty when none
    QString errorText;     // catalogue text when no device matched
};

// Checks a model against the attached devices: the compiled-in rules (two tiers), then the
// current function object's rules (its identity groups and, on the last device, its fallback
// rule). A model outside the USB-identified group is ok at once: the lister is not called and
// nothing is written. So is a printer whose identity cannot be read, given as an empty lister
// (it is not on a USB port): an attached device would say nothing about it. A lister that
// lists nothing is a USB port without a matching device.
UsbIdentityCheck CheckUsbIdentity(const QString &model, const UsbIdentityLister &listUsbIdentities);

// The record file of a model. Path separators in the name are replaced by "_" and a name of
// dots only gets a leading "_", so a model name from the printer list cannot leave PgmOrCdr/.
QString UsbCheckResultFile(const QString &model);

// The identity prefix that marks the newer firmware generation of some models: PrinterMap.ini,
// section "UsbIdentity", key "AlderUsbIdPrefix" when set, else the compiled-in value. The
// maker's identifier is product data, so it lives in the product data file, not in Option.ini.
QString AlderUsbIdPrefixSetting();
// Whether a USB identity text (ReadUsbIdentity of the bound printer) carries that prefix; an
// empty identity never does.
bool HasAlderUsbIdPrefix(const QString &identity);
