/*
 * The firmware windows update a printer either packet by packet from an image file or from an
 * update package whose parts are listed once the file is chosen. Both derive from FirmwareWindow,
 * which builds the shared file row and buttons, starts a job on a TransferWorker with its own
 * port, polls the shared TransferState every 20 ms for the progress bar, and on completion drops
 * the worker before the port and hands the result to the window's callback. The firmware button
 * picks a route for the bound printer, may ask the user for the update method, then opens a
 * registered window or runs the boot-mode route.
 */
#include "ui/transfer/FormFirmware.h"
#include "comm/ReadingSequence.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "session/TrelVar.h"
#include "transfer/ByteHex.h"
#include "ui/common/LangFont.h"
#include "ui/common/ReportList.h"
#include "ui/common/TransferClose.h"
#include "ui/main/WindowRegistry.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kProgressPollMs = 20;

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

QString Catalogue(const char *key)
{
    return CatalogueText(QString::fromLatin1(key));
}

QString KbText(qint64 bytes)
{
    // Rounds up to whole kilobytes: 1 byte gives 1, 1024 gives 1, 1025 gives 2, and 0 gives 0.
    return QString::number((bytes + 1023) / 1024);
}

// The file must still be there when the download starts; nothing is sent otherwise.
std::optional<QByteArray> ReadChosenFile(const QString &path)
{
    // A path that is not a regular file yields nothing, just as a failed read does, and both show
    // the same error.
    std::optional<QByteArray> bytes = QFileInfo(path).isFile() ? ReadFileBytes(path) : std::nullopt;
    if (!bytes)
        ShowError(Text("_Err_FileNotExist"));
    return bytes;
}

} // namespace

// ---- method choice ----

TfrmDownFirmwareSelType::TfrmDownFirmwareSelType(QWidget *parent)
    : QDialog(parent), cmbType_(new QComboBox(this)), lblSupport_(new QLabel(this)),
      codes_{kDfuMethodCode, kBinMethodCode},
      captions_{Catalogue("Lang_All_00010009_11"), Catalogue("Lang_All_00010009_12")}
{
    setObjectName("TfrmDownFirmwareSelType");
    setWindowTitle(Catalogue("Lang_All_00210020_11"));
    cmbType_->setObjectName("cmbType");
    // Editable, so the user may type a caption; okClicked accepts it only if it matches a caption
    // exactly.
    cmbType_->setEditable(true);
    cmbType_->addItems(captions_);
    lblSupport_->setObjectName("lblSupport");
    lblSupport_->setText(Catalogue("Lang_All_00210029_11"));
    auto *btnOK = new QPushButton(Catalogue("Lang_All_00010007_11"), this);
    btnOK->setObjectName("btnOK");
    auto *btnCancel = new QPushButton(Catalogue("Lang_All_00010008_11"), this);
    btnCancel->setObjectName("btnCancel");
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Catalogue("Lang_All_00210018_11"), this), 0, 0);
    grid->addWidget(cmbType_, 0, 1);
    grid->addWidget(lblSupport_, 1, 0, 1, 2);
    // OK and Cancel side by side at the right, as wide as each other.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(cmbType_, &QComboBox::currentIndexChanged, this, &TfrmDownFirmwareSelType::showSupport);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDownFirmwareSelType::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Starts with nothing chosen and an empty edit text, so OK is refused until a method is picked
    // or preselected.
    cmbType_->setCurrentIndex(-1);
    cmbType_->setEditText({});
    ApplyLangFont(this);
    // Measured after ApplyLangFont, since the font changes each button's size hint.
    const int buttonWidth = std::max(btnOK->sizeHint().width(), btnCancel->sizeHint().width());
    btnOK->setMinimumWidth(buttonWidth);
    btnCancel->setMinimumWidth(buttonWidth);
}

void TfrmDownFirmwareSelType::preselect(const QString &code, bool lock)
{
    // codes_ and captions_ share their order, so a code's index is also its caption's index; an
    // unknown code leaves the selection empty.
    const int index = int(codes_.indexOf(code));
    if (index >= 0)
        cmbType_->setCurrentIndex(index);
    cmbType_->setEnabled(!lock);
}

void TfrmDownFirmwareSelType::showSupport()
{
    // The support text is rebuilt from its template each time, with "{0}" replaced by the shown
    // caption.
    lblSupport_->setText(Catalogue("Lang_All_00210028_11").replace(u"{0}"_qs, cmbType_->currentText()));
}

void TfrmDownFirmwareSelType::okClicked()
{
    // Typed text counts only when it equals a caption, and empty text counts as nothing chosen;
    // either way the user is told and the dialog stays open.
    const int index = cmbType_->currentText().isEmpty() ? -1 : int(captions_.indexOf(cmbType_->currentText()));
    if (index < 0) {
        ShowInfo(Catalogue("Lang_All_00010014_11").replace(u"{0}"_qs, Catalogue("Lang_All_00210019_11")));
        return;
    }
    // The chosen code is stored before accept, so the caller reads it after exec returns.
    chosenCode_ = codes_[index];
    confirmed_ = true;
    accept();
}

// ---- shared frame ----

FirmwareWindow::FirmwareWindow(const QString &objectName, const Captions &windowCaptions, QWidget *parent)
    : QDialog(parent), captions(windowCaptions)
{
    setObjectName(objectName);
    setWindowTitle(Text(captions.caption));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The 20 ms poll is the only path by which worker progress reaches the widgets.
    poll_.setInterval(kProgressPollMs);
    connect(&poll_, &QTimer::timeout, this, &FirmwareWindow::poll);
}

FirmwareWindow::~FirmwareWindow()
{
    // The derived window is already destroyed here, so the base waits for its worker; this is why
    // jobs must not touch the derived window.
    stop();
}

int FirmwareWindow::addFileRow(QGridLayout *grid, const QString &labelKey)
{
    auto *lblSelectFile = new QLabel(LangText(labelKey), this);
    lblSelectFile->setObjectName("lblSelectFile");
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName("edtFileName");
    auto *btnSelectFile = new QPushButton(QStringLiteral("..."), this);
    btnSelectFile->setObjectName("btnSelectFile");
    connect(btnSelectFile, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this);
        if (path.isEmpty())
            return;
        edtFileName->setText(path);
        fileChosen();
    });
    // A name typed into the box counts as chosen once the box is left.
    connect(edtFileName, &QLineEdit::editingFinished, this, [this] { fileChosen(); });
    grid->addWidget(lblSelectFile, 0, 0);
    grid->addWidget(edtFileName, 0, 1);
    grid->addWidget(btnSelectFile, 0, 2);
    // The file row takes row 0 only, so the caller's next free row is 1.
    return 1;
}

void FirmwareWindow::addButtons(QGridLayout *grid, int row)
{
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName("pbProgress");
    lblProgressInfo = new QLabel(this);
    lblProgressInfo->setObjectName("lblProgressInfo");
    grid->addWidget(pbProgress, row, 0, 1, 2);
    // Progress bar and label share the row after the caller's rows; the post-increment puts the
    // buttons on the row below.
    grid->addWidget(lblProgressInfo, row++, 2);
    btnDownload = new QPushButton(Text(captions.download), this);
    btnDownload->setObjectName("btnDownload");
    auto *btnClose = new QPushButton(Text("_Close"), this);
    btnClose->setObjectName("btnClose");
    connect(btnDownload, &QPushButton::clicked, this, &FirmwareWindow::buttonPressed);
    connect(btnClose, &QPushButton::clicked, this, &FirmwareWindow::close);
    grid->addWidget(btnDownload, row, 1);
    grid->addWidget(btnClose, row, 2);
    // Hides the progress widgets and sets the download caption; it also disables edtFileName, so
    // addFileRow must run before addButtons.
    showRunning(false);
}

QString FirmwareWindow::filePath() const
{
    return edtFileName->text();
}

void FirmwareWindow::startWorker(std::function<FirmwareResult(FirmwarePort &port, TransferState &state)> job,
                                 std::function<void(const FirmwareResult &)> finished)
{
    finished_ = std::move(finished);
    // The shared state is restarted before the worker gets it; the worker and poll both read the
    // same object.
    state.start(0, kPackageBlockSize);
    port_ = std::make_unique<FirmwarePort>(CurPortDescriptor, StrictTimingForPrinter());
    worker_ = std::make_unique<TransferWorker<FirmwareResult>>();
    // The job gets the port and the state by pointer rather than the window, so it never touches
    // derived members.
    worker_->start(state, [job = std::move(job), port = port_.get(), progress = &state] { return job(*port, *progress); });
    showRunning(true);
    poll_.start();
}

void FirmwareWindow::buttonPressed()
{
    // The same button cancels while running and downloads otherwise.
    if (running()) {
        stop();
        return;
    }
    downloadClicked();
}

void FirmwareWindow::poll()
{
    // Keeps the maximum at least 1, since a QProgressBar with minimum and maximum both 0 shows a
    // busy bar instead of progress.
    pbProgress->setMaximum(qMax(1, int(state.packetCount)));
    pbProgress->setValue(state.packetsSent);
    lblProgressInfo->setText(progressText());
    if (!worker_ || !worker_->finished())
        return;
    poll_.stop();
    // The worker is waited for and dropped before the port, because the job holds the port by raw
    // pointer; finished_ is called last, after the port is closed.
    const FirmwareResult result = worker_->wait();
    worker_.reset();
    port_.reset();
    showRunning(false);
    finished_(result);
}

// Cancel: the worker stops before its next packet (or wait) and closes the port; the printer
// stays in update mode.
void FirmwareWindow::stop()
{
    poll_.stop();
    if (!worker_)
        return;
    // The cancel flag is raised before waiting, so wait returns once the worker notices it.
    state.cancel.raise();
    worker_->wait();
    worker_.reset();
    port_.reset();
    showRunning(false);
}

void FirmwareWindow::showRunning(bool running)
{
    btnDownload->setText(Text(running ? captions.cancel : captions.download));
    pbProgress->setVisible(running);
    lblProgressInfo->setVisible(running);
    edtFileName->setEnabled(!running);
}

void FirmwareWindow::closeEvent(QCloseEvent *event)
{
    // The shared close rule decides, given whether a transfer runs and stop to call; a refusal
    // ignores the close.
    if (!MayCloseDuringTransfer(running(), [this] { stop(); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog calls reject on Escape, so the same check covers that path.
void FirmwareWindow::reject()
{
    if (MayCloseDuringTransfer(running(), [this] { stop(); }))
        QDialog::reject();
}

// ---- packet window ----

TfrmDFU_Hazel::TfrmDFU_Hazel(QWidget *parent)
    : FirmwareWindow(QStringLiteral("TfrmDFU_Hazel"),
                     {"FormDFU_Hazel_Caption", "FormDownloadFont_btnDownload", "FormDownloadFont_btnDownload1",
                      "FormDownloadFont_lblProgressInfo"},
                     parent)
{
    auto *grid = new QGridLayout(this);
    addButtons(grid, addFileRow(grid, QStringLiteral("FormDFU_Hazel_lblSelectFile")));
    ApplyLangFont(this);
}

void TfrmDFU_Hazel::downloadClicked()
{
    // The error is already shown when the file is missing or unreadable.
    const std::optional<QByteArray> image = ReadChosenFile(filePath());
    if (!image)
        return;
    if (image->isEmpty()) {
        ShowError(Text("_Err_FileEmpty"));
        return;
    }
    // Kept for progressText, which clamps the sent amount to it.
    imageSize_ = image->size();
    // The route is planned on the window's thread, and the plan and a copy of the bytes go into
    // the job.
    const PacketRoutePlan plan = PlanPacketRoute(BoundBaseModelName(), wifiMode_);
    startWorker([plan, bytes = *image](FirmwarePort &port,
                                       TransferState &progress) { return RunPacketUpdate(port, plan, bytes, progress); },
                [](const FirmwareResult &result) {
                    // A cancel ends silently; any other failure shows the packet failure text.
                    if (result.succeeded())
                        Messages::current().showInfo(Text("_MSG_Title_Message"), Text("_DownloadSuccess"));
                    else if (result.outcome != FirmwareOutcome::Cancelled)
                        ShowError(PacketFailureText(result));
                });
}

QString TfrmDFU_Hazel::progressText() const
{
    // Whole packets times the kilobytes per packet, capped at the image size: 3 packets of 4 KB
    // against a 10000-byte image give 12288 bytes, capped to 10000, shown as 10.
    const qint64 sent = qMin<qint64>(qint64(state.packetsSent) * state.kbPerPacket * 1024, imageSize_);
    return Text(captions.progress).replace(u"{1}"_qs, KbText(imageSize_)).replace(u"{2}"_qs, KbText(sent));
}

// ---- package window ----

TfrmGDL::TfrmGDL(QWidget *parent)
    : FirmwareWindow(QStringLiteral("TfrmGDL"),
                     {"FormGDL_Caption", "FormDownloadFile_TSPL_btnDownload", "FormDownloadFile_TSPL_btnDownload1",
                      "FormGDL_lblProgressInfo"},
                     parent),
      lvDetails_(new QTreeWidget(this))
{
    auto *grid = new QGridLayout(this);
    int row = addFileRow(grid, QStringLiteral("FormGDL_gpbSelectFile"));
    lvDetails_->setObjectName("lvDetails");
    lvDetails_->setRootIsDecorated(false);
    lvDetails_->setHeaderLabels({Text("FormGDL_lvDetails_Col1"), Text("FormGDL_lvDetails_Col2"),
                                 Text("FormGDL_lvDetails_Col3"), Text("FormGDL_lvDetails_Col4")});
    grid->addWidget(lvDetails_, row++, 0, 1, 3);
    addButtons(grid, row);
    ApplyLangFont(this);
    FitReportColumns(lvDetails_);
}

void TfrmGDL::fileChosen()
{
    // Cleared first so choosing again does not add rows below the old ones.
    lvDetails_->clear();
    // An unreadable file is parsed as empty bytes, and downloadClicked then finds the layout
    // invalid.
    package_ = ReadFileBytes(filePath()).value_or(QByteArray());
    layout_ = ParseUpdatePackage(package_);
    for (const PackagePart &part : layout_.parts)
        lvDetails_->addTopLevelItem(new QTreeWidgetItem(
            {part.name, QString::number(part.dataSize), part.version, QString::number(part.type)}));
}

void TfrmGDL::downloadClicked()
{
    // Only checks that the file is still there; the bytes sent are those read in fileChosen.
    if (!ReadChosenFile(filePath()))
        return;
    if (!layout_.valid()) {
        ShowError(DamagedPackageText(layout_.problem));
        return;
    }
    // Package and layout are copied into the job, keeping the worker off the window's members.
    startWorker([package = package_, layout = layout_](FirmwarePort &port, TransferState &progress) {
                    return RunPackageUpdate(port, package, layout, progress);
                },
                [](const FirmwareResult &result) {
                    if (result.outcome == FirmwareOutcome::Cancelled)
                        return;
                    // The result text is built for success and failure alike; only the message
                    // kind differs.
                    const QString text = PackageResultText(result, BoundBaseModelName());
                    if (result.succeeded())
                        Messages::current().showInfo(Text("_MSG_Title_Message"), text);
                    else
                        ShowError(text);
                });
}

QString TfrmGDL::progressText() const
{
    // Counts are shown as packets, with "{1}" the total and "{2}" those sent.
    return Text(captions.progress)
        .replace(u"{1}"_qs, QString::number(state.packetCount))
        .replace(u"{2}"_qs, QString::number(state.packetsSent));
}

// ---- the firmware button ----

namespace {

// The printer says which method it uses; the user confirms or picks the other.
std::optional<QString> AskUpdateMethod(QWidget *parent)
{
    const UpdateMethodRead method = ReadUpdateMethod();
    // Without an open port the method cannot be read, and the error ends with the open status
    // after a colon.
    if (!method.opened()) {
        ShowError(Text("_Err_OpenPort") + QStringLiteral(":") + QString::number(method.openStatus));
        return std::nullopt;
    }
    TfrmDownFirmwareSelType choice(parent);
    choice.preselect(method.code, false);
    choice.exec();
    // Closing or cancelling the dialog leaves confirmed false, so no code is returned and nothing
    // runs.
    return choice.confirmed() ? std::optional(choice.chosenCode()) : std::nullopt;
}

// The printer stays in boot mode until the update program has sent it firmware: the program
// must be there, and the user agrees, before the printer is switched.
void RunBootMode(const QByteArray &modeCommand)
{
    // Checked first because the printer stays in boot mode until that program sends it firmware.
    if (const FirmwareResult tool = CheckDfuTool(); !tool.succeeded()) {
        ShowError(BootModeFailureText(tool));
        return;
    }
    if (!AskOkCancel(Text("_Ask_DfuMode")))
        return;
    // This route opens its own port on the window's thread; no worker is used.
    FirmwarePort port(CurPortDescriptor, StrictTimingForPrinter());
    const FirmwareResult result = RunBootModeUpdate(port, modeCommand);
    if (!result.succeeded())
        ShowError(BootModeFailureText(result));
}

} // namespace

void RunFirmwareButton(const QString &defName, const QString &basName, QWidget *parent)
{
    const DispatchLookups lookups = DispatchLookups::Defaults();
    FirmwareRoute route = ChooseFirmwareRoute(defName, basName, lookups);
    if (route.kind == FirmwareRoute::Kind::AskUpdateMethod) {
        const std::optional<QString> code = AskUpdateMethod(parent);
        if (!code)
            return;
        // The BIN method always opens the packet window; any other code routes again with the last
        // argument true.
        route = *code == kBinMethodCode ? FirmwareRoute{FirmwareRoute::Kind::Window, QStringLiteral("TfrmDFU_Hazel"), {}}
                                        : ChooseFirmwareRoute(defName, basName, lookups, true);
    }
    // Only the external-tool route runs boot mode; every other route opens the registered window
    // by its class name.
    if (route.kind == FirmwareRoute::Kind::ExternalTool)
        RunBootMode(route.modeCommand);
    else
        OpenRegisteredWindow(route.windowClass, parent);
}

void RegisterFirmwareWindows()
{
    RegisterModalWindow<TfrmDFU_Hazel>(QStringLiteral("TfrmDFU_Hazel"));
    RegisterModalWindow<TfrmGDL>(QStringLiteral("TfrmGDL"));
    RegisterWindow(kFirmwareButtonFlow,
                   [](QWidget *parent) { RunFirmwareButton(PrtDefName, BoundBaseModelName(), parent); });
    // The WiFi entry creates the packet window, sets WiFi mode before exec, and shows it modally.
    RegisterWindow(QStringLiteral("TfrmDFU_Hazel_Wifi"), [](QWidget *parent) {
        TfrmDFU_Hazel window(parent);
        window.setWifiMode(true);
        window.exec();
    });
}
