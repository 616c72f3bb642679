/*
 * Base for the download windows. It picks a file, and optionally a storage, sends the file to the
 * printer through a DownloadWorker with a progress bar, and serves buttons that list and delete
 * stored files. Short exchanges run through withPort, which holds the port and disables the
 * window. A download is prepared in startDownload, then handed to a worker that pollTransfer
 * checks every 20 ms until finishTransfer settles the result. exchanging_ and worker_ together
 * stop a second exchange from starting. A close asked for during an exchange is remembered in
 * closeWanted_ and carried out by endExchange.
 */
#include "ui/transfer/DownloadWindow.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/FormContext.h"
#include "ui/common/TransferClose.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Interval at which the progress bar is updated from the shared transfer state while a transfer
// runs.
constexpr int kProgressPollMs = 20;

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

} // namespace

DownloadWindow::DownloadWindow(const QString &objectName, const QString &captionKey, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(LangText(captionKey));
    poll_.setInterval(kProgressPollMs);
    connect(&poll_, &QTimer::timeout, this, &DownloadWindow::pollTransfer);
}

DownloadWindow::~DownloadWindow()
{
    stopTransfer();
}

void DownloadWindow::buildCommon(QGridLayout *grid, int row, const QString &filter, bool storage)
{
    // Stored for the file dialog and for the type check in fileTypeAgreed.
    filter_ = filter;
    edtFile = new QLineEdit(this);
    edtFile->setObjectName("edtFile");
    auto *btnOpenFile = new QPushButton(QStringLiteral("..."), this);
    btnOpenFile->setObjectName("btnOpenFile");
    connect(btnOpenFile, &QPushButton::clicked, this, [this] {
        // A chosen file goes into the field only if acceptsFile agrees; the version here accepts
        // every path.
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), filter_);
        if (!path.isEmpty() && acceptsFile(path))
            edtFile->setText(path);
    });
    addLabelled(grid, row, "FormDLFile_lblFile", edtFile);
    grid->addWidget(btnOpenFile, row++, 2);
    if (storage) {
        cmbLakeBoart = new QComboBox(this);
        cmbLakeBoart->setObjectName("cmbLakeBoart");
        cmbLakeBoart->addItems({Text("FormDLFile_cmbLakeBoart1"), Text("FormDLFile_cmbLakeBoart2")});
        // Index 1 is the default, the same value storage() gives when the window has no storage
        // box.
        cmbLakeBoart->setCurrentIndex(1);
        // Changing the storage rereads free space and the file lists for it within one port hold.
        connect(cmbLakeBoart, &QComboBox::activated, this, [this] { withPort([this] {
                    refreshSpace();
                    refreshLists();
                }); });
        addLabelled(grid, row++, "FormDLFile_lblLakeBoart", cmbLakeBoart);
    }
    pbDownload = new QProgressBar(this);
    pbDownload->setObjectName("pbDownload");
    lblProgress = new QLabel(this);
    lblProgress->setObjectName("lblProgress");
    lblSpaceInfo = new QLabel(this);
    lblSpaceInfo->setObjectName("lblSpaceInfo");
    grid->addWidget(pbDownload, row, 0, 1, 2);
    grid->addWidget(lblProgress, row++, 2);
    grid->addWidget(lblSpaceInfo, row++, 0, 1, 3);
    btnDownload = new QPushButton(Text("msgDL"), this);
    btnDownload->setObjectName("btnDownload");
    btnClose = new QPushButton(Text("FormDLFile_btnClose"), this);
    btnClose->setObjectName("btnClose");
    connect(btnDownload, &QPushButton::clicked, this, &DownloadWindow::downloadClicked);
    connect(btnClose, &QPushButton::clicked, this, &DownloadWindow::close);
    grid->addWidget(btnDownload, row, 1);
    grid->addWidget(btnClose, row, 2);
    // The progress bar and its caption start hidden and are shown only while a transfer runs.
    showProgress(false);
}

void DownloadWindow::createPrinter()
{
    const FormContext printer = FormContext::ForBoundPrinter();
    printer_.reset(); // the handle before any of ours is the one to give back
    printer_ = std::make_unique<OwnedPrinterObject>(PrtLib_Selected(),
                                                    printer.basName.isEmpty() ? printer.defName : printer.basName);
    if (printer_->status() != LibOk)
        ShowError(Text("_Err_CreatePrinter") + u':' + QString::number(printer_->status()));
}

bool DownloadWindow::acceptsFile(const QString &) const
{
    return true;
}

void DownloadWindow::readPrinter()
{
    const FormContext printer = FormContext::ForBoundPrinter();
    withPort([&] {
        // Facts are read first because refreshSpace then overwrites their remainingCapacity.
        facts = ReadPrinterFacts(printer.defName, printer.basName, OemCo, storage());
        refreshSpace();
        refreshLists();
    });
}

void DownloadWindow::refreshSpace()
{
    const std::optional<FreeSpace> space = ReadFreeSpace(storage());
    // When no reading comes back, the old text and capacity stay.
    if (!space)
        return;
    facts.remainingCapacity = space->remainingBytes;
    lblSpaceInfo->setText(FreeSpaceText(*space));
}

void DownloadWindow::withPort(const std::function<void()> &exchange)
{
    // Refused while another exchange or a transfer is running, so port holds never nest.
    if (exchanging_ || worker_)
        return;
    exchanging_ = true;
    setEnabled(false);
    // LongEnd also after a failed open: the open marks the port held either way, and a
    // mark left behind would make the next exchange skip its open.
    if (DevPrt_LongBegin())
        exchange();
    DevPrt_LongEnd();
    setEnabled(true);
    // endExchange runs after the window is enabled again, so a deferred error or close happens
    // from an idle window.
    endExchange();
}

void DownloadWindow::endExchange()
{
    exchanging_ = false;
    // A read failure noted during the exchange is shown once here, after the port is released,
    // instead of mid-exchange.
    if (readFailed_) {
        readFailed_ = false;
        ShowError(Text("_Err_ReadData"));
    }
    // A close that came in while exchanging_ was set is carried out now that the exchange is over.
    if (!closeWanted_)
        return;
    closeWanted_ = false;
    close();
}

int DownloadWindow::storage() const
{
    // A window built without a storage box always uses storage 1.
    return cmbLakeBoart ? cmbLakeBoart->currentIndex() : 1;
}

QString DownloadWindow::filePath() const
{
    return edtFile->text();
}

void DownloadWindow::downloadClicked()
{
    // While a transfer runs the button reads Cancel. Raising the flag asks the worker to stop, and
    // the window goes idle at once; pollTransfer still collects the outcome when the worker ends.
    if (cancelShown_) {
        state_.cancel.raise();
        showCancel(false);
        showProgress(false);
        return;
    }
    startDownload();
}

void DownloadWindow::startDownload()
{
    // Nothing starts without a file path, or when the user declines a file that does not match the
    // filter.
    if (exchanging_ || worker_ || filePath().isEmpty() || !fileTypeAgreed())
        return;
    exchanging_ = true;
    const DownloadRequest wanted = request();
    std::optional<PreparedDownload> download;
    if (DevPrt_Open()) {
        showCancel(true);
        download = PrepareDownload(wanted, facts);
        // Capacity is checked for every way except UserFont, and every way except Direct is
        // announced to the printer first; either failure drops the download.
        if (download && download->way != DownloadWay::UserFont && !CapacitySuffices(*download, facts.remainingCapacity))
            download.reset();
        if (download && download->way != DownloadWay::Direct && !AnnounceDownload(*download, wanted.encoding))
            download.reset();
    }
    // A close that came in during preparation also drops the download. The port is released, and
    // endExchange then closes the window.
    if (!download || closeWanted_) {
        DevPrt_Release();
        showCancel(false);
        endExchange();
        return;
    }
    // From here worker_, not exchanging_, blocks new exchanges, so mayClose asks about stopping
    // the transfer instead of deferring the close.
    exchanging_ = false;
    running_ = download;
    worker_ = std::make_unique<DownloadWorker>();
    worker_->start(*download, state_);
    pbDownload->setMaximum(state_.packetCount);
    pbDownload->setValue(0);
    // The size shown is packetCount times kbPerPacket; for example, 40 packets at 4 per packet
    // shows 160.
    lblProgress->setText(Text("FormDLF_DLI2").replace(u"{1}"_qs, QString::number(state_.packetCount * state_.kbPerPacket)));
    showProgress(true);
    poll_.start();
}

void DownloadWindow::pollTransfer()
{
    pbDownload->setValue(state_.packetsSent);
    // The bar follows packetsSent on every tick. The outcome is taken only after the worker
    // reports it has finished, so wait() does not hold up the window.
    if (!worker_ || !worker_->finished())
        return;
    poll_.stop();
    const TransferOutcome outcome = worker_->wait();
    worker_.reset();
    finishTransfer(outcome);
}

void DownloadWindow::finishTransfer(TransferOutcome outcome)
{
    // Set again so that a close during settling and refreshing is deferred to endExchange.
    exchanging_ = true;
    // Every end, a failure too, leaves the window idle: no progress, the download caption.
    showProgress(false);
    showCancel(false);
    if (outcome == TransferOutcome::Completed) {
        SettleAfterDownload(*running_);
        const bool stored = refreshAfterDownload(*running_);
        refreshSpace();
        // Released only after the post-download refresh, which still uses the port.
        DevPrt_Release();
        if (stored) {
            Messages::current().showInfo(MsgCaptionInfo, Text("_DownloadSuccess"));
        } else {
            readFailed_ = false; // the download's own message says it
            ShowError(LangText(running_->ioErrorKey));
        }
    } else {
        DevPrt_Release();
        ShowTransferFailure(outcome, running_->ioErrorKey);
    }
    running_.reset();
    endExchange();
}

void DownloadWindow::showCancel(bool cancel)
{
    cancelShown_ = cancel;
    btnDownload->setText(Text(cancel ? "msgCC" : "msgDL"));
}

void DownloadWindow::showProgress(bool visible)
{
    pbDownload->setVisible(visible);
    lblProgress->setVisible(visible);
}

void DownloadWindow::stopTransfer()
{
    // Cancels the worker, waits for it, then releases the port; with no worker it only stops
    // polling. The destructor calls this, so a worker never outlives the window.
    poll_.stop();
    if (!worker_)
        return;
    state_.cancel.raise();
    worker_->wait();
    worker_.reset();
    running_.reset();
    DevPrt_Release();
}

void DownloadWindow::closeEvent(QCloseEvent *event)
{
    // Both close() from the close button and reject() from Escape go through mayClose.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DownloadWindow::reject()
{
    if (mayClose())
        QDialog::reject();
}

bool DownloadWindow::mayClose()
{
    // During a short exchange the close is postponed, not refused.
    if (exchanging_) {
        closeWanted_ = true;
        return false;
    }
    // While a transfer runs, MayCloseDuringTransfer decides and may stop the transfer itself. If
    // it does, the stopTransfer below only stops polling, since worker_ is already gone.
    if (!MayCloseDuringTransfer(worker_ && !worker_->finished(), [this] { stopTransfer(); }))
        return false;
    stopTransfer();
    return true;
}

QTreeWidget *DownloadWindow::makeFileList(const QString &objectName)
{
    auto *list = new QTreeWidget(this);
    list->setObjectName(objectName);
    list->setColumnCount(2);
    list->setHeaderLabels({Text("FormDLFile_lblLakeBoart"), Text("FormDLFile_lblFile")});
    list->setRootIsDecorated(false);
    return list;
}

bool DownloadWindow::refreshAfterDownload(const PreparedDownload &)
{
    // Here a completed download only refreshes the lists and counts as stored.
    refreshLists();
    return true;
}

void DownloadWindow::fillFileList(QTreeWidget *list, const std::optional<QList<StoredFile>> &files)
{
    list->clear();
    if (!files) {
        noteReadFailed();
        return;
    }
    const QString storages[] = {Text("FormDLFile_cmbLakeBoart1"), Text("FormDLFile_cmbLakeBoart2")};
    // Storage 0 gets the first caption; any other value gets the second.
    for (const StoredFile &file : *files)
        new QTreeWidgetItem(list, {storages[file.storage == 0 ? 0 : 1], file.name});
}

QList<StoredFile> DownloadWindow::filesOf(QTreeWidget *list) const
{
    QList<StoredFile> files;
    const QString ram = Text("FormDLFile_cmbLakeBoart1");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        // The storage is recovered by comparing the first column with the first storage caption,
        // the reverse of fillFileList.
        files.append(StoredFile{item->text(0) == ram ? 0 : 1, item->text(1)});
    }
    return files;
}

std::optional<StoredFile> DownloadWindow::selectedFile(QTreeWidget *list) const
{
    // No current item gives row -1, and the user sees a warning. value(row) gives a default
    // StoredFile if row is past the end.
    const int row = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    if (row < 0) {
        Messages::current().showInfo(MsgCaptionWarn, Text("msgsi"));
        return std::nullopt;
    }
    return filesOf(list).value(row);
}

QLabel *DownloadWindow::addLabelled(QGridLayout *grid, int row, const char *captionKey, QWidget *control, int span)
{
    auto *label = new QLabel(Text(captionKey), this);
    // The buddy link is how showWithLabel finds this label again.
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1, 1, span);
    return label;
}

void DownloadWindow::showWithLabel(QWidget *control, bool visible)
{
    control->setVisible(visible);
    // Every label whose buddy is the control follows it, including those made by addLabelled.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->buddy() == control)
            label->setVisible(visible);
}

QPushButton *DownloadWindow::makeButton(const QString &objectName, const char *captionKey,
                                        const std::function<void()> &action, const std::function<bool()> &ask)
{
    auto *button = new QPushButton(Text(captionKey), this);
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, [this, action, ask] {
        // When ask is given it confirms first, and a declined confirmation opens no port.
        if (!exchanging_ && !worker_ && (!ask || ask()))
            withPort(action);
    });
    return button;
}

bool DownloadWindow::askDelete(QTreeWidget *list) const
{
    const std::optional<StoredFile> file = selectedFile(list);
    return file && AskOkCancel(Text("FormDLFile_AskDelete").replace(u"{1}"_qs, file->name));
}

bool DownloadWindow::askDeleteAll(qsizetype count) const
{
    // With no files it asks nothing and returns false.
    return count > 0 && AskOkCancel(Text("FormDLFile_AskDeleteAll").replace(u"{1}"_qs, QString::number(count)));
}

bool DownloadWindow::fileTypeAgreed() const
{
    const QFileInfo file(filePath());
    // No question is asked when there is no filter, when the path is not a file, or when the name
    // matches the filter.
    if (filter_.isEmpty() || !file.isFile() || QDir::match(filter_, file.fileName()))
        return true;
    // The size is in KiB rounded up: a file of 1500 bytes gives (1500 + 1023) / 1024 = 2.
    return AskOkCancel(Text("FormDLFile_AskFileType")
                           .replace(u"{1}"_qs, file.fileName())
                           .replace(u"{2}"_qs, QString::number((file.size() + 1023) / 1024))
                           .replace(u"{3}"_qs, filter_)
                           .replace(u"{4}"_qs, storedAs()));
}
