#pragma once
// What the two key-value label forms (Oak and Beech) share beyond the transport: the
// command-set list and its code-page and density lists, the "tsc" adjustment, the DHCP rule,
// the Bluetooth name rule, the address writes, the lid key chosen by the firmware version and
// the anti-stick (release) row.
#include "params/KvForm.h"
#include "params/OptionTables.h"

// The release row is offered (read and set) when the catalogue supports code "0135000001" or
// the listed model is the Sallow-branded one.
bool ReleaseRowOffered(const FormContext &context);
// The tip beside the release row: off, or the chosen number of labels.
QString ReleaseTip(const Choice &release);

class KvLabelForm : public KvForm {
public:
    using KvForm::KvForm;

    // The reply to "ppl" as the printer gave it at reading time (lower case, "tsc", "zpl", ...).
    QString commandSetReply() const { return pplReply_; }
    QString lidKey() const { return QString::fromLatin1(lidKey_); }
    // The release row: settable and readable for this printer.
    bool releaseOffered() const;

protected:
    // Command-set items: the configured list (or "TSC", "ZPL"), "EPL" and "DPL" when offered,
    // "ESC" when esc is set.
    void fillCommandSets(bool epl, bool dpl, bool esc);
    // Density items 0..30 with wide set, else 0..15, then select.
    void fillDensity(bool wide, const QString &selected = {});
    // The code-page items of a bracket list, then the kept code selected (or item 0).
    void fillCodePages(BracketList list, bool restoreKept);
    // "version": the lid key is "platenin_locat" for firmware 1.00, else "platenin_enter_pause".
    void readLidKey();
    // "ppl" read as the command set: kept, "tsc" shown as "tspl" unless keepTsc.
    QString readCommandSet(bool keepTsc);
    void readCodePage();
    // "bt_name" as shown: a name ending in "-" and four characters loses those five.
    static QString ShownBluetoothName(const QString &reply);
    void readBluetoothName();
    // The DHCP rule: the address parts are enabled only while DHCP is "OFF".
    void applyDhcpRule();
    bool dhcpOff() const;
    // "eth_ip", "eth_mask", "eth_gateway" when DHCP is "OFF", each only with its four parts.
    void writeAddresses();
    // The command set as it is written: lower case, a TSPL choice as "tsc".
    void writeCommandSet();
    // "stickers_times": read when readable (an empty reply is reported), written when settable.
    void readRelease();
    void writeRelease();
    void refreshReleaseTip();
    void prepareRelease();

    QByteArray keyOf(const FieldDesc &desc) const override;
    QStringList readOptions(const FieldDesc &desc) const override;

    QString pplReply_;       // as received
    QString pplShown_;       // after the "tsc" adjustment
    QString keptCodePage_;   // the reply to "code_page"
    QByteArray lidKey_ = "platenin_enter_pause";
    QStringList releaseList_;
};
