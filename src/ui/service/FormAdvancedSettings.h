#pragma once
// The advanced-settings dialog: a grid of the function buttons the bound model has; for the
// Osprey model it leads to the Ethernet dialog.
#include <QDialog>

class QPushButton;

class TfrmAdvancedSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvancedSettings(QWidget *parent = nullptr);

private:
    void placeButtons();
    void openSettingsClick();

    QPushButton *btnSetBTFunction_;
    QPushButton *btnFactoryParaSet_;
    QPushButton *btnEthernetSetting_;
};

// The model the Ethernet dialog serves.
QString EthernetDialogModel();
