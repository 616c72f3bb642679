// The download windows driven by objectName against a virtual printer: the lists and space
// they read when they open, a download from the button to the refreshed list, the row
// actions, and closing a window in the middle of a transfer.
#include "core/Pause.h"
#include "integration/DownloadFixture.h"
#include "ui/main/WindowRegistry.h"
#include "ui/transfer/FormDLF.h"
#include "ui/transfer/FormDLFile.h"
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class DownloadWindowTest : public DownloadFixture {
protected:
    template <typename T> T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QStringList rows(QTreeWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
        return texts;
    }
};

TEST_F(DownloadWindowTest, FileWindowListsDownloadsAndDeletesPictures)
{
    printer.storeFile("bitmaps", "R_b.GRF", 0, "bb");
    printer.storeFile("bitmaps", "E_a.GRF", 1, "a");
    TfrmDLFile window(nullptr);
    auto *list = child<QTreeWidget>(window, "lvPicture");
    EXPECT_EQ(rows(list), (QStringList{"Flash a.GRF", "RAM b.GRF"}));
    EXPECT_EQ(child<QLabel>(window, "lblSpaceInfo")->text(), "free 4,194,303 used 1");
    EXPECT_FALSE(child<QPushButton>(window, "btnGetAllTemp")->isEnabled()) << "templates serve only the DPL model";

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(AppPath + "logo.png"));
    child<QLineEdit>(window, "edtFile")->setText(AppPath + "logo.png");
    auto *download = child<QPushButton>(window, "btnDownload");
    download->click();
    EXPECT_EQ(download->text(), "CC");
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    EXPECT_EQ(download->text(), "DL");
    EXPECT_TRUE(printer.storedFile("bitmaps", "E_logo.GRF"));
    EXPECT_EQ(rows(list), (QStringList{"Flash a.GRF", "Flash logo.GRF", "RAM b.GRF"}));

    child<QPushButton>(window, "btnDelPic")->click();
    EXPECT_EQ(messages->texts().last(), "Select") << "no row selected";
    list->setCurrentItem(list->topLevelItem(1));
    child<QPushButton>(window, "btnDelPic")->click();
    EXPECT_EQ(printer.storedNames("bitmaps"), (QList<QByteArray>{"E_a.GRF", "R_b.GRF"}));
    child<QPushButton>(window, "btnDelAllPic")->click();
    EXPECT_TRUE(printer.storedNames("bitmaps").isEmpty());
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(DownloadWindowTest, ClosingTheFontWindowMidTransferCancelsAndClosesThePort)
{
    const QByteArray font = PatternBytes(30 * 1024);
    const QString path = userFile("font.ttf", font);
    auto window = std::make_unique<TfrmDLF>(nullptr);
    printer.setFault(sim::Fault::AckSlow, 100);
    child<QLineEdit>(*window, "edtFile")->setText(path);
    child<QPushButton>(*window, "btnDownload")->click();
    ASSERT_TRUE(WaitFor([&] { return printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray()).size() >= 1024; },
                        5000));
    window->close();
    window.reset();
    const QByteArray stored = printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray());
    EXPECT_LT(stored.size(), font.size());
    EXPECT_EQ(stored, font.first(stored.size()));
    EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u',').toStdString();
}

TEST_F(DownloadWindowTest, UserFontWindowSendsItsCharacterSet)
{
    const QByteArray font = PatternBytes(1500);
    TfrmDLUF window(nullptr);
    child<QLineEdit>(window, "edtFile")->setText(userFile("uf.bin", font));
    window.findChild<QComboBox *>("cmbEncoding")->setCurrentIndex(2);
    child<QPushButton>(window, "btnDownload")->click();
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    EXPECT_EQ(printer.storedFile("userfont", "jis"), font);
}

TEST_F(DownloadWindowTest, TheRegistryOpensTheFourWindows)
{
    ClearWindowRegistryForTests();
    RegisterTransferWindows();
    for (const char *name : {"TfrmDLFile", "TfrmDLFile_Oak", "TfrmDLF", "TfrmDLUF"})
        EXPECT_TRUE(IsWindowRegistered(QString::fromLatin1(name))) << name;
    ClearWindowRegistryForTests();
}

} // namespace
