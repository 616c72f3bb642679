/*
 * Describes the Oak form's key-value rows, including the Heron length rows and the Ethernet,
 * serial, Bluetooth and release groups, and runs its reads, writes and change handling. OakFields
 * builds the descriptors with per-model shown and transfer rules; the constructor applies them and
 * sets up the head-type read and write lists. readSequence keeps the first ppl reply in pplReply_
 * and, for a Heron printer answering "dpl", the control codes; these later choose the tear-off
 * range and the DPL tear-off command. write sends the rows in a fixed order, with a DemoLogicArea
 * action and a reopen between the size and offset rows, then save_param, a settle pause and a
 * printer reset. Heron lengths are shown in millimetres and sent as dots, using dpi_ read by
 * createRead.
 */
#include "params/FormParaSet_Oak.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"
#include "lang/LangText.h"
#include "params/KvFields.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include <cmath>

namespace {

// The printer stores its settings after "save_param"; it says nothing when it is done.
constexpr int kSaveParamSettleMs = 1000;
// Wait after sending a DPL tear-off command, and the size of the buffer its reply is read into and
// then discarded.
constexpr int kDplReplyPauseMs = 100;
constexpr int kDplReplyCapacity = 128;

bool Heron(const FormContext &c)
{
    return c.listedIn(ModelGroup::HeronModels);
}

bool HasEthernet(const FormContext &c)
{
    return !c.baseIn(ModelGroup::OakNoEthernetModels);
}

bool HasSerial(const FormContext &c)
{
    return !c.baseIn(ModelGroup::OakNoSerialModels);
}

bool HasBluetooth(const FormContext &c)
{
    return !c.baseHas(QStringLiteral("NotHaveBT"));
}

// The dots-offset row appears for Sequoia models in the two channel editions, and for
// Sallow-branded models in any edition.
bool ShowsDotsOffset(const FormContext &c)
{
    const bool channelEdition =
        c.edition == QLatin1String("Label_Channel") || c.edition == QLatin1String("Label_Ostvik_Custom");
    return (c.listedIn(ModelGroup::SequoiaModels) && channelEdition) || c.listedIn(ModelGroup::SallowBrandedModels);
}

// A field shown on a tab, read and written unless the model is in its "without" group.
ModelRule FlaggedBy(ModelRule tab, ModelGroup without)
{
    // Example: an address row on a model with Ethernet that is in its WithoutEthIpModels group is
    // shown but neither read nor written.
    return [tab, without](const FormContext &c) { return tab(c) && !c.baseIn(without); };
}

FieldDesc HeronLength(const char *name, const char *objectName, const char *captionKey, const char *key, int min,
                      int max)
{
    // The tear-off descriptor is the template; name, widget, captions, page, key, encoding and
    // range are replaced.
    FieldDesc desc = KvFields::TearOff(0);
    desc.name = QString::fromLatin1(name);
    desc.objectName = QString::fromLatin1(objectName);
    desc.captionKey = desc.statusKey = QString::fromLatin1(captionKey);
    desc.page = QStringLiteral("heron");
    desc.at.key = key;
    desc.encoding = Encoding::Dots;
    desc.min = min;
    desc.max = max;
    // A negative minimum allows a sign, so the offset rows take "-15" while width and height take
    // digits only.
    desc.chars = min < 0 ? CharRule::SignedDigits : CharRule::Digits;
    desc.shown = Heron;
    return desc;
}

WordMap PositionWords(const char *otherWord)
{
    // Reading maps "none" to 0, "learn" to 2 and any other reply to 1; writing sends the word at
    // the chosen index.
    return WordMap{.reads = {{QStringLiteral("none"), 0}, {QStringLiteral("learn"), 2}},
                   .otherIndex = 1,
                   .writes = {QStringLiteral("none"), QString::fromLatin1(otherWord), QStringLiteral("learn")}};
}

std::vector<FieldDesc> OakFields()
{
    using namespace KvFields;
    const QStringList positions{QStringLiteral("FormParaSet_Oak_Locate_None"), QStringLiteral("FormParaSet_Oak_Locate_Feed"),
                                QStringLiteral("FormParaSet_Oak_Locate_Calibation")};
    // The lid row uses "off" where the power-up row uses "none", for both reading and writing.
    WordMap lidWords = PositionWords("on");
    lidWords.reads[0].first = QStringLiteral("off");
    lidWords.writes[0] = QStringLiteral("off");

    std::vector<FieldDesc> fields;
    FieldDesc commandSet = CommandSet();
    // The command-set row is disabled on bases ending in "ProtocolDisable".
    commandSet.enabled = [](const FormContext &c) { return !c.baseEndsIn(QStringLiteral("ProtocolDisable")); };
    fields.push_back(commandSet);
    fields.push_back(Density());
    fields.push_back(Speed());
    fields.push_back(HeatAdjust());
    fields.push_back(PaperType());
    fields.push_back(PrintMode());
    FieldDesc codePage = CodePage();
    codePage.shown = [](const FormContext &c) { return !c.baseEndsIn(QStringLiteral("OnlyChinese")); };
    codePage.transfers = [](const FormContext &) { return true; };
    fields.push_back(codePage);
    fields.push_back(PowerUpPosition(positions, PositionWords("calibation")));
    fields.push_back(LidPosition(positions, lidWords));
    FieldDesc printMethod = PrintMethod();
    printMethod.enabled = [](const FormContext &c) { return !c.listedIn(ModelGroup::IbisModels); };
    fields.push_back(printMethod);
    fields.push_back(Reprint());
    fields.push_back(SensorType());

    // The head type is a combo on the settings page whose choices are named through the read and
    // write lists set in the constructor.
    FieldDesc headType = Serial(QStringLiteral("head_type"), QStringLiteral("cmbHeadType"), QStringLiteral("lblHeadType"),
                                QStringLiteral("lblHeadType"), KvKey::TphModel, {});
    headType.page = QStringLiteral("settings");
    headType.encoding = Encoding::OptionName;
    headType.itemKeys = {QStringLiteral("lblHeadTypeItem1"), QStringLiteral("lblHeadTypeItem2"),
                         QStringLiteral("lblHeadTypeItem3")};
    headType.shown = [](const FormContext &c) {
        return c.baseIn(ModelGroup::OakHeadTypeModels) && c.edition != QLatin1String("Label_ChannelDelear");
    };
    fields.push_back(headType);

    fields.push_back(TearOff(120));
    // Shares the DemoStarX key with column_offset but allows -256 to 256 and sits on the "other"
    // page with its own visibility rule.
    FieldDesc dotsOffset = HeronLength("column_offset_dots", "Edit1", "FormParaSet_Oak_lblEdit1", KvKey::DemoStarX,
                                       -256, 256);
    dotsOffset.page = QStringLiteral("other");
    dotsOffset.shown = ShowsDotsOffset;
    fields.push_back(dotsOffset);
    fields.push_back(HeronLength("print_width", "txtZPrintWidth", "FormPrintTextLabel_lblPrintableWidth",
                                 KvKey::PrintWidth, 0, 108));
    fields.push_back(HeronLength("print_height", "txtZPrintHeight", "FormPrintTextLabel_lblPrintableHeight",
                                 KvKey::PrintHeight, 0, 300));
    fields.push_back(HeronLength("row_offset", "txtDRowOffset", "FormPrintTextLabel_lblDRowOffset", KvKey::DemoStarY,
                                 -15, 15));
    fields.push_back(HeronLength("column_offset", "txtDColumnOffset", "FormPrintTextLabel_lblDColumnOffset",
                                 KvKey::DemoStarX, -15, 15));

    FieldDesc dhcp = Dhcp();
    dhcp.shown = HasEthernet;
    // DHCP is shown whenever the model has Ethernet, but transferred only if it is also outside
    // WithoutEthDhcpModels.
    dhcp.transfers = FlaggedBy(HasEthernet, ModelGroup::WithoutEthDhcpModels);
    fields.push_back(dhcp);
    const struct {
        const char *name, *prefix, *captionKey, *statusKey, *key;
        ModelGroup without;
    } addresses[] = {
        {"ip", "txtIP", "FormParaSet_Ivy_lblIPAddress", "Lang_All_00010029_11", KvKey::EthIp, ModelGroup::WithoutEthIpModels},
        {"mask", "txtSubnet", "FormParaSet_Ivy_lblSubnet", "Lang_All_00210127_12", KvKey::EthMask,
         ModelGroup::WithoutEthMaskModels},
        {"gateway", "txtGateway", "FormParaSet_Ivy_lblDefautGateway", "Lang_All_00210127_13", KvKey::EthGateway,
         ModelGroup::WithoutEthGatewayModels},
    };
    // Each address row follows the same pattern: shown with Ethernet, transferred unless the model
    // is in that row's own without-group.
    for (const auto &a : addresses) {
        FieldDesc address = Address(QString::fromLatin1(a.name), QString::fromLatin1(a.prefix),
                                    QString::fromLatin1(a.captionKey), QString::fromLatin1(a.statusKey), a.key);
        address.shown = HasEthernet;
        address.transfers = FlaggedBy(HasEthernet, a.without);
        fields.push_back(address);
    }
    FieldDesc ethMac = EthernetMac();
    ethMac.shown = [](const FormContext &c) { return HasEthernet(c) && c.baseIn(ModelGroup::OakMacDisplayModels); };
    fields.push_back(ethMac);

    // Like the addresses, each serial row is shown with a serial port and transferred unless the
    // model is in its own without-group.
    const struct {
        const char *name, *objectName, *captionKey, *statusKey, *key;
        QStringList items;
        ModelGroup without;
    } serial[] = {
        {"baud_rate", "cmbBaudrate", "FormParaSet_Oak_lblBaudRate", "Lang_All_00210190_12", KvKey::ComBaud,
         {"9600", "19200", "38400", "57600", "115200"}, ModelGroup::WithoutComBaudModels},
        {"data_bits", "cmbDataBits", "FormParaSet_Oak_lblDataBits", "Lang_All_00210190_13", KvKey::ComWordlength,
         {"7", "8"}, ModelGroup::WithoutComWordLengthModels},
        {"stop_bits", "cmbStopBits", "FormParaSet_Oak_lblStopBits", "Lang_All_00210190_14", KvKey::ComStopbits,
         {"1", "2"}, ModelGroup::WithoutComStopBitsModels},
        {"parity", "cmbParity", "FormParaSet_Oak_lblParity", "Lang_All_00210190_15", KvKey::ComParity,
         {"NONE", "ODD", "EVEN"}, ModelGroup::WithoutComParityModels},
    };
    for (const auto &s : serial) {
        FieldDesc field = Serial(QString::fromLatin1(s.name), QString::fromLatin1(s.objectName),
                                 QString::fromLatin1(s.captionKey), QString::fromLatin1(s.statusKey), s.key, s.items);
        field.shown = HasSerial;
        field.transfers = FlaggedBy(HasSerial, s.without);
        fields.push_back(field);
    }

    // Bluetooth rows are hidden on bases containing "NotHaveBT"; their enabling and transfer keep
    // the defaults of the shared helpers.
    for (FieldDesc bluetooth : {BluetoothName(), BluetoothPin(), BluetoothMac()}) {
        bluetooth.shown = HasBluetooth;
        fields.push_back(bluetooth);
    }

    FieldDesc release = ReleasePaper();
    release.shown = ReleaseRowOffered;
    release.enabled = ReleaseRowOffered;
    fields.push_back(release);
    // A text row on the release page with no caption and no key; it is never enabled, read or
    // written, and is shown with the release row.
    FieldDesc tip = TearOff(0);
    tip.name = QStringLiteral("release_tip");
    tip.objectName = QStringLiteral("txtTip_ReleasePaper");
    tip.captionKey.clear();
    tip.page = QStringLiteral("release");
    tip.at.key.clear();
    tip.chars = CharRule::Any;
    tip.shown = ReleaseRowOffered;
    tip.transfers = [](const FormContext &) { return false; };
    tip.enabled = [](const FormContext &) { return false; };
    fields.push_back(tip);
    return fields;
}

QStringList HeadTypeList(const QStringList &names)
{
    QStringList list;
    for (int i = 0; i < names.size(); ++i)
        list << names[i] + QLatin1Char('=') + LangText(QStringLiteral("lblHeadTypeItem%1").arg(i + 1));
    return list;
}

} // namespace

OakForm::OakForm(FormContext context) : KvLabelForm(std::move(context))
{
    // Rows on this form use status lines.
    statusLines = true;
    applyDescriptions(OakFields());
    // Both lists share the same three captions, so a choice made from a reply name is written as
    // the matching number: the second choice is read as "KYOCERA" and written as "1".
    headTypeReadList_ = HeadTypeList({QStringLiteral("S_U108_7746"), QStringLiteral("KYOCERA"), QStringLiteral("ROHM_KD")});
    headTypeWriteList_ = HeadTypeList({QStringLiteral("85"), QStringLiteral("1"), QStringLiteral("4")});
}

bool OakForm::isHeron() const
{
    return Heron(context());
}

bool OakForm::dplTearOff() const
{
    // The comparison is exact, so only the lowercase reply "dpl" on a Heron printer switches to
    // the DPL tear-off.
    return isHeron() && pplReply_ == QLatin1String("dpl");
}

std::pair<int, int> OakForm::rangeOf(const FieldDesc &desc) const
{
    // The DPL tear-off accepts -240 to 240; every other case uses the base range.
    if (desc.name == QLatin1String("tear_off") && dplTearOff())
        return {-240, 240};
    return KvLabelForm::rangeOf(desc);
}

void OakForm::createRead()
{
    dpi_ = KvGetVal(KvKey::Dpi);
}

void OakForm::prepare()
{
    const FormContext &c = context();
    fillCommandSets(c.listedIn(ModelGroup::OakEplModels) || c.baseHas(QStringLiteral("HaveEPL")),
                    c.listedIn(ModelGroup::OakDplModels), false);
    fillDensity(false);
    FillSpeedList(mutableState(QStringLiteral("speed")).choice, c.basName, c.capability);
    changed(QStringLiteral("speed"));
    fillCodePages(BracketList::Tspl, false);
    prepareRelease();
}

int OakForm::DotsToMm(const QString &dpi, int dots)
{
    // Example: at "300", 1200 dots is 1200 / 11.8 = 101.7, rounded to 102 mm.
    if (dpi == QLatin1String("300"))
        return int(std::nearbyint(dots / 11.8));
    if (dpi == QLatin1String("600"))
        return int(std::nearbyint(dots / 23.6));
    // Any other dpi string divides by 8 with integer truncation, so 100 dots gives 12 mm.
    return dots / 8;
}

int OakForm::MmToDots(const QString &dpi, int mm)
{
    // The conversion does not round-trip exactly: 102 mm at "300" is 1203.6, rounded to 1204 dots.
    if (dpi == QLatin1String("300"))
        return int(std::nearbyint(mm * 11.8));
    if (dpi == QLatin1String("600"))
        return int(std::nearbyint(mm * 23.6));
    return mm * 8;
}

QString OakForm::dotsToShown(int dots) const
{
    // Only a Heron printer shows millimetres; other models show the raw dots.
    return QString::number(isHeron() ? DotsToMm(dpi_, dots) : dots);
}

int OakForm::shownToDots(int shown) const
{
    return isHeron() ? MmToDots(dpi_, shown) : shown;
}

QStringList OakForm::readOptions(const FieldDesc &desc) const
{
    return desc.name == QLatin1String("head_type") ? headTypeReadList_ : KvLabelForm::readOptions(desc);
}

QStringList OakForm::writeOptions(const FieldDesc &desc) const
{
    return desc.name == QLatin1String("head_type") ? headTypeWriteList_ : KvLabelForm::readOptions(desc);
}

bool OakForm::readSequence()
{
    if (!DevPrt_Open())
        return false;
    // The first ppl reply is kept without a caption; dplTearOff() and commandSetChanged() use it
    // later.
    pplReply_ = readKey(KvKey::Ppl);
    if (dplTearOff())
        controlCodes_ = readKey(KvKey::ControlCodes);
    // The Heron length rows are read only when visible, so a hidden row stays unread.
    for (const char *name : {"print_width", "print_height", "row_offset", "column_offset", "column_offset_dots"}) {
        if (state(QString::fromLatin1(name)).visible)
            readField(QString::fromLatin1(name));
    }
    // Read again with a caption key; any of "zpl", "epl" or "dpl" extends the density list.
    const QString ppl = readKey(KvKey::Ppl, QStringLiteral("Lang_All_00210004_12"));
    fillDensity(ppl == QLatin1String("zpl") || ppl == QLatin1String("epl") || ppl == QLatin1String("dpl"));
    readLidKey();
    // When the Bluetooth rows transfer, the MAC is read before the name and the pin.
    if (transfers(QStringLiteral("bt_name"))) {
        readField(QStringLiteral("bt_mac"));
        readBluetoothName();
        readField(QStringLiteral("bt_pin"));
    }
    for (const char *name : {"power_up_position", "print_method", "reprint_after_error", "paper_type", "density",
                             "head_type", "dhcp"})
        readField(QString::fromLatin1(name));
    applyDhcpRule();
    for (const char *name : {"ip", "mask", "gateway", "eth_mac", "heat_adjust", "speed"})
        readField(QString::fromLatin1(name));
    // KeepTscModels is passed to readCommandSet; its reply then picks the bracket: "TSC" gives
    // Tspl, "ZPL" gives Second, anything else Third.
    const QString reported = readCommandSet(context().baseIn(ModelGroup::KeepTscModels));
    const QString upper = reported.toUpper();
    fillCodePages(upper == QLatin1String("TSC")   ? BracketList::Tspl
                  : upper == QLatin1String("ZPL") ? BracketList::Second
                                                  : BracketList::Third,
                  false);
    // The code page is read only after the list for the reported command set has been filled.
    readCodePage();
    for (const char *name : {"baud_rate", "data_bits", "stop_bits", "parity", "print_mode", "tear_off", "sensor_type",
                             "lid_position"})
        readField(QString::fromLatin1(name));
    readRelease();
    DevPrt_Release();
    return true;
}

void OakForm::clampForSending(const QString &name)
{
    const FieldDesc *field = desc(name);
    FieldState &value = mutableState(name);
    // A value read and left alone goes back as the printer keeps it.
    if (!field || value.text.isEmpty() || value.source != ValueSource::User)
        return;
    // A value the user typed is put through leaveEdit, the same handling as leaving the box,
    // before it is sent; changed() reports the new text.
    value.text = leaveEdit(*field, value.text);
    changed(name);
}

bool OakForm::write()
{
    if (!DevPrt_Open())
        return false;
    for (const char *name : {"tear_off", "column_offset_dots"}) {
        FieldState &value = mutableState(QString::fromLatin1(name));
        // A visible tear-off or dots offset that the user emptied is sent as "0" instead of being
        // skipped.
        if (value.visible && value.source == ValueSource::User && value.text.isEmpty()) {
            value.text = QStringLiteral("0");
            changed(QString::fromLatin1(name));
        }
    }
    writeCommandSet();
    writeField(QStringLiteral("bt_name"));
    writeField(QStringLiteral("bt_pin"));
    for (const char *name : {"power_up_position", "print_method", "reprint_after_error", "code_page", "paper_type",
                             "density", "head_type"})
        writeField(QString::fromLatin1(name));
    for (const char *name : {"print_width", "print_height"}) {
        clampForSending(QString::fromLatin1(name));
        writeField(QString::fromLatin1(name));
    }
    // The offset rows are written after the DemoLogicArea action, and DevPrt_Open is called again
    // before them.
    KvDoRelease(KvAction::DemoLogicArea);
    DevPrt_Open();
    for (const char *name : {"row_offset", "column_offset_dots", "column_offset"}) {
        clampForSending(QString::fromLatin1(name));
        writeField(QString::fromLatin1(name));
    }
    writeField(QStringLiteral("dhcp"));
    writeAddresses();
    for (const char *name : {"heat_adjust", "speed", "baud_rate", "data_bits", "stop_bits", "parity", "sensor_type",
                             "lid_position", "print_mode"})
        writeField(QString::fromLatin1(name));
    writeTearOff();
    writeRelease();
    // Saved before the port is released; the pause gives the printer time, since it sends no reply
    // when it is done.
    KvDoRelease(KvAction::SaveParam);
    Pause(kSaveParamSettleMs);
    DevPrt_Release();
    // The reset comes last, after the port has been released.
    KvDoRelease(KvAction::ResetPrinter);
    return true;
}

void OakForm::writeTearOff()
{
    clampForSending(QStringLiteral("tear_off"));
    // A DPL Heron printer gets the raw DPL command; every other printer gets the key-value
    // tear-off.
    if (dplTearOff())
        sendDplTearOff();
    else
        writeField(QStringLiteral("tear_off"));
}

QByteArray OakForm::DplTearOffCommand(const QString &controlCodes, int value)
{
    const bool alternate = controlCodes == QLatin1String("alternate") || controlCodes == QLatin1String("alternate-2");
    // Control codes "alternate" or "alternate-2" start the command with '~'; any other value
    // starts it with byte 0x02.
    QByteArray command(1, alternate ? '~' : '\x02');
    command += "KcPJ";
    if (value >= 0)
        command += '+';
    // Example: 12 with standard codes gives "\x02KcPJ+12\r\n"; -5 with alternate codes gives
    // "~KcPJ-5\r\n".
    command += QByteArray::number(value) + "\r\n";
    return command;
}

void OakForm::sendDplTearOff()
{
    // Nothing is sent when the tear-off value is unknown or its text is not an integer.
    if (!state(QStringLiteral("tear_off")).known())
        return;
    bool ok = false;
    const int value = state(QStringLiteral("tear_off")).text.toInt(&ok);
    if (!ok)
        return;
    const QByteArray command = DplTearOffCommand(controlCodes_, value);
    Tspl_WriteData(reinterpret_cast<const uint8_t *>(command.constData()), int32_t(command.size()));
    // After a 100 ms wait, up to 128 reply bytes are read and dropped.
    Tspl_AwaitReply(kDplReplyPauseMs, 0);
    uint8_t unused[kDplReplyCapacity];
    int32_t count = 0;
    Tspl_ReadData(unused, kDplReplyCapacity, &count);
}

void OakForm::userChanged(const QString &name)
{
    // A head-type change runs the same refresh as a command-set change.
    if (name == QLatin1String("command_set") || name == QLatin1String("head_type"))
        commandSetChanged();
    else if (name == QLatin1String("paper_type"))
        paperTypeChanged();
    else if (name == QLatin1String("dhcp"))
        applyDhcpRule();
    else if (name == QLatin1String("release_paper"))
        refreshReleaseTip();
}

void OakForm::commandSetChanged()
{
    const int index = state(QStringLiteral("command_set")).choice.index;
    const QString reported = pplReply_.toUpper();
    // Choice 0 gives density "7" and the TSPL bracket (restore on "TSC"); choice 2 gives "7" and
    // Third (restore on "EPL"); any other gives the extended list with "15" and Second (restore on
    // "ZPL").
    if (index == 0) {
        fillDensity(false, QStringLiteral("7"));
        fillCodePages(BracketList::Tspl, reported == QLatin1String("TSC"));
    } else if (index == 2) {
        fillDensity(false, QStringLiteral("7"));
        fillCodePages(BracketList::Third, reported == QLatin1String("EPL"));
    } else {
        fillDensity(true, QStringLiteral("15"));
        fillCodePages(BracketList::Second, reported == QLatin1String("ZPL"));
    }
}

void OakForm::paperTypeChanged()
{
    FieldState &sensor = mutableState(QStringLiteral("sensor_type"));
    // Example: paper type 0 sets the sensor choice to 1; any other paper type sets it to 0.
    sensor.choice.index = state(QStringLiteral("paper_type")).choice.index == 0 ? 1 : 0;
    changed(QStringLiteral("sensor_type"));
}

void OakForm::settingsLoaded()
{
    // After settings are loaded, the DHCP rule and the release tip are applied again, since the
    // loaded values bypass userChanged.
    applyDhcpRule();
    refreshReleaseTip();
}

const QStringList &OakForm::SettingsFileKeys()
{
    // Built once on the first call and reused afterwards; the list holds 37 keys in all.
    static const QStringList keys = [] {
        QStringList list{QStringLiteral("gpbReprintWhenError"), QStringLiteral("g5"), QStringLiteral("gpbPrintType"),
                         QStringLiteral("gpbAutoPosition"), QStringLiteral("RadioGroup1"), QStringLiteral("txtTearOff"),
                         QStringLiteral("cmbPrintMode"), QStringLiteral("cmbJudgePaperMode"), QStringLiteral("cmbDensity"),
                         QStringLiteral("cmbHeatAdj"), QStringLiteral("cmbPrintSpeed"), QStringLiteral("cmbProtocol"),
                         QStringLiteral("txtZPrintWidth"), QStringLiteral("txtZPrintHeight"),
                         QStringLiteral("txtDRowOffset"), QStringLiteral("txtDColumnOffset"),
                         QStringLiteral("cmbCodepage"), QStringLiteral("cmbDHCP")};
        // Each address is four boxes, giving txtIP1 to txtIP4 and the same for the subnet and
        // gateway.
        for (const char *prefix : {"txtIP", "txtSubnet", "txtGateway"}) {
            for (int part = 1; part <= 4; ++part)
                list << QString::fromLatin1(prefix) + QString::number(part);
        }
        list << QStringLiteral("cmbBaudrate") << QStringLiteral("cmbDataBits") << QStringLiteral("cmbStopBits")
             << QStringLiteral("cmbParity") << QStringLiteral("txtBTName") << QStringLiteral("txtBTPWD")
             << QStringLiteral("cmbReleasePaper");
        return list;
    }();
    return keys;
}
