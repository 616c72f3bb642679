#pragma once
// The fleet window: every printer of the list probed as `trel inventory` probes it, as a
// sortable table (row, model, port, reachable, firmware, state, reasons, printed length) with
// rows coloured by state, exported to CSV or JSON with the inventory's fields. The probes run
// on a worker thread; closing the window mid-refresh cancels them and waits for the worker.
#include "fleet/Inventory.h"
#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

class FormFleet : public QDialog {
public:
    // printerListPath: the list whose rows are probed.
    explicit FormFleet(const QString &printerListPath, QWidget *parent = nullptr);
    ~FormFleet() override;

    // The probe settings of a refresh: printers at once and one printer's time-out.
    void setProbeLimits(int concurrency, int timeoutMs);
    // Tests: the file an export writes to, instead of the save dialog (empty: cancelled).
    using FileChooser = std::function<QString(const QString &filter)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    bool refreshing() const { return worker_.joinable(); }

    enum Column { ColRow, ColModel, ColPort, ColReachable, ColFirmware, ColState, ColReasons, ColPrinted, ColumnCount };

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void cancelRefresh();
    void showProgress(int done, int total);
    void showRecords(std::vector<InventoryRecord> records);
    void exportAs(bool json);
    void setCaptions();
    void stopWorker();

    const QString listPath_;
    int concurrency_ = 32;
    int timeoutMs_ = 5000;
    QTableView *table_ = nullptr;
    QStandardItemModel *model_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QLabel *status_ = nullptr;
    QPushButton *btnRefresh_ = nullptr, *btnCancel_ = nullptr, *btnExportCsv_ = nullptr, *btnExportJson_ = nullptr,
                *btnClose_ = nullptr;
    FileChooser chooseFile_;
    std::vector<InventoryRecord> records_;
    std::thread worker_;
    std::atomic_bool cancel_{false};
};

// Registers "FormFleet" (the main window's File menu opens it) over the utility's printer list.
void RegisterFleetWindow();
