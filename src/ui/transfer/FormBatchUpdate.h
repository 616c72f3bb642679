#pragma once
// The batch update window: finds the printers on the network by the update port's discovery,
// sends one update package to all of them and lists those that failed. The transfers run on
// the batch's workers; the window reads their rows every 20 ms on its own thread.
#include "transfer/BatchUpdate.h"
#include <QDialog>
#include <QTimer>
#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TForm11 : public QDialog {
    Q_OBJECT
public:
    explicit TForm11(QWidget *parent = nullptr);
    ~TForm11() override;

private:
    void btnFWClick();
    void Button2Click();
    void loadPackage(const QString &path);
    void btnDownloadClick();
    void poll();
    void finishBatch();
    void showRow(int index);
    bool mayClose();
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    QTreeWidget *lvPortList_;
    QPushButton *btnFW_;
    QLineEdit *txtFileName_;
    QPushButton *btnDownload_;
    QTreeWidget *listFailPort_;
    std::vector<BatchPrinter> printers_;
    std::vector<int> batchRows_; // the list row of each printer of the running batch
    QByteArray package_;
    std::unique_ptr<BatchUpdate> batch_;
    QTimer poll_;
};

void RegisterBatchUpdateWindow();
