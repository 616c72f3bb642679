#pragma once
// A virtual printer on loopback bound as the selected printer, a program folder whose
// language file holds the download messages as short words, and a recorder for the boxes.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "lang/LangFixture.h"
#include "lib/SimPrinter.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "transfer/FileDownload.h"
#include <QFile>
#include <QThread>

class DownloadFixture : public LangFixture {
protected:
    explicit DownloadFixture(sim::Profile profile = sim::Profile::defaultFor(QStringLiteral("Oak100")))
        : printer(std::move(profile))
    {
    }

    void SetUp() override
    {
        LangFixture::SetUp();
        LangID = QStringLiteral("1033");
        writeLanguageFile(QStringLiteral("[1033]\nFormGDL_ErrIO=IO\nFormDownloadFont_ErrIO=FontIO\n_Err_CheckSum=Sum\n"
                                         "mNoSP=NoSpace\n_Err_FileNotExist=NoFile\n_Err_FileToBig=TooBig\n"
                                         "msgASCIIFileName=Spaces\n_Err_FileNameLength=Longer than %d\n"
                                         "_Error_1102=Over {0}\n_Err_Select_PPL=NoSet\n_E_IC=NotConverted\n"
                                         "_E_ITW=TooWide\nFormDLF_SpaceInfo=free {0} used {1}\n_DownloadSuccess=Done\nmsgDL=DL\n"
                                         "msgCC=CC\nmsgsi=Select\nFormDLFile_cmbLakeBoart1=RAM\nFormDLFile_cmbLakeBoart2=Flash\n"
                                         "FormDLFile_btnSwitchAutoform1=AutoOn\nFormDLFile_btnSwitchAutoform2=AutoOff\n"
                                         "_Err_ReadData=NoReply\n_Err_FileEmpty=Empty\nFormDLFile_AskDelete=Delete {1}?\n"
                                         "FormDLFile_AskDeleteAll=Delete {1} files?\n"
                                         "FormDLFile_AskFileType={1} {2} KB not {3}, as {4}?\n"
                                         "_Ask_StopTransfer=Stop?\n_TransferStopped=Stopped\n"));
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
        connection.BindPrinter(descriptor, QStringLiteral("NET"), QStringLiteral("Jasper"), QStringLiteral("Jasper"));
    }

    QString userFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(AppPath + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return AppPath + name;
    }

    // The download as trel and the windows run it, on one open port; the outcome, or nothing
    // when it stopped before the transfer (its message is in the recorder).
    std::optional<TransferOutcome> download(const DownloadRequest &request, const QString &model = "Oak100",
                                            const QString &edition = "Label", TransferState *state = nullptr)
    {
        if (!DevPrt_Open())
            return std::nullopt;
        const PrinterFacts facts = ReadPrinterFacts(model, model, edition, request.storage);
        const std::optional<PreparedDownload> prepared = PrepareDownload(request, facts);
        std::optional<TransferOutcome> outcome;
        if (prepared && (prepared->way == DownloadWay::UserFont || CapacitySuffices(*prepared, facts.remainingCapacity)) &&
            (prepared->way == DownloadWay::Direct || AnnounceDownload(*prepared, request.encoding))) {
            if (onTransferStart)
                onTransferStart();
            TransferState ownState;
            DownloadWorker worker;
            worker.start(*prepared, state ? *state : ownState);
            outcome = worker.wait();
            ShowTransferFailure(*outcome, prepared->ioErrorKey);
        }
        DevPrt_Release();
        return outcome;
    }

    // The printer takes direct-way bytes on its own thread after the write returned.
    bool awaitStored(const QByteArray &kind, const QByteArray &name)
    {
        for (int i = 0; i < 150 && !printer.storedFile(kind, name); ++i)
            QThread::msleep(20);
        return printer.storedFile(kind, name).has_value();
    }

    // Runs after the announcement, before the first packet (a fault of the packet phase).
    std::function<void()> onTransferStart;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    sim::SimPrinter printer;
    QString descriptor;
    TDevNewPrt connection;
};

// Bytes that differ from packet to packet and from file to file.
inline QByteArray PatternBytes(int size, int seed = 7)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed + i / 251) & 0xFF);
    return bytes;
}
