/*
 * Drives an RFID encoder from the dialog: writing tag data with an optional read-back, reading a
 * tag of a given length, reading and setting the power and RSSI levels, and starting a
 * calibration. The command groups for the bound base model are chosen once in the constructor and
 * passed to each tag and parameter call. Each exchange goes through exchange(), which shows a wait
 * cursor, disables the pressed button and the dialog, runs the call, then hands its RfidOutcome to
 * report(). report() logs the outcome's lines into the log box and shows its message as an error
 * or as information. Input checks run before exchange, so rejected input never starts one.
 */
#include "ui/service/FormRfidSet.h"

#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/RfidSettings.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// When the next line would pass this count, the log box is cleared and numbering restarts at 1.
constexpr int MaxLogLines = 1000;
// Put in the write field at start, in debug mode only.
const QString DeveloperTagData = QStringLiteral("EFbc6030699120754491FACB");

QString text(const char *key)
{
    return LangText(QLatin1String(key));
}

// The language texts fill "%s" placeholders in order.
QString filled(const char *key, const QStringList &values)
{
    // Each value replaces the first remaining "%s", so values go in order. With the text "from %s
    // to %s" and {"0", "15"}, the result is "from 0 to 15".
    QString message = text(key);
    for (const QString &value : values)
        message.replace(message.indexOf(QLatin1String("%s")), 2, value);
    return message;
}

// Sets the Qt object name and returns the same widget, so widgets can be created and named inside
// the constructor's initialiser list.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TfrmRfidSet::TfrmRfidSet(QWidget *parent)
    : QDialog(parent), groups_(std::make_unique<RfidGroups>(RfidGroups::For(BoundBaseModelName()))),
      edtRfidW_(named(new QLineEdit(this), "edtRfidW")), chkWR_(named(new QCheckBox(text("Lang00010016"), this), "chkWR")),
      btnRfidW_(named(new QPushButton(text("Lang00010021"), this), "btnRfidW")),
      edtRfidRLen_(named(new QLineEdit(QString::number(kRfidTagBytes), this), "edtRfidRLen")),
      btnRfidR_(named(new QPushButton(text("Lang00010022"), this), "btnRfidR")),
      edtRfidR_(named(new QLineEdit(this), "edtRfidR")), edtTranPower_(named(new QLineEdit(this), "edtTranPower")),
      btnWTranPower_(named(new QPushButton(text("Lang00010021"), this), "btnWTranPower")),
      edtRssiStrength_(named(new QLineEdit(this), "edtRssiStrength")),
      btnWRssiStrength_(named(new QPushButton(text("Lang00010021"), this), "btnWRssiStrength")),
      btnReadPara_(named(new QPushButton(text("Lang00010022"), this), "btnReadPara")),
      edtRfidVersion_(named(new QLineEdit(this), "edtRfidVersion")),
      btnRfidLearn_(named(new QPushButton(text("Lang00010025"), this), "btnRfidLearn")),
      btnClose_(named(new QPushButton(text("Lang00010023"), this), "btnClose")),
      lblRfidIpnutLen_(named(new QLabel(this), "lblRfidIpnutLen")), mmoInfo_(named(new QPlainTextEdit(this), "mmoInfo"))
{
    setObjectName(QStringLiteral("TfrmRfidSet"));
    setWindowTitle(text("Lang00010014"));
    // The limit is two hex digits per byte, so the field holds at most kRfidTagBytes bytes.
    edtRfidW_->setMaxLength(2 * kRfidTagBytes);
    // eventFilter drops printable keys that RfidDataKeyAccepted refuses before they reach this
    // field.
    edtRfidW_->installEventFilter(this);
    // The validator allows digits only, and an empty field; RfidReadLength still checks the value
    // before any read.
    edtRfidRLen_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtRfidRLen_));
    edtRfidR_->setReadOnly(true);
    edtRfidVersion_->setReadOnly(true);
    edtRfidVersion_->setPlaceholderText(text("FormRfidSet_lblVersionSupport"));
    mmoInfo_->setReadOnly(true);
    // The log box starts hidden; log() appends to it even while it is hidden.
    mmoInfo_->hide();
    auto *layout = new QGridLayout(this);
    const auto label = [this](const char *key) { return new QLabel(text(key), this); };
    layout->addWidget(label("Lang00010015"), 0, 0);
    layout->addWidget(edtRfidW_, 0, 1);
    layout->addWidget(btnRfidW_, 0, 2);
    layout->addWidget(lblRfidIpnutLen_, 1, 1);
    layout->addWidget(chkWR_, 1, 2);
    layout->addWidget(label("Lang00010013"), 2, 0);
    layout->addWidget(edtRfidRLen_, 2, 1);
    layout->addWidget(label("Lang00010017"), 2, 2);
    layout->addWidget(label("Lang00010018"), 3, 0);
    layout->addWidget(edtRfidR_, 3, 1);
    layout->addWidget(btnRfidR_, 3, 2);
    layout->addWidget(label("Lang00010019"), 4, 0);
    layout->addWidget(edtTranPower_, 4, 1);
    layout->addWidget(btnWTranPower_, 4, 2);
    layout->addWidget(label("Lang00010020"), 5, 0);
    layout->addWidget(edtRssiStrength_, 5, 1);
    layout->addWidget(btnWRssiStrength_, 5, 2);
    layout->addWidget(label("FormRfidSet_lblVersion"), 6, 0);
    layout->addWidget(edtRfidVersion_, 6, 1);
    layout->addWidget(btnReadPara_, 6, 2);
    layout->addWidget(btnRfidLearn_, 7, 1);
    layout->addWidget(btnClose_, 7, 2);
    layout->addWidget(mmoInfo_, 8, 0, 1, 3);
    ApplyLangFont(this);
    // The hint is all the empty version field says, so the field is as wide as the hint.
    const QFontMetrics metrics(edtRfidVersion_->font());
    edtRfidVersion_->setMinimumWidth(metrics.horizontalAdvance(edtRfidVersion_->placeholderText()) +
                                     2 * metrics.averageCharWidth());
    // Each edit recounts the bytes in the data field for the length label.
    connect(edtRfidW_, &QLineEdit::textChanged, this, &TfrmRfidSet::updateInputLength);
    connect(btnRfidR_, &QPushButton::clicked, this, &TfrmRfidSet::btnRfidRClick);
    connect(btnRfidW_, &QPushButton::clicked, this, &TfrmRfidSet::btnRfidWClick);
    connect(btnReadPara_, &QPushButton::clicked, this, &TfrmRfidSet::btnReadParaClick);
    // Power and RSSI share setLevelClick. Each passes its own button, field, setting key, upper
    // limit and range message key.
    connect(btnWTranPower_, &QPushButton::clicked, this,
            [this] { setLevelClick(btnWTranPower_, edtTranPower_, "rfid_power_level", kRfidPowerMax, "Lang00010011"); });
    connect(btnWRssiStrength_, &QPushButton::clicked, this,
            [this] { setLevelClick(btnWRssiStrength_, edtRssiStrength_, "rfid_rssi_level", kRfidRssiMax, "Lang00010012"); });
    connect(btnRfidLearn_, &QPushButton::clicked, this, &TfrmRfidSet::btnRfidLearnClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    if (IsDebugMode())
        edtRfidW_->setText(DeveloperTagData);
}

TfrmRfidSet::~TfrmRfidSet() = default;

// The data field takes hexadecimal digits only: another letter would make a tag command the
// encoder cannot parse. Editing keys pass.
bool TfrmRfidSet::eventFilter(QObject *watched, QEvent *event)
{
    // Only single printable characters are checked. Keys with empty text, such as arrows, and
    // control characters, such as Backspace, pass to the field unchanged. Pasted text does not
    // come through here; RfidDataValid checks the whole text before a write. Returning true
    // consumes the key.
    if (watched == edtRfidW_ && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1 && typed[0].isPrint() && !RfidDataKeyAccepted(typed[0]))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRfidSet::updateInputLength()
{
    const std::optional<int> bytes = RfidInputBytes(edtRfidW_->text());
    // The label is left empty when RfidInputBytes gives no count.
    lblRfidIpnutLen_->setText(bytes ? filled("Lang00010007", {QString::number(*bytes)}) : QString());
}

void TfrmRfidSet::exchange(QPushButton *button, const std::function<RfidOutcome()> &run)
{
    // Cursor, button and dialog are all restored before report(), so any message box it shows
    // opens over an enabled window without the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    button->setEnabled(false);
    setEnabled(false);
    const RfidOutcome outcome = run();
    setEnabled(true);
    button->setEnabled(true);
    QApplication::restoreOverrideCursor();
    report(outcome);
}

void TfrmRfidSet::report(const RfidOutcome &outcome)
{
    for (const QString &line : outcome.log)
        log(line);
    if (outcome.messageKey.isEmpty())
        return;
    // Lang00010001 holds a "%s" for the tag size, so it is filled with kRfidTagBytes; every other
    // key is shown as it stands.
    const QString message = outcome.messageKey == QLatin1String("Lang00010001")
                                ? filled("Lang00010001", {QString::number(kRfidTagBytes)})
                                : LangText(outcome.messageKey);
    if (outcome.error)
        ShowError(message);
    else
        ShowInfo(message);
}

void TfrmRfidSet::log(const QString &line)
{
    if (++logLines_ > MaxLogLines) {
        mmoInfo_->clear();
        logLines_ = 1;
    }
    mmoInfo_->appendPlainText(QStringLiteral("%1:%2").arg(logLines_, 3, 10, QLatin1Char('0')).arg(line));
}

void TfrmRfidSet::btnRfidRClick()
{
    // The length is checked before the result field is cleared. Bad input therefore leaves the
    // last read on screen and reports the Lang00010001 message as an error.
    const std::optional<int> length = RfidReadLength(edtRfidRLen_->text());
    if (!length) {
        report({QStringLiteral("Lang00010001"), true});
        return;
    }
    edtRfidR_->clear();
    // The lambda captures by reference; exchange runs it before this method returns, so length and
    // the result field are still in scope.
    exchange(btnRfidR_, [&] {
        RfidOutcome outcome = RfidReadTag(*length, *groups_);
        edtRfidR_->setText(outcome.data);
        return outcome;
    });
}

void TfrmRfidSet::btnRfidWClick()
{
    const QString data = edtRfidW_->text();
    if (!RfidDataValid(data)) {
        ShowError(text("FormRfidSet_DataInvalid"));
        return;
    }
    // Without read-back only the write runs, and the read-length field is not consulted.
    if (!chkWR_->isChecked()) {
        exchange(btnRfidW_, [&] { return RfidWriteTag(data, *groups_); });
        return;
    }
    const std::optional<int> length = RfidReadLength(edtRfidRLen_->text());
    if (!length) {
        report({QStringLiteral("Lang00010001"), true});
        return;
    }
    // The read-back replaces the read field only when data came back, so a failed read keeps the
    // previous value.
    exchange(btnRfidW_, [&] {
        RfidOutcome outcome = RfidWriteAndRead(data, *length, *groups_);
        if (!outcome.data.isEmpty())
            edtRfidR_->setText(outcome.data);
        return outcome;
    });
}

void TfrmRfidSet::btnReadParaClick()
{
    // The returned outcome is empty, so report() logs nothing and shows no message; the filled
    // fields are the only result. The version field is filled only when groups_->version is set.
    exchange(btnReadPara_, [this] {
        const RfidParameters parameters = RfidReadParameters(*groups_);
        edtTranPower_->setText(parameters.power);
        edtRssiStrength_->setText(parameters.rssi);
        if (groups_->version)
            edtRfidVersion_->setText(parameters.version);
        return RfidOutcome{};
    });
}

void TfrmRfidSet::setLevelClick(QPushButton *button, QLineEdit *field, const QByteArray &key, int max, const char *rangeKey)
{
    // RfidLevel gives no value for text outside 0..max. The error message is then filled with 0
    // and max, for example 0 and kRfidPowerMax for power.
    const std::optional<int> value = RfidLevel(field->text(), max);
    if (!value) {
        ShowError(filled(rangeKey, {QStringLiteral("0"), QString::number(max)}));
        return;
    }
    exchange(button, [&] { return RfidSetLevel(key, *value); });
}

void TfrmRfidSet::btnRfidLearnClick()
{
    // Calibration takes no model groups and no input from the fields.
    exchange(btnRfidLearn_, [] { return RfidCalibrate(); });
}
