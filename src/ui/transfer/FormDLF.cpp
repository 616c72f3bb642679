/*
 * Two download windows built on DownloadWindow: one for fonts and one for user fonts. The font
 * window adds a storage selector, a font id, the list of fonts stored on the printer with delete
 * buttons, and a part that prints a sample text in the selected font. Its constructor reads the
 * printer before it fits the sample sizes, because fitSampleToPrinter relies on facts that
 * readPrinter fills. The user font window has only an encoding choice and the common rows, with no
 * storage selector. RegisterTransferWindows registers these and the other transfer windows under
 * their class names.
 */
#include "ui/transfer/FormDLF.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/FormContext.h"
#include "service/PrintText.h"
#include "transfer/DirectPath.h"
#include "transfer/FontSample.h"
#include "transfer/StoredNames.h"
#include "ui/main/WindowRegistry.h"
#include "ui/transfer/FormBatchUpdate.h"
#include "ui/transfer/FormDLFile.h"
#include "ui/transfer/FormFirmware.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

// The window lives on the stack and is destroyed as soon as exec() returns.
template <typename Window> void RegisterModal(const QString &className)
{
    RegisterWindow(className, [](QWidget *parent) {
        Window window(parent);
        window.exec();
    });
}

} // namespace

TfrmDLF::TfrmDLF(QWidget *parent) : DownloadWindow(QStringLiteral("TfrmDLF"), QStringLiteral("FormDLF_Caption"), parent)
{
    auto *grid = new QGridLayout(this);
    // Fonts accept .ttf, .prtf and .fnt files and use the storage selector.
    buildCommon(grid, 0, QStringLiteral("*.ttf *.prtf *.fnt"), true);
    // Default id "51"; two characters at most.
    edtFontId = new QLineEdit(QStringLiteral("51"), this);
    edtFontId->setObjectName("edtFontId");
    edtFontId->setMaxLength(2);
    addLabelled(grid, 10, "FormDLF_lblFontId", edtFontId);
    lvFont = makeFileList("lvFont");
    addLabelled(grid, 11, "FormDLF_lblFonts", lvFont, 2);
    grid->addWidget(makeButton("btnDelFont", "FormDLFile_btnDelete",
                               [this] {
                                   // With no row selected, selectedFile has already shown its
                                   // message and nothing is deleted; otherwise the row goes and
                                   // the free space is read again.
                                   if (const std::optional<StoredFile> file = selectedFile(lvFont)) {
                                       store().remove(StoredKind::Fonts, *file);
                                       delete lvFont->currentItem();
                                       refreshSpace();
                                   }
                               },
                               [this] { return askDelete(lvFont); }),
                    12, 1);
    grid->addWidget(makeButton("btnDelAllFont", "FormDLFile_btnDeleteAll",
                               [this] {
                                   // Deletes the files shown in the list, then empties it.
                                   store().removeAll(StoredKind::Fonts, filesOf(lvFont));
                                   lvFont->clear();
                                   refreshSpace();
                               },
                               [this] { return askDeleteAll(lvFont->topLevelItemCount()); }),
                    12, 2);
    buildSample(grid, 13);
    readPrinter();
    fitSampleToPrinter();
}

void TfrmDLF::buildSample(QGridLayout *grid, int row)
{
    edtSampleText = new QLineEdit(this);
    edtSampleText->setObjectName("edtSampleText");
    edtSampleText->setMaxLength(kFontSampleMaxLength);
    btnPrintText = makeButton("btnPrintText", "FormDLF_btnPrintText", [this] { printSample(); });
    addLabelled(grid, row, "FormDLF_lblSample", edtSampleText);
    // row++ moves on, so the encoding controls sit one row lower and the size boxes two rows
    // lower.
    grid->addWidget(btnPrintText, row++, 2);
    chkEncoding = new QCheckBox(Text("FormDLF_chkEncoding"), this);
    chkEncoding->setObjectName("chkEncoding");
    cmbSampleEncoding = new QComboBox(this);
    cmbSampleEncoding->setObjectName("cmbSampleEncoding");
    grid->addWidget(chkEncoding, row, 0);
    grid->addWidget(cmbSampleEncoding, row++, 1);
    auto *sizes = new QGridLayout;
    int cell = 0;
    // Four boxes in a 2×2 grid of label-and-box pairs: cell 2 (edtPaperX) goes to row 1, label in
    // column 0 and box in column 1; cell 1 goes to row 0, columns 2 and 3.
    for (auto [box, name, label] : {std::tuple{&edtPaperWidth, "edtPaperWidth", "FormDLFile_lblPrintWidth"},
                                    std::tuple{&edtPaperHeight, "edtPaperHeight", "FormDLFile_lblPrintHeight"},
                                    std::tuple{&edtPaperX, "edtPaperX", "FormDLFile_lblPrintX"},
                                    std::tuple{&edtPaperY, "edtPaperY", "FormDLFile_lblPrintY"}}) {
        *box = new QSpinBox(this);
        (*box)->setObjectName(QString::fromLatin1(name));
        auto *caption = new QLabel(Text(label), this);
        caption->setBuddy(*box);
        sizes->addWidget(caption, cell / 2, (cell % 2) * 2);
        sizes->addWidget(*box, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    }
    grid->addLayout(sizes, row, 0, 1, 3);
}

void TfrmDLF::fitSampleToPrinter()
{
    const FormContext printer = FormContext::ForBoundPrinter();
    // The DPL model in its own language measures in tenths of millimetres and places the
    // text by column and row; everything else takes the label-size rule of the text prints.
    const bool dplMode = printer.basName == QStringLiteral("Heron") &&
                         DirectLanguageFromPpl(facts.ppl) == DirectLanguage::Dpl;
    // DPL sizes range from 1 to 999 and are set to 20 after the offsets, once every range is set;
    // other models take the label-size limits and their defaults.
    if (dplMode) {
        edtPaperWidth->setRange(1, 999);
        edtPaperHeight->setRange(1, 999);
    } else {
        const LabelSizeLimits limits = LabelSizeLimitsFor(PrintTextWindowKind::Label, printer.basName);
        edtPaperWidth->setRange(LabelSizeLimits::MinWidthMm, limits.maxWidthMm);
        // The height's lower bound is MinWidthMm and its upper bound is a fixed 210.
        edtPaperHeight->setRange(LabelSizeLimits::MinWidthMm, 210);
        edtPaperWidth->setValue(limits.defaultWidthMm);
        edtPaperHeight->setValue(limits.defaultHeightMm);
    }
    // The column and row offsets are shown only in DPL mode; they range from 1 to 9999 and start
    // at 20.
    for (QSpinBox *offset : {edtPaperX, edtPaperY}) {
        offset->setRange(1, 9999);
        offset->setValue(20);
        showWithLabel(offset, dplMode);
    }
    if (dplMode) {
        edtPaperWidth->setValue(20);
        edtPaperHeight->setValue(20);
    }
    cmbSampleEncoding->clear();
    // Holds one entry: double-byte for direct-language models, else UTF-8.
    cmbSampleEncoding->addItem(InDirectLanguageModels(printer.defName) ? Text("FormMain_Label_doubleByte")
                                                                       : QStringLiteral("UTF-8"));
    btnPrintText->setEnabled(FontSamplePrintOffered(ProtocolType));
}

void TfrmDLF::printSample()
{
    // With no selection, the message comes from selectedFile and nothing is printed.
    const std::optional<StoredFile> file = selectedFile(lvFont);
    if (!file)
        return;
    const StoreDialect dialect = store().dialect();
    const bool encoding = chkEncoding->isChecked();
    FontSampleRequest sample;
    sample.font = file->name;
    sample.prefix = StoragePrefix(file->storage);
    sample.text = edtSampleText->text();
    sample.widthMm = edtPaperWidth->value();
    sample.heightMm = edtPaperHeight->value();
    sample.x = edtPaperX->value();
    sample.y = edtPaperY->value();
    // Both need the checkbox; because the combo holds one entry, at most one of the two is true.
    sample.utf8 = encoding && cmbSampleEncoding->currentText() == QStringLiteral("UTF-8");
    sample.doubleByteId = encoding && cmbSampleEncoding->currentText() == Text("FormMain_Label_doubleByte");
    const FontSampleForm form =
        FontSampleFormFor(FormContext::ForBoundPrinter().baseHas(QStringLiteral("Ibis_PrintFontText")),
                          dialect == StoreDialect::Dpl, dialect == StoreDialect::Tspl, ProtocolType);
    const QByteArray job = FontSampleJob(form, sample, facts.dplChars);
    // The job goes straight to the printer library; a failed write shows "_Err_WriteData".
    if (PrtLib_WriteData(reinterpret_cast<const uint8_t *>(job.constData()), int32_t(job.size())) != LibOk)
        ShowError(Text("_Err_WriteData"));
}

StoredFiles TfrmDLF::store() const
{
    // The dialect is chosen for the font kind from the printer's facts.
    return StoredFiles(StoreDialectFor(DownloadKind::Font, facts), facts.dplChars);
}

DownloadRequest TfrmDLF::request() const
{
    DownloadRequest wanted{DownloadKind::Font, filePath(), storage()};
    wanted.fontId = edtFontId->text();
    return wanted;
}

void TfrmDLF::refreshLists()
{
    fillFileList(lvFont, store().list(StoredKind::Fonts));
}

bool TfrmDLF::refreshAfterDownload(const PreparedDownload &download)
{
    refreshLists();
    // Only the direct way is checked against the font list read again; any other way counts as
    // held.
    return download.way != DownloadWay::Direct || ListHoldsDownload(download, filesOf(lvFont));
}

TfrmDLUF::TfrmDLUF(QWidget *parent)
    : DownloadWindow(QStringLiteral("TfrmDLUF"), QStringLiteral("FormDLUF_Caption"), parent)
{
    auto *grid = new QGridLayout(this);
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setObjectName("cmbEncoding");
    cmbEncoding->addItems({"GBK", "BIG5", "JIS", "EUC", "ASCII"});
    addLabelled(grid, 0, "FormDownloadFont_lblEncoding", cmbEncoding);
    // buildCommon starts below the encoding row, with no file filter and no storage selector.
    buildCommon(grid, 1, QString(), false);
}

DownloadRequest TfrmDLUF::request() const
{
    DownloadRequest wanted{DownloadKind::UserFont, filePath()};
    wanted.encoding = cmbEncoding->currentText();
    return wanted;
}

bool TfrmDLUF::acceptsFile(const QString &path) const
{
    // A file chosen with "..." is taken only when UserFontSizeAccepted agrees.
    return UserFontSizeAccepted(path);
}

void RegisterTransferWindows()
{
    // Each window is opened modally by the class name it is registered under; the firmware and
    // batch update windows register themselves.
    RegisterModal<TfrmDLFile>(QStringLiteral("TfrmDLFile"));
    RegisterModal<TfrmDLFile_Oak>(QStringLiteral("TfrmDLFile_Oak"));
    RegisterModal<TfrmDLF>(QStringLiteral("TfrmDLF"));
    RegisterModal<TfrmDLUF>(QStringLiteral("TfrmDLUF"));
    RegisterFirmwareWindows();
    RegisterBatchUpdateWindow();
}
