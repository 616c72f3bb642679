#pragma once
// The RFID dialog: writes the current label's tag and reads it back, reads and sets the
// encoder's power and RSSI threshold, shows its version and starts a calibration.
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct RfidGroups;
struct RfidOutcome;

class TfrmRfidSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRfidSet(QWidget *parent = nullptr);
    ~TfrmRfidSet() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnRfidRClick();
    void btnRfidWClick();
    void btnReadParaClick();
    void setLevelClick(QPushButton *button, QLineEdit *field, const QByteArray &key, int max, const char *rangeKey);
    void btnRfidLearnClick();
    void updateInputLength();
    // Runs one exchange with the button and the dialog disabled, then reports its outcome.
    void exchange(QPushButton *button, const std::function<RfidOutcome()> &run);
    void report(const RfidOutcome &outcome);
    void log(const QString &line);

    std::unique_ptr<RfidGroups> groups_;
    QLineEdit *edtRfidW_;
    QCheckBox *chkWR_;
    QPushButton *btnRfidW_;
    QLineEdit *edtRfidRLen_;
    QPushButton *btnRfidR_;
    QLineEdit *edtRfidR_;
    QLineEdit *edtTranPower_;
    QPushButton *btnWTranPower_;
    QLineEdit *edtRssiStrength_;
    QPushButton *btnWRssiStrength_;
    QPushButton *btnReadPara_;
    QLineEdit *edtRfidVersion_;
    QPushButton *btnRfidLearn_;
    QPushButton *btnClose_;
    QLabel *lblRfidIpnutLen_;
    QPlainTextEdit *mmoInfo_;
    int logLines_ = 0;
};
