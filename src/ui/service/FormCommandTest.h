#pragma once
// The command console: five pages of commands typed as text or hexadecimal, sent once or
// cyclically to the selected printer, and what the printer answers shown as hexadecimal. For
// the DPL printer in DPL mode it also offers the DPL control characters.
#include "service/ConsoleBytes.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

class T_frmCommandTest : public QDialog {
    Q_OBJECT
public:
    explicit T_frmCommandTest(QWidget *parent = nullptr);
    ~T_frmCommandTest() override;

    // What the load button does with the chosen file (tests call it without the file dialog).
    void loadFile(const QString &path);
    // Cyclic sends so far.
    int sendCount() const { return sendCount_; }
    bool cycling() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void caption();
    void probeDpl();
    QPlainTextEdit *currentPage() const;
    QByteArray commandText() const;
    bool hexMode() const;

    void btnLoadFileeClick();
    void btnSendClick();
    void startSending();
    void stopCycling();
    void cyclicTick();
    void showSendCount();
    void btnReadDataClick();
    void btnClearCurTabClick();
    void btnClearAllTabClick();
    void dataTypeChanged(bool hex);
    void insertPlaceholder(size_t index);
    void switchControlSet(DplControlSet next);
    void showControlSet();
    // Received bytes go on as dump lines whose offsets count everything received since the
    // last clear.
    void appendReceived(const QByteArray &bytes);
    void clearReceived();
    bool openPort(); // shows the open failure
    void closePort();

    std::array<QPlainTextEdit *, 5> pages_{};
    QTabWidget *PageControl1_;
    QGroupBox *gpbDataType_;
    QRadioButton *rdoChar_;
    QRadioButton *rdoHex_;
    QLineEdit *edtFileName_;
    QCheckBox *chkRecycle_;
    QLabel *lblRecycleTerTime_;
    QLineEdit *edtRecycleTerTime_;
    QCheckBox *chkSendAndRead_;
    QLabel *lblReadDataLen_;
    QLineEdit *edtReadDataLen_;
    QLabel *lblReadData_;
    QPlainTextEdit *mmoReadData_;
    QLabel *lblRecycleTimes_;
    QLabel *lblSendTip_;
    QPushButton *btnLoadFilee_;
    QPushButton *btnSend_;
    QPushButton *btnReadData_;
    QPushButton *btnClearCurTab_;
    QPushButton *btnClearAllTab_;
    QPushButton *btnClose_;
    QGroupBox *gpbControlCode_;
    QPushButton *btnStandard_;
    QPushButton *btnAlternate_;
    QPushButton *btnAlternate2_;
    std::array<QPushButton *, 5> insertButtons_{};
    QTimer *cyclicTimer_;
    QTimer *sendTipTimer_;

    ConsoleDpl dpl_;
    QByteArray sendBuffer_;
    bool sendAndRead_ = false;
    int readLength_ = kConsoleDefaultReceiveLength;
    int sendCount_ = 0;
    qsizetype receivedCount_ = 0;
    bool sending_ = false;     // an exchange is under way (its waits run the event loop)
    bool closeWhenSent_ = false; // the port closes when that exchange ends
    bool portOpen_ = false;
};
