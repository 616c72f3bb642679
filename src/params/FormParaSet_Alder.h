#pragma once
// The Alder family's parameter form without widgets (T_frmParaSet_Alder's logic): every
// setting is a key frame (KeyFrameForm). Reads use the zone of the run's NormalMode; the
// print settings and Bluetooth writes always use zone 1. Which rows and tabs a printer gets
// follows the model groups of BuiltinModelData (Bluetooth, Ethernet, WiFi, command set, lid
// positioning, heat fine tune, release and code page). The first read that fails on the port
// ends the read; the form then refuses to write.
#include "params/KeyFrameForm.h"
#include "params/WifiScan.h"

class AlderForm : public KeyFrameForm {
public:
    explicit AlderForm(FormContext context);

    QString className() const override { return QStringLiteral("T_frmParaSet_Alder"); }
    // Density and speed lists, the option lists, which rows and tabs show, the release row's
    // support text; no printer exchange.
    void prepare() override;
    QString refusal() const override;
    // DevPrt_Open, drain, the frames in the printer's order, "save_param_zone", "reset_printer",
    // DevPrt_Release; false when the port did not open.
    bool write() override;
    bool restartsPrinter() const override { return true; }

    bool bluetoothShown() const;
    bool ethernetShown() const;
    bool wifiShown() const;
    // The read ended on a port failure (the set button stays off).
    bool readFailed() const { return readFailed_; }
    bool writable() const override { return !readFailed_ && KeyFrameForm::writable(); }
    bool stationMode() const;
    // The network name as it was when the WiFi mode last changed (or was read).
    QString rememberedWifiName() const { return rememberedWifiName_; }
    // A scan's networks become the name's list; the name typed before stays only when found.
    void takeScan(const std::vector<WifiNetwork> &networks);
    // The longest network name the module stores, in UTF-8 bytes.
    static constexpr int kWifiNameBytes = 32;

protected:
    // The speed limits, then the read sequence; false when the port did not open or a read failed.
    bool readSequence() override;
    void userChanged(const QString &name) override;
    QString dotsToShown(int dots) const override { return QString::number(dots / 8); }
    int shownToDots(int shown) const override { return shown * 8; }
    QStringList readOptions(const FieldDesc &desc) const override;
    int frameIdOf(const FieldDesc &desc) const override;

private:
    // "min_speed"/"max_speed" and the model lists: the speed items, rebuilt only when a rule gave them.
    void applySpeedLimits();
    void readRelease();
    void refreshRelease();
    void readWifi(const std::function<bool(const QString &)> &read);
    void applyDhcpRule();
    bool dhcpOff() const;
    bool wifiDhcpOff() const;

    QStringList codePages_;
    QStringList releaseList_;
    bool readFailed_ = false;
    QString rememberedWifiName_;
};
