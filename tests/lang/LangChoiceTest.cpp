// The language choice at start-up, ConstLangV's own choice and the change of language at
// run time.
#include "FakeLangLib.h"
#include "LangFixture.h"
#include "lang/SharedTexts.h"

namespace {

// Covers how the language is picked and switched. System locales are mapped to Windows identifiers
// and folded onto the shipped sections. ChooseLanguage picks LangID from the preset, the system
// language and the file's [LanguageCollect] list and default, and tells the run-time library.
// TConstLangV makes its own choice and word set, separate from LangID. ApplyLanguage updates
// LangID, the library, the catalogue, ConstLangV, the shared texts and the message captions before
// it emits languageApplied. All tests use LangFixture's private program folder.
class LangChoiceTest : public LangFixture {};

// Region variants fold onto one section: Hong Kong and Macau become 1028, Portugal becomes 1046,
// and most Spanish regions become 1034, while US Spanish 21514 is kept. A locale with no
// identifier gives the empty string.
TEST(LanguageIdentifiers, SystemLocalesMapOntoTheShippedLanguageSections)
{
    const struct {
        const char *locale;
        QString windowsId, mapped;
    } cases[] = {
        {"zh_CN", QStringLiteral("2052"), QStringLiteral("2052")},
        {"zh_TW", QStringLiteral("1028"), QStringLiteral("1028")},
        {"zh_HK", QStringLiteral("3076"), QStringLiteral("1028")},
        {"zh_MO", QStringLiteral("5124"), QStringLiteral("1028")},
        {"zh_SG", QStringLiteral("4100"), QStringLiteral("4100")},
        {"en_US", QStringLiteral("1033"), QStringLiteral("1033")},
        {"en_GB", QStringLiteral("2057"), QStringLiteral("2057")},
        {"ja_JP", QStringLiteral("1041"), QStringLiteral("1041")},
        {"ko_KR", QStringLiteral("1042"), QStringLiteral("1042")},
        {"ru_RU", QStringLiteral("1049"), QStringLiteral("1049")},
        {"pt_BR", QStringLiteral("1046"), QStringLiteral("1046")},
        {"pt_PT", QStringLiteral("2070"), QStringLiteral("1046")},
        {"es_ES", QStringLiteral("3082"), QStringLiteral("1034")},
        {"es_MX", QStringLiteral("2058"), QStringLiteral("1034")},
        {"es_AR", QStringLiteral("11274"), QStringLiteral("1034")},
        {"es_PR", QStringLiteral("20490"), QStringLiteral("1034")},
        {"es_US", QStringLiteral("21514"), QStringLiteral("21514")},
        {"de_DE", QStringLiteral("1031"), QStringLiteral("1031")},
        {"fr_CA", QStringLiteral("3084"), QStringLiteral("3084")},
        {"sv_SE", QString(), QString()},
        {"C", QString(), QString()},
    };
    for (const auto &c : cases) {
        const QString windowsId = WindowsLanguageId(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(windowsId, c.windowsId) << c.locale;
        EXPECT_EQ(MapSystemLanguage(windowsId), c.mapped) << c.locale;
    }
    // These twenty identifiers run from 1034 to 20490 in steps of 1024, and each maps to 1034.
    for (int spanish : {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250,
                        11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490}) {
        EXPECT_EQ(MapSystemLanguage(QString::number(spanish)), QStringLiteral("1034")) << spanish;
    }
}

TEST_F(LangChoiceTest, ChosenLanguageFallsBackToTheDefaultWhenTheFileDoesNotOfferIt)
{
    // Only 2052 and 1033 are offered, and 2052 is the default.
    writeLanguageFile(QStringLiteral("[LanguageCollect]\nList=2052,1033\nDefaultLanguageID=2052\n"));
    const struct {
        QString preset, system, expected;
    } cases[] = {
        {QStringLiteral("1033"), QStringLiteral("1041"), QStringLiteral("1033")},
        {QStringLiteral("1041"), QStringLiteral("1033"), QStringLiteral("2052")},
        {{}, QStringLiteral("1033"), QStringLiteral("1033")},
        {{}, QStringLiteral("3082"), QStringLiteral("2052")},
        {{}, {}, QStringLiteral("2052")},
    };
    for (const auto &c : cases) {
        LangID = c.preset;
        ChooseLanguage(c.system);
        EXPECT_EQ(LangID, c.expected) << c.preset.toStdString() << "/" << c.system.toStdString();
    }
}

TEST_F(LangChoiceTest, ChosenLanguageAndFileAreToldToTheTextLibrary)
{
    writeLanguageFile(QStringLiteral("[LanguageCollect]\nList=2052,1033\nDefaultLanguageID=1033\n"));
    LangLibUseFunctions(FakeLangLib::functions());
    // The id is told first, then the full path of the language file.
    ChooseLanguage(QStringLiteral("2052"));
    EXPECT_EQ(FakeLangLib::calls,
              QStringList({QStringLiteral("id:2052"), QStringLiteral("file:") + AppFilesPath + LangIniFile}));

    LangIniFile = QStringLiteral("UtilityForMobileLanguage.ini");
    FakeLangLib::calls.clear();
    ChooseLanguage(QStringLiteral("2052"));
    // This file was never written, so the choice comes out empty, only an empty id is told, and no
    // file is announced.
    EXPECT_EQ(FakeLangLib::calls, QStringList({QStringLiteral("id:")})) << "no file to announce";
}

TEST_F(LangChoiceTest, KoreanSwitchChangesTheInterfaceButNotConstLangV)
{
    writeFile(QStringLiteral("Option.ini"), QStringLiteral("[Option]\nToolType=Label\n"));
    writeLanguageFile(QStringLiteral("[LanguageCollect]\nList=2052,1033,1042\nDefaultLanguageID=1033\n"
                                     "[2052]\n_OK=确定\n[1042]\n_OK=Hwagin\n[1033]\n_OK=OK\n"));
    // The argument's language is kept by ChooseLanguage because 1042 is offered, even though the
    // system language is 2052.
    LangID = LangIdFromArgument(QStringLiteral("-KR"));
    ChooseLanguage(QStringLiteral("2052"));
    EXPECT_EQ(LangID, QStringLiteral("1042"));

    // TConstLangV ignores the -KR argument and takes the system's 2052, with its words read from
    // [2052].
    const TConstLangV korean(QStringLiteral("-KR"), QStringLiteral("2052"));
    EXPECT_EQ(korean.LangID, QStringLiteral("2052"));
    EXPECT_EQ(korean.Ok, QStringLiteral("确定"));

    const struct {
        QString argument, system, expected;
    } cases[] = {
        {QStringLiteral("-EN"), QStringLiteral("2052"), QStringLiteral("1033")},
        {QStringLiteral("-JP"), QStringLiteral("2052"), QStringLiteral("1033")},
        {QStringLiteral("-Factory"), QStringLiteral("5124"), QStringLiteral("1033")},
        {QStringLiteral("-cn"), QStringLiteral("2052"), QStringLiteral("2052")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TConstLangV(c.argument, c.system).LangID, c.expected) << c.argument.toStdString();
    }
}

TEST_F(LangChoiceTest, ConstLangVFileFollowsTheToolTypeAndItsWordsIgnoreTheOverrides)
{
    // With no Option.ini, AppKind 1 selects the mobile file and 2 the label file. A later
    // ToolType=Mobile in Option.ini selects the mobile file even with AppKind 2.
    AppKind = 1;
    EXPECT_EQ(TConstLangV({}, {}).LangFileName, QStringLiteral("UtilityForMobileLanguage.ini"));
    AppKind = 2;
    EXPECT_EQ(TConstLangV({}, {}).LangFileName, QStringLiteral("UtilityForLabelLanguage.ini"));
    writeFile(QStringLiteral("Option.ini"), QStringLiteral("[Option]\nToolType=Mobile\n"));
    EXPECT_EQ(TConstLangV({}, {}).LangFileName, QStringLiteral("UtilityForMobileLanguage.ini"));

    writeFile(QStringLiteral("Option.ini"), QStringLiteral("[Option]\nToolType=Label\n"));
    writeLanguageFile(QStringLiteral("[LanguageCollect]\nList=1033\nDefaultLanguageID=1033\n[1033]\n_OK=OK\n"
                                     "(英语)________________(未知)________________{LWR999} - _OK=Fine\n"
                                     "[1042]\n_FontCharset=129\n"));
    OemCo = QStringLiteral("Label_Mirrow");
    TConstLangV words(QStringLiteral("-EN"), {});
    // Constructing TConstLangV leaves the global LangID empty, so LangText finds no section to
    // read.
    EXPECT_EQ(LangText(QStringLiteral("_OK")), QString()) << "LangID is not ConstLangV's";
    LangID = QStringLiteral("1033");
    // With OemCo set, LangText returns the override line's text while words.Ok keeps the plain
    // one.
    EXPECT_EQ(LangText(QStringLiteral("_OK")), QStringLiteral("Fine"));
    EXPECT_EQ(words.Ok, QStringLiteral("OK"));
    // SetLanguage reloads the words from [1042], so Ok becomes empty there with no fallback to
    // 1033.
    words.SetLanguage(QStringLiteral("1042"));
    EXPECT_EQ(words.ReadWord(QStringLiteral("_FontCharset")), QStringLiteral("129"));
    EXPECT_EQ(words.Ok, QString());
}

TEST_F(LangChoiceTest, ApplyLanguageSwitchesEveryHolderOfTextsBeforeAnnouncingIt)
{
    writeFile(QStringLiteral("Option.ini"), QStringLiteral("[Option]\nToolType=Label\n"));
    writeLanguageFile(QStringLiteral("[LanguageCollect]\nList=2052,1033\nDefaultLanguageID=1033\n"
                                     "[2052]\n_OK=确定\n_Read=读取\n_MSG_Title_Message=提示\n"
                                     "[1033]\n_OK=OK\n_Read=Read\n_MSG_Title_Message=Message\n"
                                     "_MSG_Title_Error=Error\n_MSG_Title_Warn=Warning\n"
                                     "Lang_All_00210379_11=Front sensor learned.\n"));
    LangID = QStringLiteral("2052");
    TConstLangV words(QStringLiteral("-CN"), {});
    ConstLangV = &words;
    // A table without readIni records only the id call, leaving the texts to come from the
    // language file.
    LangLibUseFunctions(FakeLangLib::functions(false));
    QString langIdSeenByCatalogue;
    // The reload hook records LangID at the moment it runs, showing that the catalogue reloads
    // after LangID has already changed.
    SetCatalogueReload([&] { langIdSeenByCatalogue = LangID; });
    QStringList announced;
    const auto connection =
        QObject::connect(&LangEvents::instance(), &LangEvents::languageApplied, [&](const QString &langId) {
            announced << langId + QLatin1Char('|') + SharedText("_Read") + QLatin1Char('|') + ConstLangV->Ok;
        });

    // An empty language is ignored: nothing is announced and LangID stays 2052.
    ApplyLanguage(QString());
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(LangID, QStringLiteral("2052"));

    ApplyLanguage(QStringLiteral("1033"));
    QObject::disconnect(connection);
    EXPECT_EQ(LangID, QStringLiteral("1033"));
    EXPECT_EQ(FakeLangLib::calls, QStringList({QStringLiteral("id:1033")}));
    EXPECT_EQ(langIdSeenByCatalogue, QStringLiteral("1033"));
    EXPECT_EQ(words.LangID, QStringLiteral("1033"));
    // The handler already sees the shared texts and ConstLangV in the new language, so every
    // switch happens before the signal is emitted.
    EXPECT_EQ(announced, QStringList({QStringLiteral("1033|Read|OK")}));
    EXPECT_EQ(MsgCaptionInfo, QStringLiteral("Message"));
    EXPECT_EQ(MsgCaptionError, QStringLiteral("Error"));
    EXPECT_EQ(MsgCaptionWarn, QStringLiteral("Warning"));
    EXPECT_EQ(SharedText(FrontLearnTextKey), QStringLiteral("Front sensor learned."));
    // The shared-text list holds 65 keys, which the key coverage test also relies on.
    EXPECT_EQ(SharedTextKeys().size(), 65);
}

} // namespace
