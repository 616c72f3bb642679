#pragma once
// The printer-discovery dialog: a UDP broadcast finds network printers; the chosen row's
// address goes to ChosenPrinterAddress (FormPrinterManage_Label.h) when OK closes the dialog.
#include "core/Pause.h"
#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm13 : public QDialog {
    Q_OBJECT
public:
    explicit TForm13(QWidget *parent = nullptr);
    bool scanning() const { return scanning_; }
    void done(int result) override;

private:
    void btnFWClick();
    void rowClicked(QTreeWidgetItem *item);
    void btnOpenClick();
    void btnCloseClick();

    QTreeWidget *lvPortList_;
    QPushButton *btnFW_;
    QPushButton *btnOpen_;
    QPushButton *btnClose_;
    bool scanning_ = false;
    CancelFlag closed_; // ends the scan when the dialog closes
};
