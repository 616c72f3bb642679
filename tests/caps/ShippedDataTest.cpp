// The shipped configuration files and the compiled-in data describe one product line: every
// capability key is present, the compiled-in extensions sit on exactly the keys that take
// one, every list is well formed and every name in them is a model the product offers.
#include "caps/BuiltinModelData.h"
#include "core/IniFile.h"
#include "core/OemEditions.h"
#include "core/OemRules.h"
#include "paths/TestPaths.h"
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Shipped files in the source tree, with a trailing slash so file names can be appended.
const QString filesDir = TrelSourceDir() + QStringLiteral("/files/");

// The capability keys; "+" marks the keys with a compiled-in extension.
const char *const capabilityKeys[] = {
    "Alder_AutoLearn+",
    "Alder_DfuMode+",
    "Alder_FactorySetting+",
    "Alder_Mileage+",
    "Alder_ParameterSetting+",
    "Alder_PrintSelf+",
    "Alder_PrintTextLanguageDisable+",
    "Alder_WithBT+",
    "Beech_ParameterSetting",
    "Beryl_NoNetParameterSetting",
    "Beryl_ParameterSetting",
    "Beryl_SF_ParameterSetting",
    "BirchWithBT+",
    "Birch_ParameterSetting+",
    "Cedar_ParameterSetting",
    "Cobalt_ParameterSetting",
    "Cypress_ParameterSetting",
    "DFUWithoutCMD",
    "DLFile_Oak",
    "FTN_AdvancedSettings_0",
    "FTN_DfuBin_Visible",
    "FTN_Dfu_Head_BinType1+",
    "FTN_Dfu_UpdateMethod1+",
    "FTN_GetFirmwareVer_Type1+",
    "FTN_GetProduceDate_Type1+",
    "FTN_PaperWidth_1+",
    "FTN_PrintTextLanguage_NotVisible+",
    "FTN_PrintText_GetPaperMode+",
    "FTN_PrintText_Type1+",
    "FTN_PrintableWidth_NotVisible",
    "FTN_RfidSet_0",
    "FTN_btnPrintText_Form1+",
    "GDS+",
    "GetProduceDateByGDS+",
    "HaveEPL+",
    "HaveScanTest",
    "HaveTwoProtocol+",
    "Hazel_DFU",
    "IPS3",
    "IPS4+",
    "IPS5+",
    "IPS6+",
    "IPS7",
    "IPS8",
    "IPS9",
    "IPS10",
    "Ibis_PrintFontText",
    "IsGeneralDL+",
    "IsTealOff90",
    "IsbtnCommandTest+",
    "IsbtnDLF+",
    "IsbtnDLFile+",
    "IsbtnDLFont",
    "IsbtnDownloadImages",
    "IsbtnFrontLearn+",
    "IsbtnGDL+",
    "IsbtnLabelSensorPrintImage+",
    "IsbtnModel",
    "IsbtnPrinterStatus+",
    "IsbtnSetArabic",
    "JourneyMM",
    "KeyGetProduceDateByGDS",
    "Larch_ParameterSetting",
    "Linden_ParameterSetting+",
    "Maple_ParameterSetting",
    "ModelPrintOtherCMD",
    "Myrtle_ParameterSetting",
    "Myrtle_ParameterSetting_WithBT",
    "Myrtle_ParameterSetting_WithProtocol",
    "NIsbtnPrintText",
    "NIsbtnPrinterInformation",
    "NIsbtnStartLearn",
    "NotHaveBT+",
    "OakParaSetProList",
    "Oak_ParameterSetting+",
    "Oleander_ParameterSetting",
    "OnlyChinese",
    "PaperWidth56",
    "PaperWidth80",
    "PaperWidth108+",
    "Pine_ParameterSetting",
    "Poplar_ParameterSetting",
    "ProtocolDisable",
    "Quartz_PrintText",
    "Quince_ParameterSetting",
    "Redbud_ParameterSetting",
    "ReprintDisenable",
    "Rowan_ParameterSetting",
    "Send1B53First",
    "Sequoia_PrintText+",
    "Spruce_ParameterSetting",
    "Sumac_ParameterSetting",
    "Tamo_Serial",
    "Test_Space",
    "UpdateRestart",
    "UseVectorFont+",
    "VersionLength4",
    "btnPrintText_DoType1+",
    "x1+",
};

QStringList names(const QString &list)
{
    // Empty parts are dropped, so ",A,,B," yields A and B with no empty names from the outer
    // commas.
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool wellFormed(const QString &list)
{
    // A list is empty or opens and closes with a comma: ",A,B," passes, "A,B" and ",A" fail.
    return list.isEmpty() || (list.startsWith(QLatin1Char(',')) && list.endsWith(QLatin1Char(',')));
}

// Everything the product offers: the neutral company list and every edition's own names
// (role and diagnostic entries included, the "____x" test entries excepted).
QSet<QString> catalogue()
{
    // The neutral list starts the catalogue; every edition's names are added to it.
    QStringList all = ReadCompanyModelFile(filesDir + "CompanyPrinterList_Label.txt");
    for (const OemEditionKey &key : OemEditionKeys()) {
        for (const OemModelEntry &entry : BuiltinEditionModels(key.className).models) {
            if (!entry.name.contains(QStringLiteral("____x")))
                all << entry.name;
        }
    }
    // The set drops names that appear in several sources.
    return QSet<QString>(all.begin(), all.end());
}

// Each named list, by where it comes from.
std::vector<std::pair<QString, QString>> namedLists()
{
    // Each pair is an origin label, used only in failure messages, and the raw comma list.
    std::vector<std::pair<QString, QString>> lists;
    const IniFile capabilities = IniFile::load(filesDir + "PrinterTypeList_Label.ini");
    for (const QString &key : capabilities.keys("ParameterSet")) {
        if (key != QStringLiteral("OakParaSetProList")) // command-set names, not models
            lists.emplace_back(key, capabilities.value("ParameterSet", key));
    }
    const IniFile protocols = IniFile::load(filesDir + "ProtocolType.ini");
    for (const QString &key : protocols.keys("Protocol"))
        lists.emplace_back("Protocol " + key, protocols.value("Protocol", key));
    for (const QString &key : ExtendedCapabilityKeys())
        lists.emplace_back("extension " + key, CapabilityExtension(key));
    // Walks group numbers 0 through SallowBrandedModels inclusive, converting each to ModelGroup.
    for (int group = 0; group <= int(ModelGroup::SallowBrandedModels); ++group)
        lists.emplace_back(QStringLiteral("group %1").arg(group), BuiltinModelGroup(ModelGroup(group)));
    for (const OemEditionKey &key : OemEditionKeys()) {
        const OemModelData data = BuiltinEditionModels(key.className);
        // Four protocol lists per edition share one label.
        for (const QString &list : {data.tsplModels, data.escModels, data.cpclModels, data.zplModels})
            lists.emplace_back(key.className + " protocol list", list);
    }
    return lists;
}

TEST(ShippedData, CapabilityFileHasEveryKeyAndExtensionsSitOnThePlusKeys)
{
    const IniFile capabilities = IniFile::load(filesDir + "PrinterTypeList_Label.ini");
    QStringList plusKeys;
    // Taken by value so chopping the "+" leaves the array alone. Every key, stripped, must be in
    // [ParameterSet].
    for (QString key : capabilityKeys) {
        if (key.endsWith(QLatin1Char('+'))) {
            key.chop(1);
            plusKeys << key;
        }
        EXPECT_TRUE(capabilities.hasKey("ParameterSet", key)) << key.toStdString();
    }
    // Compared as ordered lists, so ExtendedCapabilityKeys must match the "+" keys in the array's
    // order.
    EXPECT_EQ(ExtendedCapabilityKeys(), plusKeys);
}

TEST(ShippedData, EveryListIsWellFormedAndNamesOnlyOfferedModels)
{
    const QSet<QString> offered = catalogue();
    // Stops the test if the catalogue came back nearly empty, before judging any list against it.
    ASSERT_GT(offered.size(), 50);
    for (const auto &[origin, list] : namedLists()) {
        EXPECT_TRUE(wellFormed(list)) << origin.toStdString() << ": " << list.toStdString();
        for (const QString &name : names(list))
            EXPECT_TRUE(offered.contains(name)) << origin.toStdString() << " names " << name.toStdString();
    }
    const IniFile map = IniFile::load(filesDir + "PrinterMap.ini");
    // Only the left side of each map entry must be an offered model; the mapped names are not
    // checked here.
    for (const QString &model : map.keys("Map"))
        EXPECT_TRUE(offered.contains(model)) << "PrinterMap.ini names " << model.toStdString();
    for (const QString &model : FtnSingleModels() + QStringList{ReleasePaperExceptionModel()})
        EXPECT_TRUE(offered.contains(model)) << model.toStdString();
}

TEST(ShippedData, EditionMapsPairOfferedModelsWithLibraryNames)
{
    const QSet<QString> offered = catalogue();
    for (const OemEditionKey &key : OemEditionKeys()) {
        for (const QString &entry : BuiltinEditionModels(key.className).modelMap) {
            // A malformed entry ends the test at once. section('=', 1) keeps everything after the
            // first '=', so the library name must be non-empty.
            ASSERT_TRUE(entry.contains(QLatin1Char('='))) << entry.toStdString();
            EXPECT_TRUE(offered.contains(entry.section('=', 0, 0))) << key.className.toStdString();
            EXPECT_FALSE(entry.section('=', 1).isEmpty()) << key.className.toStdString();
        }
    }
}

} // namespace
