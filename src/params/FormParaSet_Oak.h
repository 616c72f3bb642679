#pragma once
// The Oak family's parameter form without widgets (T_frmParaSet_Oak's logic): the key-value
// settings of the Oak printers, Heron's extras (print size and offsets in millimetres, the DPL
// tear-off command, settings files) and the rules between the fields.
#include "params/KvLabelForm.h"

class OakForm : public KvLabelForm {
public:
    explicit OakForm(FormContext context);

    QString className() const override { return QStringLiteral("T_frmParaSet_Oak"); }
    void prepare() override;
    // The set button's sequence, ending with "save_param", the settle and "reset_printer".
    bool write() override;
    bool restartsPrinter() const override { return true; }
    void settingsLoaded() override;
    std::pair<int, int> rangeOf(const FieldDesc &desc) const override;

    bool isHeron() const;
    // Heron while the printer's command set is DPL: the tear-off goes out as a DPL command.
    bool dplTearOff() const;
    QString dpiText() const { return dpi_; }

    // Heron's settings file: section "params", one key per control in this order.
    static const QStringList &SettingsFileKeys();

    // Printer dots and millimetres for a resolution reply ("300", "600", else 203 dpi).
    static int DotsToMm(const QString &dpi, int dots);
    static int MmToDots(const QString &dpi, int mm);
    // The DPL tear-off command: the control character (STX for "standard", "~" for the
    // alternate codes), "KcPJ", the signed value, CR LF.
    static QByteArray DplTearOffCommand(const QString &controlCodes, int value);

protected:
    // The read sequence, bracketed by DevPrt_Open and DevPrt_Release.
    bool readSequence() override;
    // Creation reads "dpi" on the port the dispatch left open.
    void createRead() override;
    void userChanged(const QString &name) override;
    QString dotsToShown(int dots) const override;
    int shownToDots(int shown) const override;
    QStringList readOptions(const FieldDesc &desc) const override;
    QStringList writeOptions(const FieldDesc &desc) const override;

private:
    void commandSetChanged();
    void paperTypeChanged();
    void clampForSending(const QString &name);
    void writeTearOff();
    void sendDplTearOff();

    QString dpi_;
    QString controlCodes_;
    QStringList headTypeReadList_;
    QStringList headTypeWriteList_;
};
