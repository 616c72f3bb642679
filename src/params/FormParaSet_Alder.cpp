/*
 * Describes the Alder form's fields and drives their reading and writing as key frames.
 * AlderFields joins the print, Bluetooth, WiFi and Ethernet descriptions, each carrying model
 * rules for shown, transfers and enabled; the constructor applies them to the form. prepare fills
 * item lists from the context without touching the printer and reports every field as changed.
 * readSequence opens the port, applies speed limits, reopens it and reads frames in a fixed order
 * until one fails. write sends frames in its own order inside WriteKeyFrameSet. In access-point
 * mode, frameIdOf maps the station frame ids to their access-point counterparts.
 */
#include "params/FormParaSet_Alder.h"
#include "caps/Capabilities.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/KvLabelForm.h"
#include "params/OptionTables.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/KeyFrames.h"
#include "protocol/KeyValue.h"

namespace {

// These names must match the names given to Field/Note below; mutableState, state and desc look
// fields up by them.
const QString DensityField = QStringLiteral("density");
const QString SpeedField = QStringLiteral("speed");
const QString PaperField = QStringLiteral("paper_type");
const QString ReleaseField = QStringLiteral("release_paper");
const QString ReleaseSupportField = QStringLiteral("release_support");
const QString ReleaseTipField = QStringLiteral("release_tip");
const QString CodePageField = QStringLiteral("code_page");
const QString CommandSetField = QStringLiteral("command_set");
const QString DhcpField = QStringLiteral("dhcp");
const QString PinField = QStringLiteral("bt_pin");
const QString WifiModeField = QStringLiteral("wifi_mode");
const QString WifiSsidField = QStringLiteral("wifi_ssid");
const QString WifiDhcpField = QStringLiteral("wifi_dhcp");
const QString WifiApPasswordField = QStringLiteral("wifi_ap_password");
const QString WifiVersionField = QStringLiteral("wifi_version");

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

// Bluetooth rows show when any of three tests holds: the base model appears in the "Alder_WithBT"
// capability value, the base is in the Bluetooth group, or the listed model is the listed
// Bluetooth model.
bool Bluetooth(const FormContext &c)
{
    return c.baseHas(QStringLiteral("Alder_WithBT")) || c.baseIn(ModelGroup::AlderBluetoothModels) ||
           c.listedIn(ModelGroup::AlderBluetoothListedModel);
}

bool Ethernet(const FormContext &c)
{
    return c.listedIn(ModelGroup::AlderEthernetModels);
}

bool CommandSetGroup(const FormContext &c)
{
    return c.listedIn(ModelGroup::AlderCommandSetModels);
}

bool NoRelease(const FormContext &c)
{
    return c.listedIn(ModelGroup::AlderNoReleaseModels);
}

// The release capability, or one of the named base models.
bool ReleaseSettable(const FormContext &c)
{
    return ModelSwitchesFor(c.defName, c.basName).ReleasePaperModel || c.baseIn(ModelGroup::AlderReleaseBaseModels);
}

bool CodePageOffered(const FormContext &c)
{
    // Capability comes from the command catalogue or either model group. No-release models and
    // bases in the no-code-page group override it and hide the row.
    const bool capable = c.supported(CatalogueCode::AlderCodePage) || c.listedIn(ModelGroup::CodePageModels) ||
                         c.baseIn(ModelGroup::AlderCodePageBaseModels);
    return !NoRelease(c) && capable && !c.baseIn(ModelGroup::AlderNoCodePageBaseModels);
}

// Captures the group by value, so the returned rule stays valid after the call.
ModelRule Listed(ModelGroup group)
{
    return [group](const FormContext &c) { return c.listedIn(group); };
}

ModelRule Never()
{
    return [](const FormContext &) { return false; };
}

// Brace lists give id, width, write zone and write width in that order. {KeyPrintDensity, 1, 1} is
// 1 byte written to zone 1; {KeyCodePage, 2} keeps NormalMode; a writeWidth of 0 is left for
// KeyFrameForm to interpret.
struct Frame {
    int id;
    int width;
    int writeZone = kZoneNormalMode;
    int writeWidth = 0;
};

FieldDesc Field(const char *name, const char *objectName, const char *captionKey, const char *page, FieldKind kind,
                Encoding encoding, Frame frame)
{
    FieldDesc desc = MakeField(name, objectName, captionKey, page, kind, encoding);
    desc.at.frameId = frame.id;
    desc.at.width = frame.width;
    desc.at.zone = frame.writeZone;
    // Reads always use NormalMode whatever the write zone, so a zone-1 field lists as "1 (read
    // NormalMode)".
    desc.at.readZone = kZoneNormalMode;
    desc.at.writeWidth = frame.writeWidth;
    return desc;
}

FieldDesc Address(const char *name, const char *objectPrefix, const char *captionKey, const char *page, int id)
{
    // An address is 4 bytes shown as 4 parts, each part at most 3 characters.
    FieldDesc desc = Field(name, objectPrefix, captionKey, page, FieldKind::Address, Encoding::Address, {id, 4});
    desc.parts = 4;
    desc.maxLength = 3;
    desc.chars = CharRule::SignedDigits;
    return desc;
}

// A text shown beside a row and never sent.
FieldDesc Note(const char *name, const char *objectName, ModelRule shown)
{
    // A note has no caption and no frame; it never transfers or enables, so only its shown rule
    // varies by model.
    FieldDesc desc;
    desc.name = QString::fromLatin1(name);
    desc.objectName = QString::fromLatin1(objectName);
    desc.page = QStringLiteral("settings");
    desc.kind = FieldKind::Edit;
    desc.shown = std::move(shown);
    desc.transfers = Never();
    desc.enabled = Never();
    return desc;
}

std::vector<FieldDesc> PrintFields()
{
    std::vector<FieldDesc> fields;
    // Density, like the other print settings with a third brace value, is written to zone 1 while
    // still read from NormalMode.
    FieldDesc density = Field("density", "cmbDensity", "FormParaSet_Pine_lblDensity", "settings", FieldKind::Combo,
                              Encoding::ComboText, {KeyPrintDensity, 1, 1});
    fields.push_back(density);
    FieldDesc paper = Field("paper_type", "cmbDetectMode", "FormParaSet_Birch_lblDetectMode", "settings",
                            FieldKind::Combo, Encoding::Keyword, {KeyPaperDetectMode, 1, 1});
    // The printer numbers its detection modes 0, 1, 2 in another order than the list shows them.
    paper.words = WordMap{.reads = {{QStringLiteral("0"), 0}, {QStringLiteral("1"), 2}, {QStringLiteral("2"), 1}},
                          .otherIndex = 0,
                          .writes = {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")}};
    // Example: a printer reply of "1" selects list index 2, and choosing index 2 writes "1" back;
    // a reply not in reads falls to index 0.
    fields.push_back(paper);
    FieldDesc speed = Field("speed", "cmbPrintSpeed", "FormParaSet_Willow_lblPrintSpeed", "settings", FieldKind::Combo,
                            Encoding::ComboText, {KeyPrintSpeed, 1, 1});
    // The command-set group hides speed here even though prepare still gives that group the items
    // 2..4.
    speed.shown = [](const FormContext &c) { return !CommandSetGroup(c); };
    fields.push_back(speed);
    FieldDesc stop = Field("print_stop", "txtPrintToStop", "FormParaSet_Pine_lblPrintToStop", "settings",
                           FieldKind::Edit, Encoding::Dots, {KeyPrintToStopDistance, 2, 1});
    // The range is in shown units; dotsToShown divides dots by 8 for this form.
    stop.min = -10;
    stop.max = 10;
    stop.chars = CharRule::SignedDigits;
    fields.push_back(stop);
    FieldDesc release = Field("release_paper", "cmbReleasePaper", "FormParaSet_Willow_lblStopPrint1", "settings",
                              FieldKind::Combo, Encoding::OptionName, {KeyPaperReleaseMode, 1});
    release.shown = [](const FormContext &c) { return !NoRelease(c); };
    // Release transfers only when the row shows and is settable; enabled follows ReleaseSettable
    // alone. A shown but unsettable row is therefore disabled, and the support note below explains
    // why.
    release.transfers = [](const FormContext &c) { return !NoRelease(c) && ReleaseSettable(c); };
    release.enabled = ReleaseSettable;
    fields.push_back(release);
    // The support note shows exactly when the release row shows but cannot be set.
    fields.push_back(Note("release_support", "txtSupport_ReleasePaper",
                          [](const FormContext &c) { return !NoRelease(c) && !ReleaseSettable(c); }));
    fields.push_back(Note("release_tip", "txtTip_ReleasePaper", [](const FormContext &c) { return !NoRelease(c); }));
    FieldDesc codePage = Field("code_page", "cmbCodepage", "Lang_All_00210218_11", "settings", FieldKind::Combo,
                               Encoding::OptionName, {KeyCodePage, 2});
    codePage.shown = CodePageOffered;
    fields.push_back(codePage);
    FieldDesc commandSet = Field("command_set", "cmbProtocol", "FormParaSet_Oak_lblProtocol", "settings",
                                 FieldKind::Combo, Encoding::OptionName, {KeyCommandLanguage, 1});
    commandSet.shown = CommandSetGroup;
    fields.push_back(commandSet);
    // Read as 1 byte, written to zone 1 with a write width of 4.
    FieldDesc lid = Field("lid_position", "cmbBoxPosition", "lblBoxPosition", "settings", FieldKind::Combo,
                          Encoding::ItemIndex, {KeyBoxPosition, 1, 1, 4});
    // Item 0 is "off" (关闭), not the Close button's word that shares its Chinese text.
    lid.itemKeys = {QStringLiteral("FormParaSet_Alder_LidOff"), QStringLiteral("btnDisable")};
    lid.shown = Listed(ModelGroup::AlderLidModels);
    fields.push_back(lid);
    FieldDesc heat = Field("heat_fine_tune", "cmbFinetuneHeatingTime", "FormParaSet_Willow_lblHeatAdj", "settings",
                           FieldKind::Combo, Encoding::OptionName, {KeyHeatTimeFineTune, 1, 1});
    heat.shown = Listed(ModelGroup::JuniperModel);
    fields.push_back(heat);
    return fields;
}

std::vector<FieldDesc> BluetoothFields()
{
    FieldDesc name = Field("bt_name", "txtBTName", "_BTName", "bluetooth", FieldKind::Edit, Encoding::Text,
                           {KeyBtName, KeyTextBtName, 1});
    name.maxLength = 10;
    FieldDesc pin = Field("bt_pin", "txtBTPWD", "_BTPWD", "bluetooth", FieldKind::Edit, Encoding::Text,
                          {KeyBtPin, KeyTextBtPinRead, 1, KeyTextBtPinWritten});
    MakeBluetoothPin(pin);
    FieldDesc pairing = Field("bt_pairing", "chkSimplePairing", "FormParaSet_Cypress_chkSimplePairing", "bluetooth",
                              FieldKind::Check, Encoding::Keyword, {KeyBtSimplePairing, 1, 1});
    // The printer stores 0 for pairing on.
    pairing.words = WordMap{.reads = {{QStringLiteral("0"), 1}}, .otherIndex = 0,
                            .writes = {QStringLiteral("1"), QStringLiteral("0")}};
    pairing.items = {QStringLiteral("OFF"), QStringLiteral("ON")};
    std::vector<FieldDesc> fields{name, pin, pairing};
    // Replaces any shown rule set above, so every Bluetooth row follows the one model test.
    for (FieldDesc &field : fields)
        field.shown = Bluetooth;
    return fields;
}

std::vector<FieldDesc> EthernetFields()
{
    FieldDesc netSwitch = Field("net_switch", "cmbNetSwitch", "FormParaSet_Willow_lblEthernetSwitch", "ethernet",
                                FieldKind::Combo, Encoding::ItemIndex, {KeyNetworkSwitch, 1});
    netSwitch.items = {QStringLiteral("OFF"), QStringLiteral("ON")};
    // The Ethernet switch is a factory setting: it is read and written only in the factory run.
    netSwitch.transfers = [](const FormContext &c) { return Ethernet(c) && FactoryParam; };
    FieldDesc dhcp = Field("dhcp", "cmbDHCP", "FormParaSet_Ivy_lblDHCP", "ethernet", FieldKind::Combo,
                           Encoding::OptionName, {KeyEthDhcp, 1});
    std::vector<FieldDesc> fields{
        netSwitch, dhcp, Address("ip", "txtIP", "FormParaSet_Ivy_lblIPAddress", "ethernet", KeyEthIp),
        Address("mask", "txtSubnet", "FormParaSet_Ivy_lblSubnet", "ethernet", KeyEthMask),
        Address("gateway", "txtGateway", "FormParaSet_Ivy_lblDefautGateway", "ethernet", KeyEthGateway)};
    // The loop sets shown for all five rows; it leaves net_switch's own transfers rule in place.
    for (FieldDesc &field : fields)
        field.shown = Ethernet;
    return fields;
}

bool Wifi(const FormContext &c)
{
    return c.listedIn(ModelGroup::AlderWifiModels);
}

FieldDesc OffOn(const char *name, const char *objectName, const char *captionKey, int id)
{
    // Items are OFF then ON, stored as the item index under Encoding::ItemIndex.
    FieldDesc desc = Field(name, objectName, captionKey, "wifi", FieldKind::Combo, Encoding::ItemIndex, {id, 1});
    desc.items = {QStringLiteral("OFF"), QStringLiteral("ON")};
    return desc;
}

// The module keeps an access-point set and a station set; the fields carry the station's
// identifiers and the form turns them into the access point's in AP mode.
std::vector<FieldDesc> WifiFields()
{
    FieldDesc mode = Field("wifi_mode", "cmbWifiMode", "lblWiifiMode", "wifi", FieldKind::Combo, Encoding::ItemOffset,
                           {KeyWifiMode, 1});
    // AP is item 0 and STA item 1; indexOffset 1 is applied by Encoding::ItemOffset between the
    // index and the printer value.
    mode.items = {QStringLiteral("AP"), QStringLiteral("STA")};
    mode.indexOffset = 1;
    FieldDesc ssid = Field("wifi_ssid", "cmbWifiSTA_WifiName", "lblWName", "wifi", FieldKind::EditCombo, Encoding::Text,
                           {KeyWifiStaName, KeyTextWifiNetworkName});
    // The frame width constant also serves as the edit's maxLength; refusal separately limits the
    // UTF-8 byte count to kWifiNameBytes.
    ssid.maxLength = KeyTextWifiNetworkName;
    FieldDesc password = Field("wifi_password", "txtWPWD", "lblWPWD", "wifi", FieldKind::Edit, Encoding::Text,
                               {KeyWifiStaPassword, KeyTextWifiNetworkName});
    password.maxLength = KeyTextWifiNetworkName;
    password.secret = true;
    FieldDesc mac = Field("wifi_mac", "txtWMAC", "lblWMAC", "wifi", FieldKind::ReadOnlyParts, Encoding::MacAddress,
                          {KeyWifiMac, 6});
    mac.parts = 6;
    FieldDesc passwordNeeded = Field("wifi_ap_password", "cmbWifiAP_PwdNeeded", "lblWifiAP_PwdNeeded", "wifi",
                                     FieldKind::Combo, Encoding::OptionName, {KeyWifiApPasswordRequired, 1});
    // The version is a note moved to the wifi page with a caption; readWifi fills its text
    // directly instead of reading it as a frame.
    FieldDesc version = Note("wifi_version", "txtWifiVersion", Wifi);
    version.captionKey = QStringLiteral("lblWifiVersion");
    version.page = QStringLiteral("wifi");
    std::vector<FieldDesc> fields{
        mode,
        OffOn("wifi_switch", "cmbWSwitch", "lblWSwitch", KeyWifiSwitch),
        ssid,
        password,
        passwordNeeded,
        OffOn("wifi_dhcp", "cmbWifiDhcp", "FormParaSet_Ivy_lblDHCP", KeyWifiDhcp),
        Address("wifi_ip", "txtWIP", "FormParaSet_Ivy_lblIPAddress", "wifi", KeyWifiStaIp),
        Address("wifi_mask", "txtWSN", "FormParaSet_Ivy_lblSubnet", "wifi", KeyWifiStaMask),
        Address("wifi_gateway", "txtWGate", "FormParaSet_Ivy_lblDefautGateway", "wifi", KeyWifiStaGateway),
        mac,
        version};
    // Overwrites every shown rule in the list, including the version note's, which was already
    // Wifi.
    for (FieldDesc &field : fields)
        field.shown = Wifi;
    return fields;
}

// Only the five station ids have access-point counterparts. Mode, switch, DHCP, MAC and all other
// ids come back unchanged, so they use the same frame in both modes.
int AccessPointId(int stationId)
{
    switch (stationId) {
    case KeyWifiStaName:
        return KeyWifiApName;
    case KeyWifiStaPassword:
        return KeyWifiApPassword;
    case KeyWifiStaIp:
        return KeyWifiApIp;
    case KeyWifiStaMask:
        return KeyWifiApMask;
    case KeyWifiStaGateway:
        return KeyWifiApGateway;
    default:
        return stationId;
    }
}

std::vector<FieldDesc> AlderFields()
{
    std::vector<FieldDesc> fields = PrintFields();
    // This is the listing and description order; the read and write orders are fixed separately in
    // readSequence and write.
    for (auto part : {BluetoothFields(), WifiFields(), EthernetFields()})
        fields.insert(fields.end(), part.begin(), part.end());
    return fields;
}

// Inclusive at both ends: Numbers(2, 5) gives "2","3","4","5", and from > to gives an empty list.
QStringList Numbers(int from, int to)
{
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QString::number(n);
    return items;
}

FrameCodePageVariant CodePageVariant(const FormContext &c)
{
    // A context with no listed model name gets the NoModel variant before any group test.
    if (c.defName.isEmpty())
        return FrameCodePageVariant::NoModel;
    return c.listedIn(ModelGroup::FrameCodePageGroupOne) ? FrameCodePageVariant::GroupOne : FrameCodePageVariant::Other;
}

} // namespace

AlderForm::AlderForm(FormContext context) : KeyFrameForm(std::move(context), NormalMode)
{
    applyDescriptions(AlderFields());
}

bool AlderForm::bluetoothShown() const
{
    return Bluetooth(context());
}

bool AlderForm::ethernetShown() const
{
    return Ethernet(context());
}

bool AlderForm::wifiShown() const
{
    return context().listedIn(ModelGroup::AlderWifiModels);
}

// Supplies the option-table items for the six combos filled this way; prepare also passes these to
// FillComboFromOptionList. Every other field gets an empty list.
QStringList AlderForm::readOptions(const FieldDesc &desc) const
{
    if (desc.name == ReleaseField)
        return releaseList_;
    if (desc.name == CodePageField)
        return codePages_;
    if (desc.name == DhcpField)
        return DhcpOptionList();
    if (desc.name == CommandSetField)
        return CommandSetOptionList();
    if (desc.name == QLatin1String("heat_fine_tune"))
        return HeatTableOptionList();
    if (desc.name == WifiApPasswordField)
        return ApPasswordOptionList();
    return {};
}

void AlderForm::prepare()
{
    const FormContext &c = context();
    // Density defaults to 0..15; the low-density group (0..3) is tested first and wins over the
    // single-density model (1..4).
    QStringList density = Numbers(0, 15);
    if (c.listedIn(ModelGroup::AlderLowDensityModels))
        density = Numbers(0, 3);
    else if (c.listedIn(ModelGroup::AlderSingleDensityModel))
        density = Numbers(1, 4);
    mutableState(DensityField).choice.fill(density);
    // Speed defaults to 4..7, with the groups tried in order and the first match winning.
    // applySpeedLimits may replace this list later, at read time.
    QStringList speed = Numbers(4, 7);
    if (c.listedIn(ModelGroup::AlderSpeedSixStartModels))
        speed = Numbers(2, 6);
    else if (c.listedIn(ModelGroup::AlderSpeedFiveStartModels))
        speed = Numbers(2, 5);
    else if (CommandSetGroup(c))
        speed = Numbers(2, 4);
    mutableState(SpeedField).choice.fill(speed);

    QStringList paper;
    for (const char *key : {"FormParaSet_Birch_cmbDetectMode_Item1", "FormParaSet_Birch_cmbDetectMode_Item2",
                            "FormParaSet_Birch_cmbDetectMode_Item3"})
        paper << Text(key);
    // Bases with two paper types lose the third detection mode.
    if (c.baseIn(ModelGroup::AlderTwoPaperTypeModels))
        paper.removeLast();
    mutableState(PaperField).choice.fill(paper);

    // Both lists must be set before the loop below, because readOptions returns them for the
    // release and code-page combos.
    codePages_ = FrameCodePageOptionList(CodePageVariant(c));
    releaseList_ = ReleasePaperOptionList(ModelSwitchesFor(c.defName, c.basName).ReleasePaperModel ||
                                          c.supported(CatalogueCode::ReleasePaper255));
    // desc(name) is dereferenced, so each of these names must exist among the applied
    // descriptions.
    for (const QString &name :
         {ReleaseField, CodePageField, CommandSetField, DhcpField, WifiApPasswordField, QStringLiteral("heat_fine_tune")})
        FillComboFromOptionList(mutableState(name).choice, readOptions(*desc(name)));
    // The tip stays empty until a release value has been read or chosen.
    mutableState(ReleaseSupportField).text =
        Text(ReleaseSettable(c) ? "Lang_Pos_00010004_11" : "Lang_Pos_00010003_11");
    mutableState(ReleaseTipField).text.clear();
    applyDhcpRule();
    // Reports every field as changed so that observers pick up all the new lists and states at
    // once.
    for (const FieldDesc &field : fields())
        changed(field.name);
}

// Starts at 4..7. Low-speed models lower the minimum to 2, and the three-speed bases then override
// it to 3. Each later matching top() call overrides the earlier ones, so a model in both the six
// group and the top-four group ends at 4, and an empty defName gives 8 unless a later rule
// matches. Printer-reported limits override everything when both parse and max >= min: "6"/"2"
// gives 2..6. A minimum change alone sets no rule and leaves prepare's list.
void AlderForm::applySpeedLimits()
{
    const FormContext &c = context();
    const auto either = [&c](ModelGroup group) { return c.baseIn(group) || c.listedIn(group); };
    int minimum = 4, maximum = 7;
    bool rule = false;
    if (either(ModelGroup::AlderLowSpeedModels))
        minimum = 2;
    if (c.baseIn(ModelGroup::AlderSpeedThreeBaseModels))
        minimum = 3;
    const auto top = [&](bool matches, int value) {
        if (matches) {
            maximum = value;
            rule = true;
        }
    };
    top(either(ModelGroup::SpeedSixBuiltinModels), 6);
    top(c.defName.isEmpty(), 8);
    top(c.listedIn(ModelGroup::AlderTopSpeedFiveModels), 5);
    top(c.listedIn(ModelGroup::AlderTopSpeedFourModels), 4);
    top(c.baseEndsIn(QStringLiteral("IPS5")), 5);
    if (c.supported(CatalogueCode::AlderSpeedLimits)) {
        bool maxOk = false, minOk = false;
        const int reportedMax = KvGetVal("max_speed").trimmed().toInt(&maxOk);
        const int reportedMin = KvGetVal("min_speed").trimmed().toInt(&minOk);
        if (maxOk && minOk && reportedMax >= reportedMin) {
            minimum = reportedMin;
            maximum = reportedMax;
            rule = true;
        }
    }
    if (!rule)
        return;
    Choice &speed = mutableState(SpeedField).choice;
    const QString selected = speed.text();
    speed.fill(Numbers(minimum, maximum));
    // Keeps the earlier selection when it is still in the rebuilt list.
    SelectComboItem(speed, selected);
    changed(SpeedField);
}

bool AlderForm::readSequence()
{
    readFailed_ = false;
    // The first open serves only the KvGetVal speed queries; the port is released and reopened
    // before any frame is read.
    if (!DevPrt_Open())
        return false;
    applySpeedLimits();
    DevPrt_Release();
    if (!DevPrt_Open())
        return false;
    if (!context().listedIn(ModelGroup::AlderNoDrainModels))
        DrainPendingInput();
    // The || short-circuits, so after the first failure no later frame is requested; each call
    // just returns false.
    const auto read = [this](const QString &name) {
        readFailed_ = readFailed_ || readFrameField(name) < 0;
        return !readFailed_;
    };
    for (const char *name : {"bt_name", "bt_pin", "bt_pairing", "paper_type", "lid_position", "density", "speed",
                             "heat_fine_tune"})
        read(QString::fromLatin1(name));
    // WiFi frames are skipped entirely once a read has failed, as well as for models without WiFi.
    if (wifiShown() && !readFailed_)
        readWifi(read);
    for (const char *name : {"command_set", "net_switch", "dhcp"})
        read(QString::fromLatin1(name));
    // DHCP must be read and applied first, because the static addresses are read only while DHCP
    // is OFF.
    applyDhcpRule();
    if (dhcpOff()) {
        for (const char *name : {"ip", "mask", "gateway"})
            read(QString::fromLatin1(name));
    }
    read(QStringLiteral("print_stop"));
    // readRelease calls readFrameField itself, so it is gated here to keep a failed read from
    // going on to the port.
    if (!readFailed_)
        readRelease();
    read(CodePageField);
    if (readFailed_)
        noticeAfterRead(Text("_Err_ReadData"), Notice::Error);
    // Releases the port whether or not the reads succeeded.
    DevPrt_Release();
    return !readFailed_;
}

void AlderForm::readWifi(const std::function<bool(const QString &)> &read)
{
    // Mode is read first, because frameIdOf picks station or access-point ids for the name,
    // password and addresses from it.
    read(WifiModeField);
    read(WifiDhcpField);
    applyDhcpRule();
    read(QStringLiteral("wifi_switch"));
    if (readFailed_)
        return;
    // The version query's result does not set readFailed_.
    mutableState(WifiVersionField).text = KeyFrameGetVal("wifi_version").trimmed();
    changed(WifiVersionField);
    for (const char *name : {"wifi_mac", "wifi_ap_password", "wifi_ssid"})
        read(QString::fromLatin1(name));
    // Recorded after the name has been read, so the remembered name matches the mode just read.
    rememberedWifiName_ = state(WifiSsidField).text;
    for (const char *name : {"wifi_password", "wifi_ip", "wifi_mask", "wifi_gateway"})
        read(QString::fromLatin1(name));
}

void AlderForm::readRelease()
{
    if (!transfers(ReleaseField))
        return;
    // A negative count is a port failure and ends the read. A count of 0 gets a notice with the
    // release name substituted for {0}, and the tip is left as it was.
    const int count = readFrameField(ReleaseField);
    if (count < 0) {
        readFailed_ = true;
        return;
    }
    if (count < 1) {
        noticeAfterRead(Text("Lang_All_00010011_11").replace(QStringLiteral("{0}"), Text("Lang_All_00210024_11")));
        return;
    }
    refreshRelease();
}

void AlderForm::refreshRelease()
{
    mutableState(ReleaseTipField).text = ReleaseTip(state(ReleaseField).choice);
    changed(ReleaseTipField);
}

bool AlderForm::dhcpOff() const
{
    // Only the exact text "OFF" counts as off; any other item, or an empty selection, leaves the
    // addresses disabled.
    return state(DhcpField).choice.text() == QLatin1String("OFF");
}

bool AlderForm::wifiDhcpOff() const
{
    return state(WifiDhcpField).choice.text() == QLatin1String("OFF");
}

bool AlderForm::stationMode() const
{
    // Any mode text other than "STA", including an empty one, selects the access-point frame ids.
    return state(WifiModeField).choice.text() == QLatin1String("STA");
}

int AlderForm::frameIdOf(const FieldDesc &desc) const
{
    return stationMode() ? desc.at.frameId : AccessPointId(desc.at.frameId);
}

void AlderForm::applyDhcpRule()
{
    // Fields with a "wifi_" prefix follow WiFi DHCP and the rest follow the Ethernet DHCP combo;
    // an address is enabled only while its DHCP is OFF.
    for (const char *name : {"ip", "mask", "gateway", "wifi_ip", "wifi_mask", "wifi_gateway"}) {
        const QString field = QString::fromLatin1(name);
        mutableState(field).enabled = field.startsWith(QLatin1String("wifi_")) ? wifiDhcpOff() : dhcpOff();
        changed(field);
    }
}

void AlderForm::takeScan(const std::vector<WifiNetwork> &networks)
{
    // Example: with "home" typed and the scan finding "a" and "home", the index becomes 1; a scan
    // without "home" gives -1 and clears the text.
    FieldState &ssid = mutableState(WifiSsidField);
    QStringList names;
    for (const WifiNetwork &network : networks)
        names << network.ssid;
    ssid.choice.items = names;
    // The name typed before the scan stays only when the scan found it.
    ssid.choice.index = int(names.indexOf(ssid.text));
    if (ssid.choice.index < 0)
        ssid.text.clear();
    changed(WifiSsidField);
}

void AlderForm::userChanged(const QString &name)
{
    // A mode change records the current network name; a DHCP change re-enables or disables the
    // address rows; a release change refreshes the tip.
    if (name == DhcpField || name == WifiDhcpField)
        applyDhcpRule();
    else if (name == WifiModeField)
        rememberedWifiName_ = state(WifiSsidField).text;
    else if (name == ReleaseField)
        refreshRelease();
}

QString AlderForm::refusal() const
{
    // The module keeps 32 bytes; a longer name or password would arrive cut.
    for (const char *name : {"wifi_ssid", "wifi_password"}) {
        // Counts UTF-8 bytes of the trimmed text, so a 33-byte name is refused while trailing
        // spaces are not counted; without WiFi, nothing is refused. No limit exceeded means an
        // empty string.
        if (wifiShown() && FrameText(state(QString::fromLatin1(name)).text.trimmed()).size() > kWifiNameBytes)
            return QStringLiteral("_Err_WifiTextLen");
    }
    return {};
}

bool AlderForm::write()
{
    // The lambda ignores writeFrameField's result; only the release write below is checked.
    const auto write = [this](const char *name) { writeFrameField(QString::fromLatin1(name)); };
    // Drain is requested except for the no-drain group, as in readSequence.
    return WriteKeyFrameSet(!context().listedIn(ModelGroup::AlderNoDrainModels), {[&] {
        for (const char *name : {"bt_name", "bt_pin", "bt_pairing", "paper_type", "density", "lid_position", "speed",
                                 "print_stop", "heat_fine_tune", "wifi_mode", "wifi_dhcp", "wifi_switch",
                                 "wifi_ap_password", "wifi_ssid", "wifi_password"})
            write(name);
        // The static WiFi addresses are sent only while WiFi DHCP is OFF, after the mode, switch
        // and DHCP frames.
        if (wifiDhcpOff()) {
            for (const char *name : {"wifi_ip", "wifi_mask", "wifi_gateway"})
                write(name);
        }
        for (const char *name : {"command_set", "net_switch", "dhcp"})
            write(name);
        if (dhcpOff()) {
            for (const char *name : {"ip", "mask", "gateway"})
                write(name);
        }
        // A failed release write shows a message but does not stop the sequence; the code page is
        // still written last.
        if (transfers(ReleaseField) && writeFrameField(ReleaseField) < 0)
            ShowInfo(Text("Lang_All_00010013_11").replace(QStringLiteral("{0}"), Text("Lang_All_00210024_11")));
        write("code_page");
    }});
}
