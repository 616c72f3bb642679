#include "ui/main/FormReceiptTest.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "ui/common/LangFont.h"
#include "ui/main/WindowRegistry.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cerrno>
#include <iconv.h>

namespace {

const int TrailingLineBreaks = 5;

QByteArray EncodeLatin1(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (uint c : text.toUcs4())
        bytes.append(c < 0x100 ? char(c) : '?');
    return bytes;
}

// iconv stops at a character the target lacks; that character becomes "?" and the rest goes on.
QByteArray EncodeWithIconv(iconv_t converter, const QString &text)
{
    const auto units = text.toUcs4();
    QByteArray input(reinterpret_cast<const char *>(units.constData()), units.size() * 4);
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    const auto grow = [&] {
        const qsizetype used = out - output.data();
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = size_t(output.size() - used);
    };
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG || outLeft == 0) {
            grow();
            continue;
        }
        *out++ = '?';
        --outLeft;
        in += 4;
        inLeft -= 4;
    }
    output.truncate(out - output.data());
    return output;
}

} // namespace

QString SystemCodePageName()
{
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese:
        return locale.territory() == QLocale::Taiwan ? QStringLiteral("BIG5") : QStringLiteral("GBK");
    case QLocale::Japanese:
        return QStringLiteral("SHIFT_JIS");
    case QLocale::Korean:
        return QStringLiteral("EUC-KR");
    case QLocale::Russian:
        return QStringLiteral("CP1251");
    default:
        return QStringLiteral("CP1252");
    }
}

QByteArray EncodeToCodePage(const QString &text, const QString &codePage)
{
    const QByteArray target = codePage.toLatin1();
    iconv_t converter = iconv_open(target.constData(), "UTF-32LE");
    if (converter == iconv_t(-1))
        return EncodeLatin1(text);
    const QByteArray bytes = EncodeWithIconv(converter, text);
    iconv_close(converter);
    return bytes;
}

QByteArray ReceiptTestBytes(const QString &text, const QString &codePage)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return EncodeToCodePage(lines + QStringLiteral("\r\n").repeated(TrailingLineBreaks), codePage);
}

void RegisterReceiptTestWindow()
{
    RegisterWindow(QStringLiteral("TForm25"), [](QWidget *parent) {
        TForm25 window(parent);
        window.exec();
    });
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
    if (opened != LibOk && opened != LibPortBusy) {
        ShowError(LangText(QStringLiteral("_Err_OpenPort")));
        return;
    }
    KvDrain();
    const QByteArray bytes = ReceiptTestBytes(txtPrintText_->toPlainText());
    const int32_t written = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    // Closed on failure too: a port left open would make the next open of this printer fail.
    PrtLib_PortClose();
    if (written != LibOk)
        ShowError(LangText(QStringLiteral("_Err_WriteData")));
}
