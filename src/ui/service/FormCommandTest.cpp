/*
 * A console for sending raw commands to the printer. Several tabbed text pages each hold a
 * command, as text or as hex. Send turns the current page into bytes with PageBytes and writes
 * them once or, with the repeat box checked, on every tick of cyclicTimer_. Replies are read right
 * after a send or on the read button, and are appended to the read-data box. sending_ marks an
 * exchange in progress: while it is set, other buttons and ticks return early and closePort defers
 * the close until the exchange ends. When the DPL probe reports an active printer, a control-code
 * group lets the user switch its control set and insert placeholders.
 */
#include "ui/service/FormCommandTest.h"
#include "comm/mdlPrinterLib.h"
#include "core/CodePage.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/CommandConsole.h"
#include "transfer/ByteHex.h"
#include "ui/common/LangFont.h"
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long, in milliseconds, the send tip stays visible after a single send before sendTipTimer_
// hides it.
constexpr int kSendTipMs = 3000;
// A page holds a file as text; beyond this the editor would take longer to fill than any
// console command is long.
constexpr qint64 kMaxLoadedFileBytes = 1024 * 1024;

QString Text(const char *key)
{
    return LangText(QLatin1String(key));
}

QPushButton *NamedButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Creates a widget of any type under parent with the given objectName; the constructor builds its
// controls this way.
template <typename Widget> Widget *Named(const char *name, QWidget *parent)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Names of the placeholder buttons, paired by index with insertButtons_ and DplPlaceholders().
// buildControls reads entry i for each i below insertButtons_.size(), so that array may hold at
// most five buttons.
const std::array<const char *, 5> InsertButtonNames{"btnSOH", "btnSTX", "btnCR", "btnESC", "btnCountBy"};

} // namespace

T_frmCommandTest::T_frmCommandTest(QWidget *parent)
    : QDialog(parent), PageControl1_(Named<QTabWidget>("PageControl1", this)),
      gpbDataType_(Named<QGroupBox>("gpbDataType", this)), rdoChar_(Named<QRadioButton>("rdoChar", this)),
      rdoHex_(Named<QRadioButton>("rdoHex", this)), edtFileName_(Named<QLineEdit>("edtFileName", this)),
      chkRecycle_(Named<QCheckBox>("chkRecycle", this)), lblRecycleTerTime_(Named<QLabel>("lblRecycleTerTime", this)),
      edtRecycleTerTime_(Named<QLineEdit>("edtRecycleTerTime", this)),
      chkSendAndRead_(Named<QCheckBox>("chkSendAndRead", this)),
      lblReadDataLen_(Named<QLabel>("lblReadDataLen", this)), edtReadDataLen_(Named<QLineEdit>("edtReadDataLen", this)),
      lblReadData_(Named<QLabel>("lblReadData", this)), mmoReadData_(Named<QPlainTextEdit>("mmoReadData", this)),
      lblRecycleTimes_(Named<QLabel>("lblRecycleTimes", this)), lblSendTip_(Named<QLabel>("lblSendTip", this)),
      btnLoadFilee_(NamedButton("btnLoadFilee", this)), btnSend_(NamedButton("btnSend", this)),
      btnReadData_(NamedButton("btnReadData", this)), btnClearCurTab_(NamedButton("btnClearCurTab", this)),
      btnClearAllTab_(NamedButton("btnClearAllTab", this)), btnClose_(NamedButton("btnClose", this)),
      gpbControlCode_(Named<QGroupBox>("gpbControlCode", this)), btnStandard_(NamedButton("btnStandard", this)),
      btnAlternate_(NamedButton("btnAlternate", this)), btnAlternate2_(NamedButton("btnAlternate2", this)),
      cyclicTimer_(new QTimer(this)), sendTipTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("T_frmCommandTest"));
    buildControls();
    caption();
    ApplyLangFont(this);
    // A failed CreateConsolePrinter is only reported; the dialog still opens.
    if (const int32_t status = CreateConsolePrinter(); status != LibOk)
        ShowError(Text("_Err_CreatePrinter") + u':' + QString::number(status));
    // probeDpl runs after caption because showControlSet builds the group title from the set
    // buttons' captions.
    probeDpl();
}

T_frmCommandTest::~T_frmCommandTest() = default;

void T_frmCommandTest::buildControls()
{
    // Each page is a plain text edit named RE1, RE2 and so on, with a Copy/Paste context menu. Its
    // event filter lets eventFilter reject keys while the hex radio is checked.
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto *page = new QPlainTextEdit;
        page->setObjectName(QStringLiteral("RE%1").arg(i + 1));
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        page->installEventFilter(this);
        connect(page, &QPlainTextEdit::customContextMenuRequested, this, [this, page](const QPoint &at) {
            QMenu menu(page);
            QAction *copy = menu.addAction(Text("FormCommandTest_PopMenu_Copy"), page, &QPlainTextEdit::copy);
            copy->setObjectName(QStringLiteral("PopMenu_Copy"));
            QAction *paste = menu.addAction(Text("FormCommandTest_PopMenu_Paste"), page, &QPlainTextEdit::paste);
            paste->setObjectName(QStringLiteral("PopMenu_Paste"));
            menu.exec(page->mapToGlobal(at));
        });
        pages_[i] = page;
        PageControl1_->addTab(page, QString::number(i + 1));
    }
    // Hex is checked before rdoHex_'s toggled signal is connected below, so this default does not
    // run dataTypeChanged on the empty pages.
    rdoHex_->setChecked(true);
    edtFileName_->setReadOnly(true);
    edtRecycleTerTime_->setMaxLength(kConsoleMaxIntervalDigits);
    edtRecycleTerTime_->setText(QString::number(kConsoleDefaultIntervalMs));
    edtRecycleTerTime_->setEnabled(false);
    edtReadDataLen_->setMaxLength(kConsoleMaxReceiveDigits);
    edtReadDataLen_->setText(QString::number(kConsoleDefaultReceiveLength));
    for (QLineEdit *field : {edtRecycleTerTime_, edtReadDataLen_})
        field->installEventFilter(this);
    mmoReadData_->setReadOnly(true);
    lblSendTip_->hide();
    sendTipTimer_->setSingleShot(true);
    // Each placeholder button shows the text of the DplPlaceholders() entry with the same index,
    // and inserts that placeholder when clicked.
    for (size_t i = 0; i < insertButtons_.size(); ++i) {
        insertButtons_[i] = NamedButton(InsertButtonNames[i], gpbControlCode_);
        insertButtons_[i]->setText(QLatin1String(DplPlaceholders()[i].text));
        connect(insertButtons_[i], &QPushButton::clicked, this, [this, i] { insertPlaceholder(i); });
    }

    auto *dataType = new QHBoxLayout(gpbDataType_);
    dataType->addWidget(rdoChar_);
    dataType->addWidget(rdoHex_);
    auto *control = new QGridLayout(gpbControlCode_);
    control->addWidget(btnStandard_, 0, 0);
    control->addWidget(btnAlternate_, 0, 1);
    control->addWidget(btnAlternate2_, 0, 2);
    for (size_t i = 0; i < insertButtons_.size(); ++i)
        control->addWidget(insertButtons_[i], 1, int(i));

    auto *options = new QGridLayout;
    options->addWidget(gpbDataType_, 0, 0, 1, 2);
    options->addWidget(btnLoadFilee_, 1, 0);
    options->addWidget(edtFileName_, 1, 1);
    options->addWidget(chkRecycle_, 2, 0);
    options->addWidget(lblRecycleTerTime_, 3, 0);
    options->addWidget(edtRecycleTerTime_, 3, 1);
    options->addWidget(lblRecycleTimes_, 4, 0, 1, 2);
    options->addWidget(chkSendAndRead_, 5, 0);
    options->addWidget(lblReadDataLen_, 6, 0);
    options->addWidget(edtReadDataLen_, 6, 1);
    options->addWidget(lblSendTip_, 7, 0, 1, 2);
    options->setRowStretch(8, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(PageControl1_, 1);
    top->addLayout(options);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnSend_, btnReadData_, btnClearCurTab_, btnClearAllTab_})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnClose_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 2);
    layout->addWidget(gpbControlCode_);
    layout->addWidget(lblReadData_);
    layout->addWidget(mmoReadData_, 1);
    layout->addLayout(buttons);

    connect(btnLoadFilee_, &QPushButton::clicked, this, &T_frmCommandTest::btnLoadFileeClick);
    connect(btnSend_, &QPushButton::clicked, this, &T_frmCommandTest::btnSendClick);
    connect(btnReadData_, &QPushButton::clicked, this, &T_frmCommandTest::btnReadDataClick);
    connect(btnClearCurTab_, &QPushButton::clicked, this, &T_frmCommandTest::btnClearCurTabClick);
    connect(btnClearAllTab_, &QPushButton::clicked, this, &T_frmCommandTest::btnClearAllTabClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(rdoHex_, &QRadioButton::toggled, this, &T_frmCommandTest::dataTypeChanged);
    // Checking the box mid-cycle keeps the interval locked, since the running timer keeps the
    // interval it started with.
    connect(chkRecycle_, &QCheckBox::toggled, this, [this](bool on) { edtRecycleTerTime_->setEnabled(on && !cycling()); });
    // Leaving either number field replaces its text with the clamped value, so the field shows
    // what startSending and the read will use.
    connect(edtRecycleTerTime_, &QLineEdit::editingFinished, this,
            [this] { edtRecycleTerTime_->setText(QString::number(ClampInterval(edtRecycleTerTime_->text()))); });
    connect(edtReadDataLen_, &QLineEdit::editingFinished, this,
            [this] { edtReadDataLen_->setText(QString::number(ClampReceiveLength(edtReadDataLen_->text()))); });
    connect(cyclicTimer_, &QTimer::timeout, this, &T_frmCommandTest::cyclicTick);
    connect(sendTipTimer_, &QTimer::timeout, lblSendTip_, &QLabel::hide);
    connect(btnStandard_, &QPushButton::clicked, this, [this] { switchControlSet(DplControlSet::Standard); });
    connect(btnAlternate_, &QPushButton::clicked, this, [this] { switchControlSet(DplControlSet::Alternate); });
    connect(btnAlternate2_, &QPushButton::clicked, this, [this] { switchControlSet(DplControlSet::Alternate2); });
}

void T_frmCommandTest::caption()
{
    setWindowTitle(Text("FormCommandTest_Caption"));
    btnLoadFilee_->setText(Text("FormCommandTest_btnLoadFilee"));
    btnSend_->setText(Text("FormCommandTest_btnSend1"));
    btnReadData_->setText(Text("FormCommandTest_btnReadData"));
    btnClearCurTab_->setText(Text("FormCommandTest_btnClearCurTab"));
    btnClearAllTab_->setText(Text("FormCommandTest_btnClearAllTab"));
    btnClose_->setText(Text("Lang00010023"));
    lblReadData_->setText(Text("FormCommandTest_lblReadData"));
    gpbDataType_->setTitle(Text("FormCommandTest_gpbDataType"));
    rdoChar_->setText(Text("FormCommandTest_rdoChar"));
    rdoHex_->setText(Text("FormCommandTest_rdoHex"));
    chkRecycle_->setText(Text("FormCommandTest_chkRecycle"));
    lblRecycleTerTime_->setText(Text("FormCommandTest_lblRecycleTerTime"));
    chkSendAndRead_->setText(Text("FormCommandTest_chkSendAndRead"));
    lblReadDataLen_->setText(Text("FormCommandTest_lblReadDataLen"));
    lblSendTip_->setText(Text("FormCommandTest_lblSendTip"));
    // The repeat count label joins the current count with its caption, so it is set through
    // showSendCount rather than from a key alone.
    showSendCount();
    btnStandard_->setText(Text("FormPrintTextLabel_lblStandard"));
    btnAlternate_->setText(Text("FormPrintTextLabel_lblAlternate"));
    btnAlternate2_->setText(Text("FormPrintTextLabel_lblAlternate2"));
}

void T_frmCommandTest::probeDpl()
{
    // The probe of the default printer decides whether the control-code group shows. An open
    // refusal is reported only for a model that IsConsoleDplModel accepts; otherwise a failed read
    // is reported.
    const ConsoleDplProbe probe = ProbeConsoleDpl(PrtDefName);
    dpl_ = probe.dpl;
    gpbControlCode_->setVisible(dpl_.active);
    if (IsConsoleDplModel(PrtDefName) && !PortOpenAccepted(probe.openStatus))
        ShowOpenFailure(probe.openStatus);
    else if (probe.readFailed)
        ShowError(Text("_Err_ReadData"));
    showControlSet();
}

void T_frmCommandTest::showControlSet()
{
    QString setCaption;
    // The set's enum value indexes the three set buttons, so the title shows the matching caption
    // only while the enum follows the order Standard, Alternate, Alternate2. With no known set the
    // title ends in a bare colon.
    if (dpl_.set) {
        const std::array<QPushButton *, 3> setButtons{btnStandard_, btnAlternate_, btnAlternate2_};
        setCaption = setButtons[size_t(*dpl_.set)]->text();
    }
    gpbControlCode_->setTitle(Text("FormPrintTextLabel_lblControlCode") + u':' + setCaption);
}

bool T_frmCommandTest::cycling() const
{
    return cyclicTimer_->isActive();
}

QPlainTextEdit *T_frmCommandTest::currentPage() const
{
    // With no tab, currentIndex is -1; clamping it to 0 keeps the index inside pages_.
    return pages_[size_t(std::max(0, PageControl1_->currentIndex()))];
}

QByteArray T_frmCommandTest::commandText() const
{
    // The page's text as bytes in the system code page; in hex mode those bytes are the hex digits
    // themselves.
    return EncodeToCodePage(currentPage()->toPlainText(), SystemCodePageName());
}

bool T_frmCommandTest::hexMode() const
{
    return rdoHex_->isChecked();
}

bool T_frmCommandTest::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are filtered. Returning true swallows the key; returning false lets the
    // watched control handle it.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts (copy, paste, select all) and keys that type nothing pass; pasted text is not filtered.
    if (key->text().isEmpty() || (key->modifiers() & Qt::ControlModifier))
        return false;
    // Number fields take only the keys that NumberFieldAcceptsKey allows. Pages are restricted
    // only in hex mode; character mode lets every key through.
    if (watched == edtRecycleTerTime_ || watched == edtReadDataLen_)
        return !NumberFieldAcceptsKey(key->key(), key->text());
    return hexMode() && !HexPageAcceptsKey(key->key(), key->text());
}

void T_frmCommandTest::btnLoadFileeClick()
{
    const QString path = QFileDialog::getOpenFileName(this, Text("FormCommandTest_btnLoadFilee"));
    if (!path.isEmpty())
        loadFile(path);
}

void T_frmCommandTest::loadFile(const QString &path)
{
    edtFileName_->setText(path);
    // The size check runs before reading, so a file over 1 MiB is never read into memory; the path
    // stays shown even when loading fails.
    if (GetFileSizeOf(path) > kMaxLoadedFileBytes) {
        ShowError(Text("_Err_FileToBig"));
        return;
    }
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes) {
        ShowError(Text("_Err_FileNotExist"));
        return;
    }
    // A command file may be UTF-8 (or carry a byte-order mark) as well as in the system code page.
    currentPage()->setPlainText(hexMode() ? BytesToHexSpaced(*bytes) : DecodeTextFile(*bytes, SystemCodePageName()));
}

void T_frmCommandTest::btnSendClick()
{
    if (cycling()) {
        stopCycling();
        return;
    }
    // An empty page, or an exchange still waiting for its reply, makes the click do nothing.
    if (currentPage()->toPlainText().isEmpty() || sending_)
        return;
    if (!openPort())
        return;
    // The read option and the read length are taken once here, so edits made during a cycle change
    // nothing until the next Send.
    sendAndRead_ = chkSendAndRead_->isChecked();
    readLength_ = ClampReceiveLength(edtReadDataLen_->text());
    // Text pages are command lines: each ends with CR LF, as printers read them.
    const ConsoleBytes prepared =
        PageBytes(hexMode() ? commandText() : WithCrLfLineEnds(commandText()), hexMode(), dpl_);
    // When PageBytes refuses the page, its error text is shown, nothing is sent and sendBuffer_
    // keeps its previous bytes.
    if (!prepared.ok()) {
        ShowError(prepared.error);
        return;
    }
    sendBuffer_ = prepared.bytes;
    startSending();
}

void T_frmCommandTest::startSending()
{
    // A cycle does not send at once: the first write happens on the timer's first timeout, one
    // interval after the click. Meanwhile the button turns into Stop and the interval is locked.
    if (chkRecycle_->isChecked()) {
        btnSend_->setText(Text("FormCommandTest_btnSend2"));
        edtRecycleTerTime_->setEnabled(false);
        cyclicTimer_->start(ClampInterval(edtRecycleTerTime_->text()));
        return;
    }
    // sending_ is set across the write and the one read, so a closePort called during them only
    // marks the close for afterwards.
    sending_ = true;
    ConsoleWrite(sendBuffer_);
    ShowInfo(Text("SendTip"));
    lblSendTip_->show();
    sendTipTimer_->start(kSendTipMs);
    if (sendAndRead_) {
        const QByteArray reply = ReadReplyOnce(readLength_, kConsoleSingleReadPauseMs);
        // For a single send an empty reply counts as a read failure, unlike a cycle tick, which
        // skips an empty reply silently.
        if (reply.isEmpty())
            ShowError(Text("_Err_ReadData"));
        else
            appendReceived(reply);
    }
    sending_ = false;
    // Without a deferred close, the port stays open after a single send.
    if (closeWhenSent_)
        closePort();
}

void T_frmCommandTest::cyclicTick()
{
    // A tick waits for its reply with the event loop running; a tick due meanwhile is skipped.
    if (sending_)
        return;
    sending_ = true;
    // The length passed is 0 when reading was off at Send time.
    const QByteArray reply = ConsoleSend(sendBuffer_, sendAndRead_ ? readLength_ : 0, kConsoleCyclicReadPauseMs);
    // Every tick counts, whether or not a reply came back.
    ++sendCount_;
    showSendCount();
    if (!reply.isEmpty())
        appendReceived(reply);
    sending_ = false;
    if (closeWhenSent_)
        closePort();
}

void T_frmCommandTest::showSendCount()
{
    lblRecycleTimes_->setText(QString::number(sendCount_) + u' ' + Text("FormCommandTest_lblRecycleTimes"));
}

void T_frmCommandTest::stopCycling()
{
    // The interval edit unlocks again only if the repeat box is still checked; closePort waits if
    // a tick is in the middle of an exchange.
    cyclicTimer_->stop();
    btnSend_->setText(Text("FormCommandTest_btnSend1"));
    edtRecycleTerTime_->setEnabled(chkRecycle_->isChecked());
    closePort();
}

bool T_frmCommandTest::openPort()
{
    const int32_t status = OpenConsolePort();
    // PortOpenAccepted decides which statuses count as open; portOpen_ then tells closePort
    // whether there is a port to close.
    portOpen_ = PortOpenAccepted(status);
    if (!portOpen_)
        ShowOpenFailure(status);
    return portOpen_;
}

void T_frmCommandTest::closePort()
{
    // The port closes only between exchanges: an exchange waiting for its reply still reads it.
    closeWhenSent_ = sending_;
    if (sending_ || !portOpen_)
        return;
    CloseConsolePort();
    portOpen_ = false;
}

void T_frmCommandTest::done(int result)
{
    // The timer stops first, so no tick starts after the dialog closes; a tick already waiting for
    // its reply closes the port when it finishes.
    cyclicTimer_->stop();
    closePort();
    QDialog::done(result);
}

void T_frmCommandTest::btnReadDataClick()
{
    // Reads with retries, appends whatever came back even when it is empty, and closes the port
    // straight after.
    if (sending_)
        return;
    if (!openPort())
        return;
    sending_ = true;
    const QByteArray reply = ConsoleReadRetry(ClampReceiveLength(edtReadDataLen_->text()));
    sending_ = false;
    appendReceived(reply);
    closePort();
}

void T_frmCommandTest::btnClearCurTabClick()
{
    // Clearing also empties the received box and resets receivedCount_, so the count starts again
    // from 0.
    currentPage()->clear();
    clearReceived();
}

void T_frmCommandTest::btnClearAllTabClick()
{
    for (QPlainTextEdit *page : pages_)
        page->clear();
    clearReceived();
}

void T_frmCommandTest::dataTypeChanged(bool hex)
{
    // Only the current page is converted; other pages keep their text in the old form. toggled
    // fires on both checking and unchecking, and hex is the new state.
    QPlainTextEdit *page = currentPage();
    if (hex) {
        // Switching to hex: the text is encoded in the system code page, then PageToHex turns it
        // into hex using the current DPL state.
        page->setPlainText(QString::fromLatin1(PageToHex(commandText(), dpl_)));
        return;
    }
    // Switching to text: the page's hex digits are taken as Latin-1 bytes, PageToText turns them
    // back into bytes, and these are decoded from the system code page.
    page->setPlainText(DecodeFromCodePage(PageToText(page->toPlainText().toLatin1(), dpl_), SystemCodePageName()));
}

void T_frmCommandTest::insertPlaceholder(size_t index)
{
    // Placeholders depend on the control set, so none can be inserted while the set is unknown;
    // the error shown carries LastLibStatus.
    if (!dpl_.set) {
        ShowError(QStringLiteral("请选择控制字符:") + QString::number(LastLibStatus));
        return;
    }
    const QByteArray text = PlaceholderInsertText(DplPlaceholders()[index], *dpl_.set, hexMode());
    currentPage()->insertPlainText(QString::fromLatin1(text));
}

void T_frmCommandTest::switchControlSet(DplControlSet next)
{
    if (sending_)
        return;
    if (!openPort())
        return;
    // A printer whose set is unknown reads the switch in an alternate set's STX.
    SwitchDplControlSet(dpl_.set.value_or(DplControlSet::Alternate), next);
    dpl_.set = next;
    showControlSet();
    ShowInfo(Text("SendOkTip") + u'\n' + Text("msgSRP"));
    // The port is closed directly here rather than through closePort, since sending_ stays false
    // throughout; portOpen_ is reset to match.
    CloseConsolePort();
    portOpen_ = false;
}

void T_frmCommandTest::appendReceived(const QByteArray &bytes)
{
    // Moving the cursor to the end first makes each reply land after the previous ones, wherever
    // the user left the cursor.
    mmoReadData_->moveCursor(QTextCursor::End);
    mmoReadData_->insertPlainText(ReceivedDump(bytes, receivedCount_));
    // receivedCount_ sums the bytes of every reply since the last clear and is passed to
    // ReceivedDump with the next one; e.g. replies of 16 and 8 bytes make it 24 for the third.
    receivedCount_ += bytes.size();
}

void T_frmCommandTest::clearReceived()
{
    mmoReadData_->clear();
    receivedCount_ = 0;
}
