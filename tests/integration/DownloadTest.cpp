// Downloads end to end against the virtual printer: what it stores equals the source, the
// exact bytes of the announcement and the packets, every acknowledgement fault, cancel, and
// the checks that stop a download before anything is sent.
#include "integration/DownloadFixture.h"
#include "support/TrelProcess.h"
#include "transfer/DownloadPacket.h"
#include "transfer/MonoPicture.h"
#include "transfer/PictureWire.h"
#include <QImage>
#include <thread>

namespace {

using DownloadTest = DownloadFixture;

// Drives DownloadFixture's download() against the fixture's virtual printer and checks what the
// printer stored, the bytes it received and the texts the messages sink collected. Faults are set
// on the printer either before the call or through onTransferStart, and loops reset faults, stored
// files, actions or messages first because the printer and sink live on across calls within one
// test. std::nullopt comes back both for requests the checks refuse and for announcements the
// printer does not accept. TransferOutcome values report how a transfer that reached its packets
// ended.
TEST_F(DownloadTest, GeneralWayStoresTheFileByteForByteInNumberedPackets)
{
    // 2049 bytes are two full 1024-byte data areas plus one byte, so three packets, the last
    // carrying a single data byte.
    const QByteArray font = PatternBytes(2 * 1024 + 1);
    const QString path = userFile("font.ttf", font);
    DownloadRequest request{DownloadKind::Font, path};
    // Storage 0 puts the file under the R_ prefix checked below; requests without it, as in the
    // other tests, land under E_.
    request.storage = 0;

    ASSERT_EQ(download(request), TransferOutcome::Completed);
    EXPECT_EQ(printer.storedFile("fonts", "R_font.ttf"), font);
    EXPECT_EQ(printer.rejectedPackets(), 0);

    const QByteArray wire = printer.received();
    const QByteArray announce = Kv("do \"download\" \"fonts\" \"R_font.ttf\"");
    // Everything up to the end of the announcement is skipped, so only what follows it is checked
    // as packets.
    const qsizetype at = wire.indexOf(announce);
    ASSERT_GE(at, 0);
    const QByteArray packets = wire.sliced(at + announce.size());
    // Each packet is 1036 bytes: an 8-byte header, a 2-byte field at offset 8, a 1024-byte data
    // area and 2 trailing bytes.
    ASSERT_EQ(packets.size(), 3 * 1036) << "three full-length packets and nothing else";
    for (int index = 0; index < 3; ++index) {
        const QByteArray packet = packets.sliced(index * 1036, 1036);
        // The header begins with the same four bytes in every packet and ends with the packet's
        // index, counted from zero.
        EXPECT_EQ(packet.first(8), QByteArray::fromHex("DDCCBBAA") + QByteArray::fromHex(index == 0   ? "00000000"
                                                                                          : index == 1 ? "01000000"
                                                                                                       : "02000000"));
        // The two-byte field is the same for both full packets and differs for the last packet,
        // which holds one data byte.
        EXPECT_EQ(packet.sliced(8, 2), QByteArray::fromHex(index < 2 ? "0004" : "0100"));
    }
    // In the last packet the single data byte sits at offset 10, so the zero fill covers offsets
    // 11 to 1033, the remaining 1023 bytes of the data area, before the 2 trailing bytes.
    EXPECT_EQ(packets.sliced(2 * 1036 + 11, 1023), QByteArray(1023, '\0')) << "fill of the last packet";
}

TEST_F(DownloadTest, PictureIsStoredAsItsGeneralRasterUnderItsGrfName)
{
    // A black dot on every third column, x = 0, 3, ..., 18, at row x / 2, so the picture holds
    // both colours.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 20; x += 3)
        picture.setPixel(x, x / 2, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(AppPath + "logo.png"));
    ASSERT_EQ(download({DownloadKind::Picture, AppPath + "logo.png"}), TransferOutcome::Completed);
    // The expected bytes come from the same conversion at scale 1.0, so this checks where and
    // under which name the raster is stored rather than the conversion itself.
    const MonoPictureResult converted = LoadMonoPicture(AppPath + "logo.png", 1.0f);
    EXPECT_EQ(printer.storedFile("bitmaps", "E_logo.GRF"), GeneralRaster(converted.bitmap));
}

TEST_F(DownloadTest, TemplatesAreNamedWithTheirCommandSet)
{
    const QString path = userFile("label.prn", "SIZE 40 mm,30 mm\r\nCLS\r\n");
    DownloadRequest request{DownloadKind::AutoTemplate, path};
    request.commandSet = "TSPL";
    ASSERT_EQ(download(request), TransferOutcome::Completed);
    EXPECT_EQ(printer.storedFile("autoform", "E_label.tspl.prn"), "SIZE 40 mm,30 mm\r\nCLS\r\n");

    // Without a command set the template cannot be named, so nothing is downloaded and NoSet is
    // the only message.
    request.commandSet.clear();
    EXPECT_EQ(download(request), std::nullopt);
    EXPECT_EQ(messages->texts(), QStringList{"NoSet"});
}

TEST_F(DownloadTest, UserFontAnnouncesItsEncodingAndFillsWithFF)
{
    // 1500 bytes are one full 1024-byte packet plus 476 bytes in the second, whose remaining 1024
    // - 476 = 548 bytes are filled with 0xFF.
    const QByteArray font = PatternBytes(1500, 3);
    DownloadRequest request{DownloadKind::UserFont, userFile("uf.bin", font)};
    request.encoding = "BIG5";
    ASSERT_EQ(download(request), TransferOutcome::Completed);
    // The encoding becomes the stored name in lower case, BIG5 turning into big5, as in the
    // announcement checked below.
    EXPECT_EQ(printer.storedFile("userfont", "big5"), font);
    const QByteArray wire = printer.received();
    EXPECT_TRUE(wire.contains(Kv("do \"userfont_download\" \"big5\"")));
    // wire.right(2) stands in for the last packet's two trailing bytes, which this check does not
    // predict, so only the 0xFF fill before them is fixed.
    EXPECT_TRUE(wire.endsWith(QByteArray(1024 - 476, '\xFF') + wire.right(2)));
}

// Each fault of the printer ends the download with its message; nothing after a refused
// packet is sent, and what the printer accepted before stays stored.
TEST_F(DownloadTest, EveryFaultStopsTheDownloadWithItsMessage)
{
    // One printer fault per row: fault and n go to setFault, outcome is std::nullopt where the
    // announcement itself fails, and packetsStored counts the 1024-byte packets the printer kept.
    struct Case {
        sim::Fault fault;
        int n;
        bool fromTheStart; // else from the first packet on
        std::optional<TransferOutcome> outcome;
        QString message;
        int packetsStored; // of 3 (the status fault changes only the acknowledgement)
    };
    const Case cases[] = {
        {sim::Fault::StatusError, 0, true, std::nullopt, "IO", 0}, // announcement answered "ER"
        {sim::Fault::NoReply, 0, true, std::nullopt, "IO", 0},     // a silent printer
        {sim::Fault::ShortReply, 1, false, TransferOutcome::AckRefused, "IO", 1},
        {sim::Fault::Garbage, 4, true, TransferOutcome::AckRefused, "IO", 1}, // a flooding printer
        {sim::Fault::AckNone, 0, false, TransferOutcome::AckRefused, "IO", 1},
        {sim::Fault::AckWrongEcho, 0, false, TransferOutcome::AckRefused, "IO", 1},
        {sim::Fault::AckBadSum, 0, false, TransferOutcome::AckChecksum, "Sum", 1},
        {sim::Fault::AckStatus, 1, false, TransferOutcome::AckRefused, "IO", 2},
        {sim::Fault::AckDisconnect, 1, false, TransferOutcome::AckRefused, "IO", 2},
    };
    // Exactly three full packets, so packetsStored * 1024 is always a whole prefix of the font.
    const QByteArray font = PatternBytes(3 * 1024);
    const QString path = userFile("font.ttf", font);
    for (const Case &c : cases) {
        SCOPED_TRACE(sim::faultName(c.fault).toStdString());
        messages->clear();
        printer.clearFaults();
        // An empty E_font.ttf before each case keeps the packets a previous case left from being
        // counted for this one.
        printer.storeFile("fonts", "E_font.ttf", 1, {});
        const auto fault = [&] { printer.setFault(c.fault, c.n); };
        if (c.fromTheStart)
            fault();
        // A fault that must spare the announcement goes to onTransferStart instead of being set
        // now; the empty std::function replaces whatever a previous case put there.
        onTransferStart = c.fromTheStart ? std::function<void()>() : fault;
        EXPECT_EQ(download({DownloadKind::Font, path}), c.outcome);
        EXPECT_EQ(messages->texts(), QStringList{c.message});
        // A file the printer does not have counts as empty, which equals font.first(0) for the
        // cases that store nothing.
        EXPECT_EQ(printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray()), font.first(c.packetsStored * 1024));
    }
}

TEST_F(DownloadTest, SlowTricklingAndSplitAcknowledgementsAreWaitedFor)
{
    const QByteArray font = PatternBytes(2 * 1024, 9);
    const QString path = userFile("font.ttf", font);
    // Each entry shapes the acknowledgements in one way once the transfer starts; every shape must
    // still end in Completed with the whole font stored.
    const std::function<void()> links[] = {
        [&] { printer.setFault(sim::Fault::AckSlow, 450); },  // after 200 ms and 2 further reads
        [&] { printer.setBytesPerSecond(120); },              // 12 bytes in 100 ms
        [&] { printer.setFault(sim::Fault::SplitReply, 5); }, // 5 bytes, 400 ms, the rest
    };
    for (const auto &link : links) {
        // Both resets come first so each shape acts alone and not on top of the previous one.
        printer.clearFaults();
        printer.setBytesPerSecond(0);
        onTransferStart = link;
        EXPECT_EQ(download({DownloadKind::Font, path}), TransferOutcome::Completed);
        EXPECT_EQ(printer.storedFile("fonts", "E_font.ttf"), font);
    }
    // Waiting out slow, trickling or split acknowledgements must produce no message at all.
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(DownloadTest, CancelStopsBeforeTheNextPacketAndTheReceivedPacketsStay)
{
    // Twenty packets, so the cancel arrives long before the last one.
    const QByteArray font = PatternBytes(20 * 1024);
    const QString path = userFile("font.ttf", font);
    // Slowing every acknowledgement leaves the canceller time to raise the cancel soon after the
    // second packet, before many more go out.
    printer.setFault(sim::Fault::AckSlow, 100);
    TransferState state;
    // Polls packetsSent every 2 ms from its own thread and raises the cancel once two packets have
    // been sent.
    std::thread canceller([&] {
        while (state.packetsSent < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.cancel.raise();
    });
    // The shared state lets this thread and the canceller see the same packetsSent and cancel
    // flag.
    EXPECT_EQ(download({DownloadKind::Font, path}, "Oak100", "Label", &state), TransferOutcome::Cancelled);
    canceller.join();
    const QByteArray stored = printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray());
    // Two or three packets may be stored: the packet in flight when the cancel is raised can still
    // be accepted.
    EXPECT_GE(stored.size(), 2 * 1024);
    EXPECT_LE(stored.size(), 3 * 1024);
    // Whatever was stored is a prefix of the font, so the accepted packets arrived whole and in
    // order.
    EXPECT_EQ(stored, font.first(stored.size()));
    EXPECT_TRUE(messages->texts().isEmpty()) << "a cancel is no failure";
}

TEST_F(DownloadTest, ChecksStopTheDownloadBeforeAnythingIsSent)
{
    struct Case {
        DownloadRequest request;
        QString message;
    };
    const QString spaced = userFile("my font.ttf", "x");
    const QString tooLong = userFile(QString(33, u'f'), "x");
    const QString template18 = userFile("abcdefghijklm.prn", "x"); // 17 characters
    const QString template19 = userFile("abcdefghijklmn.prn", "x"); // 18 characters
    // A file of exactly kUserFontSizeLimit bytes is already refused as TooBig, so the limit is the
    // first size not allowed.
    const QString bigFont = userFile("big.bin", QByteArray(int(kUserFontSizeLimit), 'u'));
    const Case cases[] = {
        {{DownloadKind::Font, spaced}, "Spaces"},
        {{DownloadKind::Font, tooLong}, "Longer than 33"},
        {{DownloadKind::Font, AppPath + "gone.ttf"}, "NoFile"},
        {{DownloadKind::Template, template19, 1, "ZPL"}, "Over 17"},
        {{DownloadKind::UserFont, bigFont}, "TooBig"},
        {{DownloadKind::Picture, userFile("broken.png", "not a png")}, "NotConverted"},
    };
    for (const Case &c : cases) {
        messages->clear();
        // Cleared per case so the check below sees only this case's actions.
        printer.clearActions();
        EXPECT_EQ(download(c.request, "Jasper"), std::nullopt) << c.message.toStdString();
        ASSERT_EQ(messages->texts().size(), 1);
        // Only the start of each message is fixed, so texts may go on after their key words.
        EXPECT_TRUE(messages->texts().first().startsWith(c.message)) << messages->texts().first().toStdString();
        EXPECT_FALSE(printer.actions().contains("download")) << c.message.toStdString();
    }
    // The 17-character name passes on Jasper, one below the 18 characters refused above.
    EXPECT_EQ(download({DownloadKind::Template, template18, 1, "ZPL"}, "Jasper"), TransferOutcome::Completed);
    // Models that take templates in their own language allow names up to 19 characters.
    EXPECT_EQ(download({DownloadKind::Template, template19, 1, "ZPL"}, "Oak100"), TransferOutcome::Completed);
}

class SmallPrinterTest : public DownloadFixture {
protected:
    static sim::Profile smallProfile()
    {
        sim::Profile profile = sim::Profile::defaultFor("Oak100");
        // 3000 bytes of flash, so after the 2000-byte font 1000 bytes remain.
        profile.flashCapacity = 3000;
        return profile;
    }
    SmallPrinterTest() : DownloadFixture(smallProfile()) {}
};

TEST_F(SmallPrinterTest, AFileLargerThanTheRemainingSpaceIsRefused)
{
    const QString path = userFile("font.ttf", PatternBytes(2000));
    ASSERT_EQ(download({DownloadKind::Font, path}), TransferOutcome::Completed);
    // 1001 bytes exceed the remaining 1000 by one, so the download is refused and the first font
    // stays the only one stored.
    EXPECT_EQ(download({DownloadKind::Font, userFile("other.ttf", PatternBytes(1001))}), std::nullopt);
    EXPECT_EQ(messages->texts(), QStringList{"NoSpace"});
    EXPECT_EQ(printer.storedNames("fonts"), QList<QByteArray>{"E_font.ttf"});
}

} // namespace
