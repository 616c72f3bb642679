// Editions: selection by tool type and edition key, the fields a row sets, the per-user
// folder, the model list with its role-dependent entries, name mapping, the company model
// list, the protocol lists and the caption rules. The model data here is the test's own, so
// these tests follow the edition logic, not the product's model line.
#include "core/OemEditions.h"
#include "core/OemRules.h"
#include "core/mdlGlobal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Shown = OemModelEntry::Shown;

// Model data given to CreateOem: the two plain entries carry the class name, so a test can see
// which edition built the list, and the role and diagnostic entries sit between them to check
// placement. The map holds two entries for one name and one value containing an equals sign.
OemModelData testModels(const QString &className)
{
    OemModelData data;
    data.models = {{className + QStringLiteral("-A")},
                   {QStringLiteral("Prog"), Shown::ProgrammerRole},
                   {QStringLiteral("Diag____x,Two"), Shown::DiagnosticDisplay},
                   {className + QStringLiteral("-B")}};
    data.modelMap = {QStringLiteral("Oak=Jasper"), QStringLiteral("Oak=Second"), QStringLiteral("Eq=a=b")};
    data.tsplModels = QStringLiteral(",T1,");
    return data;
}

// Points LOCALAPPDATA at a temporary root so editions create their per-user folders there;
// TearDown restores the earlier value, or unsets it if there was none.
class OemTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        qputenv("LOCALAPPDATA", root.path().toUtf8());
    }
    void TearDown() override
    {
        if (savedLocalAppData.isEmpty())
            qunsetenv("LOCALAPPDATA");
        else
            qputenv("LOCALAPPDATA", savedLocalAppData);
    }
    static std::unique_ptr<TOemClass> create(const QString &toolType, const QString &oemCo,
                                             OemBuildOptions options = {})
    {
        return CreateOem(toolType, oemCo, testModels, options);
    }
    QString rootFolder() const { return root.path() + QLatin1Char('/'); }

    QTemporaryDir root;
    // Read when the fixture is constructed, before SetUp replaces the variable.
    QByteArray savedLocalAppData = qgetenv("LOCALAPPDATA");
};

// Tool type and edition key must both match a known pair exactly, case and spaces included, or the
// neutral TOemClass is built; one key maps to a class whose name differs from it. ToolType and
// OemCo keep the strings given even when the neutral class is chosen.
TEST_F(OemTest, BothKeysMustMatchExactlyElseTheNeutralEditionIsCreated)
{
    const struct {
        const char *toolType, *oemCo, *className;
    } cases[] = {
        {"Label", "Label_Channel", "TOemLabel_Channel"},
        {"Mobile", "Mobile_VORN", "TOemMobileVorn"},
        {"Label", "Label_Ostvik_Custom", "TOemLabel_Ostvik"},
        {"Mobile", "Label_Channel", "TOemClass"},
        {"Label", "label_channel", "TOemClass"},
        {"label", "Label_Channel", "TOemClass"},
        {"Label", " Label_Channel", "TOemClass"},
        {"Label", "", "TOemClass"},
        {"", "", "TOemClass"},
    };
    for (const auto &c : cases) {
        const auto oem = create(c.toolType, c.oemCo);
        EXPECT_EQ(oem->ClassName, c.className) << c.toolType << "/" << c.oemCo;
        EXPECT_EQ(oem->ToolType, c.toolType);
        EXPECT_EQ(oem->OemCo, c.oemCo);
    }
}

// The neutral edition keeps the base defaults, list mode 1 for TSPL and ZPL, no models, product
// code or user data folder, while the neutral folder is a fixed name under LOCALAPPDATA; its
// caption suffix stays empty even when the fourth text is set.
TEST_F(OemTest, NeutralEditionKeepsTheBaseDefaultsAndNoFolderOfItsOwn)
{
    const auto oem = create("Label", "Unknown");
    EXPECT_EQ(oem->TsplListMode, 1);
    EXPECT_EQ(oem->ZplListMode, 1);
    EXPECT_EQ(oem->ModelListMode, 0);
    EXPECT_EQ(oem->MapMode, 0);
    EXPECT_EQ(oem->ShowLangID, 1);
    EXPECT_EQ(oem->ShowToolLang, 0);
    EXPECT_TRUE(oem->Models.isEmpty());
    EXPECT_TRUE(oem->ProductCode.isEmpty());
    EXPECT_TRUE(oem->UserDataFolder.isEmpty());
    EXPECT_EQ(NeutralUserDataFolder(), rootFolder() + "TrelUtility/");
    EXPECT_EQ(oem->GetCaptionSuffix({"", "", "", "x"}), "");
}

TEST_F(OemTest, EveryNamedEditionGetsItsProductCodeFolderWithOcUserData)
{
    const auto keys = OemEditionKeys();
    // Each of the 39 named editions must have a product code and an edition identifier that are
    // not blank, and gets a ProductCode/OcUserData folder under the root, created on disk.
    ASSERT_EQ(keys.size(), 39u);
    for (const OemEditionKey &key : keys) {
        const auto oem = create(key.toolType, key.oemCo);
        ASSERT_EQ(oem->ClassName, key.className);
        ASSERT_FALSE(oem->ProductCode.trimmed().isEmpty()) << key.className.toStdString();
        ASSERT_FALSE(oem->EditionGuid.trimmed().isEmpty()) << key.className.toStdString();
        EXPECT_EQ(oem->UserDataFolder, rootFolder() + oem->ProductCode + "/OcUserData/");
        EXPECT_TRUE(QFileInfo(oem->UserDataFolder).isDir()) << oem->UserDataFolder.toStdString();
    }
}

// A blank identifier leaves the folder empty even with a product code; two spaces count as blank
// because the value is trimmed.
TEST_F(OemTest, FolderNeedsBothProductCodeAndIdentifier)
{
    TOemClass onlyCode(TOemClass::Identity{"  ", "PL1"});
    onlyCode.InitIdentity();
    EXPECT_TRUE(onlyCode.UserDataFolder.isEmpty());
    TOemClass both(TOemClass::Identity{"G", "PL1"});
    both.InitIdentity();
    EXPECT_EQ(both.UserDataFolder, rootFolder() + "PL1/OcUserData/");
}

// An edition row sets version text, caption mode, product code and language offers: one edition
// offers exactly two languages, another the four others, and a Mobile edition turns version and
// tool-language display off and uses list mode 2.
TEST_F(OemTest, RowsSetVersionCaptionChooserAndLayout)
{
    const auto channel = create("Label", "Label_Channel");
    EXPECT_EQ(channel->HasVersion, 1);
    EXPECT_EQ(channel->VersionText, "V2.0.0.36");
    EXPECT_EQ(channel->CaptionMode, 1);
    EXPECT_EQ(channel->DisplayName, "");
    EXPECT_EQ(channel->ProductCode, "PL10012Cha");
    EXPECT_EQ(channel->ShowToolLang, 1);
    EXPECT_EQ(channel->LangOffer2052 + channel->LangOffer1033, 2);
    EXPECT_EQ(channel->LangOffer1042 + channel->LangOffer7 + channel->LangOffer1040 + channel->LangOffer1036, 0);

    const auto catalpa = create("Label", "Label_Zorva_Catalpa");
    EXPECT_EQ(catalpa->LangOffer7 + catalpa->LangOffer1040 + catalpa->LangOffer1036 + catalpa->LangOffer1042, 4);
    EXPECT_EQ(catalpa->ManageLayout, 2);

    const auto vorn = create("Mobile", "Mobile_VORN");
    EXPECT_EQ(vorn->HasVersion, 0);
    EXPECT_EQ(vorn->ShowToolLang, 0);
    EXPECT_EQ(vorn->ModelListMode, 0);
    EXPECT_EQ(vorn->TsplListMode, 2);
    EXPECT_EQ(vorn->ZplListMode, 2);
    EXPECT_EQ(vorn->ManageLayout, 0);
}

// Role and diagnostic models enter the list only when their option is on, and then in their own
// place between the plain entries; {true, true} sets both switches in declaration order.
TEST_F(OemTest, RoleAndDiagnosticEntriesAppearOnlyWhenTheirSwitchIsOnAndInPlace)
{
    const struct {
        OemBuildOptions options;
        QStringList expected;
    } cases[] = {
        {{}, {"TOemLabel_Alder-A", "TOemLabel_Alder-B"}},
        {{.programmerRole = true}, {"TOemLabel_Alder-A", "Prog", "TOemLabel_Alder-B"}},
        {{.diagnosticDisplay = true}, {"TOemLabel_Alder-A", "Diag____x,Two", "TOemLabel_Alder-B"}},
        {{true, true}, {"TOemLabel_Alder-A", "Prog", "Diag____x,Two", "TOemLabel_Alder-B"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(create("Label", "Label_Alder", c.options)->Models, c.expected);
}

// LookupMap compares names exactly, case included: of two entries for one name the first wins, the
// value is everything after the first equals sign, and a name not found comes back unchanged with
// found false.
TEST_F(OemTest, LookupMapTakesTheFirstExactEntry)
{
    const auto oem = create("Label", "Label_Alder");
    const struct {
        const char *name;
        bool found;
        const char *value;
    } cases[] = {
        {"Oak", true, "Jasper"}, {"oak", false, "oak"}, {"Oa", false, "Oa"}, {"Eq", true, "a=b"}, {"", false, ""},
    };
    for (const auto &c : cases) {
        const TOemClass::MapResult result = oem->LookupMap(c.name);
        EXPECT_EQ(result.found, c.found) << c.name;
        EXPECT_EQ(result.value, c.value) << c.name;
    }
}

class CompanyListTest : public OemTest {
protected:
    QString file() const { return root.filePath("Company.txt"); }
    void write(const QByteArray &bytes) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Blank and all-space lines are dropped while other names keep their spaces, and the last name
// counts without a line break. Mode 1 gives only the edition's models, mode 2 the file's names
// followed by the edition's, and the neutral edition only the file's names.
TEST_F(CompanyListTest, ModesTakeFileEditionOrBoth)
{
    write("Oak100\r\n\r\n   \r\n Ibis \nHeron");
    const QStringList fileNames{"Oak100", " Ibis ", "Heron"};
    const auto neutral = create("Label", "");
    EXPECT_EQ(BuildCompanyModelList(*neutral, file()), fileNames);
    const auto belvy = create("Label", "Label_Belvy"); // mode 1
    EXPECT_EQ(BuildCompanyModelList(*belvy, file()), belvy->Models);
    const auto marlo = create("Label", "Label_Marlo"); // mode 2
    EXPECT_EQ(BuildCompanyModelList(*marlo, file()), fileNames + marlo->Models);
}

// Without the file, mode 2 falls back to the edition's models and the neutral edition to an empty
// list.
TEST_F(CompanyListTest, MissingFileLeavesOnlyTheEditionModels)
{
    const auto marlo = create("Label", "Label_Marlo");
    EXPECT_EQ(BuildCompanyModelList(*marlo, file()), marlo->Models);
    EXPECT_TRUE(BuildCompanyModelList(*create("Label", ""), file()).isEmpty());
}

TEST_F(CompanyListTest, Utf16AndBomFilesAreRead)
{
    // Writes UTF-16 LE by hand after the FF FE mark, low byte then high byte of each character;
    // every character here fits one UTF-16 unit.
    QByteArray utf16("\xFF\xFE");
    for (QChar c : QStringLiteral("Oak100\r\nÄlder\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    write(utf16);
    EXPECT_EQ(ReadCompanyModelFile(file()), QStringList({"Oak100", "Älder"}));
    write("\xEF\xBB\xBFOak100\n");
    EXPECT_EQ(ReadCompanyModelFile(file()), QStringList({"Oak100"}));
}

TEST(OemRules, ProtocolListsFollowTheEditionMode)
{
    // Mode 2 takes the edition list, mode 3 joins file and edition with a comma, and modes 0 and 1
    // keep the file list; for example mode 3 with ",A," and ",E," gives ",A," + "," + ",E," =
    // ",A,,,E,", and with an empty file ",,E,".
    const struct {
        int mode;
        const char *file, *edition, *expected;
    } cases[] = {
        {1, ",A,", ",E,", ",A,"},     {0, ",A,", ",E,", ",A,"}, {2, ",A,", ",E,", ",E,"},
        {3, ",A,", ",E,", ",A,,,E,"}, {3, "", ",E,", ",,E,"},   {2, ",A,", ",", ","},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CombineProtocolList(c.mode, c.file, c.edition), c.expected) << c.mode << c.file;
}

TEST(OemRules, CaptionRules)
{
    const CaptionTexts texts{"V9", "Trel Utility", "Label Tool", "Cross"};
    struct Case {
        int captionMode;
        const char *displayName;
        const char *version; // empty: the language file's version
        bool crossBorder;
        const char *expected;
    };
    // Modes 0 and 2 show the second text; mode 1 shows the display name before the third text,
    // drops the name when it is empty, and for one display name matched with case shows the second
    // text instead. The version follows two spaces, and the cross-border class adds "--" and the
    // fourth text only in mode 1.
    const Case cases[] = {
        {0, "Belvy", "", false, "Trel Utility  V9"},
        {2, "Belvy", "V1.0", false, "Trel Utility  V1.0"},
        {1, "Belvy", "V1.0", false, "Belvy Label Tool  V1.0"},
        {1, "", "V1.0", false, "Label Tool  V1.0"},
        {1, "Tennet", "", false, "Tennet Trel Utility  V9"},
        {1, "tennet", "", false, "tennet Label Tool  V9"},
        {1, "", "V1.0.0.2", true, "Label Tool--Cross  V1.0.0.2"},
        {0, "", "", true, "Trel Utility  V9"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TOemClass> oem =
            c.crossBorder ? std::make_unique<TOemLabel_CrossBorderEBussiness>() : std::make_unique<TOemClass>();
        oem->CaptionMode = c.captionMode;
        oem->DisplayName = c.displayName;
        // An empty version turns HasVersion off, which makes the caption fall back to the first
        // text's version.
        oem->HasVersion = *c.version ? 1 : 0;
        oem->VersionText = c.version;
        EXPECT_EQ(MainWindowCaption(*oem, texts), c.expected) << c.expected;
    }
}

TEST_F(OemTest, CrossBorderEditionIsTheSubclassWithTheSuffix)
{
    // Built through CreateOem, the cross-border key gives the subclass, whose caption joins the
    // third text to the suffix with "--" and shows the edition's own version rather than the first
    // text.
    const auto oem = create("Label", "Label_CrossBorderEBussiness");
    EXPECT_NE(dynamic_cast<TOemLabel_CrossBorderEBussiness *>(oem.get()), nullptr);
    EXPECT_EQ(MainWindowCaption(*oem, {"V9", "Main", "Alt", "CB"}), "Alt--CB  V1.0.0.2");
}

} // namespace
