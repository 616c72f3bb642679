// The block windows against printers that misbehave around the set button, and windows closed
// while they talk: the block written is always the printer's block with only the shown bytes
// changed, a failure is never reported as saved, and a closed window leaves the port closed
// and sends nothing more.
#include "core/Pause.h"
#include "lang/LangText.h"
#include "params/BlockChecksum.h"
#include "params/KvFormFixture.h"
#include "protocol/ProtocolDetection.h"
#include "ui/params/BlockParamWindow.h"
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

constexpr int kDensityOffset = 34;

// The block as the printer must store it: the block with one byte changed and a fresh checksum.
QByteArray WithByte(QByteArray block, int offset, char value)
{
    block[offset] = value;
    return WithBlockChecksum(block);
}

class BlockWindowFaultTest : public KvFormFixture {
protected:
    std::unique_ptr<BlockParamWindow> openWindow(const char *className, const char *model)
    {
        start(QString::fromLatin1(model));
        ProtocolType = DetectProtocol(QString::fromLatin1(model));
        auto window = std::make_unique<BlockParamWindow>(QString::fromLatin1(className), nullptr,
                                                         context(QString::fromLatin1(model)));
        window->show();
        return window;
    }
    // Waits until the window's read is over: its request went out, and the set button or the
    // window's closing says the read ended.
    static bool readEnded(BlockParamWindow &window, sim::SimPrinter &printer)
    {
        auto *set = window.findChild<QPushButton *>(QStringLiteral("btnSet"));
        return WaitFor([&] { return !printer.received().isEmpty() && (set->isEnabled() || !window.isVisible()); },
                       5000, 5);
    }
    static void chooseDensity(BlockParamWindow &window, int index)
    {
        auto *density = window.findChild<QComboBox *>(QStringLiteral("cmbDensity"));
        density->setCurrentIndex(index);
        emit density->activated(index);
    }
    // Set, then the window's answer: it closes after "saved", or stays with the user's values
    // after a failure.
    bool pressSet(BlockParamWindow &window)
    {
        window.findChild<QPushButton *>(QStringLiteral("btnSet"))->click();
        return WaitFor([&] { return !window.isVisible() || !messages->texts().isEmpty(); }, 5000, 5);
    }
    // The failed Set's box: not saved, why, and the window still open with the value chosen.
    void expectNotSaved(BlockParamWindow &window, const QString &why)
    {
        const QStringList errors = messages->texts(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(LangText(QStringLiteral("_ParaSet_NotSaved")).section('{', 0, 0)) &&
                    errors[0].contains(why))
            << errors[0].toStdString();
        EXPECT_TRUE(messages->texts(MessageKind::Info).isEmpty());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbDensity"))->currentIndex(), 3);
        EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("btnSet"))->isEnabled()) << "Set can be tried again";
    }
};

// Cedar goes on with the zero block after a failed read and reads the block again when Set is
// pressed; the printer's manner at that second read decides what is written. A printer that
// answers at once is the reference: a split, trickling or flooding one must give the same
// bytes, a silent one none.
TEST_F(BlockWindowFaultTest, CedarsReadAtSetWritesThePrintersBlockOrNothing)
{
    struct Case {
        const char *name;
        std::optional<sim::Fault> fault;
        int n;
        bool written;
        int bytesPerSecond = 0;
    };
    const Case cases[] = {
        {"answering", std::nullopt, 0, true},
        {"silent", sim::Fault::NoReply, 0, false},
        // the rest comes after the first wait; the missing bytes are read once more
        {"split", sim::Fault::SplitReply, 100, true},
        {"trickling", std::nullopt, 0, true, 800},
        {"flooding", sim::Fault::Garbage, 4096, true},
    };
    QByteArray reference;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        auto window = openWindow("T_frmParaSet_Cedar", "Cedar");
        const QByteArray stored = printer->block();
        printer->setFault(sim::Fault::BadChecksum);
        ASSERT_TRUE(readEnded(*window, *printer));
        messages->clear(); // the box naming the settings that could not be read
        printer->clearFaults();
        printer->setSplitPauseMs(260);
        if (c.fault)
            printer->setFault(*c.fault, c.n);
        printer->setBytesPerSecond(c.bytesPerSecond);
        chooseDensity(*window, 3);
        printer->clearReceived();
        ASSERT_TRUE(pressSet(*window));
        if (c.written) {
            const QByteArray wire = received(6 + 6 + 256);
            ASSERT_EQ(wire.size(), 6 + 6 + 256);
            EXPECT_TRUE(wire.startsWith(QByteArray("ZZZCR\n") + "ZZZCW "));
            const QByteArray written = wire.mid(12);
            if (reference.isEmpty()) {
                reference = written;
                EXPECT_EQ(written[kDensityOffset], 3);
                EXPECT_EQ(written.mid(9, 16), stored.mid(9, 16)); // a field the window does not show
            }
            EXPECT_EQ(written.toHex(), reference.toHex());
            EXPECT_TRUE(WaitFor([&] { return printer->block() == written; }, 2000, 5));
            EXPECT_EQ(messages->texts(MessageKind::Info), QStringList{"The settings were saved to the printer."});
            EXPECT_TRUE(messages->texts(MessageKind::Error).isEmpty());
        } else {
            Pause(100);
            EXPECT_EQ(printer->received(), "ZZZCR\n");
            EXPECT_EQ(printer->block(), stored);
            expectNotSaved(*window, LangText(QStringLiteral("_Err_ParaSet")));
        }
        EXPECT_TRUE(WaitFor([&] { return !printer->clientConnected(); }, 2000, 5));
        window.reset();
        connection.Close();
        Tspl_PortClose();
    }
}

// A link that drops at the write command: the error box, never "saved".
TEST_F(BlockWindowFaultTest, ALinkDroppedAtTheWriteIsReportedAsAFailedSet)
{
    auto window = openWindow("T_frmParaSet_Maple", "Maple");
    ASSERT_TRUE(readEnded(*window, *printer));
    const QByteArray stored = printer->block();
    printer->setFault(sim::Fault::DisconnectAfter, 3); // the new connection's first 3 bytes
    chooseDensity(*window, 3);
    ASSERT_TRUE(pressSet(*window));
    expectNotSaved(*window, LangText(QStringLiteral("_Err_WriteData")));
    EXPECT_EQ(printer->block(), stored);
}

// Closing during the read: the window goes at once, the one request it sent is answered and
// read, nothing is written, and the port is closed.
TEST_F(BlockWindowFaultTest, ClosingTheWindowWhileItReadsWritesNothingAndClosesThePort)
{
    auto window = openWindow("T_frmParaSet_Maple", "Maple");
    printer->setLatencyMs(150);
    ASSERT_TRUE(WaitFor([&] { return !printer->received().isEmpty(); }, 5000, 2));
    window->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(window->isVisible());
    Pause(600); // the reply and more
    EXPECT_EQ(printer->received(), "ZZZCR\n");
    EXPECT_FALSE(printer->clientConnected());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(messages->texts().isEmpty());
}

// Closing during the write: the block still goes whole (a printer given half of one would take
// the next bytes for the rest), once, and the port is closed.
TEST_F(BlockWindowFaultTest, ClosingTheWindowWhileItWritesSendsTheWholeBlockOnce)
{
    auto window = openWindow("T_frmParaSet_Maple", "Maple");
    ASSERT_TRUE(readEnded(*window, *printer));
    const QByteArray expected = WithByte(printer->block(), kDensityOffset, 3);
    chooseDensity(*window, 3);
    printer->clearReceived();
    // The write pauses between its command and the block; the close comes in that pause.
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (printer->received().startsWith("ZZZCW ")) {
            closer.stop();
            window->close();
        }
    });
    closer.start();
    window->findChild<QPushButton *>(QStringLiteral("btnSet"))->click();
    EXPECT_FALSE(closer.isActive()); // closed in the write, not after it
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(received(6 + 256).toHex(), (QByteArray("ZZZCW ") + expected).toHex());
    EXPECT_TRUE(WaitFor([&] { return printer->block() == expected; }, 2000, 5));
    EXPECT_EQ(messages->texts(MessageKind::Info), QStringList{"The settings were saved to the printer."});
    EXPECT_TRUE(WaitFor([&] { return !printer->clientConnected(); }, 2000, 5));
}

} // namespace
