/*
 * Builds the read-only information window and fills it from the selected printer once it is first
 * shown. The constructor lays out three label/value rows and a close button. readValues asks
 * PlanInformation which rows the bound model has and which caption the length row uses, hides the
 * other rows, then reads the values through ReadInformation with the window disabled. showEvent
 * defers the first read to the event loop, so the window is drawn before the printer exchange
 * starts.
 */
#include "ui/service/FormPrinterInformation.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "service/PrinterInformation.h"
#include "session/TrelVar.h"
#include "ui/common/LangFont.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Value cells are read-only because they only display what the printer reports; readValues clears
// and refills them on each read.
QLineEdit *ValueField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    return field;
}

QLabel *RowLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

T_frmPrinterInformation::T_frmPrinterInformation(QWidget *parent)
    : QDialog(parent), lblProduceDate_(RowLabel("lblProduceDate", this)),
      edtProduceDate_(ValueField("edtProduceDate", this)), lblPrintLength_(RowLabel("lblPrintLength", this)),
      edtPrintLength_(ValueField("edtPrintLength", this)), lblFirmwareVersion_(RowLabel("lblFirmwareVersion", this)),
      edtFirmwareVersion_(ValueField("edtFirmwareVersion", this)), btnClose_(new QPushButton(this))
{
    setObjectName(QStringLiteral("T_frmPrinterInformation"));
    setWindowTitle(LangText(QStringLiteral("FormPrinterInformation_Caption")));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setText(LangText(QStringLiteral("Lang00010023")));
    lblProduceDate_->setText(LangText(QStringLiteral("FormPrinterInformation_lblProduceDate")));
    lblFirmwareVersion_->setText(CatalogueText(QStringLiteral("Lang_All_00210179_13")) +
                                 CatalogueText(QStringLiteral("Lang_All_00010002_11")));
    auto *layout = new QGridLayout(this);
    layout->addWidget(lblProduceDate_, 0, 0);
    layout->addWidget(edtProduceDate_, 0, 1);
    layout->addWidget(lblPrintLength_, 1, 0);
    layout->addWidget(edtPrintLength_, 1, 1);
    layout->addWidget(lblFirmwareVersion_, 2, 0);
    layout->addWidget(edtFirmwareVersion_, 2, 1);
    layout->addWidget(btnClose_, 3, 1, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize); // hidden rows take no space
    ApplyLangFont(this);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void T_frmPrinterInformation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // A zero-delay timer runs the read after this show event returns, so the window appears
        // before the exchange blocks. shown_ keeps later show events from starting another read.
        QTimer::singleShot(0, this, &T_frmPrinterInformation::readValues);
    }
}

void T_frmPrinterInformation::readValues()
{
    // The plan depends only on the default printer name and the bound base model, so row
    // visibility and the length caption are set before any port is opened.
    const InformationPlan plan = PlanInformation({PrtDefName, BoundBaseModelName()});
    lblPrintLength_->setText(LangText(plan.lengthCaptionKey));
    const bool date = plan.date != DateSource::Hidden;
    const bool version = plan.version != VersionSource::Hidden;
    lblProduceDate_->setVisible(date);
    edtProduceDate_->setVisible(date);
    lblFirmwareVersion_->setVisible(version);
    edtFirmwareVersion_->setVisible(version);
    for (QLineEdit *field : {edtProduceDate_, edtPrintLength_, edtFirmwareVersion_})
        field->clear();
    // Disabling the whole window during the synchronous read keeps the fields and the close button
    // from taking input while ReadInformation runs.
    setEnabled(false);
    const InformationRead read = ReadInformation(plan);
    setEnabled(true);
    // On an open failure the fields stay cleared and only the failure is shown; the rows keep the
    // visibility the plan gave them.
    if (!read.opened) {
        ShowOpenFailure(read.openStatus);
        return;
    }
    // Hidden rows still get their values; the plan decides only visibility.
    edtProduceDate_->setText(read.values.date);
    edtPrintLength_->setText(read.values.length);
    edtFirmwareVersion_->setText(read.values.version);
}
