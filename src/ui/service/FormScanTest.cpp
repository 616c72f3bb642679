/*
 * Runs a scan test. Once the width and height pass their checks and the port opens, a single-shot
 * timer calls tick. Each tick runs one RunScanTry with the entered sizes and restarts the timer,
 * until a try scans or kScanTries tries have run. The test button stays disabled for the whole
 * run, and testing() reports exactly that. Closing through done() stops the timer and sets
 * closed_, so a try still in progress does not restart it.
 */
#include "ui/service/FormScanTest.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/ScanTest.h"
#include "ui/common/LangFont.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

T_frmScanTest::T_frmScanTest(QWidget *parent)
    : QDialog(parent), lblWidth_(new QLabel(this)), edtWidth_(new QLineEdit(QStringLiteral("50"), this)),
      lblWidthHint_(new QLabel(QStringLiteral("(<=108mm)"), this)), lblHeight_(new QLabel(this)),
      edtHeight_(new QLineEdit(QStringLiteral("30"), this)), btnTest_(new QPushButton(this)),
      btnClose_(new QPushButton(this)), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("T_frmScanTest"));
    lblWidth_->setObjectName(QStringLiteral("lblWidth"));
    edtWidth_->setObjectName(QStringLiteral("edtWidth"));
    lblWidthHint_->setObjectName(QStringLiteral("lblWidthHint"));
    lblHeight_->setObjectName(QStringLiteral("lblHeight"));
    edtHeight_->setObjectName(QStringLiteral("edtHeight"));
    btnTest_->setObjectName(QStringLiteral("btnTest"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    // The window's captions are the main window's button caption and the label window's size
    // captions.
    setWindowTitle(LangText(QStringLiteral("FormMain_Label_btnScanTest")));
    lblWidth_->setText(LangText(QStringLiteral("FormPrintTextLabel_lblPrintableWidth")));
    lblHeight_->setText(LangText(QStringLiteral("FormPrintTextLabel_lblPrintableHeight")));
    btnTest_->setText(LangText(QStringLiteral("FormMain_Label_btnScanTest")));
    btnClose_->setText(LangText(QStringLiteral("Lang00010023")));
    auto *layout = new QGridLayout(this);
    layout->addWidget(lblWidth_, 0, 0);
    layout->addWidget(edtWidth_, 0, 1);
    layout->addWidget(lblWidthHint_, 0, 2);
    layout->addWidget(lblHeight_, 1, 0);
    layout->addWidget(edtHeight_, 1, 1);
    layout->addWidget(btnTest_, 2, 1);
    layout->addWidget(btnClose_, 2, 2);
    ApplyLangFont(this);
    // Single-shot, and restarted by tick only after a try returns, so tries never overlap even if
    // one takes longer than kScanTickMs.
    timer_->setSingleShot(true);
    timer_->setInterval(kScanTickMs);
    connect(timer_, &QTimer::timeout, this, &T_frmScanTest::tick);
    connect(btnTest_, &QPushButton::clicked, this, &T_frmScanTest::btnTestClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

bool T_frmScanTest::testing() const
{
    return !btnTest_->isEnabled();
}

void T_frmScanTest::btnTestClick()
{
    // Width is checked before height, and only the first error is shown.
    for (const auto &error : {ScanWidthError(edtWidth_->text()), ScanHeightError(edtHeight_->text())}) {
        if (error) {
            ShowError(*error);
            return;
        }
    }
    const int32_t status = PrtLib_PortOpen(CurPortDescriptor);
    // A port reported busy still counts as usable for the test.
    if (status != LibOk && status != LibPortBusy) {
        ShowOpenFailure(status);
        return;
    }
    btnTest_->setEnabled(false);
    // tries_ starts at zero, and the first tick makes it 1. The test ends on the tick that takes
    // it past kScanTries, so at most kScanTries tries run.
    tries_ = 0;
    timer_->start();
}

void T_frmScanTest::tick()
{
    if (++tries_ > kScanTries) {
        finish();
        return;
    }
    // The fields stay editable during the test, so each try parses their current text.
    const ScanTry scan = RunScanTry(edtWidth_->text().trimmed().toInt(), edtHeight_->text().trimmed().toInt());
    if (scan.scanned())
        finish();
    else if (!closed_)
        timer_->start();
}

void T_frmScanTest::finish()
{
    // Enabling the button ends testing() and lets a new test start.
    btnTest_->setEnabled(true);
}

void T_frmScanTest::done(int result)
{
    // A try that is waiting for the scanner ends on its own; no further try starts.
    closed_ = true;
    timer_->stop();
    QDialog::done(result);
}
