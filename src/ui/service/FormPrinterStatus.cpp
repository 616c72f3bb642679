/*
 * Shows the selected printer's status as text, one line per set flag, and rereads it on demand.
 * The first show queues a refresh through a zero-delay timer, so the dialog is drawn before
 * ReadPrinterStatus blocks. The refresh button runs the same path later. Each refresh clears the
 * box first, so a failed read never leaves the previous status on screen.
 */
#include "ui/service/FormPrinterStatus.h"
#include "comm/mdlPrinterLib.h"
#include "lang/LangText.h"
#include "service/PrinterStatus.h"
#include "ui/common/LangFont.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

T_frmPrinterStatus::T_frmPrinterStatus(QWidget *parent)
    : QDialog(parent), lblPrinterStatus_(new QLabel(this)), mmoStatus_(new QPlainTextEdit(this)),
      btnRefresh_(new QPushButton(this)), btnClose_(new QPushButton(this))
{
    setObjectName(QStringLiteral("T_frmPrinterStatus"));
    lblPrinterStatus_->setObjectName(QStringLiteral("lblPrinterStatus"));
    mmoStatus_->setObjectName(QStringLiteral("mmoStatus"));
    btnRefresh_->setObjectName(QStringLiteral("btnRefresh"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    setWindowTitle(LangText(QStringLiteral("FormPrinterStatus_Caption")));
    lblPrinterStatus_->setText(LangText(QStringLiteral("FormPrinterStatus_lblPrinterStatus")));
    btnRefresh_->setText(LangText(QStringLiteral("FormPrinterStatus_btnRefresh")));
    btnClose_->setText(LangText(QStringLiteral("Lang00010023")));
    mmoStatus_->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrinterStatus_);
    layout->addWidget(mmoStatus_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRefresh_);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);
    ApplyLangFont(this);
    connect(btnRefresh_, &QPushButton::clicked, this, &T_frmPrinterStatus::btnRefreshClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void T_frmPrinterStatus::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // shown_ limits the automatic read to the first show; later reads come only from the
        // button.
        QTimer::singleShot(0, this, &T_frmPrinterStatus::btnRefreshClick);
    }
}

void T_frmPrinterStatus::btnRefreshClick()
{
    mmoStatus_->clear();
    // Refresh is off while the read runs and comes back on whatever the outcome, including a
    // failed open.
    btnRefresh_->setEnabled(false);
    const PrinterStatusRead read = ReadPrinterStatus();
    btnRefresh_->setEnabled(true);
    if (!read.opened) {
        ShowOpenFailure(read.openStatus);
        return;
    }
    // Here the port opened but no status came back, so the box says the read failed; this is
    // separate from the open failure handled above.
    if (!read.status) {
        mmoStatus_->setPlainText(LangText(QStringLiteral("_Err_ReadData")));
        return;
    }
    // A healthy printer has no flag set: said in words, as `trel status` does, rather than an
    // empty box that reads as nothing received.
    const QStringList lines = StatusLines(*read.status);
    mmoStatus_->setPlainText(lines.isEmpty() ? LangText(QStringLiteral("_StatusNoFlags")) : lines.join(u'\n'));
}
