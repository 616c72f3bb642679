/*
 * Builds the Beech form's key-value field descriptions and runs its read, write and change
 * handling against the printer. BeechFields decides per model which rows are enabled and
 * transferred, and the constructor hands that list to applyDescriptions. readSequence and write
 * each open the port with DevPrt_Open, walk the rows in a fixed order and release it; a write ends
 * with a printer reset. The chosen command set picks the density list and the code-page bracket,
 * both after a read and when the user changes the choice; in the second case the choice is
 * compared with the reply kept in pplShown_.
 */
#include "params/FormParaSet_Beech.h"
#include "comm/mdlPrinterLib.h"
#include "params/KvFields.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"

namespace {

// Bluetooth rows are active on every model except those whose base is in BeechNoBluetoothModels.
bool WithBluetooth(const FormContext &c)
{
    return !c.baseIn(ModelGroup::BeechNoBluetoothModels);
}

bool SetsPrintMethod(const FormContext &c)
{
    return c.baseIn(ModelGroup::BeechPrintMethodModels);
}

// Example: a base name ending in "IsTealOff90" gives 90 and any other gives 120; tearOffRange()
// returns this same value for the form's context.
int TearOffRange(const FormContext &c)
{
    return c.baseEndsIn(QStringLiteral("IsTealOff90")) ? 90 : 120;
}

std::vector<FieldDesc> BeechFields(const FormContext &context)
{
    using namespace KvFields;
    // The two choices of the lid row; the power-up row gets its own pair, "_Off" and "_On".
    const QStringList twoWay{QStringLiteral("_Disable"), QStringLiteral("_Enable")};
    std::vector<FieldDesc> fields{CommandSet(), Density(), Speed(), HeatAdjust(), PaperType(), PrintMode()};
    FieldDesc codePage = CodePage();
    // The code page is hidden on bases ending in "OnlyChinese" but is still read and written on
    // every model.
    codePage.shown = [](const FormContext &c) { return !c.baseEndsIn(QStringLiteral("OnlyChinese")); };
    codePage.transfers = [](const FormContext &) { return true; };
    fields.push_back(codePage);
    // Reading maps "none" to choice 0 and any other reply to choice 1 (otherIndex); writing sends
    // "none" for 0 and "calibation" for 1.
    fields.push_back(PowerUpPosition({QStringLiteral("_Off"), QStringLiteral("_On")},
                                     WordMap{.reads = {{QStringLiteral("none"), 0}},
                                             .otherIndex = 1,
                                             .writes = {QStringLiteral("none"), QStringLiteral("calibation")}}));
    // Same mapping for the lid row with "off" and "on": a reply of "off" selects the first choice
    // and anything else the second.
    fields.push_back(LidPosition(twoWay, WordMap{.reads = {{QStringLiteral("off"), 0}},
                                                 .otherIndex = 1,
                                                 .writes = {QStringLiteral("off"), QStringLiteral("on")}}));
    FieldDesc printMethod = PrintMethod();
    // The print method is enabled and transferred only for BeechPrintMethodModels.
    printMethod.enabled = SetsPrintMethod;
    printMethod.transfers = SetsPrintMethod;
    fields.push_back(printMethod);
    fields.push_back(Reprint());
    fields.push_back(SensorType());
    // The tear-off range is fixed when the list is built, from the context given here.
    fields.push_back(TearOff(TearOffRange(context)));
    fields.push_back(Dhcp());
    fields.push_back(Address(QStringLiteral("ip"), QStringLiteral("txtIP"), QStringLiteral("FormParaSet_Ivy_lblIPAddress"),
                             QStringLiteral("Lang_All_00010029_11"), KvKey::EthIp));
    fields.push_back(Address(QStringLiteral("mask"), QStringLiteral("txtSubnet"), QStringLiteral("FormParaSet_Ivy_lblSubnet"),
                             QStringLiteral("Lang_All_00210127_12"), KvKey::EthMask));
    fields.push_back(Address(QStringLiteral("gateway"), QStringLiteral("txtGateway"),
                             QStringLiteral("FormParaSet_Ivy_lblDefautGateway"), QStringLiteral("Lang_All_00210127_13"),
                             KvKey::EthGateway));
    // The serial rows reuse the Oak captions with an empty status key; baud offers five rates from
    // 9600 to 115200.
    fields.push_back(Serial(QStringLiteral("baud_rate"), QStringLiteral("cmbBaudrate"), QStringLiteral("FormParaSet_Oak_lblBaudRate"),
                            {}, KvKey::ComBaud,
                            {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                             QStringLiteral("57600"), QStringLiteral("115200")}));
    fields.push_back(Serial(QStringLiteral("data_bits"), QStringLiteral("cmbDataBits"), QStringLiteral("FormParaSet_Oak_lblDataBits"),
                            {}, KvKey::ComWordlength, {QStringLiteral("7"), QStringLiteral("8")}));
    fields.push_back(Serial(QStringLiteral("parity"), QStringLiteral("cmbParity"), QStringLiteral("FormParaSet_Oak_lblParity"), {},
                            KvKey::ComParity, {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")}));
    fields.push_back(Serial(QStringLiteral("stop_bits"), QStringLiteral("cmbStopBits"), QStringLiteral("FormParaSet_Oak_lblStopBits"),
                            {}, KvKey::ComStopbits, {QStringLiteral("1"), QStringLiteral("2")}));
    // Each descriptor is a copy, so the rules set here go only into the copy pushed onto the list.
    for (FieldDesc bluetooth : {BluetoothName(), BluetoothPin(), BluetoothMac()}) {
        bluetooth.enabled = WithBluetooth;
        bluetooth.transfers = WithBluetooth;
        fields.push_back(bluetooth);
    }
    FieldDesc release = ReleasePaper();
    // Visibility follows the BeechSecondTab catalogue code, the same test as releaseTabShown();
    // ReleaseRowOffered decides enabling and transfer.
    release.shown = [](const FormContext &c) { return c.supported(CatalogueCode::BeechSecondTab); };
    release.enabled = ReleaseRowOffered;
    release.transfers = ReleaseRowOffered;
    fields.push_back(release);
    return fields;
}

} // namespace

BeechForm::BeechForm(FormContext context) : KvLabelForm(std::move(context))
{
    // The parameter has been moved into the base, so the fields are built from the context the
    // form now holds.
    applyDescriptions(BeechFields(this->context()));
}

int BeechForm::tearOffRange() const
{
    return TearOffRange(context());
}

bool BeechForm::releaseTabShown() const
{
    return context().supported(CatalogueCode::BeechSecondTab);
}

void BeechForm::prepare()
{
    const FormContext &c = context();
    // EPL is offered when the base ends in "HaveEPL", the second flag is always false here, and
    // the third flag is set for IbisModels.
    fillCommandSets(c.baseEndsIn(QStringLiteral("HaveEPL")), false, c.baseIn(ModelGroup::IbisModels));
    fillDensity(false);
    // The speed list comes from the model's base name and capability; changed() then reports the
    // refilled row.
    FillSpeedList(mutableState(QStringLiteral("speed")).choice, c.basName, c.capability);
    changed(QStringLiteral("speed"));
    // Before any read, the code-page list is the TSPL bracket with no stored page restored.
    fillCodePages(BracketList::Tspl, false);
    prepareRelease();
}

bool BeechForm::readSequence()
{
    if (!DevPrt_Open())
        return false;
    readLidKey();
    // The density list is extended only when the ppl reply is exactly "zpl": "zpl" gives
    // fillDensity(true), while "tspl" or "ZPL" give false.
    fillDensity(readKey(KvKey::Ppl) == QLatin1String("zpl"));
    // Name and pin are read only when the Bluetooth rows transfer and the MAC read returns text;
    // an empty MAC skips both.
    if (transfers(QStringLiteral("bt_name")) && !readField(QStringLiteral("bt_mac")).isEmpty()) {
        readBluetoothName();
        readField(QStringLiteral("bt_pin"));
    }
    for (const char *name : {"print_method", "power_up_position", "reprint_after_error", "paper_type", "density", "dhcp"})
        readField(QString::fromLatin1(name));
    // The DHCP rule is applied once "dhcp" is known and before the address rows are read.
    applyDhcpRule();
    for (const char *name : {"ip", "mask", "gateway", "heat_adjust", "speed"})
        readField(QString::fromLatin1(name));
    readCommandSet(false);
    // The bracket follows the command-set text just read: "TSPL" or "esc" in any case pick Tspl,
    // "ZPL" picks Second, anything else Third; readCodePage runs only after the list has been
    // refilled.
    const QString shown = state(QStringLiteral("command_set")).choice.text();
    const bool tspl = shown.compare(QLatin1String("TSPL"), Qt::CaseInsensitive) == 0 ||
                      shown.compare(QLatin1String("esc"), Qt::CaseInsensitive) == 0;
    fillCodePages(tspl ? BracketList::Tspl
                  : shown.compare(QLatin1String("ZPL"), Qt::CaseInsensitive) == 0 ? BracketList::Second
                                                                                   : BracketList::Third,
                  false);
    readCodePage();
    for (const char *name : {"baud_rate", "data_bits", "parity", "stop_bits", "print_mode", "tear_off", "sensor_type",
                             "lid_position"})
        readField(QString::fromLatin1(name));
    readRelease();
    // The result is true whenever the port opened; the results of the single reads are not
    // checked.
    DevPrt_Release();
    return true;
}

bool BeechForm::write()
{
    if (!DevPrt_Open())
        return false;
    // The write order differs from the read order: the code page goes out before the command set,
    // and print_method after dhcp.
    for (const char *name : {"bt_name", "bt_pin", "power_up_position", "reprint_after_error", "code_page", "paper_type",
                             "density", "dhcp", "print_method"})
        writeField(QString::fromLatin1(name));
    writeAddresses();
    writeField(QStringLiteral("heat_adjust"));
    writeField(QStringLiteral("speed"));
    writeCommandSet();
    for (const char *name : {"baud_rate", "data_bits", "parity", "stop_bits", "sensor_type", "lid_position",
                             "print_mode", "tear_off"})
        writeField(QString::fromLatin1(name));
    writeRelease();
    DevPrt_Release();
    // The reset is issued after the port has been released, and only when the open succeeded.
    KvDoRelease(KvAction::ResetPrinter);
    return true;
}

void BeechForm::userChanged(const QString &name)
{
    // Only these three rows need follow-up work when the user changes them; other rows return
    // without action.
    if (name == QLatin1String("command_set"))
        commandSetChanged();
    else if (name == QLatin1String("dhcp"))
        applyDhcpRule();
    else if (name == QLatin1String("release_paper"))
        refreshReleaseTip();
}

void BeechForm::commandSetChanged()
{
    const int index = state(QStringLiteral("command_set")).choice.index;
    // The printer's own command set gets its stored code page back; "tspl" is how a TSPL
    // printer's "tsc" reply is kept.
    const QString reported = pplShown_.toUpper();
    const bool tspl = reported == QLatin1String("TSC") || reported == QLatin1String("TSPL");
    // Choice 0 refills density with "7" and the TSPL bracket, restoring the stored page when the
    // reply was "TSC" or "TSPL"; choice 1 uses "15" and Second (restore on "ZPL"); any other index
    // uses "15" and Third (restore on "EPL").
    if (index == 0) {
        fillDensity(false, QStringLiteral("7"));
        fillCodePages(BracketList::Tspl, tspl);
    } else if (index == 1) {
        fillDensity(true, QStringLiteral("15"));
        fillCodePages(BracketList::Second, reported == QLatin1String("ZPL"));
    } else {
        fillDensity(true, QStringLiteral("15"));
        fillCodePages(BracketList::Third, reported == QLatin1String("EPL"));
    }
}
