/*
 * Registered as "TForm25", the receipt test window opens by name through the window registry. Its
 * Print button opens the current printer's port, calls KvDrain, writes the typed text as
 * ReceiptTestBytes, and closes the port.
 */
#include "ui/main/FormReceiptTest.h"
#include "comm/mdlPrinterLib.h"
#include "core/CodePage.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "ui/common/LangFont.h"
#include "ui/main/WindowRegistry.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const int TrailingLineBreaks = 5;

} // namespace

// Normalising to "\n" first stops existing CR LF pairs from becoming "\r\r\n". Example:
// "A\r\nB\nC" becomes "A\r\nB\r\nC" followed by five "\r\n", and that text is then encoded in the
// code page.
QByteArray ReceiptTestBytes(const QString &text, const QString &codePage)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return EncodeToCodePage(lines + QStringLiteral("\r\n").repeated(TrailingLineBreaks), codePage);
}

void RegisterReceiptTestWindow()
{
    RegisterModalWindow<TForm25>(QStringLiteral("TForm25"));
}

TForm25::TForm25(QWidget *parent)
    : QDialog(parent), txtPrintText_(new QTextEdit), btnPrint_(new QPushButton), btnClose_(new QPushButton)
{
    setObjectName(QStringLiteral("TForm25"));
    setWindowTitle(LangText(QStringLiteral("FormMain_Label_btnPrintText")));
    auto *lblContent = new QLabel(LangText(QStringLiteral("FormPrintTextLabel_lblContent")));
    lblContent->setObjectName(QStringLiteral("lblContent"));
    txtPrintText_->setObjectName(QStringLiteral("txtPrintText"));
    txtPrintText_->setAcceptRichText(false);
    txtPrintText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnPrint_->setText(LangText(QStringLiteral("FormTempletManage_btnPrint")));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setText(LangText(QStringLiteral("Lang00010023")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblContent);
    layout->addWidget(txtPrintText_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);
    ApplyLangFont(this);

    connect(btnPrint_, &QPushButton::clicked, this, &TForm25::btnPrintClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm25::btnPrintClick()
{
    const int32_t opened = PrtLib_PortOpen(CurPortDescriptor);
    // A busy port is accepted as well as a fresh open, so printing goes on in both cases.
    if (opened != LibOk && opened != LibPortBusy) {
        ShowError(LangText(QStringLiteral("_Err_OpenPort")));
        return;
    }
    KvDrain();
    const QByteArray bytes = ReceiptTestBytes(txtPrintText_->toPlainText());
    // The result is compared with LibOk as a status code, not as a byte count.
    const int32_t written = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    // Closed on failure too: a port left open would make the next open of this printer fail.
    PrtLib_PortClose();
    if (written != LibOk)
        ShowError(LangText(QStringLiteral("_Err_WriteData")));
}
