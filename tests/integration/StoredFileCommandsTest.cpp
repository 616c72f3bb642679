// The stored-file commands against the virtual printer: the exact bytes of each delete, and
// the printer's answer to it read inside the command, so that the request after it gets its
// own reply (in strict timing the leftover would be read as part of it; in adaptive timing
// it would be taken for a cut reply and the printer read strictly from then on).
#include "comm/ReadingSequence.h"
#include "core/Pause.h"
#include "integration/DownloadFixture.h"
#include "protocol/KeyValue.h"
#include "support/TrelProcess.h"
#include "transfer/StoredFiles.h"
#include <functional>

namespace {

class StoredFileCommands : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        ForgetStrictPrintersForTests();
        printer.setValue("dpi", "203");
    }
    void TearDown() override
    {
        SetTimingMode(TimingMode::Adaptive);
        ForgetStrictPrintersForTests();
        DownloadFixture::TearDown();
    }
    void storeSamples()
    {
        printer.storeFile("bitmaps", "E_a.GRF", 1, "a");
        printer.storeFile("labels", "E_t.BAS", 1, "t");
        printer.storeFile("labels", "R_u.BAS", 0, "u");
        printer.storeFile("autoform", "E_x.BAS", 1, "x");
        printer.storeFile("autoform", "E_y.BAS", 1, "y");
        printer.storeFile("fonts", "R_f.ttf", 0, "f");
    }
};

TEST_F(StoredFileCommands, EveryDeleteReadsItsAnswerSoTheNextRequestGetsItsOwn)
{
    const StoredFiles general(StoreDialect::General);
    const QByteArray deleteLine = "do \"delete\" ";
    struct Case {
        const char *what;
        std::function<bool()> command;
        QByteArray wire;
        bool confirmed;
    };
    const Case cases[] = {
        {"picture", [&] { return general.remove(StoredKind::Pictures, {1, "a.GRF"}); },
         Kv(deleteLine + "\"bitmaps\" \"E_a.GRF\""), true},
        {"missing picture", [&] { return general.remove(StoredKind::Pictures, {1, "zz.GRF"}); },
         Kv(deleteLine + "\"bitmaps\" \"E_zz.GRF\""), false},
        {"template", [&] { return general.remove(StoredKind::Templates, {1, "t.BAS"}); },
         Kv(deleteLine + "\"labels\" \"E_t.BAS\""), true},
        {"every template", [&] { return general.removeAll(StoredKind::Templates, {{1, "t.BAS"}, {0, "u.BAS"}}); },
         Kv(deleteLine + "\"labels\" \"E_t.BAS\"") + Kv(deleteLine + "\"labels\" \"R_u.BAS\""), true},
        {"font", [&] { return general.remove(StoredKind::Fonts, {0, "f.ttf"}); },
         Kv(deleteLine + "\"fonts\" \"R_f.ttf\""), true},
        {"auto templates", [&] { return DeleteAutoTemplates(StoreDialect::General, {"E_x.BAS", "E_y.BAS"}); },
         Kv(deleteLine + "\"autoform\" \"E_x.BAS\"") + Kv(deleteLine + "\"autoform\" \"E_y.BAS\""), true},
        {"TSPL template", [&] { return StoredFiles(StoreDialect::Tspl).remove(StoredKind::Templates, {1, "t.BAS"}); },
         "KILL E,\"t.BAS\"\r\n", true},
    };
    for (const TimingMode mode : {TimingMode::Strict, TimingMode::Adaptive}) {
        SetTimingMode(mode);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (mode == TimingMode::Strict ? " strict" : " adaptive"));
            storeSamples();
            ASSERT_TRUE(DevPrt_Open());
            printer.clearReceived();
            EXPECT_EQ(c.command(), c.confirmed);
            EXPECT_EQ(KvGetVal("dpi").toStdString(), "203");
            DevPrt_Release();
            EXPECT_EQ(printer.received(), c.wire + Kv("getval \"dpi\""));
            EXPECT_EQ(StrictTimingForPrinter(), mode == TimingMode::Strict) << "no reply was taken for a cut one";
        }
    }
}

// An "OK" in two pieces, the second after the read of the first ended, is still the
// confirmation.
TEST_F(StoredFileCommands, ADeleteAnswerInTwoPiecesConfirms)
{
    storeSamples();
    printer.setFault(sim::Fault::SplitReply, 1);
    printer.setSplitPauseMs(150);
    ASSERT_TRUE(DevPrt_Open());
    EXPECT_TRUE(StoredFiles(StoreDialect::General).remove(StoredKind::Pictures, {1, "a.GRF"}));
    DevPrt_Release();
    EXPECT_FALSE(printer.storedFile("bitmaps", "E_a.GRF"));
}

} // namespace
