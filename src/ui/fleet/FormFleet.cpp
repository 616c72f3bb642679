/*
 * Shows the inventory of the printer list. refresh plans the targets from the list file on the GUI
 * thread, then a std::thread runs ProbeFleet and posts each progress step, and finally the
 * records, back to the window through queued calls. showRecords joins the worker, refills the
 * model and re-enables the buttons; refreshing() is just whether the worker thread is joinable.
 * cancel_ is the one flag both threads share: Cancel, close and destruction set it, and stopWorker
 * waits for the worker to end. Exports write the records last shown, through a chooser that tests
 * can replace.
 */
#include "ui/fleet/FormFleet.h"
#include "core/FileStore.h"
#include "core/Messages.h"
#include "fleet/InventoryFormats.h"
#include "fleet/PrinterState.h"
#include "functions/PrinterList.h"
#include "lang/LangText.h"
#include "ui/main/WindowRegistry.h"
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

// "{0} of {1}" and the like.
QString Filled(const char *key, const QStringList &values)
{
    // Each {i} is replaced by values[i], so "{0} of {1}" with {"3", "10"} becomes "3 of 10".
    QString text = Text(key);
    for (int i = 0; i < values.size(); ++i)
        text.replace(QStringLiteral("{%1}").arg(i), values[i]);
    return text;
}

// The row's colour: what a technician looks for first is a printer that stopped or is gone.
QColor StateColour(const InventoryRecord &record, const std::optional<PrinterCondition> &condition)
{
    // An unreachable printer gets grey whatever its state, and a reachable printer with no status
    // read stays white.
    if (!record.reachable)
        return QColor(224, 224, 224);
    if (!condition)
        return QColor(255, 255, 255);
    // Stopped and Processing get their own colours; Idle and any other value fall through to the
    // last colour.
    switch (condition->state) {
    case PrinterState::Stopped:
        return QColor(255, 205, 205);
    case PrinterState::Processing:
        return QColor(255, 240, 190);
    case PrinterState::Idle:
        break;
    }
    return QColor(212, 240, 212);
}

QString StateCaption(PrinterState state)
{
    switch (state) {
    case PrinterState::Stopped:
        return Text("_FleetStateStopped");
    case PrinterState::Processing:
        return Text("_FleetStateProcessing");
    case PrinterState::Idle:
        break;
    }
    // Idle, and any state not listed, falls through to the idle caption.
    return Text("_FleetStateIdle");
}

// A cell that sorts by its value (numbers as numbers); "-" for what was not read.
QStandardItem *Cell(const QVariant &value)
{
    auto *item = new QStandardItem;
    // The value keeps its type, so a row number or a printed length sorts numerically. An invalid
    // variant shows "-" and sorts as text.
    item->setData(value.isValid() ? value : QVariant(QStringLiteral("-")), Qt::DisplayRole);
    item->setEditable(false);
    return item;
}

} // namespace

FormFleet::FormFleet(const QString &printerListPath, QWidget *parent) : QDialog(parent), listPath_(printerListPath)
{
    setObjectName(QStringLiteral("FormFleet"));
    auto *layout = new QVBoxLayout(this);
    model_ = new QStandardItemModel(0, ColumnCount, this);
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("tblFleet"));
    table_->setModel(model_);
    // When sorting is enabled below, the table sorts at once by this indicator, so the rows start
    // in the printer list's order.
    table_->horizontalHeader()->setSortIndicator(ColRow, Qt::AscendingOrder); // the list's order first
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("pbFleet"));
    progress_->hide();
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lblFleetStatus"));
    layout->addWidget(progress_);
    layout->addWidget(status_);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name) {
        auto *b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnRefresh_ = button("btnFleetRefresh");
    btnCancel_ = button("btnFleetCancel");
    btnExportCsv_ = button("btnFleetExportCsv");
    btnExportJson_ = button("btnFleetExportJson");
    buttons->addStretch();
    btnClose_ = button("btnFleetClose");
    layout->addLayout(buttons);
    btnCancel_->setEnabled(false);
    btnExportCsv_->setEnabled(false);
    btnExportJson_->setEnabled(false);
    connect(btnRefresh_, &QPushButton::clicked, this, &FormFleet::refresh);
    connect(btnCancel_, &QPushButton::clicked, this, &FormFleet::cancelRefresh);
    connect(btnExportCsv_, &QPushButton::clicked, this, [this] { exportAs(false); });
    connect(btnExportJson_, &QPushButton::clicked, this, [this] { exportAs(true); });
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);

    // The default chooser is the save dialog; setFileChooser replaces it.
    chooseFile_ = [this](const QString &filter) { return QFileDialog::getSaveFileName(this, windowTitle(), QString(), filter); };
    setCaptions();
    resize(900, 420);
}

FormFleet::~FormFleet()
{
    // Joins the worker before the members it reaches through this are destroyed.
    stopWorker();
}

void FormFleet::setProbeLimits(int concurrency, int timeoutMs)
{
    // The worker reads these when it starts, so a change takes effect from the next refresh.
    concurrency_ = concurrency;
    timeoutMs_ = timeoutMs;
}

void FormFleet::setCaptions()
{
    setWindowTitle(Text("_FleetTitle"));
    btnRefresh_->setText(Text("_FleetRefresh"));
    btnCancel_->setText(Text("_FleetCancel"));
    btnExportCsv_->setText(Text("_FleetExportCsv"));
    btnExportJson_->setText(Text("_FleetExportJson"));
    btnClose_->setText(Text("_FleetClose"));
    // Indexed by Column, so the order here must follow the enum.
    const char *const headers[ColumnCount] = {"_FleetColRow",      "_FleetColModel", "_FleetColPort",    "_FleetColReachable",
                                              "_FleetColFirmware", "_FleetColState", "_FleetColReasons", "_FleetColPrinted"};
    for (int column = 0; column < ColumnCount; ++column)
        model_->setHorizontalHeaderItem(column, new QStandardItem(Text(headers[column])));
}

void FormFleet::refresh()
{
    // Only one worker runs at a time; a click during a refresh is ignored.
    if (refreshing())
        return;
    // Planning reads the model catalogue: the GUI thread's.
    std::vector<InventoryTarget> targets = PlanPrinterListTargets(ReadTextLines(listPath_));
    // With no targets, no worker starts and the table keeps its last records.
    if (targets.empty()) {
        status_->setText(Text("_FleetEmpty"));
        return;
    }
    // stopWorker leaves the flag set, so it must be cleared before each new run.
    cancel_ = false;
    btnRefresh_->setEnabled(false);
    btnCancel_->setEnabled(true);
    showProgress(0, int(targets.size()));
    progress_->show();
    // The targets move into the thread. Whatever the worker sends back reaches the widgets only
    // through queued calls run on the GUI thread.
    worker_ = std::thread([this, targets = std::move(targets)] {
        std::vector<InventoryRecord> records =
            ProbeFleet(targets, concurrency_, timeoutMs_, &cancel_, [this](const InventoryRecord &, int done, int total) {
                // Runs on the worker once per finished probe. Only the counts are passed on, not
                // the record itself.
                QMetaObject::invokeMethod(this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
            });
        // The worker's last act is to hand the records over; showRecords then joins this thread.
        QMetaObject::invokeMethod(
            this, [this, records = std::move(records)]() mutable { showRecords(std::move(records)); },
            Qt::QueuedConnection);
    });
}

void FormFleet::cancelRefresh()
{
    // Only asks the probes to stop. The worker still returns from ProbeFleet and posts what it
    // returns, and showRecords finishes the refresh.
    cancel_ = true;
    btnCancel_->setEnabled(false);
}

void FormFleet::showProgress(int done, int total)
{
    // A progress call that arrives after the worker was joined, because the window closed or the
    // refresh is over, is ignored.
    if (!refreshing())
        return;
    progress_->setRange(0, total);
    progress_->setValue(done);
    status_->setText(Filled("_FleetProbing", {QString::number(done), QString::number(total)}));
}

void FormFleet::showRecords(std::vector<InventoryRecord> records)
{
    // The worker has already posted its last call, so this join returns as soon as its thread
    // ends; refreshing() is false from here on.
    stopWorker();
    records_ = std::move(records);
    // Sorting is off while the rows are filled, so appended rows are not re-sorted one by one.
    // Turned back on below, it sorts by the current indicator.
    table_->setSortingEnabled(false);
    model_->removeRows(0, model_->rowCount());
    int reachable = 0;
    // A condition exists only when a status was read. Without one, the state and reasons show "-"
    // and the row is white or grey.
    for (const InventoryRecord &record : records_) {
        const std::optional<PrinterCondition> condition =
            record.status ? std::optional(ConditionOf(*record.status)) : std::nullopt;
        reachable += record.reachable ? 1 : 0;
        QList<QStandardItem *> row{
            Cell(record.row ? QVariant(*record.row) : QVariant()),
            Cell(record.model.isEmpty() ? QVariant() : QVariant(record.model)),
            Cell(record.descriptor),
            Cell(record.reachable ? Text("_FleetYes") : Text("_FleetNo")),
            Cell(record.firmware.isEmpty() ? QVariant() : QVariant(record.firmware)),
            Cell(condition ? QVariant(StateCaption(condition->state)) : QVariant()),
            Cell(condition ? QVariant(condition->reasons.join(QStringLiteral(", "))) : QVariant()),
            Cell(record.printedMeters ? QVariant(*record.printedMeters) : QVariant()),
        };
        // Why a printer was unreachable shows when hovering over its Reachable cell.
        if (!record.reachable && record.error)
            row[ColReachable]->setToolTip(record.error->message);
        for (QStandardItem *cell : row)
            cell->setBackground(StateColour(record, condition));
        model_->appendRow(row);
    }
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    progress_->hide();
    btnRefresh_->setEnabled(true);
    btnCancel_->setEnabled(false);
    btnExportCsv_->setEnabled(!records_.empty());
    btnExportJson_->setEnabled(!records_.empty());
    // The numbers are total, reachable and unreachable: 10 records with 7 reachable give "10", "7"
    // and "3".
    status_->setText(Filled("_FleetDone", {QString::number(records_.size()), QString::number(reachable),
                                           QString::number(int(records_.size()) - reachable)}));
}

void FormFleet::exportAs(bool json)
{
    // The file filter follows the button that was clicked.
    const QString path = chooseFile_(json ? QStringLiteral("*.json") : QStringLiteral("*.csv"));
    if (path.isEmpty())
        return;
    // Exports records_, the refresh last shown, encoded as UTF-8.
    const QString text = json ? InventoryJsonText(records_) : InventoryCsv(records_);
    QString error;
    // A failed write shows the path and the error text, and leaves the status line unchanged.
    if (!WriteWholeFile(path, text.toUtf8(), &error)) {
        Messages::current().showError(windowTitle(), Filled("_FleetExportFailed", {path, error}));
        return;
    }
    status_->setText(Filled("_FleetExported", {path}));
}

void FormFleet::stopWorker()
{
    // Set before joining so the probes see it. With no worker running this only sets the flag,
    // which refresh clears again.
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

void FormFleet::closeEvent(QCloseEvent *event)
{
    // The probes stop before their next printer or read; each port is closed when its probe ends.
    stopWorker();
    QDialog::closeEvent(event);
}

void RegisterFleetWindow()
{
    RegisterWindow(QStringLiteral("FormFleet"), [](QWidget *parent) {
        // Modal and on the stack: exec returns when the window closes, and the destructor then
        // waits for any worker still running.
        FormFleet window(PrinterListPath(), parent);
        window.exec();
    });
}
