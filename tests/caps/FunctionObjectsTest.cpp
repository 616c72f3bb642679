// Per-model function objects: selection by the printer-list name, Reset, the switches of
// TASetFtnA, the tool-version entries and MapName.
#include "NameResolutionFixture.h"
#include "caps/ModelList.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The name-resolution fixture provides writeLanguage and createDiagnosticMarker for the tests
// below.
class FunctionObjectsTest : public NameResolutionFixture {};

// Returns the first model of a compiled-in group; for ",X,Y," it gives "X".
QString firstModel(FtnAGroup group)
{
    return BuiltinFtnAGroup(group).section(u',', 1, 1);
}

// Twelve classes are each chosen only by their exact model name, and the choice also becomes
// CurrentFtnA. Anything else falls back to TFtnABase.
TEST_F(FunctionObjectsTest, EveryClassIsChosenByItsModelAndNothingElse)
{
    const QStringList classes = FunctionObjectClassNames();
    ASSERT_EQ(classes.size(), 12);
    // TFtnA_TheTempA is built directly in later tests and has no model that selects it.
    EXPECT_FALSE(classes.contains(u"TFtnA_TheTempA"_s));
    for (const QString &className : classes) {
        const QString model = BuiltinFtnAProfile(className).modelName;
        ASSERT_FALSE(model.isEmpty()) << className.toStdString();
        EXPECT_EQ(SelectFunctionObject(model).ClassName(), className);
        EXPECT_EQ(CurrentFtnA().ClassName(), className);
        EXPECT_EQ(SelectFunctionObject(model.toLower()).ClassName(), u"TFtnABase"_s) << "case must matter";
    }
    // An empty name, a leading space and a class name are not model names.
    for (const QString &other : {u"Oak100"_s, u""_s, u" Holly"_s, u"TFtnA_TheHolly"_s})
        EXPECT_EQ(SelectFunctionObject(other).ClassName(), u"TFtnABase"_s) << other.toStdString();
}

// Selection gives a fresh object and runs its initialising slots 0 to 3, which fill the version
// name, model name, matcher and temporary groups.
TEST_F(FunctionObjectsTest, SelectionRunsTheInitialisingSlotsOnAFreshObject)
{
    EXPECT_EQ(CurrentFtnA().ClassName(), u"TFtnABase"_s) << "a plain object before any selection";

    const TFtnABase &catalpa = SelectFunctionObject(u"Catalpa"_s);
    const FtnAProfileData profile = BuiltinFtnAProfile(u"TFtnA_TheCatalpa"_s);
    EXPECT_TRUE(catalpa.ResetDone);
    EXPECT_EQ(catalpa.VersionName1, profile.versionName1); // slot 0
    EXPECT_EQ(catalpa.ModelName, u"Catalpa"_s);            // slot 1
    ASSERT_TRUE(catalpa.Matcher1);
    // Matcher1 must accept a USB device string built around identity1 with a revision suffix.
    EXPECT_TRUE(catalpa.Matcher1(u"USB\\"_s + profile.identity1 + u"&REV_0100"_s));
    ASSERT_TRUE(catalpa.TemporaryA.matcher && catalpa.TemporaryB.matcher); // slots 2 and 3
    EXPECT_TRUE(catalpa.TemporaryB.matcher(profile.temporaryB.identity));
    EXPECT_EQ(catalpa.TemporaryB.resolvedName, profile.temporaryB.resolvedName);

    const TFtnABase &acacia = SelectFunctionObject(u"Acacia"_s);
    EXPECT_FALSE(acacia.TemporaryA.matcher) << "only the print-mode models fill the temporary groups";
    EXPECT_TRUE(acacia.VersionName1.isEmpty());
    // For its own model, DisplayIdentityFor joins the two variant identities with a comma; for any
    // other model it returns a null string.
    EXPECT_EQ(acacia.DisplayIdentityFor(u"Acacia"_s), acacia.VariantIdentity1 + u',' + acacia.VariantIdentity2);
    EXPECT_EQ(acacia.DisplayIdentityFor(u"Oak100"_s), QString());
}

// Reset is guarded by ResetDone: once it has run, later calls do nothing until PrepareReset clears
// the flag.
TEST_F(FunctionObjectsTest, ResetClearsOnceUntilPrepareReset)
{
    TFtnABase &object = SelectFunctionObject(u"Holly"_s);
    // Binding gives Holly a non-zero CommandTestMode, so the later Reset can be seen to clear it.
    object.BindRow(u"Holly"_s, u"Holly"_s);
    ASSERT_EQ(object.CommandTestMode, 1);
    object.HasVersionEntries = true;

    // Selection already ran Reset, so this call is skipped.
    object.Reset();
    EXPECT_TRUE(object.HasVersionEntries) << "a second Reset without PrepareReset does nothing";
    EXPECT_FALSE(object.ModelName.isEmpty());

    object.PrepareReset();
    EXPECT_FALSE(object.ResetDone);
    object.Reset();
    EXPECT_TRUE(object.ResetDone);
    EXPECT_FALSE(object.HasVersionEntries);
    EXPECT_TRUE(object.ModelName.isEmpty() && object.BoundDefName.isEmpty() && object.VersionName1.isEmpty());
    EXPECT_FALSE(object.Matcher1);
    EXPECT_EQ(object.CommandTestMode, 0);
    EXPECT_EQ(object.FrontLearnMode, 0);
    // Reset clears state but not the object's class.
    EXPECT_EQ(object.ClassName(), u"TFtnA_TheHolly"_s);
}

TEST_F(FunctionObjectsTest, OnlyHollySetsTheButtonModesWhenARowIsBound)
{
    TFtnABase &holly = SelectFunctionObject(u"Holly"_s);
    EXPECT_EQ(holly.CommandTestMode, 0) << "set when the row is bound, not at selection";
    // BindRow's second argument becomes BoundBasName and its first becomes BoundDefName2.
    holly.BindRow(u"Holly"_s, u"Holly-BT"_s);
    EXPECT_EQ(holly.CommandTestMode, 1);
    EXPECT_EQ(holly.FrontLearnMode, 1);
    EXPECT_EQ(holly.BoundBasName, u"Holly-BT"_s);
    EXPECT_EQ(holly.BoundDefName2, u"Holly"_s);

    // Holly-BT selects its own object, which leaves both modes at 0 when bound.
    TFtnABase &hollyBt = SelectFunctionObject(u"Holly-BT"_s);
    hollyBt.BindRow(u"Holly-BT"_s, u"Holly-BT"_s);
    EXPECT_EQ(hollyBt.CommandTestMode, 0);
    EXPECT_EQ(hollyBt.FrontLearnMode, 0);
}

// Each flag follows the full test of its group, so dropping a listed name's last character must
// clear a flag preset to true.
TEST_F(FunctionObjectsTest, AssignSwitchesUsesTheFullTestOfEachList)
{
    const struct {
        FtnAGroup group;
        // A pointer to member lets one loop set and check each flag.
        bool FtnAState::*flag;
    } switches[] = {
        {FtnAGroup::HasVersionEntries, &FtnAState::HasVersionEntries},
        {FtnAGroup::HasEntry2, &FtnAState::HasEntry2},
        {FtnAGroup::SwitchFour, &FtnAState::SwitchFour},
        {FtnAGroup::Entry1Annotated, &FtnAState::Entry1Annotated},
        {FtnAGroup::Entry2AnnotatedV2, &FtnAState::Entry2AnnotatedV2},
        {FtnAGroup::Entry2AnnotatedV4, &FtnAState::Entry2AnnotatedV4},
    };
    for (const auto &entry : switches) {
        const QString listed = firstModel(entry.group);
        ASSERT_FALSE(listed.isEmpty());
        TFtnA_TheTempA object;
        ASetFtnA().AssignSwitches(object, listed);
        EXPECT_TRUE(object.*entry.flag) << listed.toStdString();
        // Presetting the flag proves that the shortened name actively clears it.
        object.*entry.flag = true;
        ASetFtnA().AssignSwitches(object, listed.left(listed.size() - 1)); // a tail only: not listed
        EXPECT_FALSE(object.*entry.flag) << listed.toStdString();
    }
}

// Entry 99 needs both a listed model and the diagnostic marker. A listed model without the marker
// leaves the flag as it was, and an unlisted one clears it.
TEST_F(FunctionObjectsTest, Entry99NeedsTheDiagnosticMarkerAndOtherwiseStaysAsItWas)
{
    const QString listed = firstModel(FtnAGroup::HasEntry99);
    ASSERT_FALSE(listed.isEmpty());
    TFtnA_TheTempA object;
    ASetFtnA().AssignSwitches(object, listed);
    EXPECT_FALSE(object.HasEntry99) << "no marker";
    object.HasEntry99 = true;
    ASetFtnA().AssignSwitches(object, listed);
    EXPECT_TRUE(object.HasEntry99) << "listed without the marker: unchanged";
    ASetFtnA().AssignSwitches(object, u"Oak100"_s);
    EXPECT_FALSE(object.HasEntry99) << "not listed: cleared";

    createDiagnosticMarker();
    ASetFtnA().AssignSwitches(object, listed);
    EXPECT_TRUE(object.HasEntry99);
}

// Entries 0 and 1 always appear, 2 only with HasEntry2 and 99 only with HasEntry99. An annotated
// entry gets "(firmware …)" from the language text with {0} filled, and V2 wins over V4. Its
// description is the hint, the firmware text, CRLF and the other hint.
TEST_F(FunctionObjectsTest, VersionEntriesFollowTheSwitches)
{
    writeLanguage(u"Lang_Word_ToolVersionFirmware=firmware [{0}]\n"
                  u"Lang_Word_ToolVersionHint=Choose for:\n"
                  u"Lang_Word_ToolVersionHintOther=Else keep 0.\n"
                  u"Lang_Word_ToolVersionSpecial=test\n"_s);
    // The hint value ends in CRLF because the description joins its parts with line breaks.
    const QString hint = u"Choose for:\r\n"_s;
    struct Switches {
        bool annotated1 = false, has2 = false, v2 = false, v4 = false, has99 = false;
    };
    const struct {
        Switches on;
        QStringList entries; // key=name
        QString descriptionOfLast;
    } cases[] = {
        {{}, {u"0="_s, u"1=1"_s}, u"1"_s},
        {{.annotated1 = true}, {u"0="_s, u"1=1(firmware V1.04.XX)"_s}, hint + u"firmware V1.04.XX\r\nElse keep 0."_s},
        {{.has2 = true}, {u"0="_s, u"1=1"_s, u"2=2"_s}, u"2"_s},
        {{.has2 = true, .v2 = true, .v4 = true},
         {u"0="_s, u"1=1"_s, u"2=2(firmware V2.XX.XX)"_s},
         hint + u"firmware V2.XX.XX\r\nElse keep 0."_s},
        {{.has2 = true, .v4 = true}, {u"0="_s, u"1=1"_s, u"2=2(firmware V4.XX.XX)"_s}, {}},
        {{.v2 = true}, {u"0="_s, u"1=1"_s}, u"1"_s}, // annotations alone add no entry 2
        {{.has99 = true}, {u"0="_s, u"1=1"_s, u"99=99(test)"_s}, u"test"_s},
    };
    // The entries and records start with stale items, which each call must replace, not append to.
    std::vector<VersionEntry> entries{{u"stale"_s, u"stale"_s}};
    TObj_Ult_PrtVerOfToolMg manager;
    manager.Add({u"stale"_s, u"stale"_s, u"stale"_s});
    for (const auto &c : cases) {
        TFtnA_TheTempA object;
        object.Entry1Annotated = c.on.annotated1;
        object.HasEntry2 = c.on.has2;
        object.Entry2AnnotatedV2 = c.on.v2;
        object.Entry2AnnotatedV4 = c.on.v4;
        object.HasEntry99 = c.on.has99;
        BuildVersionEntries(object, entries, manager);
        QStringList got;
        for (const VersionEntry &entry : entries)
            got << entry.key + u'=' + entry.name;
        EXPECT_EQ(got, c.entries);
        ASSERT_EQ(manager.Records().size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(manager.Records()[i].Key, entries[i].key);
            EXPECT_EQ(manager.Records()[i].Name, entries[i].name);
        }
        // A null descriptionOfLast, as built by {} in the V4 row, skips the check.
        if (!c.descriptionOfLast.isNull()) {
            EXPECT_EQ(manager.Records().back().Description, c.descriptionOfLast) << c.entries.join(u' ').toStdString();
        }
        // Entry 0 always carries an empty description.
        EXPECT_EQ(manager.Records().front().Description, QString());
    }
}

// A name exists only for "1" when HasVersionEntries is set, and for "2" when HasEntry2 is set as
// well. "0", "99" and an empty key never have one.
TEST_F(FunctionObjectsTest, VersionKeyNameNeedsTheSwitches)
{
    const struct {
        bool hasEntries, has2;
        const char16_t *key;
        std::optional<QString> name;
    } cases[] = {
        {true, true, u"1", u"First"_s},    {true, true, u"2", u"Second"_s},  {true, false, u"2", std::nullopt},
        {false, true, u"1", std::nullopt}, {true, true, u"0", std::nullopt}, {true, true, u"99", std::nullopt},
        {true, true, u"", std::nullopt},
    };
    for (const auto &c : cases) {
        TFtnA_TheTempA object;
        object.HasVersionEntries = c.hasEntries;
        object.HasEntry2 = c.has2;
        object.VersionName1 = u"First"_s;
        object.VersionName2 = u"Second"_s;
        EXPECT_EQ(VersionKeyName(object, QString::fromUtf16(c.key)), c.name) << QString::fromUtf16(c.key).toStdString();
    }
    EXPECT_EQ(DefaultVersionKey(), u"0"_s);
}

// The key comes from the bound base model, the second BindRow argument; any other model gives "0".
TEST_F(FunctionObjectsTest, ImpliedVersionKeyComesFromTheBoundBaseModel)
{
    TFtnA_TheTempA object;
    EXPECT_EQ(ImpliedVersionKey(object), u"0"_s);
    object.BindRow(u"Row"_s, ImpliedVersionModel1());
    EXPECT_EQ(ImpliedVersionKey(object), u"1"_s);
    object.BindRow(u"Row"_s, ImpliedVersionModel2());
    EXPECT_EQ(ImpliedVersionKey(object), u"2"_s);
    object.BindRow(ImpliedVersionModel1(), u"Other"_s);
    EXPECT_EQ(ImpliedVersionKey(object), u"0"_s) << "the row name does not count";
}

// DescriptionOf matches records by Name and returns the first match; record "2" has the name "1".
TEST_F(FunctionObjectsTest, DescriptionOfTakesTheFirstEqualName)
{
    TObj_Ult_PrtVerOfToolMg manager;
    manager.Add({u"1"_s, u"1"_s, u"first"_s});
    manager.Add({u"2"_s, u"1"_s, u"second"_s});
    EXPECT_EQ(DescriptionOf(manager, u"1"_s), u"first"_s);
    EXPECT_EQ(DescriptionOf(manager, u"2"_s), std::nullopt) << "looked up by name, not key";
    manager.Clear();
    EXPECT_EQ(DescriptionOf(manager, u"1"_s), std::nullopt);
}

// MapName knows exactly the four compiled-in models, matched case-sensitively, and returns nullopt
// for anything else.
TEST_F(FunctionObjectsTest, MapNameKnowsExactlyTheFourModels)
{
    ASSERT_EQ(BuiltinFtnANameMappings().size(), 4u);
    for (const FtnANameMapping &mapping : BuiltinFtnANameMappings()) {
        EXPECT_EQ(ASetFtnA().MapName(mapping.model), mapping.mapped);
        EXPECT_EQ(ASetFtnA().MapName(mapping.model.toUpper()), std::nullopt);
    }
    EXPECT_EQ(ASetFtnA().MapName(u"Oak100"_s), std::nullopt);
}

} // namespace
