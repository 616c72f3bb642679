// btnDFUClick's routing: which firmware window, whether the update method is asked, and which
// mode command goes out before the external tool.
#include "functions/DispatchLookupsFixture.h"
#include <gtest/gtest.h>

namespace {

// Lists use a comma before and after every name, so a model matches only as a whole name.
// updateMethodModels are the models for which hasFtn reports the update-method capability.
FakeLookups ProductLists()
{
    FakeLookups fake;
    fake.lists = {
        {"IsbtnGDL", ",Oak100,Oak100R,Osprey,"},
        {"Hazel_DFU", ",Hazel-L,"},
        {"DFUWithoutCMD", ",Pine-E,"},
        {"Alder_DfuMode", ",Alder,Alder-BT,Alder-E,Plover,"},
    };
    fake.updateMethodModels = {"Heron", "Oak200", "Oak100", "Hazel", "Birch"};
    return fake;
}

// methodChosen is passed as the fourth argument, identity is what the fake reports as the USB
// identity, and route is the expected describe() text.
struct RouteCase {
    const char *defName;
    const char *basName;
    bool methodChosen;
    const char *identity;
    const char *route;
};

class FirmwareRouteChoice : public ::testing::TestWithParam<RouteCase> {};

TEST_P(FirmwareRouteChoice, Routes)
{
    const RouteCase &c = GetParam();
    FakeLookups fake = ProductLists();
    // Set before make(), because make copies usbIdentity into its lambda by value.
    fake.usbIdentity = QString::fromLatin1(c.identity);
    EXPECT_EQ(ChooseFirmwareRoute(c.defName, c.basName, fake.make(), c.methodChosen).describe(),
              QString::fromLatin1(c.route));
}

// The identity most rows report; a row that needs another one, such as Cedar's, names it.
const char *const Old = "VID_F7E1&PID_B001";

INSTANTIATE_TEST_SUITE_P(Table, FirmwareRouteChoice,
                         ::testing::Values(
                             // the COM-capable packet models go straight to the window, method capability or not
                             RouteCase{"Hazel", "Hazel", false, Old, "window TfrmDFU_Hazel"},
                             RouteCase{"Quartz", "Quartz", false, Old, "window TfrmDFU_Hazel"},
                             RouteCase{"Heron", "Heron", false, Old, "ask update method"},
                             RouteCase{"Sumac-E", "Sumac-E", false, Old, "ask update method"}, // by the extra group
                             RouteCase{"Heron", "Heron", true, Old, "tool after ZZZDFUMODE"},  // "DFU 01" goes on
                             RouteCase{"Oak100", "Oak100", true, Old, "window TfrmGDL"},
                             RouteCase{"Oak300", "Oak300", false, Old, "tool after ZZZDFUMODE"}, // no list here
                             RouteCase{"Osprey", "Osprey", false, Old, "window TfrmGDL"},
                             RouteCase{"Hazel-L", "Hazel-L", false, Old, "window TfrmDFU_Hazel"},
                             // excluded from the method question even with the capability; identity decides
                             RouteCase{"Birch", "Birch", false, Old, "tool after ZZZDFUMODE"},
                             RouteCase{"Cedar", "Cedar", false, "VID_F7E1&PID_A001", "window TfrmDFU_Hazel"},
                             RouteCase{"Starling", "Jasper", false, "", "tool after ZZZDFUMODE"}, // row model counts
                             RouteCase{"Spruce", "Spruce", false, Old, "window TfrmDFU_Hazel"},
                             RouteCase{"Pine-E", "Pine-E", false, Old, "tool"},
                             RouteCase{"Alder", "Alder", false, Old, "tool after 1D 75 55 AA"},
                             RouteCase{"Jasper", "Jasper", false, Old, "tool after ZZZDFUMODE"}));

// Jasper and Hazel are routed without reaching the identity step, so the count stays 0. Myrtle
// reaches that step and reads it once. The counter is shared through a shared_ptr, so it adds up
// across the three make() copies.
TEST(FirmwareRouteIo, IdentityIsReadOnlyForTheIdentityStep)
{
    FakeLookups fake = ProductLists();
    ChooseFirmwareRoute("Jasper", "Jasper", fake.make());
    ChooseFirmwareRoute("Hazel", "Hazel", fake.make());
    EXPECT_EQ(*fake.identityReads, 0);
    ChooseFirmwareRoute("Myrtle", "Myrtle", fake.make());
    EXPECT_EQ(*fake.identityReads, 1);
}

// modeCommand holds the raw bytes sent before the tool: four binary bytes for Alder, a CRLF-ended
// text line for Linden, and nothing for Pine-E, whose DFUWithoutCMD entry sends it to the tool
// alone.
TEST(FirmwareRouteIo, CarriesTheModeCommandBytes)
{
    FakeLookups fake = ProductLists();
    EXPECT_EQ(ChooseFirmwareRoute("Alder", "Alder", fake.make()).modeCommand, QByteArray("\x1D\x75\x55\xAA", 4));
    EXPECT_EQ(ChooseFirmwareRoute("Linden", "Linden", fake.make()).modeCommand, QByteArray("ZZZDFUMODE\r\n"));
    EXPECT_TRUE(ChooseFirmwareRoute("Pine-E", "Pine-E", fake.make()).modeCommand.isEmpty());
}

} // namespace
