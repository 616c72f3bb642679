#pragma once
// The Alder parameter window: print settings as arranged rows, and the Bluetooth, Ethernet and
// WiFi tabs for the printers that have them. It reads once it shows; a read that failed on the
// port leaves it open with the set button off. The set button writes the key frames and
// closes after the printer's acknowledgement box.
#include "params/FormParaSet_Alder.h"
#include "ui/params/ParamWindow.h"

class T_frmParaSet_Alder : public ParamWindow {
    Q_OBJECT
public:
    explicit T_frmParaSet_Alder(QWidget *parent = nullptr, FormContext context = FormContext::ForBoundPrinter());

    AlderForm &alder() { return static_cast<AlderForm &>(form()); }

protected:
    // The stop position's tip reads "(-10~10)mm".
    QString rangeTip(const FieldDesc &desc, int min, int max) const override;

private:
    void readPrinter();
    // The scan button beside the network name, shown in station mode only.
    void addScanButton();
    void updateScanButton();
    void scanClicked();

    QPushButton *btnScan_ = nullptr;
};
