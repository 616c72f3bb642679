// Text lookup: the per-language sections, the edition's prefixed keys and the per-file
// override steps.
#include "FakeLangLib.h"
#include "LangFixture.h"

namespace {

// A key prefix written literally into the English section of the language file. The Mirrow edition
// checks for a key with this prefix in front of the plain key.
const QString EnglishMirrowPrefix = QStringLiteral("(英语)________________(未知)________________{LWR999} - ");

class LangTextTest : public LangFixture {};

TEST_F(LangTextTest, MissingFileSectionOrKeyGivesEmptyTextWithoutCrossLanguageFallback)
{
    // _Read exists only under 2052 and _Set only under 1033. A lookup in the wrong section must
    // come back empty.
    writeLanguageFile(QStringLiteral("[2052]\n_Read=读取\n[1033]\n_Set=Set\n"));
    // Each case gives file, section, key and expected text. The expected text is empty where the
    // key exists only in another section, where the section is absent (1041), or where the file
    // itself does not exist.
    const struct {
        QString file, section, key, expected;
    } cases[] = {
        {QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("2052"), QStringLiteral("_Read"),
         QStringLiteral("读取")},
        {QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1033"), QStringLiteral("_Read"), {}},
        {QStringLiteral("UtilityForLabelLanguage.ini"), QStringLiteral("1041"), QStringLiteral("_Set"), {}},
        {QStringLiteral("Missing.ini"), QStringLiteral("1033"), QStringLiteral("_Set"), {}},
    };
    for (const auto &c : cases) {
        // The failure message names the file and section of the case that broke.
        EXPECT_EQ(ReadFilesIni(c.file, c.section, c.key), c.expected)
            << c.file.toStdString() << " " << c.section.toStdString();
    }
    // LangText reads the section named by LangID. With 1033, _Read gives empty text instead of
    // falling back to the 2052 entry.
    LangID = QStringLiteral("1033");
    EXPECT_EQ(LangText(QStringLiteral("_Read")), QString());
    EXPECT_EQ(LangText(QStringLiteral("_Set")), QStringLiteral("Set"));
}

TEST_F(LangTextTest, MirrowEditionPrefersItsPrefixedKeyOnlyWhereAPrefixExists)
{
    // 1033 holds both a plain and a prefixed _Read, plus a plain-only _Set. 1042 holds a plain
    // _Read and the same English-prefixed _Read.
    writeLanguageFile(QStringLiteral("[LanguageCollect]\nList=2052,1033\n[1033]\n_Read=Read\n") + EnglishMirrowPrefix +
                      QStringLiteral("_Read=Fetch\n_Set=Set\n[1042]\n_Read=Ilgi\n") + EnglishMirrowPrefix +
                      QStringLiteral("_Read=Wrong\n"));
    const QString file = QStringLiteral("UtilityForLabelLanguage.ini");
    const QString list = QStringLiteral("List");

    // With this OemCo, 1033's prefixed _Read ("Fetch") wins over the plain one, and _Set, having
    // no prefixed form, falls back to its plain value. In 1042 the plain "Ilgi" is kept, because
    // the prefix used is the English one.
    OemCo = QStringLiteral("Label_Mirrow");
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1033"), QStringLiteral("_Read")), QStringLiteral("Fetch"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1033"), QStringLiteral("_Set")), QStringLiteral("Set"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1042"), QStringLiteral("_Read")), QStringLiteral("Ilgi"));
    // The stored list "2052,1033" is read back with ",1042" appended while the edition rule
    // applies.
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("LanguageCollect"), list), QStringLiteral("2052,1033,1042"));

    // With ToolType "Mobile" the edition rule is off: the plain "Read" and the list as stored come
    // back.
    ToolType = QStringLiteral("Mobile");
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1033"), QStringLiteral("_Read")), QStringLiteral("Read"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("LanguageCollect"), list), QStringLiteral("2052,1033"));

    // With ToolType back at "Label", the all-lowercase OemCo does not turn the rule on. The OemCo
    // comparison is therefore case-sensitive.
    ToolType = QStringLiteral("Label");
    OemCo = QStringLiteral("label_mirrow");
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1033"), QStringLiteral("_Read")), QStringLiteral("Read"));
}

TEST_F(LangTextTest, LibraryLanguagesTakeTheLibraryTextButKoreanCharsetIsAlwaysDefault)
{
    // _FontCharset is stored as 129 under 1042, as an empty value under 7, and as 0 under 1036.
    writeLanguageFile(QStringLiteral("[1042]\n_FontCharset=129\n_Read=Ilgi\n[7]\n_FontCharset=\n_Read=Lesen\n"
                                     "[1036]\n_FontCharset=0\n[1033]\n_Read=Read\n"));
    const QString file = QStringLiteral("UtilityForLabelLanguage.ini");
    const QString charset = QStringLiteral("_FontCharset");
    const QString read = QStringLiteral("_Read");

    // 1042 reads "1" although the file says 129, and 7 reads "1" from an empty value. 1036 keeps
    // its stored "0".
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1042"), charset), QStringLiteral("1"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("7"), charset), QStringLiteral("1"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1036"), charset), QStringLiteral("0"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1042"), read), QStringLiteral("Ilgi"));
    // With no library loaded, LangLibText reads the file, so section 7 gives its own "Lesen".
    EXPECT_EQ(LangLibText(file, QStringLiteral("7"), read), QStringLiteral("Lesen"));

    // Once the fake library is in use, 1042's _Read comes from the library while its charset still
    // reads "1". ReadFilesIni for 1033 still uses the file, but LangLibText for 1033 goes to the
    // library with the file, section and key unchanged.
    LangLibUseFunctions(FakeLangLib::functions());
    FakeLangLib::text = QStringLiteral("From library");
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1042"), read), QStringLiteral("From library"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1042"), charset), QStringLiteral("1"));
    EXPECT_EQ(ReadFilesIni(file, QStringLiteral("1033"), read), QStringLiteral("Read"));
    EXPECT_EQ(LangLibText(file, QStringLiteral("1033"), read), QStringLiteral("From library"));
    EXPECT_EQ(FakeLangLib::calls.last(), QStringLiteral("read:UtilityForLabelLanguage.ini|1033|_Read"));
}

TEST_F(LangTextTest, CapabilityOverrideSeesOnlyTheCapabilityFilesParameterSet)
{
    // The Label capability file has IsbtnDLF in [ParameterSet] and in [Other]. ProtocolType.ini
    // has the same key under [ParameterSet].
    writeFile(QStringLiteral("PrinterTypeList_Label.ini"),
              QStringLiteral("[ParameterSet]\nIsbtnDLF=,Oak100,\n[Other]\nIsbtnDLF=,Oak100,\n"));
    writeFile(QStringLiteral("ProtocolType.ini"), QStringLiteral("[ParameterSet]\nIsbtnDLF=,Oak100,\n"));
    QStringList seen;
    // The override logs each file and key it is asked about and appends "Rowan58," to the value it
    // gets.
    SetCapabilityOverride([&seen](const QString &file, const QString &key, const QString &value) {
        seen << file + QLatin1Char('|') + key;
        return value + QStringLiteral("Rowan58,");
    });

    EXPECT_EQ(ReadFilesIni(QStringLiteral("PrinterTypeList_Label.ini"), QStringLiteral("ParameterSet"),
                           QStringLiteral("IsbtnDLF")),
              QStringLiteral(",Oak100,Rowan58,"));
    // PrinterTypeList_Mobile.ini was never written, so the override receives an empty value and
    // its result is "Rowan58," alone.
    EXPECT_EQ(ReadFilesIni(QStringLiteral("PrinterTypeList_Mobile.ini"), QStringLiteral("ParameterSet"),
                           QStringLiteral("IsbtnDLF")),
              QStringLiteral("Rowan58,"));
    // The [Other] section and ProtocolType.ini are read without the override, so their stored
    // ",Oak100," comes back unchanged.
    EXPECT_EQ(
        ReadFilesIni(QStringLiteral("PrinterTypeList_Label.ini"), QStringLiteral("Other"), QStringLiteral("IsbtnDLF")),
        QStringLiteral(",Oak100,"));
    EXPECT_EQ(
        ReadFilesIni(QStringLiteral("ProtocolType.ini"), QStringLiteral("ParameterSet"), QStringLiteral("IsbtnDLF")),
        QStringLiteral(",Oak100,"));
    // Only the two [ParameterSet] reads of capability files reached the override.
    EXPECT_EQ(seen, QStringList({QStringLiteral("PrinterTypeList_Label.ini|IsbtnDLF"),
                                 QStringLiteral("PrinterTypeList_Mobile.ini|IsbtnDLF")}));
}

} // namespace
