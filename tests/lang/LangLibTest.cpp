// The run-time text library wrapper: absent library, missing entry points and the buffers
// handed to LangReadIni.
#include "FakeLangLib.h"
#include "LangFixture.h"

namespace {

// Adds nothing to LangFixture, whose setup gives every test its AppPath, AppFilesPath, LangIniFile
// and writeLanguageFile.
class LangLibTest : public LangFixture {};

TEST_F(LangLibTest, AbsentLibraryMakesEveryCallANoOp)
{
    // No library file exists under AppPath, so LangLibLoad reports failure. The path it looked for
    // is AppPath followed by PrtDll/libPrtLangDll.so.
    EXPECT_FALSE(LangLibLoad());
    EXPECT_EQ(LangLibPath(), AppPath + QStringLiteral("PrtDll/libPrtLangDll.so"));
    // Every wrapper call is still made with nothing loaded, to show that each one returns quietly.
    LangLibInit();
    LangLibSetLanguage(QStringLiteral("1033"));
    LangLibSetFile(AppFilesPath + LangIniFile);
    EXPECT_FALSE(LangLibHasRead());
    // With no loaded read entry point, LangLibRead returns an empty QString rather than any text.
    EXPECT_EQ(LangLibRead(LangIniFile, QStringLiteral("1033"), QStringLiteral("_OK")), QString());
    LangLibUnInit();
}

TEST_F(LangLibTest, UnloadableFileIsTreatedAsAbsent)
{
    // A file that is not a shared object is written at the exact path LangLibLoad tries. The load
    // then fails as for a missing file, and no read entry point is reported.
    ASSERT_TRUE(QDir(AppPath).mkpath(QStringLiteral("PrtDll")));
    QFile notALibrary(LangLibPath());
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared object");
    notALibrary.close();
    EXPECT_FALSE(LangLibLoad());
    EXPECT_FALSE(LangLibHasRead());
}

TEST_F(LangLibTest, ReadPassesZeroedBuffersAndNeverReadsPastTheirEnd)
{
    // The fake's function table stands in for a loaded library. The fake logs each call in
    // FakeLangLib::calls and the buffer size it was given in lastSize.
    LangLibUseFunctions(FakeLangLib::functions());
    FakeLangLib::text = QStringLiteral("Texte");
    EXPECT_EQ(
        LangLibRead(QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1036"), QStringLiteral("_Read")),
        QStringLiteral("Texte"));
    // The buffer handed to the read entry point holds LangLibBufferChars characters, and the fake
    // found it zeroed before it wrote.
    EXPECT_EQ(FakeLangLib::lastSize, LangLibBufferChars);
    EXPECT_TRUE(FakeLangLib::buffersWereZeroed);

    // A 400-character key exceeds the buffer. With fillWholeBuffer set, the text comes back as
    // LangLibBufferChars - 1 characters, and the key the fake received is cut to the same length.
    // So the last slot is never read as text.
    const QString longKey = QStringLiteral("_").repeated(400);
    FakeLangLib::fillWholeBuffer = true;
    EXPECT_EQ(LangLibRead(QStringLiteral("f.ini"), QStringLiteral("7"), longKey),
              QStringLiteral("x").repeated(LangLibBufferChars - 1));
    EXPECT_EQ(FakeLangLib::calls.last(), QStringLiteral("read:f.ini|7|") + longKey.left(LangLibBufferChars - 1));
    EXPECT_TRUE(FakeLangLib::buffersWereZeroed);

    FakeLangLib::fillWholeBuffer = false;
    // An empty text from the library reads as an empty QString.
    FakeLangLib::text.clear();
    EXPECT_EQ(LangLibRead(QStringLiteral("f.ini"), QStringLiteral("7"), QStringLiteral("_Read")), QString());
}

TEST_F(LangLibTest, MissingEntryPointsAreSkippedAndTheFileIsAnnouncedOnlyWhenItExists)
{
    // This table reports no read entry point and has init cleared, so LangLibInit must skip the
    // call. The log below shows that only a file that exists is announced.
    LangLibFunctions partial = FakeLangLib::functions(false);
    partial.init = nullptr;
    LangLibUseFunctions(partial);
    LangLibInit();
    EXPECT_FALSE(LangLibHasRead());
    LangLibSetFile(AppFilesPath + QStringLiteral("Missing.ini"));
    writeLanguageFile(QStringLiteral("[1033]\n"));
    LangLibSetFile(AppFilesPath + LangIniFile);
    LangLibUnInit();
    EXPECT_EQ(FakeLangLib::calls,
              QStringList({QStringLiteral("file:") + AppFilesPath + LangIniFile, QStringLiteral("uninit")}));

    // After LangLibUnload, another LangLibUnInit no longer reaches the fake, so the log keeps its
    // two entries.
    LangLibUnload();
    LangLibUnInit();
    EXPECT_EQ(FakeLangLib::calls.size(), 2);
}

} // namespace
