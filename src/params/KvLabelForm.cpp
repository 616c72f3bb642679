/*
 * Adds the label forms' shared steps on top of the key-value transport. Reads fill and select
 * choices directly for the command set, code page and release row, and report the result through
 * markChoiceRead. They keep raw replies in members that later fills and writes reuse:
 * keptCodePage_ for restoring a code page, lidKey_ from the firmware version for the lid field's
 * key, and releaseList_ for the release lookups. readLidKey must run before the lid field is read
 * or written, and prepareRelease must run before readRelease and writeRelease.
 */
#include "params/KvLabelForm.h"
#include "caps/Capabilities.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/OptionTables.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"

namespace {

// These names must equal the field names the forms describe, since every state and desc lookup
// goes by name.
const QString CommandSetField = QStringLiteral("command_set");
const QString CodePageField = QStringLiteral("code_page");
const QString DensityField = QStringLiteral("density");
const QString DhcpField = QStringLiteral("dhcp");
const QString ReleaseField = QStringLiteral("release_paper");
const QString ReleaseTipField = QStringLiteral("release_tip");

// Looks up the language text for a Latin-1 key.
QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

} // namespace

bool ReleaseRowOffered(const FormContext &context)
{
    // The row is offered when either the catalogue supports the release setting or the model is in
    // the listed group.
    return context.supported(CatalogueCode::ReleaseSetting) || context.listedIn(ModelGroup::SallowBrandedModels);
}

bool KvLabelForm::releaseOffered() const
{
    return ReleaseRowOffered(context());
}

void KvLabelForm::fillCommandSets(bool epl, bool dpl, bool esc)
{
    // These defaults are used when the configured list is empty or splits into nothing.
    QStringList items{QStringLiteral("TSC"), QStringLiteral("ZPL")};
    const QString configured = context().capability(QStringLiteral("OakParaSetProList"));
    // For example, a configured "TSPL,ZPL" replaces the defaults, and with esc set the items
    // become TSPL, ZPL, ESC.
    if (!SplitBySeparator(QStringLiteral(","), configured).isEmpty())
        items = SplitBySeparator(QStringLiteral(","), configured);
    if (epl)
        items << QStringLiteral("EPL");
    if (dpl)
        items << QStringLiteral("DPL");
    if (esc)
        items << QStringLiteral("ESC");
    // Refilling replaces all items; changed tells the view to refresh the control.
    mutableState(CommandSetField).choice.fill(items);
    changed(CommandSetField);
}

void KvLabelForm::fillDensity(bool wide, const QString &selected)
{
    Choice &density = mutableState(DensityField).choice;
    // The count passed is 30 for wide models and 15 otherwise.
    FillNumberList(density, wide ? 30 : 15);
    if (!selected.isEmpty())
        SelectComboItem(density, selected);
    changed(DensityField);
}

void KvLabelForm::fillCodePages(BracketList list, bool restoreKept)
{
    Choice &codePage = mutableState(CodePageField).choice;
    codePage.fill(BracketCodeList(list));
    // Restoring needs readCodePage to have run first, since keptCodePage_ holds its reply.
    if (restoreKept)
        SelectComboItemByBracketCode(codePage, keptCodePage_);
    changed(CodePageField);
}

void KvLabelForm::readLidKey()
{
    const QString version = readKey(KvKey::Version, QStringLiteral("Lang_All_00210179_13"));
    // Only the first four characters count: "1.00.2" uses the locate key, while "1.01" and any
    // other version use the enter-pause key, which is also the default before this runs.
    lidKey_ = version.left(4) == QLatin1String("1.00") ? QByteArray(KvKey::PlateninLocat)
                                                       : QByteArray(KvKey::PlateninEnterPause);
}

QByteArray KvLabelForm::keyOf(const FieldDesc &desc) const
{
    // Only lid_position takes its key from the version read; every other field keeps its described
    // key.
    return desc.name == QLatin1String("lid_position") ? lidKey_ : desc.at.key;
}

QString KvLabelForm::readCommandSet(bool keepTsc)
{
    pplReply_ = readKey(KvKey::Ppl, QStringLiteral("Lang_All_00210004_12"));
    // pplReply_ keeps the reply unchanged, while pplShown_ holds what the combo is matched
    // against.
    pplShown_ = !keepTsc && pplReply_ == QLatin1String("tsc") ? QStringLiteral("tspl") : pplReply_;
    Choice &commandSet = mutableState(CommandSetField).choice;
    SelectComboItemCI(commandSet, pplShown_);
    // The raw reply is what gets marked, so an unmatched command set goes back exactly as the
    // printer said it.
    markChoiceRead(CommandSetField, pplReply_, commandSet.text().compare(pplShown_, Qt::CaseInsensitive) == 0);
    return pplReply_;
}

void KvLabelForm::readCodePage()
{
    // Kept so that fillCodePages can reselect it after the list is refilled.
    keptCodePage_ = readKey(KvKey::CodePage, QStringLiteral("Lang_All_00210218_11"));
    Choice &codePage = mutableState(CodePageField).choice;
    SelectComboItemByBracketCode(codePage, keptCodePage_);
    // Exact only when the selected item's lower-cased bracket code equals the reply.
    markChoiceRead(CodePageField, keptCodePage_, BracketCodeOf(codePage.text()).toLower() == keptCodePage_);
}

QString KvLabelForm::ShownBluetoothName(const QString &reply)
{
    // For example, "Label-1A2B" has '-' fifth from the end and shows as "Label"; a reply shorter
    // than six characters is never cut.
    if (reply.size() >= 6 && reply[reply.size() - 5] == QLatin1Char('-'))
        return reply.left(reply.size() - 5);
    return reply;
}

void KvLabelForm::readBluetoothName()
{
    const QString name = QStringLiteral("bt_name");
    const QString reply = readField(name).trimmed();
    // An unknown value (an empty or undecodable reply) leaves the edit as readField left it.
    if (!state(name).known())
        return;
    mutableState(name).text = ShownBluetoothName(reply);
    // A shortened name is marked inexact, so writing sends the full reply back rather than the cut
    // name.
    markRead(name, reply, state(name).text == reply);
}

bool KvLabelForm::dhcpOff() const
{
    // Item 1 of the DHCP combo is the off item; any other index, including no selection, counts as
    // on.
    return state(DhcpField).choice.index == 1;
}

void KvLabelForm::applyDhcpRule()
{
    // This must run again after the DHCP choice changes; it only sets the enabled states and
    // refreshes the three controls.
    for (const char *name : {"ip", "mask", "gateway"}) {
        mutableState(QString::fromLatin1(name)).enabled = dhcpOff();
        changed(QString::fromLatin1(name));
    }
}

void KvLabelForm::writeAddresses()
{
    // With DHCP on, nothing is written; otherwise each address goes through writeField, which
    // skips one with a blank part.
    if (!dhcpOff())
        return;
    for (const char *name : {"ip", "mask", "gateway"})
        writeField(QString::fromLatin1(name));
}

void KvLabelForm::writeCommandSet()
{
    const FieldState &commandSet = state(CommandSetField);
    if (!sends(CommandSetField))
        return;
    // A stored reply is sent raw, and nothing else is written for the command set.
    if (commandSet.keepsStored())
        KvSetValRaw(KvKey::Ppl, commandSet.stored.toLatin1());
    if (!commandSet.known() || commandSet.keepsStored())
        return;
    const QString chosen = commandSet.choice.text();
    // TSPL in any case goes out as "tsc", and other choices are lower-cased, for example "ZPL" as
    // "zpl".
    const QString sent = chosen.compare(QLatin1String("TSPL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("tsc")
                                                                                          : chosen.toLower();
    KvSetVal(KvKey::Ppl, sent.toLatin1());
}

QStringList KvLabelForm::readOptions(const FieldDesc &desc) const
{
    // Only the release row has an option list; every other OptionName field gets an empty one.
    return desc.name == ReleaseField ? releaseList_ : QStringList();
}

void KvLabelForm::prepareRelease()
{
    const ModelSwitches switches = ModelSwitchesFor(context().defName, context().basName);
    // The wide option list is chosen by the model switch or by the catalogue code.
    releaseList_ = ReleasePaperOptionList(switches.ReleasePaperModel ||
                                          context().supported(CatalogueCode::ReleasePaper255));
    FieldState &release = mutableState(ReleaseField);
    FillComboFromOptionList(release.choice, releaseList_);
    // The row stays disabled unless the printer offers it; the tip starts empty until a read or a
    // refresh fills it.
    release.enabled = releaseOffered();
    mutableState(ReleaseTipField).text.clear();
    changed(ReleaseField);
    changed(ReleaseTipField);
}

QString ReleaseTip(const Choice &release)
{
    const QString lead = Text("Lang_All_00210024_11") + Text("Lang_All_00010002_11");
    // Item 0 is the off choice; any other item puts its text into the template's "{0}".
    const bool off = release.index == 0;
    return off ? lead + Text("Lang_All_00210026_11")
               : lead + Text("Lang_All_00210027_11").replace(QStringLiteral("{0}"), release.text());
}

void KvLabelForm::refreshReleaseTip()
{
    mutableState(ReleaseTipField).text = ReleaseTip(state(ReleaseField).choice);
    changed(ReleaseTipField);
}

void KvLabelForm::readRelease()
{
    if (!releaseOffered())
        return;
    const QString reply = readKey(KvKey::StickersTimes, QStringLiteral("Lang_All_00210024_11")).trimmed();
    // An empty reply leaves the row not read and adds a notice naming the release row, shown after
    // reading.
    if (reply.isEmpty()) {
        markNotRead(ReleaseField);
        noticeAfterRead(Text("Lang_All_00010011_11").replace(QStringLiteral("{0}"),
                                                                  Text("Lang_All_00210024_11")));
        return;
    }
    // The list is rebuilt before the lookup, passing whether the current list has more than 128
    // entries.
    releaseList_ = ReleasePaperOptionList(releaseList_.size() > 128);
    const auto caption = FindValueByName(reply, releaseList_);
    // A name missing from the list, or a caption without an item, counts as inexact, which keeps
    // the reply as stored.
    markChoiceRead(ReleaseField, reply, caption && SelectComboItemByCaption(mutableState(ReleaseField).choice, *caption));
    refreshReleaseTip();
}

void KvLabelForm::writeRelease()
{
    const FieldState &release = state(ReleaseField);
    if (!releaseOffered() || !sends(ReleaseField))
        return;
    // A stored reply goes back as received; otherwise the selected caption is mapped to its name,
    // and a caption not in the list sends nothing.
    const auto name = release.keepsStored() ? std::optional(release.stored)
                                            : FindNameByValue(release.choice.text(), releaseList_);
    if (!name)
        return;
    // The info message appears only when the setval reports success.
    if (KvSetVal(KvKey::StickersTimes, name->toLatin1()))
        ShowInfo(Text("Lang_All_00010013_11").replace(QStringLiteral("{0}"),
                                                                  Text("Lang_All_00210024_11")));
}
