// The text catalogue: the key list, loading from the language file or the run-time text
// library, reloading on a language change, and the "{0}" completion.
#include "lang/Catalogue.h"
#include "FakeLangLib.h"
#include "LangFixture.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the catalogue of language texts. The fixed key list must have 709 distinct keys in a set
// order with known counts per block. FillFirstPlaceholder must replace only the first exact "{0}".
// Loading reads texts from the language file section of LangID, or, once functions are installed,
// from the run-time library with one read per key. A language change reloads the catalogue only
// after InstallCatalogueReload has hooked the reload in.
TEST(CatalogueKeys, ListHasTheKeysInLoadOrder)
{
    const QStringList &keys = CatalogueKeys();
    ASSERT_EQ(keys.size(), 709);
    // Building a set from the list and comparing sizes catches duplicate keys that the count alone
    // would miss.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 709) << "no key twice";
    const struct {
        qsizetype index;
        QString key;
    } points[] = {
        {0, u"Lang_Pos_00010030_11"_s},   {1, u"Lang_Pos_00010003_11"_s},  {8, u"Lang_Pos_00010081_12"_s},
        {9, u"Lang_All_10010001_11"_s},   {12, u"Lang_All_00010001_11"_s}, {354, u"Lang_All_00210142_11"_s},
        {708, u"Lang_All_00910001_11"_s},
    };
    for (const auto &point : points)
        EXPECT_EQ(keys[point.index], point.key) << point.index;

    // Rows whose variants are not a plain run keep their order.
    const qsizetype at = keys.indexOf(u"Lang_All_00210171_11"_s);
    EXPECT_EQ(keys.mid(at, 4), (QStringList{u"Lang_All_00210171_11"_s, u"Lang_All_00210171_20"_s,
                                            u"Lang_All_00210171_21"_s, u"Lang_All_00210172_11"_s}));
    const qsizetype at128 = keys.indexOf(u"Lang_All_00210128_16"_s);
    EXPECT_EQ(keys.mid(at128, 3),
              (QStringList{u"Lang_All_00210128_16"_s, u"Lang_All_00210128_51"_s, u"Lang_All_00210128_99"_s}));
    EXPECT_FALSE(keys.contains(u"Lang_All_00210167_11"_s)) << "item 167 has only 14 and 71";

    // Keys per group and block.
    QMap<QString, int> perBlock;
    for (const QString &key : keys)
        ++perBlock[key.mid(5, 8)]; // "Pos_0001", "All_0021", ...
    EXPECT_EQ(
        perBlock,
        (QMap<QString, int>{
            {u"Pos_0001"_s, 9}, {u"All_0001"_s, 49}, {u"All_1001"_s, 3}, {u"All_0021"_s, 647}, {u"All_0091"_s, 1}}));
}

TEST(CatalogueKeys, FirstPlaceholderIsFilledExactly)
{
    // These cases pin down the rules: only the first exact "{0}" is replaced, a "{0}" inside the
    // value is not expanded again, near-misses such as "{ 0}" are left alone, and an empty value
    // simply removes the placeholder.
    const struct {
        QString text, value, filled;
    } cases[] = {
        {u"Use {0} now"_s, u"X"_s, u"Use X now"_s},     {u"{0}+{0}"_s, u"A"_s, u"A+{0}"_s},
        {u"Line{0}two"_s, u"\r\n"_s, u"Line\r\ntwo"_s}, {u"no placeholder"_s, u"X"_s, u"no placeholder"_s},
        {u"{ 0} {O} {1}"_s, u"X"_s, u"{ 0} {O} {1}"_s}, {u"{0}"_s, u""_s, u""_s},
        {u"value {0}"_s, u"{0}"_s, u"value {0}"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FillFirstPlaceholder(c.text, c.value), c.filled) << c.text.toStdString();
}

class CatalogueTest : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        // [1033] holds two catalogue keys plus one key outside the catalogue, and [2052] holds
        // one. This lets the tests tell a missing text from a key that is not in the catalogue.
        writeLanguageFile(u"[1033]\nLang_Pos_00010030_11=Chosen by {0}.\nLang_All_00910001_11=Last\n"
                          u"Lang_All_99990001_11=Not in the catalogue\n"
                          u"[2052]\nLang_Pos_00010030_11=由{0}选择。\n"_s);
        LangID = u"1033"_s;
    }
};

TEST_F(CatalogueTest, TextsComeFromTheLanguageFileSectionOfTheLanguage)
{
    LoadCatalogue();
    EXPECT_EQ(CatalogueText(u"Lang_Pos_00010030_11"_s), u"Chosen by {0}."_s);
    EXPECT_EQ(CatalogueText(u"Lang_All_00910001_11"_s), u"Last"_s);
    EXPECT_EQ(CatalogueText(u"Lang_All_00010001_11"_s), QString()) << "missing in the file";
    EXPECT_EQ(CatalogueText(u"Lang_All_99990001_11"_s), QString()) << "not a catalogue key";
    EXPECT_EQ(CatalogueTextWith(u"Lang_Pos_00010030_11"_s, u"IsbtnGDL"_s), u"Chosen by IsbtnGDL."_s);

    // Once the section is gone, a key that loaded before comes back empty. So a reload drops the
    // old texts and does not fall back to another section.
    LangID = u"1041"_s; // a section the file lacks
    LoadCatalogue();
    EXPECT_EQ(CatalogueText(u"Lang_Pos_00010030_11"_s), QString());
}

TEST_F(CatalogueTest, RunTimeLibraryGivesEveryTextInListOrder)
{
    LangLibUseFunctions(FakeLangLib::functions());
    FakeLangLib::text = u"from the library"_s;
    LoadCatalogue();
    // There is one library read per catalogue key, in list order, each asking the same file and
    // the section of LangID.
    ASSERT_EQ(FakeLangLib::calls.size(), 709);
    EXPECT_EQ(FakeLangLib::calls.first(), u"read:UtilityForLabelLanguage.ini|1033|Lang_Pos_00010030_11"_s);
    EXPECT_EQ(FakeLangLib::calls.last(), u"read:UtilityForLabelLanguage.ini|1033|Lang_All_00910001_11"_s);
    for (const QString &key : {u"Lang_Pos_00010030_11"_s, u"Lang_All_00010001_11"_s})
        EXPECT_EQ(CatalogueText(key), u"from the library"_s) << "the file is not consulted";
}

TEST_F(CatalogueTest, LanguageChangeReloadsOnceInstalled)
{
    LoadCatalogue();
    ApplyLanguage(u"2052"_s);
    // ApplyLanguage alone leaves the catalogue with the texts it already loaded.
    EXPECT_EQ(CatalogueText(u"Lang_Pos_00010030_11"_s), u"Chosen by {0}."_s) << "no reload before it is installed";

    InstallCatalogueReload();
    ApplyLanguage(u"2052"_s);
    EXPECT_EQ(CatalogueText(u"Lang_Pos_00010030_11"_s), u"由{0}选择。"_s);
    // After the reload, a key that [2052] lacks comes back empty instead of keeping its 1033 text.
    EXPECT_EQ(CatalogueText(u"Lang_All_00910001_11"_s), QString());
}

} // namespace
