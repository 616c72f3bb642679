// The parameter-window table: first matching row wins, version rows ask the firmware, the
// Birch row asks the USB identity, and a model no list claims gets the Rowan window.
#include "functions/DispatchLookupsFixture.h"
#include <gtest/gtest.h>

namespace {

// Several models sit in more than one list: Pine and Linnet, Rowan58, and Beryl-N. This lets the
// table cases show that the earlier row wins.
FakeLookups ProductLists()
{
    FakeLookups fake;
    fake.lists = {
        {"Beryl_NoNetParameterSetting", ",Beryl-N,"},
        {"Beryl_ParameterSetting", ",Beryl,Beryl-SF,Beryl-N,Swift,"},
        {"Birch_ParameterSetting", ",Birch,Birch-BT,"},
        {"Alder_ParameterSetting", ",Alder,"},
        {"Oleander_ParameterSetting", ",Oleander,Garnet,"},
        {"Linden_ParameterSetting", ",Linden,Banyan,"},
        {"Poplar_ParameterSetting", ",Poplar,"},
        {"Cypress_ParameterSetting", ",Cypress,"},
        {"Cedar_ParameterSetting", ",Cedar,"},
        {"Myrtle_ParameterSetting", ",Myrtle,"},
        {"Beech_ParameterSetting", ",Beech,"},
        {"Larch_ParameterSetting", ",Larch,"},
        {"Pine_ParameterSetting", ",Pine,Linnet,"},
        {"Rowan_ParameterSetting", ",Rowan58,Pine,Linnet,"},
        {"Cobalt_ParameterSetting", ",Cobalt,"},
        {"Spruce_ParameterSetting", ",Spruce,"},
        {"Maple_ParameterSetting", ",Maple,"},
        {"Sumac_ParameterSetting", ",Sumac,"},
        {"Oak_ParameterSetting", ",Oak100,Rowan58,"},
    };
    // No model has the update-method capability, the USB identity is empty, and firmwareNew stays
    // true unless a case sets it.
    return fake;
}

// row is the number of the table row expected to decide, and window is the window class it should
// yield.
struct ChoiceCase {
    const char *defName;
    const char *basName;
    bool firmwareNew;
    int row;
    const char *window;
};

class ParameterWindowChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ParameterWindowChoice, FirstMatchingRowDecides)
{
    const ChoiceCase &c = GetParam();
    FakeLookups fake = ProductLists();
    // Set before make(), which copies firmwareNew into the version lambda.
    fake.firmwareNew = c.firmwareNew;
    const auto choice = ChooseParameterWindow(c.defName, c.basName, fake.make());
    EXPECT_EQ(choice.row, c.row);
    EXPECT_EQ(choice.windowClass, QString::fromLatin1(c.window));
}

// Juniper, Plover, Acacia, Cedar300, Peony and Hazel-C are in none of the fake's lists. Cedar300
// does not match ",Cedar," as a whole name. These models reach their rows through groups not taken
// from this table, and the empty names fall through to the default row 20.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterWindowChoice,
    ::testing::Values(ChoiceCase{"Beryl-N", "Beryl-N", true, 1, "T_frmParaSet_Willow_Yew"}, // before row 16
                      ChoiceCase{"Juniper", "Juniper", true, 3, "T_frmParaSet_Alder"},      // compiled-in group A
                      ChoiceCase{"Plover", "Plover", true, 3, "T_frmParaSet_Alder"},        // compiled-in group B
                      ChoiceCase{"Banyan", "Banyan", true, 5, "T_frmParaSet_Linden"},
                      ChoiceCase{"Acacia", "Acacia", true, 8, "T_frmParaSet_Cedar"},
                      ChoiceCase{"Cedar300", "Cedar300", true, 8, "T_frmParaSet_Cedar"},
                      ChoiceCase{"Peony", "Peony", true, 11, "T_frmParaSet_Larch"},
                      ChoiceCase{"Pine", "Pine", true, 12, "T_frmParaSet_Pine"}, // Pine wins over Rowan
                      ChoiceCase{"Linnet", "Linnet", false, 12, "T_frmParaSet_Pine_Gannet"},
                      ChoiceCase{"Rowan58", "Rowan58", true, 13, "T_frmParaSet_Rowan"}, // Rowan wins over Oak
                      ChoiceCase{"Cobalt", "Cobalt", true, 13, "T_frmParaSet_Rowan"},
                      ChoiceCase{"Swift", "Swift", true, 16, "T_frmParaSet_Willow"},
                      ChoiceCase{"Beryl", "Beryl", false, 16, "T_frmParaSet_Willow_Gannet"},
                      ChoiceCase{"Hazel-C", "Hazel-C", true, 17, "T_frmParaSet_Hazel"},
                      ChoiceCase{"Sumac", "Sumac", true, 18, "T_frmParaSet_Sumac"},
                      ChoiceCase{"Sumac", "Sumac", false, 18, "T_frmParaSet_Sumac_Gannet"},
                      ChoiceCase{"Oak100", "Oak100", true, 19, "T_frmParaSet_Oak"},
                      ChoiceCase{"Sequoia", "Jasper", true, 19, "T_frmParaSet_Oak"},   // row model group
                      ChoiceCase{"Jasper", "Sequoia", true, 20, "T_frmParaSet_Rowan"}, // that group is not the base's
                      ChoiceCase{"Tern", "Tern", true, 20, "T_frmParaSet_Rowan"},
                      ChoiceCase{"", "", true, 20, "T_frmParaSet_Rowan"}));

// Rowan58 and Tern are decided by rows without a version check, so nothing is asked. Pine, Beryl
// and Sumac each ask once, with their row's minimum, in call order. The shared list gathers these
// asks across the separate make() copies.
TEST(ParameterWindowChoiceIo, VersionIsAskedOnlyByVersionRowsWithTheirMinimum)
{
    FakeLookups fake = ProductLists();
    ChooseParameterWindow("Rowan58", "Rowan58", fake.make());
    ChooseParameterWindow("Tern", "Tern", fake.make());
    EXPECT_TRUE(fake.versionsAsked->isEmpty());
    ChooseParameterWindow("Pine", "Pine", fake.make());
    ChooseParameterWindow("Beryl", "Beryl", fake.make());
    ChooseParameterWindow("Sumac", "Sumac", fake.make());
    EXPECT_EQ(*fake.versionsAsked, (QStringList{"1.0.0", "1.03.0", "1.0.0"}));
    // None of these rows reads the USB identity.
    EXPECT_EQ(*fake.identityReads, 0);
}

// The Birch row reads the identity on each call, which gives the count of 2 below. With an
// identity lacking the new-generation prefix it keeps the Birch window; with NewGenerationIdentity
// it gives the Alder window, still as row 2.
TEST(ParameterWindowChoiceIo, BirchTakesTheAlderWindowOnNewGenerationIdentity)
{
    FakeLookups fake = ProductLists();
    fake.usbIdentity = QStringLiteral("VID_F7E1&PID_B001");
    EXPECT_EQ(ChooseParameterWindow("Birch", "Birch", fake.make()).windowClass, "T_frmParaSet_Birch");
    fake.usbIdentity = NewGenerationIdentity();
    const auto choice = ChooseParameterWindow("Birch-BT", "Birch-BT", fake.make());
    EXPECT_EQ(choice.row, 2);
    EXPECT_EQ(choice.windowClass, "T_frmParaSet_Alder");
    EXPECT_EQ(*fake.identityReads, 2);
}

// matchedList reports the list text that decided. For Pine that is the fake's own list, for Hazel
// the compiled-in HazelFormModels group, and for Tern, which falls through to the default row, the
// text "...".
TEST(ParameterWindowChoiceIo, NamesTheListThatMatched)
{
    FakeLookups fake = ProductLists();
    EXPECT_EQ(ChooseParameterWindow("Pine", "Pine", fake.make()).matchedList, ",Pine,Linnet,");
    EXPECT_EQ(ChooseParameterWindow("Hazel", "Hazel", fake.make()).matchedList,
              BuiltinModelGroup(ModelGroup::HazelFormModels));
    EXPECT_EQ(ChooseParameterWindow("Tern", "Tern", fake.make()).matchedList, "...");
}

} // namespace
