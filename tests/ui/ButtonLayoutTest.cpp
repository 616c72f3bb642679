/*
 * Checks which function buttons the printer window shows and where. VisibleFunctionButtons takes
 * the def and bas model names, the port descriptor, a capability lookup and the mode flags, and
 * returns the shown buttons in order. ButtonSlots lays such a list into a two-column grid, and
 * SlotPosition turns a slot index into pixels. The window rules decide the system options tab and
 * the buttons that depend on the port.
 */
#include "caps/ModelList.h"
#include "session/PrinterSelection.h"
#include <QMap>
#include <gtest/gtest.h>

namespace {

using Capabilities = QMap<QString, QString>;

ButtonInputs Inputs(const QString &def, const QString &bas, const QString &descriptor, const Capabilities &caps)
{
    ButtonInputs in;
    in.defName = def;
    in.basName = bas;
    in.descriptor = descriptor;
    // Capturing the map by value keeps it alive after Inputs returns. A missing key gives an empty
    // list, which holds no model.
    in.capability = [caps](const QString &key, const QString &model) {
        return InModelListFull(model, caps.value(key));
    };
    return in;
}

// The buttons a model in no list shows, in their order.
const QStringList Core = {"btnPrinterInformation", "btnPrintText",        "btnPrintConfigInfo",
                          "btnStartLearn",         "btnParameterSetting", "btnFactorySetting"};

QStringList With(QStringList list, const QString &button, const QString &after)
{
    // indexOf gives -1 for an absent button, which would insert at the front, so each use names a
    // button already in the list.
    list.insert(list.indexOf(after) + 1, button);
    return list;
}

struct VisibilityCase {
    const char *label;
    ButtonInputs inputs;
    QStringList expected;
};

class ButtonVisibility : public testing::TestWithParam<VisibilityCase> {};

TEST_P(ButtonVisibility, PlacesTheShownButtonsInOrder)
{
    EXPECT_EQ(VisibleFunctionButtons(GetParam().inputs), GetParam().expected);
}

ButtonInputs Flags(ButtonInputs in, int frontLearn, int commandTest, bool developer = false)
{
    // Going by the cases below, 1 shows a button, 2 hides it even when a list shows it, and 0
    // leaves the decision to the lists.
    in.frontLearnMode = frontLearn;
    in.commandTestMode = commandTest;
    in.developerMode = developer;
    return in;
}

ButtonInputs NoText(ButtonInputs in, const QString &list)
{
    in.noTextPrintModels = list;
    return in;
}

const Capabilities Plain;
// Each value is a comma-framed model list. The NIs keys hide a button for the listed models; the
// rest show one.
const Capabilities Listed = {
    {"NIsbtnPrinterInformation", ",Lark,"},
    {"NIsbtnStartLearn", ",Lark,"},
    {"IsbtnDLF", ",Oak100,"},
    {"IsbtnModel", ",Oak100,"},
    {"x1", ",Oak100,"},
    {"IsbtnDLFont", ",Oak100,"},
    {"IsbtnCommandTest", ",Oak100,"},
    {"IsbtnPrinterStatus", ",Oak100,"},
    {"HaveScanTest", ",Oak100,"},
    {"FTN_AdvancedSettings_0", ",Oak100,"},
    {"FTN_RfidSet_0", ",Oak100,"},
    {"IsbtnFrontLearn", ",Row-F,"},
};

// Each expected list is the complete ordered result, so a button in the wrong place fails as
// surely as a missing one. The Row-F case shows front learning read from the def model's list
// while the base is Base. Labels hold spaces, so the generated names use the index.
INSTANTIATE_TEST_SUITE_P(
    Models, ButtonVisibility,
    testing::Values(
        VisibilityCase{"model in no list", Inputs("Plain", "Plain", "USB", Plain), Core},
        VisibilityCase{"hidden by the N lists",
                       Inputs("Lark", "Lark", "USB", Listed),
                       {"btnPrintText", "btnPrintConfigInfo", "btnParameterSetting", "btnFactorySetting"}},
        VisibilityCase{"every capability key", Inputs("Oak100", "Oak100", "USB", Listed),
                       Core + QStringList{"Button2", "btnModelTest", "Button3", "Button1", "btnCommandTest", "Button4",
                                          "btnScanTest", "btnAdvancedSettings", "btnRfidSet"}},
        VisibilityCase{"light and continuous learning",
                       Inputs("Hazel", "Hazel", "USB", Plain),
                       // Hazel is also a built-in command-test and front-learn-question model
                       {"btnPrinterInformation", "btnPrintText", "btnPrintConfigInfo", "btnNoPaperLightLearn",
                        "btnHavePaperLightLearn", "btnStartLearn", "btnParameterSetting", "btnFactorySetting",
                        "btnCommandTest"}},
        VisibilityCase{"continuous and front learning, WiFi firmware", Inputs("Alder-W", "Alder-W", "USB", Plain),
                       With(With(With(Core, "btnContinueLenrn", "btnStartLearn"), "btnFrontLearn", "btnContinueLenrn"),
                            "btnWifiFirewateDownload", "btnFactorySetting")},
        VisibilityCase{"front learning by the row model's list", Inputs("Row-F", "Base", "USB", Listed),
                       With(Core, "btnFrontLearn", "btnStartLearn")},
        VisibilityCase{"Peony on the network reads its address", Inputs("Peony", "Peony", "NET,127.0.0.5", Plain),
                       With(Core, "btnIPMessage", "btnStartLearn")},
        VisibilityCase{"Peony on USB does not", Inputs("Peony", "Peony", "USB", Plain), Core},
        VisibilityCase{"function object shows front learning and command test",
                       Flags(Inputs("Plain", "Plain", "USB", Plain), 1, 1),
                       With(With(Core, "btnFrontLearn", "btnStartLearn"), "btnCommandTest", "btnFactorySetting")},
        VisibilityCase{"function object hides what the lists show",
                       Flags(Inputs("Row-F", "Oak100", "USB", Listed), 2, 2),
                       Core + QStringList{"Button2", "btnModelTest", "Button3", "Button1", "Button4", "btnScanTest",
                                          "btnAdvancedSettings", "btnRfidSet"}},
        VisibilityCase{"row models without a command test override the flag",
                       Flags(Inputs("Wren", "Plain", "USB", Plain), 0, 1), Core},
        VisibilityCase{"models without text printing, base or row",
                       NoText(Inputs("RowNT", "Plain", "USB", Plain), ",RowNT,"),
                       {"btnPrinterInformation", "btnPrintConfigInfo", "btnStartLearn", "btnParameterSetting",
                        "btnFactorySetting"}},
        VisibilityCase{"developers get the advanced settings anyway",
                       Flags(Inputs("Plain", "Plain", "USB", Plain), 0, 0, true),
                       Core + QStringList{"btnAdvancedSettings"}},
        VisibilityCase{"developers place a listed advanced settings twice",
                       Flags(Inputs("Oak100", "Oak100", "USB", Listed), 0, 0, true),
                       Core + QStringList{"Button2", "btnModelTest", "Button3", "Button1", "btnCommandTest", "Button4",
                                          "btnScanTest", "btnAdvancedSettings", "btnAdvancedSettings", "btnRfidSet"}}),
    [](const testing::TestParamInfo<VisibilityCase> &info) { return "case" + std::to_string(info.index); });

TEST(ButtonSlots, TwentyOneButtonsPutTheLastInRowTenLeft)
{
    // Twenty-one buttons in two columns need 11 rows. Index 20 starts row 10 in the left column,
    // and index 1 sits right of index 0.
    ASSERT_EQ(FunctionButtonNames().size(), 21);
    const ButtonSlotLayout layout = ButtonSlots(FunctionButtonNames());
    EXPECT_EQ(layout.placed, 21);
    EXPECT_EQ(layout.rows, 11);
    ASSERT_EQ(layout.buttons.size(), 21U);
    EXPECT_EQ(layout.buttons.back().button, "btnRfidSet");
    EXPECT_EQ(layout.buttons.back().row, 10);
    EXPECT_EQ(layout.buttons.back().column, 0);
    EXPECT_EQ(layout.buttons[1].row, 0);
    EXPECT_EQ(layout.buttons[1].column, 1);
}

TEST(ButtonSlots, APlacedTwiceButtonLeavesItsFirstSlotEmpty)
{
    // The repeated button counts twice in placed and rows but is listed once, at its second slot,
    // index 2 (row 1, left). Its first slot, row 0 right, stays empty, and btnRfidSet keeps index
    // 3 (row 1, right).
    const ButtonSlotLayout layout =
        ButtonSlots({"btnParameterSetting", "btnAdvancedSettings", "btnAdvancedSettings", "btnRfidSet"});
    EXPECT_EQ(layout.placed, 4);
    EXPECT_EQ(layout.rows, 2);
    ASSERT_EQ(layout.buttons.size(), 3U);
    EXPECT_EQ(layout.buttons[1].button, "btnAdvancedSettings");
    EXPECT_EQ(layout.buttons[1].row, 1);
    EXPECT_EQ(layout.buttons[1].column, 0);
    EXPECT_EQ(layout.buttons[2].button, "btnRfidSet");
    EXPECT_EQ(layout.buttons[2].column, 1);
}

TEST(ButtonSlots, PositionsFollowTwoColumns)
{
    const QSize button(100, 30);
    // For a 100-wide button the columns sit at x 33 and 166. For a 30-high button rows start at y
    // 25 and step 49, so index 20 is at 25 + 10 x 49.
    EXPECT_EQ(SlotPosition(0, button), QPoint(33, 25));
    EXPECT_EQ(SlotPosition(1, button), QPoint(166, 25));
    EXPECT_EQ(SlotPosition(20, button), QPoint(33, 25 + 10 * 49));
}

TEST(WindowRules, SystemOptionsTabAndPortDependentButtons)
{
    // Wren has no system options tab; Oak100 has one.
    EXPECT_FALSE(ShowSysParaTab("Wren"));
    EXPECT_TRUE(ShowSysParaTab("Oak100"));

    EXPECT_TRUE(ShowFirmwareButton("Oak100", "USB"));
    EXPECT_TRUE(ShowFirmwareButton("Oak100", "NET,127.0.0.5"));
    // For Oak100 the firmware button needs USB or a NET descriptor, and serial ports hide it.
    // Hazel shows it even on COM3.
    EXPECT_FALSE(ShowFirmwareButton("Oak100", "COM3,BAUDRATE_9600"));
    EXPECT_FALSE(ShowFirmwareButton("Oak100", "ttyUSB0,BAUDRATE_115200"));
    EXPECT_TRUE(ShowFirmwareButton("Hazel", "COM3,BAUDRATE_9600"));

    // Ibis shows batch update only on the network, and Hazel does not show it even there.
    EXPECT_TRUE(ShowBatchUpdateButton("Ibis", "NET,127.0.0.5"));
    EXPECT_FALSE(ShowBatchUpdateButton("Ibis", "USB"));
    EXPECT_FALSE(ShowBatchUpdateButton("Hazel", "NET,127.0.0.5"));
}

} // namespace
