#pragma once
// What the download windows share: the file row, the storage selector, the free space, the
// download button that turns into the cancel button, and the progress of the worker thread,
// which the window reads from the transfer's shared state every 20 ms (it never touches the
// widgets). Closing the window mid-transfer cancels, waits for the worker and closes the port;
// closing it during an exchange on the GUI thread (a list, a delete) closes it when that ends.
#include "transfer/FileDownload.h"
#include <QDialog>
#include <QTimer>
#include <memory>

class OwnedPrinterObject;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class DownloadWindow : public QDialog {
    Q_OBJECT
public:
    DownloadWindow(const QString &objectName, const QString &captionKey, QWidget *parent);
    ~DownloadWindow() override;

protected:
    // Adds the file row (edtFile, btnOpenFile with the open-dialog filter), the storage
    // selector (cmbLakeBoart) when asked, the progress bar and label, the space label and the
    // download and close buttons to the grid from row.
    void buildCommon(QGridLayout *grid, int row, const QString &filter, bool storage);
    // A printer object of its own for the window's exchanges, freed when the window goes (the
    // handle before it comes back); a failure shows "_Err_CreatePrinter" with the status and
    // the window goes on.
    void createPrinter();
    // Whether the file chosen with the "..." button is taken (a refusal shows its message).
    virtual bool acceptsFile(const QString &path) const;
    // Opens the port, reads the printer's facts, calls refreshLists(), closes the port.
    void readPrinter();
    // What the download button sends; the request's kind decides the way.
    virtual DownloadRequest request() const = 0;
    // The lists to read again when the window opens and the storage changes (port open).
    virtual void refreshLists() {}
    // After a completed transfer and its settle (port open): reads the lists again, the
    // download's kind among them, and tells whether the printer holds the file
    // (ListHoldsDownload on the list shown; the general way was confirmed packet by packet).
    virtual bool refreshAfterDownload(const PreparedDownload &download);
    // Reads the free space of the selected storage (port open) and shows it.
    void refreshSpace();
    // Runs an exchange with the port open (DevPrt_LongBegin/End) and the buttons off.
    void withPort(const std::function<void()> &exchange);
    int storage() const;
    // A two-column list of stored files (storage text, name) and its rows.
    QTreeWidget *makeFileList(const QString &objectName);
    // Shows the rows read; a list that could not be read is emptied and the exchange ends
    // with "_Err_ReadData", so that it does not pass for a printer without files.
    void fillFileList(QTreeWidget *list, const std::optional<QList<StoredFile>> &files);
    void noteReadFailed() { readFailed_ = true; }
    QList<StoredFile> filesOf(QTreeWidget *list) const;
    // The selected row; nothing, after the "msgsi" box, when none is selected.
    std::optional<StoredFile> selectedFile(QTreeWidget *list) const;
    // The caption's label in column 0 and its control beside it, across span columns; the
    // label names the control as its buddy.
    QLabel *addLabelled(QGridLayout *grid, int row, const char *captionKey, QWidget *control, int span = 1);
    // Shows or hides the control and the labels naming it.
    void showWithLabel(QWidget *control, bool visible);
    // A button that runs the action with the port open; with ask, only when it said yes, asked
    // before the port opens.
    QPushButton *makeButton(const QString &objectName, const char *captionKey, const std::function<void()> &action,
                            const std::function<bool()> &ask = {});
    // The questions before a delete, which a printer cannot undo: the selected file by name
    // (no, after the "msgsi" box, when none is selected), or how many files all are (no
    // question and no for none).
    bool askDelete(QTreeWidget *list) const;
    bool askDeleteAll(qsizetype count) const;
    // What the window stores, for the question about a file of a type it does not offer.
    virtual QString storedAs() const { return windowTitle(); }
    QString filePath() const;
    void setFilter(const QString &filter) { filter_ = filter; }

    PrinterFacts facts;
    QLineEdit *edtFile = nullptr;
    QComboBox *cmbLakeBoart = nullptr;
    QPushButton *btnDownload = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *lblSpaceInfo = nullptr;
    QProgressBar *pbDownload = nullptr;
    QLabel *lblProgress = nullptr;

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void downloadClicked();
    void startDownload();
    // A file typed past the dialog's filter is sent only when the user agrees.
    bool fileTypeAgreed() const;
    void pollTransfer();
    void finishTransfer(TransferOutcome outcome);
    void showProgress(bool visible);
    // The download button's caption: "msgCC" while pressing it cancels, else "msgDL".
    void showCancel(bool cancel);
    void stopTransfer();
    // Whether a close may go ahead now: not while a GUI-thread exchange waits (it closes when
    // that ends), and during a transfer only when the user stops it.
    bool mayClose();
    // A GUI-thread exchange ended: a list it could not read is told, and a close asked for
    // during it happens now.
    void endExchange();

    // Declared before the worker, so it goes after the worker that used its handle.
    std::unique_ptr<OwnedPrinterObject> printer_;
    QString filter_;
    TransferState state_;
    std::unique_ptr<DownloadWorker> worker_;
    std::optional<PreparedDownload> running_;
    QTimer poll_;
    bool cancelShown_ = false;
    bool exchanging_ = false; // a GUI-thread exchange is waiting: the window stays open
    bool closeWanted_ = false; // closing was asked for during that exchange
    bool readFailed_ = false;  // a list of that exchange could not be read
};
