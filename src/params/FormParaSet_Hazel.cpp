/*
 * Defines the Hazel form's key-frame rows and drives their reads and writes through frame IDs and
 * zones. HazelFields gives each row its frame ID, read and write zone and its list or range; rows
 * with a catalogue rule reuse that rule for enabling. prepare fills the four option rows,
 * readSequence checks the TSPL port and then reads the fixed rows, the optional rows and the
 * learning length in order, and write sends them in a similar order before a reset. The stop
 * position has its own read and write because its stored form depends on signedStop(), and the
 * learning length is checked by formRefusalText rather than when its box is left.
 */
#include "params/FormParaSet_Hazel.h"
#include "caps/Capabilities.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "comm/PrinterLibrary.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "params/OptionTables.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/KeyFrames.h"
#include "protocol/KvVocabulary.h"

namespace {

const QString StopField = QStringLiteral("print_stop");
const QString LengthField = QStringLiteral("learn_length");
constexpr int kShortestLearnLength = 8;
constexpr int kLongestLearnLength = 999;
// A stop position read above this is a negative one stored as 65535 + v.
constexpr int kLargestPositiveStop = 99;

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

bool CutterModel(const FormContext &c)
{
    // The cutter model is matched either on the base name or on the listed name.
    return c.baseIn(ModelGroup::HazelCutterModel) || c.listedIn(ModelGroup::HazelCutterModel);
}

ModelRule ByCode(std::u16string_view code)
{
    // An optional row transfers when its catalogue code is supported or on the cutter model.
    return [code](const FormContext &c) { return c.supported(code) || CutterModel(c); };
}

QStringList Numbers(int from, int to)
{
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QString::number(n);
    return items;
}

// Every row is a combo on the "settings" page with zone 1 for reading and writing unless told
// otherwise; width is the number of bytes the row takes.
FieldDesc Field(const char *name, const char *objectName, const char *captionKey, Encoding encoding, int id,
                int readZone = 1, int writeZone = 1, int width = 1)
{
    FieldDesc desc = MakeField(name, objectName, captionKey, u"settings", FieldKind::Combo, encoding);
    desc.at.frameId = id;
    desc.at.readZone = readZone;
    desc.at.zone = writeZone;
    desc.at.width = width;
    return desc;
}

std::vector<FieldDesc> HazelFields(const FormContext &context)
{
    FieldDesc density = Field("density", "cmbDensity", "FormParaSet_Pine_lblDensity", Encoding::ItemIndex, KeyPrintDensity);
    density.items = Numbers(0, 15);
    FieldDesc speed = Field("speed", "cmbPrintSpeed", "FormParaSet_Willow_lblPrintSpeed", Encoding::ItemOffset, KeyPrintSpeed);
    speed.items = Numbers(5, 10);
    // The six speeds 5 to 10 go with indexOffset 5, so list position 0 holds "5" and position 5
    // holds "10".
    speed.indexOffset = 5;
    FieldDesc baud = Field("baud_rate", "cmbBaudRate", "FormParaSet_Pine_lblBaudRate", Encoding::ItemIndex, KeySerialBaud);
    baud.items = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                  QStringLiteral("57600"), QStringLiteral("115200")};
    FieldDesc buzzer = Field("buzzer", "cmbBuzzerSound", "FormParaSet_Pine_lblBuzzerSound", Encoding::ItemIndex, KeyBuzzer);
    buzzer.items = Numbers(0, 3);
    FieldDesc backlight = Field("backlight", "cmbBackLight", "FormParaSet_Pine_lblBackLight", Encoding::ItemIndex, KeyBacklight);
    backlight.items = Numbers(0, 3);
    FieldDesc stop = Field("print_stop", "txtPrintToStop", "Lang_All_00210106_13", Encoding::Dots, KeyPrintToStopDistance,
                           1, 1, 2);
    stop.kind = FieldKind::Edit;
    stop.min = -kLargestPositiveStop;
    stop.max = kLargestPositiveStop;
    stop.chars = CharRule::SignedDigits;
    const bool pair = context.baseIn(ModelGroup::HazelPairModels) || context.listedIn(ModelGroup::HazelPairModels);
    // Both kinds share the range -99 to 99; the pair models allow three characters so that "-99"
    // fits, others two.
    stop.maxLength = pair ? 3 : 2;

    // Reprint, paper mode and release are read and written in the normal-mode zone; cutter and
    // learn length are read from zone 1 but written in the normal-mode zone.
    const int normal = kZoneNormalMode;
    FieldDesc reprint = Field("reprint_after_error", "cmbRePrintSwitch", "Lang_All_00210109_11", Encoding::OptionName,
                              KeyReprintAfterError, normal, normal);
    reprint.transfers = ByCode(CatalogueCode::HazelReprint);
    // The printer's paper detection (off, on, automatic), not a paper type.
    FieldDesc paper = Field("paper_type", "cmbPaperMode", "FormParaSet_Hazel_lblPaperDetect", Encoding::OptionName,
                            KeyPaperDetectMode, normal, normal);
    paper.transfers = ByCode(CatalogueCode::HazelPaperMode);
    FieldDesc cutter = Field("cutter", "cmbCutters", "FormParaSet_Willow_lblCutters", Encoding::OptionName, KeyCutter, 1,
                             normal);
    cutter.transfers = CutterModel;
    FieldDesc release = Field("release_paper", "cmbReleasePaper", "Lang_All_00210024_11", Encoding::OptionName,
                              KeyPaperReleaseMode, normal, normal);
    release.transfers = [](const FormContext &c) { return ModelSwitchesFor(c.defName, c.basName).ReleasePaperModel; };
    FieldDesc length = Field("learn_length", "txtMinStudyPaperLength", "Lang_All_00210139_11", Encoding::Dots,
                             KeyMinLearnPaperLength, 1, normal, 2);
    length.kind = FieldKind::Edit;
    length.min = kShortestLearnLength;
    length.max = kLongestLearnLength;
    length.chars = CharRule::Digits;
    length.maxLength = 3;
    length.transfers = ByCode(CatalogueCode::HazelMinLearnLength);

    std::vector<FieldDesc> fields{density, speed, baud, buzzer, backlight, stop, reprint, paper, cutter, release, length};
    // A row with a transfer rule is enabled by that same rule; the five fixed rows and the stop
    // row keep their default enabling.
    for (FieldDesc &field : fields) {
        if (field.transfers)
            field.enabled = field.transfers;
    }
    return fields;
}

} // namespace

// The fields are built from the context the form now holds, because the parameter has been moved
// into the base.
HazelForm::HazelForm(FormContext context) : KeyFrameForm(std::move(context), NormalMode)
{
    applyDescriptions(HazelFields(this->context()));
}

bool HazelForm::signedStop() const
{
    return context().baseIn(ModelGroup::HazelPairModels) || context().listedIn(ModelGroup::HazelPairModels);
}

QString HazelForm::RowCaption(const QString &name)
{
    const QString text = LangText(name);
    // Only these three caption keys get the text of "Lang_All_00010002_11" appended; any other key
    // returns its text unchanged.
    const bool colon = name == QLatin1String("Lang_All_00210109_11") || name == QLatin1String("FormParaSet_Hazel_lblPaperDetect") ||
                       name == QLatin1String("Lang_All_00210024_11");
    return colon ? text + Text("Lang_All_00010002_11") : text;
}

QStringList HazelForm::readOptions(const FieldDesc &desc) const
{
    if (desc.name == QLatin1String("reprint_after_error"))
        return OnOffOptionList();
    if (desc.name == QLatin1String("paper_type"))
        return ThreeStateOptionList(0);
    if (desc.name == QLatin1String("cutter"))
        return OpenCloseOptionList();
    if (desc.name == QLatin1String("release_paper"))
        return releaseList_;
    return {};
}

void HazelForm::prepare()
{
    // Built first because readOptions returns releaseList_ for the release row in the loop below.
    releaseList_ = ReleasePaperOptionList(context().supported(CatalogueCode::ReleasePaper255));
    for (const char *name : {"reprint_after_error", "paper_type", "cutter", "release_paper"}) {
        const QString field = QString::fromLatin1(name);
        FillComboFromOptionList(mutableState(field).choice, readOptions(*desc(field)));
        // A row the printer does not offer shows nothing chosen.
        if (!settable(field))
            mutableState(field).choice.index = -1;
    }
    for (const FieldDesc &field : fields())
        changed(field.name);
}

int HazelForm::readStop()
{
    uint16_t stored = 0;
    // The stop position is a two-byte word; a count other than 2 marks the row not read and the
    // count is passed up.
    const int count = GetKeyWord(1, KeyPrintToStopDistance, stored);
    if (count != 2) {
        markNotRead(StopField);
        return count;
    }
    // Example: on the pair models 65535 reads as -1; on the others 99 stays 99 and 65534 becomes
    // 65534 - 65535 = -1.
    const int shown = signedStop() ? static_cast<int16_t>(stored) : (stored <= kLargestPositiveStop ? stored : stored - 65535);
    mutableState(StopField).text = QString::number(shown);
    markRead(StopField, QString::number(shown), true);
    return count;
}

int HazelForm::writeStop()
{
    bool ok = false;
    const int value = state(StopField).text.trimmed().toInt(&ok);
    // Nothing is sent when the text is not a number or the row is not being sent; 0 is returned
    // then.
    if (!ok || !sends(StopField))
        return 0;
    if (signedStop())
        return SetKeySignedWord(1, KeyPrintToStopDistance, static_cast<int16_t>(value));
    // The other models keep a negative stop as 65535 + v, so -1 is stored as 65534.
    return SetKeyWord(1, KeyPrintToStopDistance, static_cast<uint16_t>(value >= 0 ? value : 65535 + value));
}

bool HazelForm::readSequence()
{
    // A busy port is accepted as open; any other non-OK status raises an error notice and ends the
    // read with false.
    const int32_t status = Tspl_PortOpen(CurPortDescriptor);
    if (status != LibOk && status != LibPortBusy) {
        noticeAfterRead(Text("_Err_OpenPort") + QStringLiteral(":") + QString::number(status), Notice::Error);
        return false;
    }
    if (!DevPrt_Open())
        return false;
    // A value that does not come (silence as much as a port failure) ends the read: the
    // values after it stay unknown and are not written.
    bool failed = false;
    // The short-circuit stops further reads once one fails: if density brings nothing, speed, baud
    // rate, buzzer, backlight and the stop position are not read.
    for (const char *name : {"density", "speed", "baud_rate", "buzzer", "backlight"})
        failed = failed || readFrameField(QString::fromLatin1(name)) < 1;
    failed = failed || readStop() < 1;
    if (!failed) {
        for (const char *name : {"reprint_after_error", "cutter", "paper_type", "release_paper"}) {
            const QString field = QString::fromLatin1(name);
            // A failed optional row gets its own notice naming the row, but the later rows are
            // still read.
            if (settable(field) && readFrameField(field) < 1) {
                const QString caption = field == QLatin1String("cutter") ? Text("FormParaSet_Willow_lblCutter")
                                                                         : RowCaption(desc(field)->captionKey);
                noticeAfterRead(Text("Lang_All_00010011_11").replace(QStringLiteral("{0}"), caption));
            }
        }
        // The learning length decides the final result alone, since every earlier read succeeded
        // to reach here.
        failed = readFrameField(LengthField) < 1;
    }
    if (failed)
        noticeAfterRead(Text("_Err_ReadData"), Notice::Error);
    DevPrt_Release();
    // True means only that the port opened; read failures are reported through the notices.
    return true;
}

QString HazelForm::leaveEdit(const FieldDesc &desc, const QString &text) const
{
    // The length is checked by the set button, which names the range; leaving it changes nothing.
    if (desc.name == LengthField)
        return text;
    return KeyFrameForm::leaveEdit(desc, text);
}

QString HazelForm::formRefusalText() const
{
    // No refusal when the length row is not settable or its value is unknown.
    if (!settable(LengthField) || !state(LengthField).known())
        return {};
    bool ok = false;
    const int length = state(LengthField).text.trimmed().toInt(&ok);
    if (ok && length >= kShortestLearnLength && length <= kLongestLearnLength)
        return {};
    // Example: "5" or "abc" gives the message with the length caption, 8 and 999 put in for {0},
    // {1} and {2}; "8" or "999" give no refusal.
    return Text("Lang_All_00010021_11")
        .replace(QStringLiteral("{0}"), Text("Lang_All_00210139_11"))
        .replace(QStringLiteral("{1}"), QString::number(kShortestLearnLength))
        .replace(QStringLiteral("{2}"), QString::number(kLongestLearnLength));
}

bool HazelForm::write()
{
    // When the open fails nothing is written, but the reset below is still sent, and false is
    // returned.
    const bool opened = DevPrt_Open();
    if (opened) {
        for (const char *name : {"density", "speed", "baud_rate", "buzzer", "backlight"})
            writeFrameField(QString::fromLatin1(name));
        writeStop();
        for (const char *name : {"reprint_after_error", "paper_type", "cutter", "release_paper"}) {
            const QString field = QString::fromLatin1(name);
            // The first optional row whose write returns a negative count raises a box naming it
            // and skips the remaining optional rows; the learning length is still written.
            if (settable(field) && writeFrameField(field) < 0) {
                ShowInfo(Text("Lang_All_00010013_11").replace(QStringLiteral("{0}"), RowCaption(desc(field)->captionKey)));
                break;
            }
        }
        writeFrameField(LengthField);
    }
    KeyFrameDo(KvAction::ResetPrinter);
    return opened;
}
