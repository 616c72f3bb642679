// Option.ini, the protocol model lists and the company model list as an edition sees them,
// with the product's compiled-in edition data; and configuration files that are damaged.
#include "CapsFixture.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "core/OemEditions.h"

namespace {

// The fixture supplies writeFile, utf16 and the saved globals that ReadOptionIni overwrites.
class EditionFilesTest : public CapsFixture {};

// ReadOptionIni reads ToolType and OemCo from the [Option] section. Without a usable ToolType it
// falls back by AppKind: 2 gives "Label", 1 gives "Mobile", and the edition is empty.
TEST_F(EditionFilesTest, OptionIniGivesToolTypeAndEditionWithTheBuildDefault)
{
    const struct {
        // The rows show that section and key names ignore case, values are trimmed, and keys
        // outside a section are ignored. Junk lines are skipped, UTF-16 with a mark is read, and a
        // one-megabyte value is kept whole.
        QByteArray file; // empty: no file at all
        int appKind;
        // A null oemCo marks the one-megabyte row, whose expected value is built below.
        const char *toolType, *oemCo;
    } cases[] = {
        {"", 2, "Label", ""},
        {"", 1, "Mobile", ""},
        {"[Option]\nToolType=Mobile\nOemCo=Mobile_VORN\n", 2, "Mobile", "Mobile_VORN"},
        {"[option]\ntooltype = Label \noemco=Label_Channel\nOther=1\n", 1, "Label", "Label_Channel"},
        {"[Option]\nToolType=\n", 2, "Label", ""},
        {"ToolType=Mobile\nOemCo=Label_Channel\n", 2, "Label", ""}, // no section
        {"[Option]\njunk\n=x\nOemCo\nToolType=Mobile\n\x01\xff\xfe garbage\n", 2, "Mobile", ""},
        {utf16("[Option]\r\nToolType=Mobile\r\nOemCo=Mobile_Tamo\r\n"), 2, "Mobile", "Mobile_Tamo"},
        {"[Option]\nOemCo=" + QByteArray(1 << 20, 'x') + "\nToolType=Mobile\n", 2, "Mobile", nullptr},
    };
    for (const auto &c : cases) {
        // The previous row's file is removed first, so the no-file rows really have no file.
        QFile::remove(AppFilesPath + "Option.ini");
        if (!c.file.isEmpty())
            writeFile("Option.ini", c.file);
        AppKind = c.appKind;
        // The "stale" values prove that ReadOptionIni overwrites both globals, also with an empty
        // edition.
        ToolType = "stale";
        OemCo = "stale";
        ReadOptionIni();
        EXPECT_EQ(ToolType, c.toolType) << c.file.left(60).toStdString();
        const QString expectedOemCo = c.oemCo ? QString(c.oemCo) : QString(1 << 20, 'x');
        EXPECT_EQ(OemCo, expectedOemCo) << c.file.left(60).toStdString();
    }
}

// The edition's list mode decides the mix. A neutral edition takes the file as written, and mode 2
// takes only the edition's lists.
TEST_F(EditionFilesTest, ProtocolListsCombineTheFileWithTheEditionLists)
{
    writeFile("ProtocolType.ini", "[Protocol]\nTSPL=,T1,\nCPCL=,C1,\nESC=,E1,\nZPL=,Z1,\n");
    const auto neutral = CreateEdition("Label", "");
    const ProtocolModelLists plain = ReadProtocolModelLists(*neutral);
    EXPECT_EQ(plain.tspl, ",T1,");
    EXPECT_EQ(plain.cpcl, ",C1,");
    EXPECT_EQ(plain.esc, ",E1,");
    EXPECT_EQ(plain.zpl, ",Z1,");

    const auto vorn = CreateEdition("Mobile", "Mobile_VORN"); // mode 2: the edition's lists only
    const ProtocolModelLists own = ReadProtocolModelLists(*vorn);
    EXPECT_EQ(own.esc, vorn->EscModels);
    EXPECT_EQ(own.cpcl, vorn->CpclModels);
    EXPECT_EQ(own.zpl, ",");

    // In mode 3 the file value, a comma and the edition list are joined, so ",T1," becomes ",T1,,"
    // followed by TsplModels.
    const auto channel = CreateEdition("Label", "Label_Channel"); // mode 3: file, ",", edition
    // LoadProtocolModelLists stores the result in the global ProtocolLists, which TearDown clears.
    LoadProtocolModelLists(*channel);
    EXPECT_EQ(ProtocolLists.tspl, ",T1,," + channel->TsplModels);
    EXPECT_EQ(ProtocolLists.zpl, ",Z1,,,");
}

// An empty TSPL entry in mode 3 leaves just "," plus the edition list. The edition's first model
// is still found as a whole item.
TEST_F(EditionFilesTest, TsplModeThreeWithAnEmptyFileEntryBeginsWithAComma)
{
    writeFile("ProtocolType.ini", "[Protocol]\nTSPL=\nCPCL=,C1,\n");
    const auto jorrin = CreateEdition("Label", "Label_Jorrin");
    ASSERT_EQ(jorrin->TsplListMode, 3);
    const QString tspl = ReadProtocolModelLists(*jorrin).tspl;
    EXPECT_TRUE(tspl.startsWith(",,"));
    EXPECT_EQ(tspl, "," + jorrin->TsplModels);
    EXPECT_TRUE(InModelListFull(jorrin->TsplModels.section(',', 1, 1), tspl));
}

// Mode 2 puts the company file's lines before the edition models, while a neutral edition offers
// only the file's lines. A line ending in "\r\n" adds no empty entry.
TEST_F(EditionFilesTest, ModelListModeTwoWithoutCompanyFileOffersOnlyTheEditionModels)
{
    const auto pellow = CreateEdition("Label", "Label_Pellow");
    ASSERT_EQ(pellow->ModelListMode, 2);
    ASSERT_FALSE(pellow->Models.isEmpty());
    EXPECT_EQ(CompanyModelList(*pellow), pellow->Models);
    writeFile("CompanyPrinterList_Label.txt", "Oak100\r\n");
    EXPECT_EQ(CompanyModelList(*pellow), QStringList{"Oak100"} + pellow->Models);
    EXPECT_EQ(CompanyModelList(*CreateEdition("Label", "")), QStringList{"Oak100"});
}

TEST_F(EditionFilesTest, EditionModelDataFollowsRolesAndDiagnosticMarker)
{
    // The last argument holds two role flags; with both set, three entries follow the same eleven.
    const auto catalpa = CreateOem("Label", "Label_Zorva_Catalpa", BuiltinEditionModels, {});
    const auto full = CreateOem("Label", "Label_Zorva_Catalpa", BuiltinEditionModels, {true, true});
    EXPECT_EQ(catalpa->Models.size(), 11);
    ASSERT_EQ(full->Models.size(), 14);
    EXPECT_EQ(full->Models.mid(0, 11), catalpa->Models);
    EXPECT_TRUE(full->Models[13].contains("____x,")) << "one entry of two names";
    // ModelMap has nine entries against eleven models, so it does not hold one entry per model.
    EXPECT_EQ(catalpa->ModelMap.size(), 9);

    // With only the second flag set, the combined two-name entry is the last model.
    const auto cross = CreateOem("Label", "Label_CrossBorderEBussiness", BuiltinEditionModels, {false, true});
    EXPECT_EQ(cross->Models.size(), 3);
    EXPECT_TRUE(cross->Models.last().contains("____x,"));
    EXPECT_EQ(CreateOem("Label", "Label_Holly", BuiltinEditionModels, {false, true})->Models.size(), 6);
}

// Each damaged file is written as both the capability file and ProtocolType.ini, and every reader
// must treat it as having no entries.
TEST_F(EditionFilesTest, DamagedCapabilityAndProtocolFilesReadAsEmptyLists)
{
    const QByteArray oneMegabyte(1 << 20, 'M');
    const QByteArray files[] = {
        "GDS=,X,\nHaveTwoProtocol=,X,\n",                           // no section
        "[ParameterSet]\njunk line\nGDS\n=,X,\n;GDS=,X,\n\x00\x01", // junk, no "=", empty key
        "[ParameterSet\nGDS=,X,\n",                                 // broken section line
        "[ParameterSet]\nIPS3=" + oneMegabyte + "\nGDS",            // 1 MB line
        "\xff\xfe\x00",                                             // a torn UTF-16 file
    };
    for (const QByteArray &bytes : files) {
        writeFile(CapFile(), bytes);
        writeFile("ProtocolType.ini", bytes);
        // A "+" key then reads as its extension alone.
        EXPECT_EQ(ReadCapability("GDS"), CapabilityExtension("GDS"));
        EXPECT_FALSE(CapabilityHolds("HaveTwoProtocol", "X"));
        // Reloading makes HasFtn read the damaged file rather than keep earlier lists.
        LoadFtnLists();
        EXPECT_FALSE(HasFtn("FTNNo_PrintText_Type1", "X").holds);
        TFTNVar holder;
        holder.Fill("Label", "");
        EXPECT_EQ(holder.PrintTextList, "");
        EXPECT_EQ(ReadProtocolModelLists(*CreateEdition("Label", "")).tspl, "");
    }
    // A well-formed UTF-16 file is read, and an item after a one-megabyte value is still found, so
    // neither case reads as empty.
    writeFile(CapFile(), utf16("[ParameterSet]\r\nIPS3=,Wide,\r\n"));
    EXPECT_TRUE(CapabilityHolds("IPS3", "Wide"));
    writeFile(CapFile(), "[ParameterSet]\nIPS3=" + oneMegabyte + ",Last,\n");
    EXPECT_TRUE(CapabilityHolds("IPS3", "Last"));
}

} // namespace
