#pragma once
// The information window: production date, printed length and firmware version of the
// selected printer, each row shown only for the models that have it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class T_frmPrinterInformation : public QDialog {
    Q_OBJECT
public:
    explicit T_frmPrinterInformation(QWidget *parent = nullptr);
    // Reads the values again (the window does so when it is first shown).
    void readValues();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lblProduceDate_;
    QLineEdit *edtProduceDate_;
    QLabel *lblPrintLength_;
    QLineEdit *edtPrintLength_;
    QLabel *lblFirmwareVersion_;
    QLineEdit *edtFirmwareVersion_;
    QPushButton *btnClose_;
    bool shown_ = false;
};
