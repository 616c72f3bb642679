/*
 * Builds a three-column list (marker, name, address) with Scan, OK and Close buttons. btnFWClick
 * clears the list and runs BroadcastDiscovery, adding a row for each reply that parses as a
 * printer. closed_ is passed as the cancel flag and is raised in done, so closing the dialog
 * during a scan ends it. Clicking a row marks it and stores its address in ChosenPrinterAddress.
 * OK then sets confirmed, while Close resets the whole value.
 */
#include "ui/service/FormIPMessage.h"

#include "comm/BroadcastDiscovery.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "ui/common/LangFont.h"
#include "ui/main/FormPrinterManage_Label.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int MarkerColumn = 0;
constexpr int NameColumn = 1;
constexpr int AddressColumn = 2;
constexpr int ClosingWaitMs = 500;
const QString ChosenMarker = QStringLiteral("[-]");

} // namespace

TForm13::TForm13(QWidget *parent)
    : QDialog(parent), lvPortList_(new QTreeWidget(this)),
      btnFW_(new QPushButton(LangText(QStringLiteral("FormDLFile_btnScanPrinter")), this)),
      btnOpen_(new QPushButton(LangText(QStringLiteral("FormPrinterManage_btnOK")), this)),
      btnClose_(new QPushButton(LangText(QStringLiteral("Lang00010023")), this))
{
    setObjectName(QStringLiteral("TForm13"));
    setWindowTitle(LangText(QStringLiteral("FormDLFile_btnIPMessage")));
    lvPortList_->setObjectName(QStringLiteral("lvPortList"));
    btnFW_->setObjectName(QStringLiteral("btnFW"));
    btnOpen_->setObjectName(QStringLiteral("btnOpen"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    lvPortList_->setRootIsDecorated(false);
    lvPortList_->setHeaderLabels({QString(), LangText(QStringLiteral("FormMain_Label_PrinterName")), QStringLiteral("IP")});
    lvPortList_->setColumnWidth(MarkerColumn, 28);
    lvPortList_->setColumnWidth(NameColumn, 120);
    lvPortList_->setColumnWidth(AddressColumn, 100);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnFW_);
    buttons->addStretch();
    buttons->addWidget(btnOpen_);
    buttons->addWidget(btnClose_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvPortList_);
    layout->addLayout(buttons);
    ApplyLangFont(this);
    connect(btnFW_, &QPushButton::clicked, this, &TForm13::btnFWClick);
    connect(lvPortList_, &QTreeWidget::itemClicked, this, &TForm13::rowClicked);
    connect(btnOpen_, &QPushButton::clicked, this, &TForm13::btnOpenClick);
    connect(btnClose_, &QPushButton::clicked, this, &TForm13::btnCloseClick);
}

void TForm13::btnFWClick()
{
    // The button stays disabled and scanning_ stays true until Run returns, so no second scan can
    // start in the meantime.
    btnFW_->setEnabled(false);
    lvPortList_->clear();
    scanning_ = true;
    const BroadcastDiscovery::Settings settings = BroadcastDiscovery::CurrentSettings();
    BroadcastDiscovery::Options options;
    options.port = settings.printerDiscoveryPort;
    options.broadcastAddress = settings.broadcastAddress;
    // Closing the dialog ends the scan at once rather than after the quiet receives.
    options.cancel = &closed_;
    const QString error = BroadcastDiscovery::Run(options, [this](const BroadcastDiscovery::Reply &reply) {
        const std::optional<BroadcastDiscovery::Printer> printer = BroadcastDiscovery::ParsePrinterDiscoveryReply(reply.datagram);
        // Replies that do not parse as printer replies add no row.
        if (!printer)
            return;
        auto *row = new QTreeWidgetItem(lvPortList_);
        row->setText(NameColumn, printer->name);
        row->setText(AddressColumn, printer->address);
    });
    // The pause is skipped once the dialog has closed, so closing does not have to wait it out.
    if (!closed_)
        Pause(ClosingWaitMs);
    scanning_ = false;
    btnFW_->setEnabled(true);
    // An error is reported only while the dialog is still open; a scan ended by closing shows
    // nothing.
    if (!error.isEmpty() && !closed_)
        ShowError(FillFirstPlaceholder(LangText(QStringLiteral("FormIPMessage_ScanFailed")), error));
}

void TForm13::rowClicked(QTreeWidgetItem *item)
{
    // Every marker is cleared first, so only the clicked row carries ChosenMarker.
    for (int i = 0; i < lvPortList_->topLevelItemCount(); ++i)
        lvPortList_->topLevelItem(i)->setText(MarkerColumn, QString());
    item->setText(MarkerColumn, ChosenMarker);
    // The address is stored on the click, but confirmed is set only by OK.
    ChosenPrinterAddress.address = item->text(AddressColumn);
}

void TForm13::btnOpenClick()
{
    // If no row was clicked, confirmed is set on whatever address ChosenPrinterAddress already
    // holds.
    ChosenPrinterAddress.confirmed = true;
    accept();
}

void TForm13::btnCloseClick()
{
    ChosenPrinterAddress = {};
    reject();
}

void TForm13::done(int result)
{
    // The flag is raised before the base done runs, so a running scan can see it. OK, Close and
    // the dialog's own close and reject all end here.
    closed_.raise();
    QDialog::done(result);
}
