#pragma once
// The firmware windows: the update-method choice, the packet window and the package window.
// The packet and package windows run their route on a worker thread and read its progress
// every 20 ms; pressing the download button again, or closing the window, cancels and waits
// for the worker, which closes the printer's port.
#include "transfer/FirmwareRoutes.h"
#include <QDialog>
#include <QTimer>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The update-method choice ("DFU 01" or "BIN 01").
class TfrmDownFirmwareSelType : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDownFirmwareSelType(QWidget *parent = nullptr);
    // Selects the method of code; lock disables the drop-down.
    void preselect(const QString &code, bool lock);
    bool confirmed() const { return confirmed_; }
    QString chosenCode() const { return chosenCode_; }

private:
    void showSupport();
    void okClicked();

    QComboBox *cmbType_;
    QLabel *lblSupport_;
    QStringList codes_, captions_;
    bool confirmed_ = false;
    QString chosenCode_;
};

// What the packet and package windows share: the file row, the download button that turns
// into the cancel button, the progress bar and its label, the close button.
class FirmwareWindow : public QDialog {
    Q_OBJECT
public:
    ~FirmwareWindow() override;

protected:
    struct Captions {
        const char *caption, *download, *cancel, *progress;
    };
    FirmwareWindow(const QString &objectName, const Captions &captions, QWidget *parent);
    // File row from row on; the caller adds its own rows after it and then calls addButtons.
    int addFileRow(QGridLayout *grid, const QString &labelKey);
    void addButtons(QGridLayout *grid, int row);
    QString filePath() const;
    // Starts job on the worker with a port of the bound printer's own; finished gets the
    // result on the window's thread, after the port is closed. The job must not reach into the
    // derived window, which is gone before the base stops the worker.
    void startWorker(std::function<FirmwareResult(FirmwarePort &port, TransferState &state)> job,
                     std::function<void(const FirmwareResult &)> finished);
    virtual void fileChosen() {}
    virtual void downloadClicked() = 0;
    // The progress label's text: "{1}" the total, "{2}" the part done.
    virtual QString progressText() const = 0;
    bool running() const { return worker_ != nullptr; }
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    TransferState state;
    QLineEdit *edtFileName = nullptr;
    QPushButton *btnDownload = nullptr;
    QProgressBar *pbProgress = nullptr;
    QLabel *lblProgressInfo = nullptr;
    Captions captions;

private:
    void buttonPressed();
    void poll();
    void stop();
    void showRunning(bool running);

    std::unique_ptr<FirmwarePort> port_;
    std::unique_ptr<TransferWorker<FirmwareResult>> worker_;
    std::function<void(const FirmwareResult &)> finished_;
    QTimer poll_;
};

// The packet route, in WiFi mode when the opener says so before showing it.
class TfrmDFU_Hazel : public FirmwareWindow {
    Q_OBJECT
public:
    explicit TfrmDFU_Hazel(QWidget *parent = nullptr);
    void setWifiMode(bool wifi) { wifiMode_ = wifi; }

private:
    void downloadClicked() override;
    QString progressText() const override;

    bool wifiMode_ = false;
    qint64 imageSize_ = 0;
};

// The package route with the package's part list.
class TfrmGDL : public FirmwareWindow {
    Q_OBJECT
public:
    explicit TfrmGDL(QWidget *parent = nullptr);

private:
    void fileChosen() override;
    void downloadClicked() override;
    QString progressText() const override;

    QTreeWidget *lvDetails_;
    QByteArray package_;
    PackageLayout layout_;
};

// The firmware button: the route of the bound printer, the method question where the model
// asks it, then the window or the boot-mode route. parent owns the windows.
void RunFirmwareButton(const QString &defName, const QString &basName, QWidget *parent);
void RegisterFirmwareWindows();
