// Name resolution of a printer row: the USB identity check and its record file, the base
// model resolution, the printer map and its start-up check.
#include "NameResolutionFixture.h"
#include "caps/BuiltinModelData.h"
#include "core/IniFile.h"

#include <QRegularExpression>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Section that holds every key of the USB check record; recorded() reads from it, and each key is
// this long prefix form plus a short suffix.
const QString Section = u"Section_PgmOrCdr__PrtName_UsbVidPidCheck_Res"_s;

// Reads one key of a model's check record, where the key is the fixed prefix plus a suffix such as
// "Str", "No", "PrtName", "Vpid1" or "Time".
QString recorded(const QString &model, const QString &key)
{
    return IniReadString(UsbCheckResultFile(model), Section, u"Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__"_s + key);
}

// A device list that counts how often it is asked.
struct FakeUsb {
    // The identities handed back on every call, in this order; the matching code sees them as the
    // attached devices.
    QStringList identities;
    // Counts how often the lister is called. The tests expect 0 for a model outside the USB group
    // and 1 for a check over two devices, so one call covers every device.
    int calls = 0;
    UsbIdentityLister lister()
    {
        // Captures this, so the FakeUsb must outlive every call of the lister; identities is read
        // at call time, not when lister() is called.
        return [this] {
            ++calls;
            return identities;
        };
    }
};

// Never the accepted identity in these tests: it stands before the matching device, alone, or
// before the last device taken by the fallback rule.
const QString Stranger = u"USB\\VID_1A86&PID_7584\\5&1"_s;
// Used as the last device in the fallback case, where the recorded Str is this whole string while
// identityShown stays empty.
const QString Webcam = u"USB\\VID_0BDA&PID_0129\\9"_s;

class PrinterMapTest : public NameResolutionFixture {};

// The identity listed would not matter: calls staying at 0 shows the lister is never invoked, and
// no record file is created.
TEST_F(PrinterMapTest, ModelOutsideTheUsbGroupTouchesNeitherDevicesNorRecord)
{
    FakeUsb usb{{u"VID_F7E1&PID_B110"_s}};
    const UsbIdentityCheck check = CheckUsbIdentity(u"Oak100"_s, usb.lister());
    EXPECT_TRUE(check.ok);
    EXPECT_TRUE(check.resolvedName.isEmpty() && check.identityShown.isEmpty());
    EXPECT_EQ(usb.calls, 0);
    EXPECT_FALSE(QFileInfo::exists(UsbCheckResultFile(u"Oak100"_s)));
}

// A printer on another port than USB has no identity to read (no lister): an attached
// device says nothing about it, so the check is passed over as for a model without one.
TEST_F(PrinterMapTest, PrinterWhoseIdentityCannotBeReadIsPassedOver)
{
    // Holly is selected, yet a null lister passes for Holly, Birch and Cedar alike, including
    // models that match devices elsewhere, and writes no record.
    SelectFunctionObject(u"Holly"_s);
    for (const QString &model : {u"Holly"_s, u"Birch"_s, u"Cedar"_s}) {
        const UsbIdentityCheck check = CheckUsbIdentity(model, {});
        EXPECT_TRUE(check.ok) << model.toStdString();
        EXPECT_TRUE(check.resolvedName.isEmpty() && check.identityShown.isEmpty() && check.errorText.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(UsbCheckResultFile(model))) << model.toStdString();
    }
}

TEST_F(PrinterMapTest, SecondDeviceMatchesAndIsRecorded)
{
    // Only the second device matches. The record keeps its full "USB\...\7&2" string in Str, while
    // Vpid1 and Vpid2 list the model's rule table as identity, " ,PrtName:", name.
    FakeUsb usb{{Stranger, u"USB\\VID_F7E1&PID_B111\\7&2"_s}};
    const UsbIdentityCheck check = CheckUsbIdentity(u"Birch"_s, usb.lister());
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.resolvedName, u"Birch-BT"_s);
    EXPECT_EQ(check.identityShown, usb.identities[1]);
    EXPECT_EQ(usb.calls, 1);

    EXPECT_EQ(recorded(u"Birch"_s, u"Str"_s), usb.identities[1]);
    EXPECT_EQ(recorded(u"Birch"_s, u"No"_s), u"1"_s);
    EXPECT_EQ(recorded(u"Birch"_s, u"PrtName"_s), u"Birch-BT"_s);
    EXPECT_EQ(recorded(u"Birch"_s, u"Vpid1"_s), u"VID_F7E1&PID_B110 ,PrtName:Birch"_s);
    EXPECT_EQ(recorded(u"Birch"_s, u"Vpid2"_s), u"VID_F7E1&PID_B111 ,PrtName:Birch-BT"_s);
    // Record time as yyyy-MM-dd hh:mm:ss, then a dash and three millisecond digits.
    static const QRegularExpression time(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d-\\d{3}$"_s);
    EXPECT_TRUE(time.match(recorded(u"Birch"_s, u"Time"_s)).hasMatch())
        << recorded(u"Birch"_s, u"Time"_s).toStdString();
    // A record's path is AppPath, then PgmOrCdr, then the model's folder, then
    // UsbVidPidCheck_Res.ini.
    EXPECT_EQ(UsbCheckResultFile(u"Birch"_s), AppPath + u"PgmOrCdr/Birch/UsbVidPidCheck_Res.ini"_s);
}

TEST_F(PrinterMapTest, RulesOfBothTiersAndOfTheFunctionObject)
{
    const struct {
        QString selected, model;
        QStringList devices;
        // An empty resolved means the rule only shows the identity, as in the Myrtle case, whose
        // Str is the bare identity without the " ,PrtName:" suffix.
        QString resolved, shown, record;
    } cases[] = {
        // tier 1, a rule that only shows the identity
        {u"Oak100"_s, u"Myrtle"_s, {u"VID_F7E1&PID_B130"_s}, {}, u"VID_F7E1&PID_B130"_s, u"VID_F7E1&PID_B130"_s},
        // tier 2: the second rule accepts either identity
        {u"Oak100"_s,
         u"Cedar"_s,
         {u"VID_F7E1&PID_A141"_s},
         u"Cedar300"_s,
         u"VID_F7E1&PID_A141"_s,
         u"VID_F7E1&PID_A141"_s},
        // function object: group 1, group 2, and the third matcher
        {u"Holly"_s,
         u"Holly"_s,
         {u"x VID_F7E1&PID_C310"_s},
         u"Holly"_s,
         u"VID_F7E1&PID_C310"_s,
         u"x VID_F7E1&PID_C310 ,PrtName:Holly"_s},
        {u"Holly"_s,
         u"Holly"_s,
         {Stranger, u"VID_F7E1&PID_C311"_s},
         u"Holly-BT"_s,
         u"VID_F7E1&PID_C311"_s,
         u"VID_F7E1&PID_C311 ,PrtName:Holly-BT"_s},
        {u"Holly"_s,
         u"Holly"_s,
         {u"VID_F7E1&PID_A310"_s},
         u"Holly"_s,
         u"VID_F7E1&PID_A310"_s,
         u"VID_F7E1&PID_A310 ,PrtName:Holly"_s},
        // the fallback rule needs no identity, on the last device
        {u"Holly-PW"_s, u"Holly-PW"_s, {Stranger, Webcam}, u"Holly-PW"_s, {}, Webcam + u" ,PrtName:Holly-PW"_s},
    };
    // SelectFunctionObject runs per case because the rules tried depend on the current function
    // object. In the "x VID_F7E1&PID_C310" case, shown is only the identity part while Str keeps
    // the whole device string.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model.toStdString() + " with " + c.devices.join(u' ').toStdString());
        SelectFunctionObject(c.selected);
        FakeUsb usb{c.devices};
        const UsbIdentityCheck check = CheckUsbIdentity(c.model, usb.lister());
        EXPECT_TRUE(check.ok);
        EXPECT_EQ(check.resolvedName, c.resolved);
        EXPECT_EQ(check.identityShown, c.shown);
        EXPECT_EQ(recorded(c.model, u"Str"_s), c.record);
        // With no resolved name the record's PrtName falls back to the model name itself.
        EXPECT_EQ(recorded(c.model, u"PrtName"_s), c.resolved.isEmpty() ? c.model : c.resolved);
    }
}

TEST_F(PrinterMapTest, NoMatchingDeviceFailsWithTheCatalogueText)
{
    // The failure text comes from the language file, so it is written and LoadCatalogue called
    // before any check runs.
    writeLanguage(u"Lang_All_00210272_11=Wrong printer.\n"_s);
    LoadCatalogue();
    SelectFunctionObject(u"Holly-PW"_s);
    // Both an empty device list and a single stranger must fail. The model is Holly while Holly-PW
    // is the selected function object.
    for (const QStringList &devices : {QStringList{}, QStringList{Stranger}}) {
        FakeUsb usb{devices};
        // The fallback rule is tried on the last device only, so no device means no match.
        const UsbIdentityCheck check = CheckUsbIdentity(u"Holly"_s, usb.lister());
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.errorText, u"Wrong printer."_s);
        EXPECT_TRUE(check.resolvedName.isEmpty());
        QFile record(UsbCheckResultFile(u"Holly"_s));
        // A failed check still writes its record file: Str holds the error message, No is "0" and
        // PrtName the model.
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        // The message ends with a space, kept in the file though readers trim it.
        EXPECT_TRUE(record.readAll().contains("__Str=ERROR:PVID does not match this Printer! \r\n"));
        EXPECT_EQ(recorded(u"Holly"_s, u"No"_s), u"0"_s);
        EXPECT_EQ(recorded(u"Holly"_s, u"PrtName"_s), u"Holly"_s);
    }
}

TEST_F(PrinterMapTest, RecordFileStaysInsidePgmOrCdr)
{
    // Names holding separators or "..", and the empty name, must all land one directory under
    // PgmOrCdr: after cleanPath the path starts there and has as many slashes as the path for the
    // plain name "M".
    for (const QString &model : {u"../../etc"_s, u"a/b"_s, u"a\\b"_s, u".."_s, u""_s}) {
        const QString path = QDir::cleanPath(UsbCheckResultFile(model));
        EXPECT_TRUE(path.startsWith(QDir::cleanPath(AppPath + u"PgmOrCdr"_s) + u'/')) << path.toStdString();
        EXPECT_EQ(path.count(u'/'), QDir::cleanPath(UsbCheckResultFile(u"M"_s)).count(u'/')) << path.toStdString();
    }
}

TEST_F(PrinterMapTest, ResolveBaseModelTakesTheFirstStepThatResolves)
{
    const struct {
        QString row, versionKey, typed;
        QStringList devices;
        // An empty shown in the table means the base came from the version key or the typed
        // identity; only a device read shows an identity.
        QString base, shown;
    } cases[] = {
        {u"Catalpa"_s, u"1"_s, {}, {u"VID_F7E1&PID_D210"_s}, u"Poplar"_s, {}}, // version before USB
        {u"Catalpa"_s, u"2"_s, {}, {}, u"Catalpa"_s, {}},
        {u"Dogwood"_s, u"2"_s, {}, {}, u"Dogwood"_s, {}}, // no entry 2: falls through, USB fails
        {u"Dogwood"_s, u""_s, u"VID_F7E1&PID_D111"_s, {}, u"Rowan80"_s, {}},
        {u"Dogwood"_s, u""_s, u"VID_F7E1&PID_D112"_s, {}, u"Redbud"_s, {}},
        {u"Dogwood"_s, u""_s, u"   "_s, {u"VID_F7E1&PID_D110"_s}, u"Dogwood"_s, u"VID_F7E1&PID_D110"_s},
        {u"Acacia-BT"_s,
         u""_s,
         u"VID_F7E1&PID_D111"_s,
         {u"VID_F7E1&PID_C110"_s},
         u"Acacia"_s,
         u"VID_F7E1&PID_C110"_s}, // a typed identity counts only for the print-mode models
        {u"Oak100"_s, u"1"_s, {}, {}, u"Oak100"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.toStdString() + " key " + c.versionKey.toStdString() + " typed " + c.typed.toStdString());
        FakeUsb usb{c.devices};
        // A fresh FakeUsb per case, so no device list carries over.
        const BaseModelResolution resolution = ResolveBaseModel(c.row, c.versionKey, c.typed, usb.lister());
        EXPECT_EQ(resolution.baseName, c.base);
        EXPECT_EQ(resolution.identityShown, c.shown);
    }
}

TEST_F(PrinterMapTest, ResolveBaseModelSelectsTheObjectAndShowsItsDisplayIdentity)
{
    const BaseModelResolution resolution = ResolveBaseModel(u"Acacia"_s, {}, {}, {});
    // ResolveBaseModel also selects the function object for the row, which CurrentFtnA() then
    // reports.
    EXPECT_EQ(CurrentFtnA().ClassName(), u"TFtnA_TheAcacia"_s);
    const FtnAProfileData acacia = BuiltinFtnAProfile(u"TFtnA_TheAcacia"_s);
    // The display identity joins the profile's two identities with a comma; Oak100 has none and
    // gives an empty string.
    EXPECT_EQ(resolution.displayIdentity, acacia.identity1 + u',' + acacia.identity2);
    EXPECT_EQ(ResolveBaseModel(u"Oak100"_s, {}, {}, {}).displayIdentity, QString());

    ResolveBaseModel(u"Catalpa"_s, {}, {}, {});
    EXPECT_EQ(CurrentFtnA().ClassName(), u"TFtnA_TheCatalpa"_s);
    // Catalpa's object has both switches set, matching the key 1 and key 2 cases of the previous
    // test.
    EXPECT_TRUE(CurrentFtnA().HasVersionEntries && CurrentFtnA().HasEntry2) << "switches assigned";
}

TEST_F(PrinterMapTest, CommandLibraryRenameIsKeptOutOfTheKeepListAndTheOwnNameModel)
{
    SetCommandLibraryTransforms(
        {.transformModelName = [](const QString &name) -> std::optional<QString> { return name + u"-T"_s; }});
    // An ordinary row gets the transform, so Oak100 becomes Oak100-T.
    EXPECT_EQ(ResolveBaseModel(u"Oak100"_s, {}, {}, {}).baseName, u"Oak100-T"_s);
    // Lists open with a comma, so section 1 is the first name of the keep group; that row and
    // KeepOwnNameModel keep their names despite the transform.
    const QString kept = BuiltinFtnAGroup(FtnAGroup::KeepRowName).section(u',', 1, 1);
    EXPECT_EQ(ResolveBaseModel(kept, {}, {}, {}).baseName, kept);
    EXPECT_EQ(ResolveBaseModel(KeepOwnNameModel(), {}, {}, {}).baseName, KeepOwnNameModel());

    SetCommandLibraryTransforms({.transformModelName = [](const QString &) { return std::optional<QString>(); }});
    // A transform returning no value leaves the name unchanged.
    EXPECT_EQ(ResolveBaseModel(u"Oak100"_s, {}, {}, {}).baseName, u"Oak100"_s) << "an answer of false";
}

class MapModelTest : public NameResolutionFixture {
protected:
    // Builds an edition whose map has "Both" and "EditionOnly"; writeMap's file has "Both" and
    // "FileOnly", so "Both" tests precedence and the other two which source each mode reads.
    static std::unique_ptr<TOemClass> edition(int mapMode)
    {
        auto oem = std::make_unique<TOemClass>();
        oem->MapMode = mapMode;
        oem->ModelMap = {u"Both=FromEdition"_s, u"EditionOnly=FromEdition"_s};
        return oem;
    }
    void writeMap() { writeFile(u"PrinterMap.ini"_s, "[Map]\nBoth=FromFile\nFileOnly=FromFile\n"); }
};

TEST_F(MapModelTest, PrecedenceFollowsTheEditionMapMode)
{
    writeMap();
    // First name of the Pine group, which maps to DefaultLibraryModel in mode 0 and to "Pine" in
    // modes 1 and 2.
    const QString pine = BuiltinModelGroup(ModelGroup::PineMappedModels).section(u',', 1, 1);
    const FtnANameMapping byName = BuiltinFtnANameMappings().front();
    const struct {
        int mode;
        QString model, mapped;
    } cases[] = {
        {0, u"Both"_s, u"FromFile"_s},
        {0, u"EditionOnly"_s, DefaultLibraryModel},
        {0, u"Nothing"_s, DefaultLibraryModel},
        {0, byName.model, byName.mapped},
        {0, pine, DefaultLibraryModel},
        {1, u"Both"_s, u"FromEdition"_s},
        {1, u"FileOnly"_s, u"FileOnly"_s},
        {1, u"Nothing"_s, u"Nothing"_s},
        {1, pine, u"Pine"_s},
        {1, byName.model, byName.mapped},
        {2, u"Both"_s, u"FromFile"_s},
        {2, u"EditionOnly"_s, u"FromEdition"_s},
        {2, u"Nothing"_s, u"Nothing"_s},
        {2, pine, u"Pine"_s},
    };
    for (const auto &c : cases) {
        // A new edition per case, since MapMode differs between cases.
        EXPECT_EQ(MapModel(c.model, DefaultLibraryModel, *edition(c.mode)), c.mapped)
            << "mode " << c.mode << " " << c.model.toStdString();
    }
}

TEST_F(MapModelTest, DefaultOnlyForTheLabelToolAndTransformLast)
{
    const std::unique_ptr<TOemClass> neutral = edition(0);
    // Without a map file the given default is returned; with ToolType "Mobile" no default is given
    // and the result is empty.
    EXPECT_EQ(MapModel(u"Nothing"_s, u"Jasper"_s, *neutral), u"Jasper"_s) << "no map file at all";
    ToolType = u"Mobile"_s;
    EXPECT_EQ(MapModel(u"Nothing"_s, u"Jasper"_s, *neutral), QString());

    ToolType = u"Label"_s;
    writeMap();
    SetCommandLibraryTransforms({.transformMapModelName = [](const QString &name) { return u"T:"_s + name; }});
    // The map-name transform runs after the file lookup: Both becomes FromFile, then "T:FromFile".
    EXPECT_EQ(MapModel(u"Both"_s, u"Jasper"_s, *neutral), u"T:FromFile"_s);
}

TEST_F(MapModelTest, CheckPrinterMapCreatesSumacOnlyWhenTheMapUsesIt)
{
    // created logs every name passed to the create callback. status is captured by reference, so
    // changing it changes what later checks get.
    QStringList created;
    int32_t status = 0;
    const TsplCreateCheck create = [&](const QString &model) {
        created << model;
        return status;
    };
    EXPECT_TRUE(CheckPrinterMap(create).ok) << "no map file";
    // Neither the lowercase "sumac" in [Map] nor "Sumac" under [Other] triggers creation, so only
    // exact "Sumac" values in [Map] count.
    writeFile(u"PrinterMap.ini"_s, "[Map]\nA=Pine\nB=sumac\n[Other]\nC=Sumac\n");
    EXPECT_TRUE(CheckPrinterMap(create).ok);
    EXPECT_TRUE(created.isEmpty());

    writeFile(u"PrinterMap.ini"_s, "[Map]\nA=Pine\nSparrow=Sumac\n");
    SetCommandLibraryTransforms({.transformMapModelName = [](const QString &name) { return name + u"-L"_s; }});
    PrinterMapCheck check = CheckPrinterMap(create);
    EXPECT_TRUE(check.ok);
    // The map-name transform is applied before the callback, which receives "Sumac-L".
    EXPECT_EQ(created, QStringList{u"Sumac-L"_s});

    status = -6;
    check = CheckPrinterMap(create);
    EXPECT_FALSE(check.ok);
    // A negative status (here -6) fails the check with this fixed text.
    EXPECT_EQ(check.text, u"TSPL ERR(CRT ERR)"_s);

    // An exception from the callback ends in a failed check instead of leaving CheckPrinterMap.
    check = CheckPrinterMap([](const QString &) -> int32_t { throw std::runtime_error("library fault"); });
    EXPECT_FALSE(check.ok);
}

TEST_F(PrinterMapTest, AlderPrefixComesFromThePrinterMapFileWhenSet)
{
    // With no [UsbIdentity] setting the compiled-in prefix is used; an empty string never has it.
    EXPECT_EQ(AlderUsbIdPrefixSetting(), AlderUsbIdPrefix());
    EXPECT_TRUE(HasAlderUsbIdPrefix(AlderUsbIdPrefix() + u"123"_s));
    EXPECT_FALSE(HasAlderUsbIdPrefix(QString()));

    writeFile(u"PrinterMap.ini"_s, "[Map]\nA=B\n[UsbIdentity]\nAlderUsbIdPrefix=VID_0001&PID_9\n");
    EXPECT_EQ(AlderUsbIdPrefixSetting(), u"VID_0001&PID_9"_s);
    // The file's prefix replaces the compiled-in one. It is found after "USB\", so it need not
    // open the string.
    EXPECT_TRUE(HasAlderUsbIdPrefix(u"USB\\VID_0001&PID_9001"_s));
    EXPECT_FALSE(HasAlderUsbIdPrefix(AlderUsbIdPrefix() + u"123"_s));
}

} // namespace
