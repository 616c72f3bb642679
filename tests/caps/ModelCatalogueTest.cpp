// The model names the program knows, gathered from the edition's files and the compiled-in
// lists, and the nearest known names offered for one it does not know.
#include "CapsFixture.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelCatalogue.h"
#include "core/IniFile.h"
#include "paths/TestPaths.h"

namespace {

class ModelCatalogueTest : public CapsFixture {};

TEST_F(ModelCatalogueTest, EverySourceCountsWhereTheFullTestFindsTheName)
{
    writeFile("CompanyPrinterList_Label.txt", "Alpha\r\nBeta\r\n");
    writeFile("ProtocolType.ini", "[Protocol]\nTSPL=,Gamma,Alpha,\nZPL=Unbounded\n");
    writeCapabilities("X_ParameterSetting=,Delta,\nOakParaSetProList=TSPL,ZPL\nTail=Eps,Zeta,Eta\n");
    writeFile("PrinterMap.ini", "[Map]\nTheta=Jasper\n");
    const QStringList known = KnownModelNames(*CreateEdition("Label", ""));

    for (const char *name : {"Alpha", "Beta", "Gamma", "Delta", "Theta", "Zeta"})
        EXPECT_EQ(known.count(name), 1) << name;
    // Items without a comma on both sides are never found by the full test.
    for (const char *name : {"Unbounded", "TSPL", "ZPL", "Eps", "Eta", ""})
        EXPECT_FALSE(known.contains(name)) << name;
    // A key the file lacks still brings its compiled-in list.
    const QString key = ExtendedCapabilityKeys().first();
    const QString extended = CapabilityExtension(key).section(',', 1, 1);
    ASSERT_FALSE(extended.isEmpty()) << key.toStdString();
    EXPECT_TRUE(known.contains(extended)) << extended.toStdString();
}

// Every model the virtual printer has a profile for is one the shipped files know, so the
// line's models are never refused as misspelt.
TEST_F(ModelCatalogueTest, ShippedFilesKnowEveryProfiledModel)
{
    AppFilesPath = TrelSourceDir() + "/files/";
    const QStringList known = KnownModelNames(*CreateEdition("Label", ""));
    const QDir profiles(TrelSourceDir() + "/sim/profiles");
    const QStringList files = profiles.entryList({"*.ini"});
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        const QString model = IniReadString(profiles.filePath(file), "Printer", "Model");
        EXPECT_TRUE(known.contains(model)) << file.toStdString() << ": " << model.toStdString();
    }
    for (const char *name : {"Oak10", "oak100", "Oak100 ", "Frobnitz9"})
        EXPECT_FALSE(known.contains(name)) << name;
}

TEST(NearestModelNames, TheTwoNearestIgnoringCaseOrTheSameNameInAnotherCase)
{
    const QStringList known{"Jasper", "Oak100", "Oak200", "Oak300", "Oak100R", "Alder", "Alder-BT", "Alder-W", "Alder-E"};
    const struct {
        const char *name;
        QStringList nearest;
    } cases[] = {
        {"Oak10", {"Oak100", "Oak200"}},    // ties keep the order of the known names
        {"oak100", {"Oak100"}},             // letter case only: that name alone
        {"OAK100R", {"Oak100R"}},
        {"Alder-X", {"Alder-W", "Alder-E"}},
        {"jaspr", {"Jasper", "Alder"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NearestModelNames(c.name, known), c.nearest) << c.name;
    EXPECT_EQ(NearestModelNames("Oak10", {}), QStringList());
}

} // namespace
