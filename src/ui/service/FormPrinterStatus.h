#pragma once
// The status window: the printer's status flags, one line per flag that is set.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class T_frmPrinterStatus : public QDialog {
    Q_OBJECT
public:
    explicit T_frmPrinterStatus(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnRefreshClick();

    QLabel *lblPrinterStatus_;
    QPlainTextEdit *mmoStatus_;
    QPushButton *btnRefresh_;
    QPushButton *btnClose_;
    bool shown_ = false;
};
