#pragma once
// The scan test: triggers the printer's scanner every 100 ms, up to ten times, and prints
// what it read as a label.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class T_frmScanTest : public QDialog {
    Q_OBJECT
public:
    explicit T_frmScanTest(QWidget *parent = nullptr);
    // Tries so far in the current test.
    int tries() const { return tries_; }
    bool testing() const;

    void done(int result) override;

private:
    void btnTestClick();
    void tick();
    void finish();

    QLabel *lblWidth_;
    QLineEdit *edtWidth_;
    QLabel *lblWidthHint_;
    QLabel *lblHeight_;
    QLineEdit *edtHeight_;
    QPushButton *btnTest_;
    QPushButton *btnClose_;
    QTimer *timer_;
    int tries_ = 0;
    bool closed_ = false;
};
