/*
 * Turns a download request into a prepared download and carries it through the printer.
 * PrepareDownload runs the checks, reads or converts the file and picks the general, direct or
 * user-font way, filling in the stored name, bytes, chunk size, pacing, fill and settle time. On
 * the general way, CapacitySuffices and AnnounceDownload come before the transfer.
 * DownloadWorker::start then sends the bytes on its own thread, either as raw chunks or as
 * numbered packets, and for the direct way ConfirmDownloadStored finds the file in a list read
 * again. TakesDirectWay decides the way, and the later steps call it again so that they agree with
 * the choice.
 */
#include "transfer/FileDownload.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "transfer/ByteHex.h"
#include "transfer/DownloadPacket.h"
#include "transfer/MonoBmp.h"
#include "transfer/MonoPicture.h"
#include "transfer/StoredNames.h"
#include <QFileInfo>
#include <algorithm>

namespace {

// A direct font command goes out in writes of this many bytes; the settle times below are the
// pauses after the last bytes, chosen by way and language.
constexpr int kDirectFontChunk = 2048;
constexpr int kGeneralSettleMs = 1000;
constexpr int kFontSettleMs = 2000;
constexpr int kDirectTemplateSettleMs = 2000;
constexpr int kTsplFontSettleMs = 3000;
constexpr int kDplFontSettleMs = 2500;
constexpr int kZplFontSettleMs = 3500;

QString Text(const char *key)
{
    return LangText(QString::fromLatin1(key));
}

// The first four models of the direct-language list take templates in their own language.
bool InTemplateModels(const QString &model)
{
    // Only the first four names of the comma-separated group count, with empty entries skipped; a
    // model matches only by its exact name.
    const QStringList names =
        BuiltinModelGroup(ModelGroup::DirectLanguageModels).split(u',', Qt::SkipEmptyParts).mid(0, 4);
    return names.contains(model);
}

StoredKind TemplateKind(DownloadKind kind)
{
    // Called only for Template and AutoTemplate, so every kind other than Template means auto
    // templates.
    return kind == DownloadKind::Template ? StoredKind::Templates : StoredKind::AutoTemplates;
}

bool IsFileWindowKind(DownloadKind kind)
{
    return kind == DownloadKind::Picture || kind == DownloadKind::Template || kind == DownloadKind::AutoTemplate;
}

QByteArray Local8(const QString &text)
{
    return text.toLocal8Bit();
}

QByteArray TsplStoreCommand(const QString &name, const QByteArray &file)
{
    return "DOWNLOAD E,\"" + Local8(name) + "\"\r\n" + file + "\r\nEOP\r\n";
}

std::optional<PreparedDownload> PreparePicture(const DownloadRequest &request, const PrinterFacts &printer)
{
    const DirectLanguage language = DirectLanguageFromPpl(printer.ppl);
    // The way is decided before conversion, so a direct printer with no known language fails
    // before any image work.
    const bool direct = TakesDirectWay(DownloadKind::Picture, printer);
    if (direct && language == DirectLanguage::None) {
        // The printer named no language we can store pictures in: nothing is sent.
        ShowError(Text("FormGDL_ErrIO"));
        return std::nullopt;
    }
    QImage bitmap;
    // Converts the file to a one-bit image, which is also written to CbtBmpPath, and refuses an
    // image wider than the printer's dpi allows.
    if (!ConvertImageToMonoBmp(request.filePath, CbtBmpPath(), request.scale, &bitmap) ||
        !CheckBitmapWidth(bitmap, MaxPictureWidth(printer.dpi)))
        return std::nullopt;
    PreparedDownload download;
    download.stored = StoredKind::Pictures;
    if (!direct) {
        // General way: the storage prefix becomes part of the name, and the raster goes out in
        // 1024-byte packets.
        download.storedName =
            Local8(StoragePrefix(request.storage) + StoredPictureName(request.filePath, PictureNaming::Grf));
        download.bytes = GeneralRaster(bitmap);
        download.settleMs = kGeneralSettleMs;
        return download;
    }
    download.way = DownloadWay::Direct;
    download.language = language;
    download.storedName =
        Local8(StoredPictureName(request.filePath, PictureNamingFor(printer.editionKey, printer.defName, language)));
    // The DPL directory lists names without their extension, and the list adds one.
    download.listedName = QString::fromLocal8Bit(download.storedName) +
                          (language == DirectLanguage::Dpl ? QStringLiteral(".BMP") : QString());
    switch (language) {
    case DirectLanguage::Tspl:
        download.bytes = TsplBitmapFile(bitmap, download.storedName);
        break;
    case DirectLanguage::Zpl:
        download.bytes = ZplGraphic(bitmap, download.storedName);
        break;
    case DirectLanguage::Dpl:
    case DirectLanguage::None:
        download.bytes = DplImage(MonoBmpFileBytes(bitmap), download.storedName, printer.dplChars);
        break;
    }
    // The chunk size equals the whole command, so SendRawChunks writes it in one go; qMax keeps it
    // at 1 or more.
    download.chunkSize = int(qMax<qsizetype>(1, download.bytes.size())); // one write
    return download;
}

PreparedDownload PrepareTemplate(const DownloadRequest &request, const PrinterFacts &printer, const QByteArray &file)
{
    const QString fileName = QFileInfo(request.filePath).fileName();
    PreparedDownload download;
    download.stored = TemplateKind(request.kind);
    if (TakesDirectWay(request.kind, printer)) {
        download.way = DownloadWay::Direct;
        download.language = DirectLanguage::Tspl;
        download.storedName = Local8(DirectTemplateName(fileName));
        download.listedName = DirectTemplateName(fileName);
        // The whole template file is wrapped in a TSPL DOWNLOAD E ... EOP command and sent in a
        // single write.
        download.bytes = TsplStoreCommand(DirectTemplateName(fileName), file);
        download.chunkSize = int(download.bytes.size());
        download.settleMs = kDirectTemplateSettleMs;
        return download;
    }
    // Here the way stays General; the storage prefix and the command set shape the stored name.
    download.storedName = Local8(StoragePrefix(request.storage) + GeneralTemplateName(fileName, request.commandSet));
    download.bytes = file;
    download.settleMs = kGeneralSettleMs;
    return download;
}

QByteArray DirectFontCommand(const DownloadRequest &request, const PrinterFacts &printer, DirectLanguage language,
                             const QByteArray &file)
{
    const QString name = StoredFontName(QFileInfo(request.filePath).fileName(), language);
    switch (language) {
    case DirectLanguage::Zpl:
        // The file holds the font as hexadecimal text, two characters a byte.
        return "~DSE:" + Local8(name) + ".FNT," + QByteArray::number(file.size() / 2) + "," + file;
    case DirectLanguage::Tspl:
        return TsplStoreCommand(name, file);
    case DirectLanguage::Dpl:
    case DirectLanguage::None:
        break;
    }
    // DPL: SOH, D, STX, iET, the font identifier and name, CR, then the file length as eight
    // uppercase hex digits (4096 bytes gives 00001000), then the file itself.
    const DplControlChars &c = printer.dplChars;
    return QByteArray(1, c.soh) + 'D' + c.stx + "iET" + Local8(request.fontId) + Local8(name) + c.cr +
           QByteArray::number(quint32(file.size()), 16).toUpper().rightJustified(8, '0') + file;
}

PreparedDownload PrepareFont(const DownloadRequest &request, const PrinterFacts &printer, const QByteArray &file)
{
    PreparedDownload download;
    download.stored = StoredKind::Fonts;
    // General way: the plain file name with its storage prefix, sent with the font window's
    // pacing.
    if (!TakesDirectWay(DownloadKind::Font, printer)) {
        download.storedName = Local8(StoragePrefix(request.storage) + QFileInfo(request.filePath).fileName());
        download.bytes = file;
        download.pacing = kFontWindowPacing;
        download.settleMs = kFontSettleMs;
        return download;
    }
    const DirectLanguage language = DirectLanguageFromPpl(printer.ppl);
    download.way = DownloadWay::Direct;
    download.language = language;
    const QString name = StoredFontName(QFileInfo(request.filePath).fileName(), language);
    download.storedName = Local8(name);
    // Each language lists its fonts differently: ZPL shows the name with .FNT, DPL shows the font
    // identifier, and the rest show the name as stored.
    download.listedName = language == DirectLanguage::Zpl   ? name + QStringLiteral(".FNT")
                          : language == DirectLanguage::Dpl ? request.fontId
                                                            : name;
    download.bytes = DirectFontCommand(request, printer, language, file);
    download.chunkSize = kDirectFontChunk;
    download.settleMs = language == DirectLanguage::Zpl    ? kZplFontSettleMs
                        : language == DirectLanguage::Tspl ? kTsplFontSettleMs
                                                           : kDplFontSettleMs;
    return download;
}

PreparedDownload PrepareUserFont(const QByteArray &file)
{
    PreparedDownload download;
    // User fonts have neither a stored name nor a list; they go out in packets padded with 0xFF,
    // and their failures use the font window's I/O message.
    download.way = DownloadWay::UserFont;
    download.bytes = file;
    download.pacing = kUserFontPacing;
    download.fill = kFillUserFont;
    download.ioErrorKey = QStringLiteral("FormDownloadFont_ErrIO");
    return download;
}

// The checks every download makes before it reads the file, in the windows' order.
bool RequestPassesChecks(const DownloadRequest &request, const PrinterFacts &printer)
{
    // The command-set check comes first for templates, so its message is shown before any file
    // message.
    if (request.kind == DownloadKind::Template || request.kind == DownloadKind::AutoTemplate) {
        if (request.commandSet.isEmpty()) {
            ShowError(Text("_Err_Select_PPL"));
            return false;
        }
    }
    // An empty path stops the download without showing a message.
    if (request.filePath.isEmpty())
        return false;
    if (!QFileInfo(request.filePath).isFile()) {
        ShowError(Text("_Err_FileNotExist"));
        return false;
    }
    // User fonts are judged only by size; the name rules below never reach them.
    if (request.kind == DownloadKind::UserFont)
        return UserFontSizeAccepted(request.filePath);
    const QString fileName = QFileInfo(request.filePath).fileName();
    if (!FileNameRulePasses(fileName))
        return false;
    if (IsFileWindowKind(request.kind)) {
        // The picture and template windows apply a different name rule to direct-language base
        // models whose ppl is not dpl.
        const bool directNotDpl = InDirectLanguageModels(printer.basName) && printer.ppl != u"dpl";
        if (!FileWindowNameFits(fileName, directNotDpl))
            return false;
    }
    // Only a DPL printer taking the font the direct way needs the identifier, since only its
    // command carries one.
    if (request.kind == DownloadKind::Font && TakesDirectWay(DownloadKind::Font, printer) &&
        DirectLanguageFromPpl(printer.ppl) == DirectLanguage::Dpl && !ValidDplFontId(request.fontId)) {
        ShowError(Text("FormGDL_ErrIO"));
        return false;
    }
    return true;
}

} // namespace

bool UserFontSizeAccepted(const QString &path)
{
    // The limit is strict: a file of exactly 3133441 bytes is refused.
    if (QFileInfo(path).size() < kUserFontSizeLimit)
        return true;
    ShowError(Text("_Err_FileToBig"));
    return false;
}

bool ValidDplFontId(const QString &id)
{
    // The identifier must be two characters long and start with a digit.
    if (id.size() != 2 || !id.at(0).isDigit())
        return false;
    const QChar second = id.at(1);
    // A 9 followed by an ASCII letter of either case passes, for example 9A or 9z.
    if (id.at(0) == u'9' && second.isLetter() && second.unicode() < 0x80)
        return true;
    // Otherwise the whole text must be a number from 51 to 99; toInt gives 0 for 5x, and 05 gives
    // 5, so both fail.
    const int number = id.toInt();
    return number >= 51 && number <= 99;
}

bool TakesDirectWay(DownloadKind kind, const PrinterFacts &printer)
{
    // Only direct-language editions ever take the direct way, whatever the kind.
    if (!IsDirectLanguageEdition(printer.editionKey))
        return false;
    switch (kind) {
    case DownloadKind::Picture:
        return UsesDirectLanguagePath(printer.editionKey, printer.defName);
    case DownloadKind::Template:
    case DownloadKind::AutoTemplate:
        // Templates go direct only to the first four listed models set to tsc, and are then always
        // built as TSPL.
        return InTemplateModels(printer.defName) && printer.ppl == u"tsc";
    case DownloadKind::Font:
        return InDirectLanguageModels(printer.defName) &&
               DirectLanguageFromPpl(printer.ppl) != DirectLanguage::None;
    case DownloadKind::UserFont:
        // User fonts never take the direct way.
        break;
    }
    return false;
}

StoreDialect StoreDialectFor(DownloadKind kind, const PrinterFacts &printer)
{
    // Uses the same test as PrepareDownload, so the listing commands match the way the file was
    // sent.
    if (!TakesDirectWay(kind, printer))
        return StoreDialect::General;
    return DirectStoreDialect(DirectLanguageFromPpl(printer.ppl));
}

PrinterFacts ReadPrinterFacts(const QString &defName, const QString &basName, const QString &editionKey, int storage)
{
    PrinterFacts facts;
    facts.defName = defName;
    facts.basName = basName;
    facts.editionKey = editionKey;
    facts.ppl = KvGetVal("ppl");
    facts.dpi = KvGetVal("dpi");
    // control_codes is read only where the model and language ask for it; otherwise dplChars keeps
    // its default values, the standard set's characters.
    if (AsksDplControlCodes(basName, DirectLanguageFromPpl(facts.ppl)))
        facts.dplChars = DplControlCharsFor(KvGetVal("control_codes"));
    // With no free-space answer, remainingCapacity stays empty and CapacitySuffices lets the
    // download through.
    if (const std::optional<FreeSpace> space = ReadFreeSpace(storage))
        facts.remainingCapacity = space->remainingBytes;
    return facts;
}

std::optional<PreparedDownload> PrepareDownload(const DownloadRequest &request, const PrinterFacts &printer)
{
    if (!RequestPassesChecks(request, printer))
        return std::nullopt;
    // Pictures convert the file themselves, so they skip the byte read below.
    if (request.kind == DownloadKind::Picture)
        return PreparePicture(request, printer);
    // The file may have gone since it was chosen.
    const std::optional<QByteArray> file = ReadFileBytes(request.filePath);
    if (!file) {
        ShowError(Text("_Err_FileNotExist"));
        return std::nullopt;
    }
    // An empty file would be announced and then stored as nothing at all.
    if (file->isEmpty()) {
        ShowError(Text("_Err_FileEmpty"));
        return std::nullopt;
    }
    switch (request.kind) {
    case DownloadKind::Font:
        return PrepareFont(request, printer, *file);
    case DownloadKind::UserFont:
        return PrepareUserFont(*file);
    // Only Template and AutoTemplate reach this branch, since Picture returned earlier.
    default:
        return PrepareTemplate(request, printer, *file);
    }
}

namespace {

// The entry of a direct-way download in a list read afterwards.
std::optional<StoredFile> ListedDownload(const PreparedDownload &download, const QList<StoredFile> &listed)
{
    // A DPL font's entry only contains its identifier, so it is matched as a substring; every
    // other entry must equal the listed name exactly.
    const bool byIdentifier = download.stored == StoredKind::Fonts && download.language == DirectLanguage::Dpl;
    const auto entry = std::find_if(listed.begin(), listed.end(), [&](const StoredFile &file) {
        return byIdentifier ? file.name.contains(download.listedName) : file.name == download.listedName;
    });
    // The first matching entry is the one returned.
    return entry == listed.end() ? std::nullopt : std::optional<StoredFile>(*entry);
}

} // namespace

bool ListHoldsDownload(const PreparedDownload &download, const QList<StoredFile> &listed)
{
    return ListedDownload(download, listed).has_value();
}

std::optional<StoredFile> ConfirmDownloadStored(const PreparedDownload &download, const PrinterFacts &printer)
{
    if (download.way != DownloadWay::Direct)
        return ParseGeneralEntry(QString::fromLocal8Bit(download.storedName));
    const StoredFiles files(DirectStoreDialect(download.language), printer.dplChars);
    const std::optional<QList<StoredFile>> listed = files.list(download.stored);
    // A failed list read and a list that lacks the file both end in the download's I/O message.
    std::optional<StoredFile> entry = listed ? ListedDownload(download, *listed) : std::nullopt;
    if (!entry)
        ShowError(LangText(download.ioErrorKey));
    return entry;
}

bool CapacitySuffices(const PreparedDownload &download, std::optional<qint64> remainingCapacity)
{
    // The direct picture and template commands go without a space check, as the printers
    // report their space only to the key-value reads.
    const bool checked = download.way == DownloadWay::General ||
                         (download.way == DownloadWay::Direct && download.stored == StoredKind::Fonts);
    // An unknown capacity passes, and an exact fit passes too: 5000 bytes with 5000 remaining is
    // accepted.
    if (!checked || !remainingCapacity || *remainingCapacity >= download.bytes.size())
        return true;
    Messages::current().showError(MsgCaptionWarn, Text("mNoSP"));
    return false;
}

bool AnnounceDownload(const PreparedDownload &download, const QString &encoding)
{
    // User fonts announce only their lower-cased encoding; the other ways announce the stored
    // kind's key and the stored name.
    const QByteArray line = download.way == DownloadWay::UserFont
                                ? BuildKvDoArgLine("userfont_download", encoding.toLower().toLatin1())
                                : BuildKvDoArgsLine("download", StoredKindKey(download.stored), download.storedName);
    // The line must be sent and the printer's acknowledgement must arrive before the transfer may
    // start.
    if (KvSendLine(line, PortBracket::None) == KvSendResult::Sent && KvAwaitDownloadAck())
        return true;
    ShowError(LangText(download.ioErrorKey));
    return false;
}

void ShowTransferFailure(TransferOutcome outcome, const QString &ioErrorKey)
{
    // Completed and Cancelled show nothing, and a bad acknowledgement sum has its own message;
    // write failures and refusals share the download's I/O text.
    switch (outcome) {
    case TransferOutcome::Completed:
    case TransferOutcome::Cancelled:
        return;
    case TransferOutcome::AckChecksum:
        ShowError(Text("_Err_CheckSum"));
        return;
    case TransferOutcome::WriteFailed:
    case TransferOutcome::AckRefused:
        break;
    }
    ShowError(LangText(ioErrorKey));
}

void SettleAfterDownload(const PreparedDownload &download)
{
    Pause(download.settleMs);
}

void DownloadWorker::start(const PreparedDownload &download, TransferState &state)
{
    PrinterLibWrapper &port = PrtLib_Selected();
    TransferLink link(port.library(), port.handle(), StrictTimingForPrinter());
    // Only the direct way uses chunkSize; the general and user-font ways always send 1024-byte
    // packets.
    const int packetSize = download.way == DownloadWay::Direct ? download.chunkSize : kGeneralPacketSize;
    // The size per step is at least 1024; for example, a 5000-byte direct font sent in 2048-byte
    // chunks counts 3 packets.
    state.start(int(DownloadPacketCount(download.bytes.size(), packetSize)), qMax(1024, packetSize));
    // The link and the download are captured by value for the thread, while state is shared by
    // reference and must outlive the worker.
    worker_.start(state, [link, download, &state]() mutable {
        return download.way == DownloadWay::Direct
                   ? SendRawChunks(link, download.bytes, download.chunkSize, state)
                   : SendPackets(link, download.bytes, download.pacing, download.fill, state);
    });
}
