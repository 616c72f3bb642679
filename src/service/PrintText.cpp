/*
 * Builds and sends the typed-text test jobs of the three print-text windows, choosing each job's
 * form from the bound model's capability lists, model groups and ProtocolType. Each path that
 * sends goes through onOpenPort, which opens the current port, runs the job lambda, closes the
 * port and carries the open status into the result. The label windows get their writes from the
 * layout helpers and send them in order with sendWrites. The receipt window first creates a
 * printer object of its own. printReceipt then tries the model-specific paths (print-mode query,
 * paper-mode query, exception model) before a plan derived from ProtocolType, which developer mode
 * may override.
 */
#include "service/PrintText.h"

#include "caps/BuiltinModelData.h"
#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "caps/ReceiptModelData.h"
#include "comm/DevPrt.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include "core/CodePage.h"
#include "core/mdlGlobal.h"
#include "protocol/KeyFrames.h"
#include "protocol/KeyValue.h"
#include "service/ServicePort.h"
#include "session/TrelVar.h"

namespace {

constexpr uint16_t PrintModeId = 0x0138;
constexpr uint16_t PaperModeId = 0x00CE;
constexpr int ReceiptTrailingLines = 3;
constexpr int ExceptionTrailingLines = 7;
constexpr int DeveloperMaxWidthMm = 720;
constexpr int CpclReceiptFallbackHeight = 80;
constexpr int CpclReceiptFallbackRowStep = 30;
const QString CrLf = QStringLiteral("\r\n");

bool inGroup(ModelGroup group, const QString &model)
{
    return InModelListFull(model, BuiltinModelGroup(group));
}

bool hasFtn(const char *name, const QString &model)
{
    return HasFtn(QLatin1String(name), model).holds;
}

// The names are read when a BoundModel is constructed, and the job functions build it inside their
// lambdas, once the port is open.
struct BoundModel {
    QString defName = PrtDefName;
    QString basName = BoundBaseModelName();
};

// Stops at the first write that does not return LibOk, and the later writes are not sent. An empty
// list counts as success.
bool sendWrites(const TextJobWrites &writes)
{
    for (const QByteArray &bytes : writes) {
        if (PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size())) != LibOk)
            return false;
    }
    return true;
}

// Opens the port, runs the job and closes the port whatever happened.
PrintTextResult onOpenPort(const std::function<PrintTextResult()> &job)
{
    PrintTextResult result;
    result.openStatus = PrtLib_PortOpen(CurPortDescriptor);
    if (!PortOpenAccepted(result.openStatus)) {
        result.kind = PrintTextResult::Kind::OpenFailed;
        return result;
    }
    // The job returns a fresh result with openStatus 0, so the status of the open is saved here
    // and put back afterwards.
    const int32_t openStatus = result.openStatus;
    result = job();
    result.openStatus = openStatus;
    // The close runs only after an accepted open; a rejected open returns before it.
    PrtLib_PortClose();
    return result;
}

PrintTextResult written(bool ok, bool paperModeUnread = false)
{
    // openStatus is left at 0 here; onOpenPort fills it in.
    return {ok ? PrintTextResult::Kind::Printed : PrintTextResult::Kind::WriteFailed, 0, paperModeUnread};
}

PrintTextResult emptyText()
{
    return {PrintTextResult::Kind::EmptyText, 0, false};
}

// ---- receipt window ----

enum class PaperChoice { None, Receipt, Label };

struct ReceiptPlan {
    ReceiptPrintType type = ReceiptPrintType::PlainLf;
    PaperChoice paper = PaperChoice::None;
    bool paperModeUnread = false;
};

// Models without the paper-mode query print plain CR LF text. A read that fails, or is not allowed
// by PaperModeFrameOk, also gives CR LF text but marks the plan so the result can report it. With
// reply kind 1, mode 1 means label paper with a CPCL receipt and any other mode ZPL. Otherwise
// mode 0 means receipt paper and any other value label paper.
ReceiptPlan cpclPaperChoice()
{
    const ModelSwitches &switches = SelectedModelSwitches;
    if (!switches.PaperModeQuery)
        return {ReceiptPrintType::PlainCrLf};
    uint8_t mode = 0;
    // A result other than 1 counts as unread, and the mode is then not looked at.
    const bool read = switches.PaperModeFrameOk && GetKeyByteOnOpenPort(1, PaperModeId, mode) == 1;
    if (!read)
        return {ReceiptPrintType::PlainCrLf, PaperChoice::None, true};
    if (switches.PaperModeReplyKind == 1)
        return mode == 1 ? ReceiptPlan{ReceiptPrintType::CpclReceipt, PaperChoice::Label}
                         : ReceiptPlan{ReceiptPrintType::Zpl};
    if (mode == 0)
        return {ReceiptPrintType::PlainCrLf, PaperChoice::Receipt};
    return {ReceiptPrintType::CpclReceipt, PaperChoice::Label};
}

ReceiptPlan receiptPlan(const BoundModel &model)
{
    // This capability is checked before ProtocolType, so it overrides the protocol's choice.
    if (CapabilityHolds(QStringLiteral("Quartz_PrintText"), model.basName))
        return {ReceiptPrintType::ZplLarge};
    // Any ProtocolType not listed falls back to plain LF text.
    switch (ProtocolType) {
    case 4:
        return {ReceiptPrintType::Zpl};
    case 5:
        return {ReceiptPrintType::Epl};
    case 3:
        return cpclPaperChoice();
    default:
        return {ReceiptPrintType::PlainLf};
    }
}

bool writeBytes(const QByteArray &bytes)
{
    return PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size())) == LibOk;
}

// The extra feed after a receipt job: blank lines on receipt paper, blank labels otherwise;
// none after a label job.
void feedAfterJob(PaperChoice paper)
{
    const int count = SelectedModelSwitches.ExtraFeedCount;
    if (paper == PaperChoice::Label)
        return;
    for (int i = 0; i < count; ++i)
        writeBytes(paper == PaperChoice::Receipt ? CrLf.toLatin1() : BlankCpclLabel());
}

bool sendReceiptJob(const BoundModel &model, const QString &job, const TextCodePage &codePage)
{
    // Models at the tail of the Send1B53First list get these two bytes before the job. If they
    // fail, the job is not sent.
    if (InModelListTail(model.basName, ReadCapability(QStringLiteral("Send1B53First"))) && !writeBytes("\x1B\x53"))
        return false;
    return writeBytes(EncodeToCodePage(job, codePage.name));
}

// The receipt window's job as it goes out: the request, its code page, the bound model and
// the CPCL receipt layout of that model.
struct ReceiptJob {
    const PrintTextRequest &request;
    TextCodePage codePage = request.textCodePage();
    BoundModel model = {};
    // Members initialise in declaration order, so codePage and cpcl depend on request and model
    // being declared above them. Because request is a reference, a ReceiptJob must not outlive its
    // request.
    CpclReceiptLayout cpcl = CpclReceiptLayoutFor(model.basName, request.receiptHeight, request.receiptRowHeight);
};

PrintTextResult printWithPrintMode(const ReceiptJob &receipt)
{
    const QString &text = receipt.request.text;
    uint8_t mode = 0;
    // A failed read or a mode above 1 sends nothing. Mode 0 uses the CPCL receipt layout and mode
    // 1 plain CR LF lines.
    if (GetKeyByteOnOpenPort(uint8_t(NormalMode), PrintModeId, mode) != 1 || mode > 1)
        return {PrintTextResult::Kind::NothingSent, 0, false};
    const QString body = mode == 0 ? CpclReceiptJobText(text, receipt.cpcl) : PrintTextLines(text).join(CrLf);
    return written(sendReceiptJob(receipt.model, body + CrLf.repeated(ReceiptTrailingLines), receipt.codePage));
}

PrintTextResult printWithPaperMode(const ReceiptJob &receipt)
{
    const QString &text = receipt.request.text;
    const TextCodePage &codePage = receipt.codePage;
    uint8_t mode = 0;
    if (GetKeyByteOnOpenPort(1, PaperModeId, mode) != 1)
        return {PrintTextResult::Kind::ReadFailed, 0, false};
    // Mode 0 with a Cyrillic code page sends the ZPL list job as UTF-8, bypassing the code page
    // and sendReceiptJob's prefix.
    if (mode == 0 && codePage.cyrillic)
        return written(writeBytes(ZplReceiptListJobText(text, true).toUtf8()));
    QString job;
    // Mode 2 sends plain lines, any other non-zero mode the CPCL receipt, and mode 0 the ZPL list
    // job without trailing lines.
    if (mode == 2)
        job = PrintTextLines(text).join(CrLf) + CrLf.repeated(ReceiptTrailingLines);
    else if (mode != 0)
        job = CpclReceiptJobText(text, receipt.cpcl) + CrLf.repeated(ReceiptTrailingLines);
    else
        job = ZplReceiptListJobText(text, false);
    return written(sendReceiptJob(receipt.model, job, codePage));
}

// The ZPL exception model prints plain text unless its printer answers "esc" to "ppl".
PrintTextResult printExceptionModel(const QString &text, const TextCodePage &codePage)
{
    if (KvGetVal("ppl") == QLatin1String("esc"))
        return {PrintTextResult::Kind::NothingSent, 0, false};
    const QString job = PrintTextLines(text).join(CrLf) + CrLf.repeated(ExceptionTrailingLines);
    // Unlike sendReceiptJob, this path writes the two prefix bytes for every model that reaches
    // it, and seven trailing lines follow the text.
    return written(writeBytes("\x1B\x53") && writeBytes(EncodeToCodePage(job, codePage.name)));
}

// In developer mode the developer may replace the chosen print type.
ReceiptPlan askedPlan(ReceiptPlan plan, const ReceiptDeveloperPrompts &prompts)
{
    if (!IsDebugMode() || !prompts.printType)
        return plan;
    const int type = prompts.printType(int(plan.type));
    // An answer outside the enum's ZplLarge..CpclReceipt range keeps the plan. Only the type
    // changes, so the paper choice, and with it the feed after the job, stays as planned.
    if (type >= int(ReceiptPrintType::ZplLarge) && type <= int(ReceiptPrintType::CpclReceipt))
        plan.type = ReceiptPrintType(type);
    return plan;
}

PrintTextResult printReceipt(const ReceiptJob &receipt)
{
    const BoundModel &model = receipt.model;
    const QString &text = receipt.request.text;
    const TextCodePage &codePage = receipt.codePage;
    KvDrain();
    // The group checks come before any plan, so models in these groups never use ProtocolType or
    // the developer prompt.
    if (inGroup(ModelGroup::ReceiptPrintModeModels, model.basName))
        return printWithPrintMode(receipt);
    if (inGroup(ModelGroup::ZplReceiptModels, model.basName))
        return printWithPaperMode(receipt);
    const ReceiptPlan plan = askedPlan(receiptPlan(model), receipt.request.prompts);
    const bool sequoiaUtf8 = codePage.utf8 && CapabilityHolds(QStringLiteral("Sequoia_PrintText"), model.basName);
    // The exception path is taken only for ZPL without Sequoia UTF-8.
    if (plan.type == ReceiptPrintType::Zpl && !sequoiaUtf8 && inGroup(ModelGroup::ZplExceptionModels, model.basName))
        return printExceptionModel(text, codePage);
    // For ZPL with Sequoia UTF-8, VietModeLine goes out before the job. If it fails, the result is
    // WriteFailed without the paper-mode flag.
    if (plan.type == ReceiptPrintType::Zpl && sequoiaUtf8 && !writeBytes(VietModeLine()))
        return written(false);
    // paperModeUnread is carried into the result even when the send fails, and the feed is then
    // skipped.
    if (!sendReceiptJob(model, ReceiptJobText(plan.type, text, sequoiaUtf8, receipt.cpcl), codePage))
        return written(false, plan.paperModeUnread);
    feedAfterJob(plan.paper);
    return written(true, plan.paperModeUnread);
}

// The word the receipt window's printer object is created with: the model's fixed word, else
// the bound printer's library word.
QString receiptModelWord(const BoundModel &model)
{
    const QString fixed = ReceiptFixedModelWord(model.basName);
    if (!fixed.isEmpty())
        return fixed;
    // TrelVar and its current printer may be null. An empty library word falls back to the base
    // model name.
    const TDevBasePrt *bound = TrelVar && TrelVar->CurPrt ? TrelVar->CurPrt->basePrt() : nullptr;
    return bound && !bound->libModelName.isEmpty() ? bound->libModelName : model.basName;
}

} // namespace

CpclReceiptLayout CpclReceiptLayoutFor(const QString &basName, const QString &height, const QString &rowHeight)
{
    // Text that toInt cannot read takes the given fallback.
    const auto number = [](const QString &text, int fallback) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        return ok ? value : fallback;
    };
    const CpclReceiptOptions options = CpclReceiptOptionsFor(basName);
    CpclReceiptLayout layout;
    // Without these options the layout's fields keep CpclReceiptLayout's own initial values.
    if (options.printableHeight)
        layout.heightDots = number(height, CpclReceiptFallbackHeight);
    if (options.lineByLine)
        layout.rowStep = options.rowHeight ? number(rowHeight, CpclReceiptFallbackRowStep) : CpclReceiptFallbackRowStep;
    return layout;
}

LabelSizeLimits LabelSizeLimitsFor(PrintTextWindowKind window, const QString &basName)
{
    LabelSizeLimits limits;
    const auto tail = [&basName](const char *key) {
        return InModelListTail(basName, ReadCapability(QLatin1String(key)));
    };
    // The first matching rule sets the width, and the window and group rules below apply on top.
    // Example: in the label window, a model in both the frame group and the wide-label group ends
    // at 108 mm.
    if (hasFtn("FTNNo_PaperWidth_1", basName))
        limits.maxWidthMm = IsDebugMode() ? DeveloperMaxWidthMm : 72;
    else if (inGroup(ModelGroup::PrintTextFrameModels, basName))
        limits.maxWidthMm = 48;
    else if (tail("PaperWidth56"))
        limits.maxWidthMm = 56;
    else if (tail("PaperWidth80"))
        limits.maxWidthMm = 80;
    else if (tail("PaperWidth108"))
        limits.maxWidthMm = 108;
    if (window == PrintTextWindowKind::Label && inGroup(ModelGroup::PrintTextWideLabelModels, basName))
        limits.maxWidthMm = 108;
    if (inGroup(ModelGroup::PrintTextTallLabelModels, basName)) {
        limits.minHeightMm = 15;
        limits.maxHeightMm = 300;
    }
    // The CPCL label window's 30 × 30 defaults take priority over the wide-gap group's.
    if (window == PrintTextWindowKind::CpclLabel) {
        limits.defaultWidthMm = 30;
        limits.defaultHeightMm = 30;
    } else if (inGroup(ModelGroup::PrintTextWideGapModels, basName)) {
        limits.defaultWidthMm = 100;
        limits.defaultHeightMm = 80;
    }
    return limits;
}

QString ClampSizeField(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is not a number comes back unchanged. With a minimum of 10, "5" becomes "10".
    if (!ok)
        return text;
    return QString::number(std::clamp(value, minimum, maximum));
}

LabelTextLayout LabelLayoutFor(const QString &defName, const QString &basName, bool utf8)
{
    // The order of the checks is their priority: a frame-group model gets DSeries even when it has
    // the CPCL capability.
    if (inGroup(ModelGroup::PrintTextFrameModels, basName))
        return LabelTextLayout::DSeries;
    if (inGroup(ModelGroup::PrintTextWideGapModels, basName))
        return LabelTextLayout::WideWithGap;
    // The exclusion list is checked against the specific model name, not the base model.
    if (hasFtn("FTNNo_PrintText_Type1", basName) && !inGroup(ModelGroup::PrintTextType1ExcludeModels, defName))
        return LabelTextLayout::CpclLinePerLabel;
    if (utf8 && CapabilityHolds(QStringLiteral("Sequoia_PrintText"), basName))
        return LabelTextLayout::TsplUtf8Font;
    if (InModelListTail(basName, ReadCapability(QStringLiteral("UseVectorFont"))))
        return LabelTextLayout::TsplVectorFont;
    return LabelTextLayout::TsplPlain;
}

TextCodePage PrintTextRequest::textCodePage() const
{
    return codePage ? TextCodePage::Chosen(*codePage) : TextCodePage::System();
}

PrintTextResult PrintLabelText(const PrintTextRequest &request)
{
    // Whitespace-only text returns before the port is opened.
    if (request.text.trimmed().isEmpty())
        return emptyText();
    return onOpenPort([&request] {
        const BoundModel model;
        const TextCodePage codePage = request.textCodePage();
        const LabelTextLayout layout = LabelLayoutFor(model.defName, model.basName, codePage.utf8);
        return written(sendWrites(LabelTextJob(layout, PrintTextLines(request.text), request.size, codePage)));
    });
}

PrintTextResult PrintCpclLabelText(const PrintTextRequest &request)
{
    const BoundModel model;
    // Without the CPCL text capability these printers take the label window's TSPL job.
    if (!hasFtn("FTNNo_PrintText_Type1", model.basName))
        return PrintLabelText(request);
    if (request.text.trimmed().isEmpty())
        return emptyText();
    // model is captured by reference, which holds because onOpenPort runs the job before
    // returning.
    return onOpenPort([&request, &model] {
        uint8_t paperMode = 0;
        // The read happens only with the paper-mode capability. A failed read or mode 0 prints for
        // receipt paper.
        const bool labelPaper = hasFtn("FTNNo_PrintText_GetPaperMode", model.basName) &&
                                GetKeyByteOnOpenPort(1, PaperModeId, paperMode) == 1 && paperMode != 0;
        const bool dSeries = inGroup(ModelGroup::PrintTextFrameModels, model.basName);
        return written(sendWrites(CpclLabelJob(PrintTextLines(request.text), request.size, dSeries, labelPaper,
                                               request.textCodePage())));
    });
}

PrintTextResult PrintReceiptText(const PrintTextRequest &request)
{
    // In developer mode empty text still goes through, so the prompts and the port can be tried.
    if (request.text.trimmed().isEmpty() && !IsDebugMode())
        return emptyText();
    // The prompt gets the chosen word and may return a different one.
    QString word = receiptModelWord(BoundModel{});
    if (IsDebugMode() && request.prompts.modelWord)
        word = request.prompts.modelWord(word);
    // The window's own object; when it ends the bound printer's object is the library's again.
    const OwnedPrinterObject printer(PrtLib_Selected(), word);
    // For CreateFailed the create's status goes in the openStatus field.
    if (printer.status() != LibOk)
        return {PrintTextResult::Kind::CreateFailed, printer.status(), false};
    // ReceiptJob is built inside the lambda, so its model, code page and layout are read after the
    // port opens.
    return onOpenPort([&request] { return printReceipt(ReceiptJob{request}); });
}

PrintTextResult PrintTextFor(PrintTextWindowKind window, const PrintTextRequest &request)
{
    switch (window) {
    case PrintTextWindowKind::Label:
        return PrintLabelText(request);
    case PrintTextWindowKind::CpclLabel:
        return PrintCpclLabelText(request);
    case PrintTextWindowKind::Receipt:
        return PrintReceiptText(request);
    }
    // Reached only for a value outside the three enumerators.
    return emptyText();
}
