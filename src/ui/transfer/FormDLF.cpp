#include "ui/transfer/FormDLF.h"
#include "lang/LangText.h"
#include "ui/main/WindowRegistry.h"
#include "ui/transfer/FormDLFile.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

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
    buildCommon(grid, 0, QStringLiteral("*.ttf *.prtf *.fnt"), true);
    edtFontId = new QLineEdit(QStringLiteral("51"), this);
    edtFontId->setObjectName("edtFontId");
    edtFontId->setMaxLength(2);
    grid->addWidget(edtFontId, 10, 0);
    lvFont = makeFileList("lvFont");
    grid->addWidget(new QLabel(Text("FormDLF_lblFonts"), this), 11, 0);
    grid->addWidget(lvFont, 11, 1, 1, 2);
    grid->addWidget(makeButton("btnDelFont", "FormDLFile_btnDelete",
                               [this] {
                                   if (const std::optional<StoredFile> file = selectedFile(lvFont)) {
                                       store().remove(StoredKind::Fonts, *file);
                                       delete lvFont->currentItem();
                                       refreshSpace();
                                   }
                               }),
                    12, 1);
    grid->addWidget(makeButton("btnDelAllFont", "FormDLFile_btnDeleteAll",
                               [this] {
                                   store().removeAll(StoredKind::Fonts, filesOf(lvFont));
                                   lvFont->clear();
                                   refreshSpace();
                               }),
                    12, 2);
    readPrinter();
}

StoredFiles TfrmDLF::store() const
{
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

TfrmDLUF::TfrmDLUF(QWidget *parent)
    : DownloadWindow(QStringLiteral("TfrmDLUF"), QStringLiteral("FormDLUF_Caption"), parent)
{
    auto *grid = new QGridLayout(this);
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setObjectName("cmbEncoding");
    cmbEncoding->addItems({"GBK", "BIG5", "JIS", "EUC", "ASCII"});
    grid->addWidget(new QLabel(Text("FormDownloadFont_lblEncoding"), this), 0, 0);
    grid->addWidget(cmbEncoding, 0, 1);
    buildCommon(grid, 1, QString(), false);
}

DownloadRequest TfrmDLUF::request() const
{
    DownloadRequest wanted{DownloadKind::UserFont, filePath()};
    wanted.encoding = cmbEncoding->currentText();
    return wanted;
}

void RegisterTransferWindows()
{
    RegisterModal<TfrmDLFile>(QStringLiteral("TfrmDLFile"));
    RegisterModal<TfrmDLFile_Oak>(QStringLiteral("TfrmDLFile_Oak"));
    RegisterModal<TfrmDLF>(QStringLiteral("TfrmDLF"));
    RegisterModal<TfrmDLUF>(QStringLiteral("TfrmDLUF"));
}
