// The firmware windows driven by objectName against virtual printers on loopback: the packet
// and package windows from the file to the stored firmware, closing a window mid-transfer,
// the update-method choice, and the batch window's scan, tip and batch with a failing printer
// and its close while printers store the package.
#include "support/PackageBytes.h"
#include "comm/BroadcastDiscovery.h"
#include "core/Pause.h"
#include "integration/DownloadFixture.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "lib/DiscoveryResponder.h"
#include "ui/transfer/FormBatchUpdate.h"
#include "ui/transfer/FormFirmware.h"
#include "transfer/FirmwareRoutes.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

namespace {

class FirmwareWindowTest : public DownloadFixture {
protected:
    FirmwareWindowTest() : DownloadFixture(sim::Profile::defaultFor(QStringLiteral("Hazel"))) {}
    template <typename T> T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void chooseFile(QWidget &window, const char *edit, const QString &path)
    {
        auto *box = child<QLineEdit>(window, edit);
        box->setText(path);
        emit box->editingFinished();
    }
    // Scans (only its quiet receives shortened; the batch keeps the printers' own waits), checks
    // that every printer was found and starts the batch with a small package.
    void scanAndStartBatch(QWidget &window, int printers)
    {
        SetPauseScale(0.2);
        child<QPushButton>(window, "btnFW")->click();
        SetPauseScale(1.0);
        ASSERT_EQ(child<QTreeWidget>(window, "lvPortList")->topLevelItemCount(), printers);
        chooseFile(window, "txtFileName", userFile("pkg.bin", PackagePartBytes("app", 2, PatternBytes(3000))));
        messages->answer(true);
        child<QPushButton>(window, "btnDownload")->click();
    }
};

TEST_F(FirmwareWindowTest, PacketWindowWritesTheImageAndClosingMidTransferCancels)
{
    // Shortens the printer's restart wait after the update-mode bytes; the packet replies' own
    // reads shrink with it, so the scale leaves them room on a loaded machine.
    SetPauseScale(0.2);
    printer.setFirmwarePacketSize(1024);
    const QByteArray image = PatternBytes(5000);
    {
        TfrmDFU_Hazel window;
        chooseFile(window, "edtFileName", userFile("fw.bin", image));
        child<QPushButton>(window, "btnDownload")->click();
        ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
        EXPECT_EQ(printer.firmwareImage(), image);
        EXPECT_TRUE(printer.actions().contains("update-mode-bytes"));
    }
    // Slow acknowledgements stretch the transfer; they stay well inside the reply reads.
    SetPauseScale(0.5);
    printer.setFault(sim::Fault::AckSlow, 100);
    auto window = std::make_unique<TfrmDFU_Hazel>();
    chooseFile(*window, "edtFileName", userFile("big.bin", PatternBytes(40 * 1024)));
    child<QPushButton>(*window, "btnDownload")->click();
    window->show();
    // The progress bar counts this transfer's packets (the image holds the last one's).
    auto *progress = child<QProgressBar>(*window, "pbProgress");
    ASSERT_TRUE(WaitFor([&] { return progress->value() >= 2; }, 30000));
    messages->clear();
    window->close();
    EXPECT_TRUE(window->isVisible()) << "a no keeps the window and the transfer";
    const int kept = progress->value();
    ASSERT_TRUE(WaitFor([&] { return progress->value() > kept; }, 30000));
    messages->answer(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(messages->texts(), (QStringList{"Stop?", "Stop?", "Stopped"}));
    window.reset();
    EXPECT_LT(printer.firmwareImage().size(), 40 * 1024);
    EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000)) << "the port is closed";
    SetPauseScale(1.0);
}

TEST_F(FirmwareWindowTest, PackageWindowListsThePartsAndSendsThem)
{
    const QByteArray package = PackagePartBytes("boot", 1, PatternBytes(900)) + PackagePartBytes("app", 2, PatternBytes(2100));
    TfrmGDL window;
    chooseFile(window, "edtFileName", userFile("pkg.bin", package));
    auto *parts = child<QTreeWidget>(window, "lvDetails");
    ASSERT_EQ(parts->topLevelItemCount(), 2);
    EXPECT_EQ(parts->topLevelItem(1)->text(0), "app");
    EXPECT_EQ(parts->topLevelItem(1)->text(1), "2100");
    child<QPushButton>(window, "btnDownload")->click();
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    ASSERT_EQ(printer.packageParts().size(), 2u);
    EXPECT_EQ(printer.packageParts()[1].data, PatternBytes(2100));

    // A package cut short: the file is to blame and nothing goes out.
    writeLanguageFile("[1033]\nFormGDL_ErrPackage=Damaged: {0}\nFormGDL_PkgPastEnd=past end\n");
    chooseFile(window, "edtFileName", userFile("cut.bin", package.chopped(1)));
    messages->clear();
    printer.clearReceived();
    child<QPushButton>(window, "btnDownload")->click();
    EXPECT_EQ(messages->texts(), QStringList{"Damaged: past end"});
    EXPECT_TRUE(printer.received().isEmpty());
}

TEST_F(FirmwareWindowTest, MethodChoiceConfirmsOnlyAListedMethod)
{
    writeLanguageFile("[1033]\nLang_All_00010009_11=Boot mode\nLang_All_00010009_12=Packets\n");
    LoadCatalogue();
    TfrmDownFirmwareSelType choice;
    choice.show();
    EXPECT_EQ(child<QPushButton>(choice, "btnOK")->width(), child<QPushButton>(choice, "btnCancel")->width());
    auto *type = child<QComboBox>(choice, "cmbType");
    child<QPushButton>(choice, "btnOK")->click();
    EXPECT_FALSE(choice.confirmed()) << "nothing chosen yet";
    EXPECT_EQ(messages->count(MessageKind::Info), 1);
    choice.preselect("BIN 01", true);
    EXPECT_FALSE(type->isEnabled());
    child<QPushButton>(choice, "btnOK")->click();
    EXPECT_TRUE(choice.confirmed());
    EXPECT_EQ(choice.chosenCode(), "BIN 01");
    EXPECT_EQ(type->currentText(), "Packets");
}

// The firmware button of a model updated by the external program (Jasper): the program is
// looked for first, then the user is asked; only a yes puts the printer into boot mode.
TEST_F(FirmwareWindowTest, BootModeNeedsTheProgramAndAYesBeforeTheCommand)
{
    writeLanguageFile("[1033]\n_Err_DfuToolMissing=NoTool {1}\n_Ask_DfuMode=Switch?\n");
    messages->answer(true);
    RunFirmwareButton("Jasper", "Jasper", nullptr);
    EXPECT_EQ(messages->texts(), QStringList{"NoTool " + QDir::toNativeSeparators(DfuToolPath())})
        << "no question while the program is missing";

    ASSERT_TRUE(QDir(AppPath).mkpath("FWUpdate"));
    QFile tool(DfuToolPath());
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    for (const bool yes : {false, true}) {
        messages->clear();
        messages->answer(yes);
        RunFirmwareButton("Jasper", "Jasper", nullptr);
        EXPECT_EQ(messages->texts(MessageKind::Question), QStringList{"Switch?"});
        EXPECT_EQ(messages->count(MessageKind::Error), 0);
    }
    // One command in all: the one after the yes (a command after the no would be a second).
    ASSERT_TRUE(WaitFor([&] { return !printer.actions().isEmpty(); }, 3000));
    Pause(100);
    EXPECT_EQ(printer.actions(), QStringList{"ZZZDFUMODE"});
}

// Printers on 127.0.<n>.<2..> with their discovery responders; the batch window's scan goes
// to them while the object lives.
class BatchNetwork {
public:
    ~BatchNetwork() { BroadcastDiscovery::SetSettings(saved_); }
    bool start(int count, int finalStatusDelayMs)
    {
        quint16 udpPort = 0;
        for (int i = 0; i < count; ++i) {
            const QString address = subnet + QString::number(i + 2);
            printers.push_back(std::make_unique<sim::SimPrinter>(sim::Profile::defaultFor(QStringLiteral("Oak100"))));
            printers.back()->setFinalStatusDelayMs(finalStatusDelayMs);
            responders_.push_back(std::make_unique<sim::DiscoveryResponder>());
            if (!printers.back()->listenTcp(address, kPrinterRawPort) ||
                !responders_.back()->start(address, udpPort, QStringLiteral("P%1").arg(i),
                                           sim::DiscoveryFormat::UpdatePortLines))
                return false;
            udpPort = responders_.back()->port();
        }
        BroadcastDiscovery::SetSettings({QStringLiteral("127.255.255.255"), saved_.printerDiscoveryPort, udpPort});
        return true;
    }
    // The package whole in printer i.
    bool received(int i, qsizetype dataSize) const
    {
        const std::vector<sim::ReceivedPart> parts = printers[size_t(i)]->packageParts();
        return parts.size() == 1 && parts[0].data.size() == dataSize;
    }

    const QString subnet = QStringLiteral("127.0.%1.").arg(QRandomGenerator::global()->bounded(20, 250));
    std::vector<std::unique_ptr<sim::SimPrinter>> printers;

private:
    std::vector<std::unique_ptr<sim::DiscoveryResponder>> responders_;
    const BroadcastDiscovery::Settings saved_ = BroadcastDiscovery::CurrentSettings();
};

TEST_F(FirmwareWindowTest, BatchWindowScansAndUpdatesEveryPrinterListingTheFailures)
{
    BatchNetwork network;
    ASSERT_TRUE(network.start(3, 50));
    network.printers[1]->setFault(sim::Fault::PartStatus, 2, 0);

    TForm11 window;
    child<QPushButton>(window, "Button2")->click();
    EXPECT_EQ(messages->count(MessageKind::Error), 1) << "a package before any printer was found";
    ASSERT_NO_FATAL_FAILURE(scanAndStartBatch(window, 3));
    ASSERT_TRUE(WaitFor([&] { return messages->count(MessageKind::Info) == 1; }, 20000)) << "the end message";
    auto *failed = child<QTreeWidget>(window, "listFailPort");
    ASSERT_EQ(failed->topLevelItemCount(), 1);
    EXPECT_EQ(failed->topLevelItem(0)->text(1), network.subnet + "3");
    for (int i : {0, 2})
        EXPECT_EQ(network.printers[size_t(i)]->packagesAccepted(), 1) << i;
    EXPECT_TRUE(child<QPushButton>(window, "btnDownload")->isEnabled());
}

// The package goes to the ticked printers only, and only after the user saw how many and
// which; a Cancel or no ticked printer sends nothing.
TEST_F(FirmwareWindowTest, BatchGoesToTheTickedPrintersAfterTheUserSawThem)
{
    writeLanguageFile("[1033]\nFormBulkUpdates_Ask={1} to {2}: {3}\nFormBulkUpdates_NoneTicked=Tick\n");
    BatchNetwork network;
    ASSERT_TRUE(network.start(3, 50));
    TForm11 window;
    ASSERT_NO_FATAL_FAILURE(scanAndStartBatch(window, 3));
    ASSERT_TRUE(WaitFor([&] { return messages->count(MessageKind::Info) == 1; }, 20000));
    // The rows come in the order the printers answered.
    auto *list = child<QTreeWidget>(window, "lvPortList");
    const auto shown = [&](int row) {
        return list->topLevelItem(row)->text(0) + " (" + list->topLevelItem(row)->text(1) + ")";
    };
    const auto accepted = [&](int row) {
        const int printer = list->topLevelItem(row)->text(1).section('.', 3).toInt() - 2;
        return network.printers[size_t(printer)]->packagesAccepted();
    };
    for (int row : {0, 2})
        list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    auto *download = child<QPushButton>(window, "btnDownload");
    messages->clear();
    messages->answer(false);
    download->click();
    EXPECT_EQ(messages->texts(MessageKind::Question), QStringList{"pkg.bin to 1: " + shown(1)});
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    download->click();
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"Tick"});
    for (int row : {0, 2})
        list->topLevelItem(row)->setCheckState(0, Qt::Checked);
    messages->clear();
    messages->answer(true);
    download->click();
    EXPECT_EQ(messages->texts(MessageKind::Question), QStringList{"pkg.bin to 2: " + shown(0) + ", " + shown(2)});
    ASSERT_TRUE(WaitFor([&] { return messages->count(MessageKind::Info) == 1; }, 20000));
    EXPECT_EQ(accepted(0), 2);
    EXPECT_EQ(accepted(1), 1) << "unticked after the first batch";
    EXPECT_EQ(accepted(2), 2);
}

// Printers that take a minute to store the package: the rows stay "downloading" with their
// progress full, and closing the window ends the batch without waiting for them.
TEST_F(FirmwareWindowTest, ClosingTheBatchWindowWhilePrintersStoreThePackageEndsTheBatch)
{
    BatchNetwork network;
    ASSERT_TRUE(network.start(2, 60000));
    TForm11 window;
    ASSERT_NO_FATAL_FAILURE(scanAndStartBatch(window, 2));
    auto *list = child<QTreeWidget>(window, "lvPortList");
    ASSERT_TRUE(WaitFor([&] { return network.received(0, 3000) && network.received(1, 3000); }, 20000));
    const QString downloading = LangText(BatchStateKey(BatchRowState::Downloading));
    ASSERT_TRUE(WaitFor([&] { return list->topLevelItem(1)->text(2) == downloading; }, 2000));
    EXPECT_EQ(list->topLevelItem(0)->text(2), downloading);
    messages->clear();
    messages->answer(true);
    window.close();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(network.printers[size_t(i)]->packagesAccepted(), 0) << "the close waited for printer " << i;
    EXPECT_EQ(messages->texts(), (QStringList{"Stop?", "Stopped"})) << "no end message after a close";
}

} // namespace
