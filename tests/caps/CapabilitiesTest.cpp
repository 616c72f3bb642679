// Model lists and capability queries: the two membership tests, the compiled-in extensions
// of the capability file, the capability names of groups A and B, the Mobile_VORN checks
// and the selection-time switches.
#include "CapsFixture.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "support/RecordingMessages.h"

namespace {

// Each row goes through both membership tests so their difference stays visible. Every row matches
// a plain substring search: the full test looks for ",name," and the tail test looks for "name,".
// So "A2" in "A1,A2" fails both, because no comma follows A2.
TEST(ModelList, FullAndTailTestsAreKeptApart)
{
    // full and tail are the expected results of InModelListFull and InModelListTail for that name
    // and list.
    const struct {
        const char *name, *list;
        bool full, tail;
    } cases[] = {
        {"A1", ",A1,A10,", true, true},
        {"A10", ",A1,A10,", true, true},
        {"A", ",A1,A10,", false, false},
        {"1", ",A1,A10,", false, true}, // tail: "A1," ends with "1,"
        {"10", ",A1,A10,", false, true},
        {"A1", "A1,A2", false, true}, // a file value without outer commas
        {"A2", "A1,A2", false, false},
        {"Hazel-C", ",Hazel,Hazel-C,", true, true},
        {"hazel", ",Hazel,", false, false}, // case-sensitive
        {"Oak (EU)", ",Oak (EU),", true, true},
        {"Oak", "", false, false},
        {"", ",A,,B,", true, true}, // an empty item matches the empty name
        {"", ",A,B,", false, true},
    };
    // The streamed name and list label whichever row fails, since the loop would otherwise hide
    // it.
    for (const auto &c : cases) {
        EXPECT_EQ(InModelListFull(c.name, c.list), c.full) << c.name << " in " << c.list;
        EXPECT_EQ(InModelListTail(c.name, c.list), c.tail) << c.name << " in " << c.list;
    }
}

// Each test here writes its own capability file into the fixture's fresh program folder, with the
// compiled-in extensions already installed.
class CapabilitiesTest : public CapsFixture {};

// A "+" key is read as its file value followed by CapabilityExtension(key). The Oak value ",Fir1,"
// therefore becomes ",Fir1," plus the extension, and both the file's model and the first
// compiled-in model are held.
TEST_F(CapabilitiesTest, PlusKeysGetTheCompiledInListAfterTheFileValue)
{
    // The extension must start and end with a comma for the concatenation and the section call
    // below to work.
    const QString oakExtension = CapabilityExtension("Oak_ParameterSetting");
    ASSERT_TRUE(oakExtension.startsWith(',') && oakExtension.endsWith(','));
    // section(',', 1, 1) skips the empty field before the leading comma; for ",X,Y," it gives "X".
    const QString builtinOak = oakExtension.section(',', 1, 1);
    // GDS and IPS7 get values without outer commas, to show how such a value joins an extension.
    writeCapabilities("Oak_ParameterSetting=,Fir1,\nIPS9=,Fir2,\nGDS=A1,A2\nIPS7=A1,A2\n");

    EXPECT_EQ(ReadCapability("Oak_ParameterSetting"), ",Fir1," + oakExtension);
    EXPECT_TRUE(CapabilityHolds("Oak_ParameterSetting", "Fir1"));
    EXPECT_TRUE(CapabilityHolds("Oak_ParameterSetting", builtinOak));
    // IPS9 has no extension, so the file value comes back unchanged.
    EXPECT_EQ(ReadCapability("IPS9"), ",Fir2,"); // not a "+" key
    EXPECT_EQ(ReadCapability("ipS9"), ",Fir2,"); // keys ignore case like the file's

    // A file value without outer commas: A1 is never found, A2 only before an extension.
    EXPECT_FALSE(CapabilityHolds("GDS", "A1"));
    // The extension's leading comma closes A2, so ",A2," appears in the joined GDS value; A1 still
    // has no comma before it.
    EXPECT_TRUE(CapabilityHolds("GDS", "A2"));
    // IPS7 gets no extension, so nothing follows A2 and the full test misses it.
    EXPECT_FALSE(CapabilityHolds("IPS7", "A2"));
}

// For every extended key whose entry is missing from the file, the read value is expected to be
// the extension alone.
TEST_F(CapabilitiesTest, PlusKeyWithoutFileEntryStillFindsTheCompiledInModels)
{
    writeCapabilities("Other=,X,\n");
    for (const QString &key : ExtendedCapabilityKeys()) {
        const QString extension = CapabilityExtension(key);
        EXPECT_EQ(ReadCapability(key), extension) << key.toStdString();
        // An empty extension has no first model to look up, so only non-empty ones are probed.
        if (!extension.isEmpty()) {
            EXPECT_TRUE(CapabilityHolds(key, extension.section(',', 1, 1))) << key.toStdString();
        }
    }
    // Without the hook the file value stands alone, and other files or sections never change.
    SetCapabilityOverride({});
    EXPECT_EQ(ReadCapability("Oak_ParameterSetting"), "");
    // With the hook back, another file's ParameterSet and the capability file's [Other] section
    // must still read exactly as written.
    InstallCapabilityExtensions();
    writeFile("Other.ini", "[ParameterSet]\nGDS=,X,\n");
    EXPECT_EQ(ReadFilesIni("Other.ini", "ParameterSet", "GDS"), ",X,");
    writeCapabilities("GDS=,X,\n[Other]\nGDS=,Y,\n");
    EXPECT_EQ(ReadFilesIni(CapFile(), "Other", "GDS"), ",Y,");
    // PrinterTypeList_Mobile.ini is never written in this test, yet reading GDS from its
    // ParameterSet section is expected to give the GDS extension alone.
    EXPECT_EQ(ReadFilesIni("PrinterTypeList_Mobile.ini", "ParameterSet", "GDS"), CapabilityExtension("GDS"));
}

// HasFtn answers from lists that LoadFtnLists reads once, not from the file at query time.
TEST_F(CapabilitiesTest, HasFtnUsesTheListsReadAtLoadTime)
{
    QByteArray body;
    const QStringList names = FtnNames();
    // Eleven names, each written as file key FTN_<rest> with the single model "M<i>". The fourth
    // name, for example, gets the value ",M3,".
    ASSERT_EQ(names.size(), 11);
    for (int i = 0; i < names.size(); ++i)
        body += QString(names[i]).replace("FTNNo_", "FTN_").toUtf8() + "=,M" + QByteArray::number(i) + ",\n";
    writeCapabilities(body);

    // The lists from any earlier load were cleared by the fixture, so nothing holds yet.
    EXPECT_FALSE(HasFtn(names[0], "M0").holds) << "nothing before the lists are loaded";
    LoadFtnLists();
    for (int i = 0; i < names.size(); ++i) {
        const FtnAnswer answer = HasFtn(names[i], QStringLiteral("M%1").arg(i));
        EXPECT_TRUE(answer.holds) << names[i].toStdString();
        // The answer also carries the list it searched, and that list begins with the file value.
        EXPECT_TRUE(answer.list.startsWith(QStringLiteral(",M%1,").arg(i)));
        // (i + 1) % 11 picks the next name's model, wrapping 10 to 0, so each list must hold only
        // its own model.
        EXPECT_FALSE(HasFtn(names[i], QStringLiteral("M%1").arg((i + 1) % 11)).holds);
    }
    // A name outside FtnNames gives false and an empty list rather than any file lookup.
    const FtnAnswer unknown = HasFtn("FTNNo_RfidSet_0", "M0");
    EXPECT_FALSE(unknown.holds);
    EXPECT_TRUE(unknown.list.isEmpty());
    // Names are matched case-sensitively, unlike the file keys.
    EXPECT_FALSE(HasFtn("ftnno_printtext_type1", "M1").holds);

    // The file changes after the load, but the answers keep the loaded lists until LoadFtnLists
    // runs again.
    writeCapabilities("FTN_PrintText_Type1=,Later,\n");
    EXPECT_FALSE(HasFtn("FTNNo_PrintText_Type1", "Later").holds) << "file edits count from the next start";
}

// Some group B names answer from compiled-in model groups and others from lists the holder read
// from the file in Fill.
TEST_F(CapabilitiesTest, GroupBNamesAnswerFromTheProgramAndTheHolder)
{
    writeCapabilities("NIsbtnPrintText=,NoText,\nIsbtnSetArabic=,Arab,\n");
    TFTNVar holder;
    holder.Fill("Label", "");
    // The first model of each compiled-in group stands for a listed model.
    const QString wifiModel = BuiltinModelGroup(ModelGroup::WifiSet_0).section(',', 1, 1);
    const QString btModel = BuiltinModelGroup(ModelGroup::Bluetooth_0_SetBTFun2).section(',', 1, 1);
    const struct {
        const char *name;
        QString model;
        bool holds;
    } cases[] = {
        {"FTNNo_WifiSet_0", wifiModel, true},
        {"FTNNo_WifiSet_0", "", false},
        {"FTNNo_WifiSet_0_Type1", "", true}, // its empty item
        {"FTNNo_WifiSet_0_Type2_Garnet", "Garnet", true},
        {"FTNNo_Bluetooth_0_SetBTFun2", btModel, true},
        {"FTNNo_ProtocolTypeGet_0", btModel, true},
        {"FTNNo_Bluetooth_0_SetBTFun", btModel, false},
        {"FTNNo_Bluetooth_0_SetBTFun", "", false},
        {"FTNNo_btnPrintText_0", "NoText", true},
        {"FTNNo_IsbtnSetArabic", "Arab", true},
        {"FTNNo_Unknown", "NoText", false},
        {"ftnno_btnprinttext_0", "NoText", false},
    };
    // Rows cover a near name (SetBTFun without the 2), a name sharing another's group
    // (ProtocolTypeGet_0), an unknown name and a lowercased name.
    for (const auto &c : cases)
        EXPECT_EQ(holder.HasFtnMobile(c.name, c.model).holds, c.holds) << c.name << " " << c.model.toStdString();
    // After Fill the holder is expected to keep exactly six SingleModels entries.
    EXPECT_EQ(holder.SingleModels.size(), 6);
}

// Two of the written lists equal their compiled-in VORN groups. The checks still show the two
// listed message boxes, in that order, but only for tool type "Mobile" with edition exactly
// "Mobile_VORN".
TEST_F(CapabilitiesTest, MobileVornChecksItsFourListsAndUsesItsOwnPrintTextList)
{
    writeCapabilities(
        "NIsbtnPrintText=,NoText,\nIsbtnSetArabic=" + BuiltinModelGroup(ModelGroup::VornIsbtnSetArabic).toUtf8() +
        "\nIsbtnDownloadImages=,Other,\nQuince_ParameterSetting=" +
        BuiltinModelGroup(ModelGroup::VornQuinceParameterSetting).toUtf8() + "\n");
    const struct {
        const char *toolType, *oemCo;
        QStringList messages;
    } cases[] = {
        {"Mobile",
         "Mobile_VORN",
         {"配置信息不一致:图片下载(ERRNO:20191101_102602)", "配置信息不一致:参数设置(ERRNO:20191101_104401)"}},
        {"Label", "Mobile_VORN", {}},
        {"Mobile", "mobile_vorn", {}},
        {"Mobile", "", {}},
    };
    for (const auto &c : cases) {
        // A recorder made per row sees only the messages raised by that row's Fill.
        MessagesRecorder recorder;
        TFTNVar holder;
        holder.Fill(c.toolType, c.oemCo);
        EXPECT_EQ(recorder->texts(), c.messages) << c.toolType << "/" << c.oemCo;
        EXPECT_EQ(recorder->count(MessageKind::MsgBox), c.messages.size());
        // IsMobileVornEdition draws the same case-sensitive line. PrintTextList is the compiled-in
        // VORN group only in the first row and is the file's NIsbtnPrintText value in the others.
        const bool vorn = IsMobileVornEdition(c.toolType, c.oemCo);
        EXPECT_EQ(holder.PrintTextList, vorn ? BuiltinModelGroup(ModelGroup::VornPrintText) : ",NoText,");
        // A mismatch message leaves the holder's value as the file gave it.
        EXPECT_EQ(holder.IsbtnDownloadImages, ",Other,") << "checks only inform";
    }
}

// ModelSwitchesFor takes the listed name first and the base name second.
TEST(ModelSwitches, FollowTheSelectedModels)
{
    const auto first = [](ModelGroup group) { return BuiltinModelGroup(group).section(',', 1, 1); };
    // The exception model belongs to the release-paper group but is singled out, so the first
    // member must differ from it for the cases to tell them apart.
    const QString exception = ReleasePaperExceptionModel();
    ASSERT_TRUE(InModelListFull(exception, BuiltinModelGroup(ModelGroup::ReleasePaperModels)));
    const QString release = first(ModelGroup::ReleasePaperModels);
    ASSERT_NE(release, exception);

    EXPECT_FALSE(ModelSwitchesFor("Nothing", "Nothing").ReleasePaperModel);
    EXPECT_TRUE(ModelSwitchesFor(release, "Nothing").ReleasePaperModel) << "the listed name counts";
    EXPECT_TRUE(ModelSwitchesFor("Nothing", release).ReleasePaperModel) << "failing that, the base";
    // The exception as the listed name turns the switch off even when its base is a release-paper
    // model.
    EXPECT_FALSE(ModelSwitchesFor(exception, release).ReleasePaperModel) << "the exception, whatever its base";
    // Only the exception as the listed name matters, so having it as the base does not block the
    // switch.
    EXPECT_TRUE(ModelSwitchesFor(release, exception).ReleasePaperModel) << "the exception is a listed name";

    // Every switch off for a model in no group, and set for members.
    const ModelSwitches none = ModelSwitchesFor("Nothing", "Nothing");
    EXPECT_FALSE(none.TwoCommandSetModel || none.PaperModeQuery || none.PaperModeFrameOk);
    // The sum checks both numeric fields in one line; for a model in no group each is expected to
    // be 0.
    EXPECT_EQ(none.PaperModeReplyKind + none.ExtraFeedCount, 0);
    // "x" is in no group, so these switches follow the base name alone.
    EXPECT_TRUE(ModelSwitchesFor("x", first(ModelGroup::TwoCommandSetModels)).TwoCommandSetModel);
    EXPECT_TRUE(ModelSwitchesFor("x", first(ModelGroup::PaperModeModels)).PaperModeQuery);
    EXPECT_EQ(ModelSwitchesFor("x", first(ModelGroup::ExtraFeedModels)).ExtraFeedCount, 3);
    EXPECT_EQ(ModelSwitchesFor("x", first(ModelGroup::PaperModeReplyKind1Models)).PaperModeReplyKind, 1);
    EXPECT_EQ(ModelSwitchesFor("x", first(ModelGroup::PaperModeReplyKind2Models)).PaperModeReplyKind, 2);

    // The frame switch needs both frame groups.
    const QString frameA = BuiltinModelGroup(ModelGroup::PaperModeFrameModelsA);
    const QString frameB = BuiltinModelGroup(ModelGroup::PaperModeFrameModelsB);
    // SkipEmptyParts drops the empty fields left at the join of the two lists, such as ",,". A
    // model in only one frame group must leave PaperModeFrameOk off.
    for (const QString &model : (frameA + frameB).split(',', Qt::SkipEmptyParts)) {
        EXPECT_EQ(ModelSwitchesFor("x", model).PaperModeFrameOk,
                  InModelListFull(model, frameA) && InModelListFull(model, frameB))
            << model.toStdString();
    }

    // ComputeModelSwitches stores its result in the global SelectedModelSwitches.
    ComputeModelSwitches(release, release);
    EXPECT_TRUE(SelectedModelSwitches.ReleasePaperModel);
    ComputeModelSwitches("Nothing", "Nothing");
    EXPECT_FALSE(SelectedModelSwitches.ReleasePaperModel);
    // The global is cleared here as well as in TearDown, so no later code sees this test's
    // selection.
    SelectedModelSwitches = {};
}

} // namespace
