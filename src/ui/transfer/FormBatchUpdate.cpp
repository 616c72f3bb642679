/*
 * Finds printers on the network by broadcast discovery on the batch update port, lets the user
 * tick some of them and pick an update package, then sends that package to the ticked printers at
 * once. The file's bytes are read into package_ when it is chosen; the download click checks the
 * package layout, builds a BatchUpdate from the ticked printers and starts a 20 ms poll. Each tick
 * copies every batch row's state and packet counts into the list, and once the batch reports
 * finished, the failed printers go to the lower list and the batch is destroyed. batchRows_ ties
 * each batch row to its list row. Closing mid-batch must be agreed to, and it stops the poll
 * before the batch goes.
 */
#include "ui/transfer/FormBatchUpdate.h"
#include "comm/BroadcastDiscovery.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "transfer/ByteHex.h"
#include "ui/common/LangFont.h"
#include "ui/common/ReportList.h"
#include "ui/common/TransferClose.h"
#include "ui/main/WindowRegistry.h"
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kPollMs = 20;
// Pause after a scan before the scan button works again.
constexpr int kAfterScanMs = 500;
// The order of the headers given to lvPortList_ in the constructor.
enum Column { NameColumn, AddressColumn, StatusColumn, ProgressColumn };
// Sample text for the address column, so the column is sized for the longest dotted address.
const QString kWidestAddress = QStringLiteral("255.255.255.255");

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

QTreeWidget *ReportList(const QString &objectName, const QStringList &headers, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    return list;
}

} // namespace

TForm11::TForm11(QWidget *parent)
    : QDialog(parent),
      lvPortList_(ReportList("lvPortList",
                             {Text("FormPrinterName"), QStringLiteral("IP"), Text("FormDownloadStatus"),
                              Text("FormDownloadProgerss")},
                             this)),
      btnFW_(new QPushButton(Text("FormDownloadScanPrinter"), this)), txtFileName_(new QLineEdit(this)),
      btnDownload_(new QPushButton(Text("FormDownloadFile_TSPL_btnDownload"), this)),
      listFailPort_(ReportList("listFailPort", {Text("FormPrinterName"), QStringLiteral("IP")}, this))
{
    setObjectName("TForm11");
    setWindowTitle(Text("FormBulkUpdates"));
    btnFW_->setObjectName("btnFW");
    txtFileName_->setObjectName("txtFileName");
    btnDownload_->setObjectName("btnDownload");
    auto *gpbSelectFile = new QGroupBox(Text("FormGDL_gpbSelectFile"), this);
    gpbSelectFile->setObjectName("gpbSelectFile");
    auto *lblSelectFile = new QLabel(Text("FormDownloadFile_TSPL_lblImagesList"), gpbSelectFile);
    lblSelectFile->setObjectName("lblSelectFile");
    auto *Button2 = new QPushButton(QStringLiteral("..."), gpbSelectFile);
    Button2->setObjectName("Button2");
    auto *fileRow = new QGridLayout(gpbSelectFile);
    fileRow->addWidget(lblSelectFile, 0, 0);
    fileRow->addWidget(txtFileName_, 0, 1);
    fileRow->addWidget(Button2, 0, 2);
    auto *lblPrinterFailList = new QLabel(Text("FormDownloadUpdateFWLabel"), this);
    lblPrinterFailList->setObjectName("lblPrinterFailList");
    auto *btnClose = new QPushButton(Text("_Close"), this);
    btnClose->setObjectName("btnClose");
    auto *grid = new QGridLayout(this);
    grid->addWidget(lvPortList_, 0, 0, 1, 3);
    grid->addWidget(btnFW_, 1, 0);
    grid->addWidget(gpbSelectFile, 2, 0, 1, 3);
    grid->addWidget(btnDownload_, 3, 2);
    grid->addWidget(lblPrinterFailList, 4, 0, 1, 3);
    grid->addWidget(listFailPort_, 5, 0, 1, 3);
    grid->addWidget(btnClose, 6, 2);
    ApplyLangFont(this);
    // Both lists get the same address sample; only the address column is sized from sample text.
    const QHash<int, QString> addressSample{{AddressColumn, kWidestAddress}};
    FitReportColumns(lvPortList_, addressSample);
    FitReportColumns(listFailPort_, addressSample);
    connect(btnFW_, &QPushButton::clicked, this, &TForm11::btnFWClick);
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    // A name typed into the box counts as chosen once the box is left.
    connect(txtFileName_, &QLineEdit::editingFinished, this, [this] { loadPackage(txtFileName_->text()); });
    connect(btnDownload_, &QPushButton::clicked, this, &TForm11::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &TForm11::close);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &TForm11::poll);
}

TForm11::~TForm11() = default; // the batch cancels and waits for its workers

void TForm11::btnFWClick()
{
    // The button stays off for the whole scan and the pause after it, so a second scan cannot
    // start while this one runs.
    btnFW_->setEnabled(false);
    // The list is cleared and printers_ replaced in the same order the rows are added, so list row
    // i is always printers_[i]; btnDownloadClick relies on this.
    lvPortList_->clear();
    const BroadcastDiscovery::Settings settings = BroadcastDiscovery::CurrentSettings();
    BroadcastDiscovery::Options options;
    options.port = settings.batchUpdatePort;
    options.broadcastAddress = settings.broadcastAddress;
    QString error;
    printers_ = DiscoverBatchPrinters(options, &error);
    // A discovery error is shown, but any printers found are still listed.
    if (!error.isEmpty())
        ShowError(error);
    for (const BatchPrinter &printer : printers_) {
        auto *row = new QTreeWidgetItem({printer.name, printer.address, Text("FormDownloadStatus_Ready"), {}});
        row->setCheckState(NameColumn, Qt::Checked);
        lvPortList_->addTopLevelItem(row);
    }
    Pause(kAfterScanMs);
    btnFW_->setEnabled(true);
}

void TForm11::Button2Click()
{
    // A package can be chosen only after a scan found printers.
    if (printers_.empty()) {
        Messages::current().showError(Text("_MSG_Title_Error"), Text("FormDownloadScanPrinterTip"));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this);
    if (path.isEmpty())
        return;
    txtFileName_->setText(path);
    loadPackage(path);
}

void TForm11::loadPackage(const QString &path)
{
    // A file that cannot be read leaves an empty package, which ParseUpdatePackage then judges.
    package_ = ReadFileBytes(path).value_or(QByteArray());
}

void TForm11::btnDownloadClick()
{
    // Ignores the click while a batch runs; the button is also disabled then.
    if (batch_)
        return;
    listFailPort_->clear();
    // Checks the path in the box, but the bytes sent are package_, the bytes loaded when the file
    // was chosen or the box was left.
    if (!QFileInfo(txtFileName_->text()).isFile()) {
        Messages::current().showError(Text("_MSG_Title_Error"), Text("_Err_FileNotExist"));
        return;
    }
    if (printers_.empty())
        return;
    const PackageLayout layout = ParseUpdatePackage(package_);
    if (!layout.valid()) {
        ShowError(DamagedPackageText(layout.problem));
        return;
    }
    // Only the ticked printers: the scan finds every printer on the network, receipt printers
    // and other models included, and a package is for one model.
    std::vector<BatchPrinter> chosen;
    QStringList names;
    batchRows_.clear();
    // Example: with rows 0 and 2 ticked, batchRows_ is {0, 2} and chosen is printers_[0],
    // printers_[2], so batch row 1 is shown on list row 2.
    for (int i = 0; i < lvPortList_->topLevelItemCount(); ++i) {
        if (lvPortList_->topLevelItem(i)->checkState(NameColumn) != Qt::Checked)
            continue;
        batchRows_.push_back(i);
        chosen.push_back(printers_[size_t(i)]);
        names << QStringLiteral("%1 (%2)").arg(chosen.back().name, chosen.back().address);
    }
    if (chosen.empty()) {
        ShowError(Text("FormBulkUpdates_NoneTicked"));
        return;
    }
    // {1} is the file name without its folder, {2} how many printers were ticked, {3} their "name
    // (address)" pairs.
    if (!AskOkCancel(Text("FormBulkUpdates_Ask")
                         .replace(u"{1}"_qs, QFileInfo(txtFileName_->text()).fileName())
                         .replace(u"{2}"_qs, QString::number(chosen.size()))
                         .replace(u"{3}"_qs, names.join(QStringLiteral(", ")))))
        return;
    btnDownload_->setEnabled(false);
    btnFW_->setEnabled(false);
    batch_ = std::make_unique<BatchUpdate>(chosen, package_, BatchParallelSetting());
    batch_->start();
    poll_.start();
}

void TForm11::showRow(int index)
{
    // index counts batch rows; batchRows_ turns it into the list row.
    const BatchRow &row = *batch_->rows()[size_t(index)];
    QTreeWidgetItem *item = lvPortList_->topLevelItem(batchRows_[size_t(index)]);
    item->setText(StatusColumn, LangText(BatchStateKey(row.state)));
    // Packet counts appear only after the row leaves Ready: {1} the total, {2} those sent.
    if (row.state != BatchRowState::Ready)
        item->setText(ProgressColumn, Text("FormGDL_lblProgressInfo")
                                          .replace(u"{1}"_qs, QString::number(row.progress.packetCount))
                                          .replace(u"{2}"_qs, QString::number(row.progress.packetsSent)));
}

void TForm11::poll()
{
    // The rows are shown before the finished check, so the last states are on screen when
    // finishBatch runs.
    for (int i = 0; i < int(batch_->rows().size()); ++i)
        showRow(i);
    if (batch_->finished())
        finishBatch();
}

void TForm11::finishBatch()
{
    // The poll stops first, so no tick reads batch_ after it is reset.
    poll_.stop();
    batch_->wait();
    // Failures are read only after wait(), when no worker still changes the rows.
    for (const auto &row : batch_->rows())
        if (row->state == BatchRowState::Fail)
            listFailPort_->addTopLevelItem(new QTreeWidgetItem({row->printer.name, row->printer.address}));
    // With batch_ empty, a new download is accepted again and mayClose sees no transfer.
    batch_.reset();
    Messages::current().showInfo(Text("_MSG_Title_Message"), Text("FormDownloadDownloadEndTip"));
    btnDownload_->setEnabled(true);
    btnFW_->setEnabled(true);
}

// Closing mid-batch stops the transfers once the user agreed; no worker outlives the window.
bool TForm11::mayClose()
{
    // The poll stops before the reset, because poll() dereferences batch_.
    return MayCloseDuringTransfer(batch_ && !batch_->finished(), [this] {
        poll_.stop();
        batch_.reset();
    });
}

void TForm11::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape goes through the same check as the close button and the title bar.
void TForm11::reject()
{
    if (mayClose())
        QDialog::reject();
}

void RegisterBatchUpdateWindow()
{
    RegisterModalWindow<TForm11>(QStringLiteral("TForm11"));
}
