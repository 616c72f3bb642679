#pragma once
// One download from the file, font and user-font windows and from `trel download`: the
// checks, the stored name and the bytes (PrepareDownload), the announcement and its "OK", the
// capacity check, and the worker that sends the bytes while the caller shows progress.
//
//   PrepareDownload -> (general way) CapacitySuffices, AnnounceDownload
//   -> DownloadWorker::start -> poll TransferState until finished() -> wait()
//   -> ShowTransferFailure or SettleAfterDownload, refresh lists, close, "_DownloadSuccess"
//
// Everything but the worker runs on the thread that owns the port (the GUI thread, or trel's
// main thread), with the port open.
#include "transfer/DirectPath.h"
#include "transfer/PacketTransfer.h"
#include "transfer/PictureWire.h"
#include "transfer/StoredFiles.h"
#include <QByteArray>
#include <QString>
#include <optional>
#include "transfer/TransferWorker.h"

enum class DownloadKind { Picture, Template, AutoTemplate, Font, UserFont };

// What the window learned of the printer when it opened.
struct PrinterFacts {
    QString defName;    // the printer-list model
    QString basName;    // the base model
    QString editionKey; // "Label_Channel" ...
    QString ppl;        // getval "ppl": "tsc", "zpl", "dpl" or anything else
    QString dpi;        // getval "dpi"
    DplControlChars dplChars;
    // The last remaining space read; nothing when the printer did not say, and then no
    // download is refused for want of space (the printer refuses what it cannot hold).
    std::optional<qint64> remainingCapacity;
};

struct DownloadRequest {
    DownloadKind kind = DownloadKind::Picture;
    QString filePath;
    int storage = 1;                         // 0 RAM, 1 flash
    QString commandSet{};                    // templates: "TSPL", "ZPL" ...
    float scale = 1.0f;                      // pictures
    QString encoding = QStringLiteral("GBK"); // user fonts
    QString fontId = QStringLiteral("51");    // fonts to a DPL printer in its own language
};

enum class DownloadWay { General, Direct, UserFont };

struct PreparedDownload {
    DownloadWay way = DownloadWay::General;
    DirectLanguage language = DirectLanguage::None; // direct way
    StoredKind stored = StoredKind::Pictures; // the list that holds it
    QByteArray storedName; // general way: with its "R_" or "E_"
    // Direct way: the name the kind's list shows once the printer holds the file; for a DPL
    // font the font identifier, which the printer lists its fonts by.
    QString listedName;
    QByteArray bytes;      // general: the payload; direct: the whole command
    int chunkSize = 1024;  // packet size, or the direct way's write size
    AckPacing pacing = kFileWindowPacing;
    char fill = '\0';
    int settleMs = 0;      // the printer's time to store the file after the last bytes
    QString ioErrorKey = QStringLiteral("FormGDL_ErrIO");
};

// The user-font window's size limit: files of this size or more are refused.
inline constexpr qint64 kUserFontSizeLimit = 3133441;
// False, after "_Err_FileToBig", for a user-font file at or over the limit.
bool UserFontSizeAccepted(const QString &path);
// The font identifiers a DPL printer takes: 51-99, 9A-9Z, 9a-9z.
bool ValidDplFontId(const QString &id);

// The direct way for this printer and kind, by model, edition and language.
bool TakesDirectWay(DownloadKind kind, const PrinterFacts &printer);
// The commands the stored files of a kind are listed, printed and deleted with.
StoreDialect StoreDialectFor(DownloadKind kind, const PrinterFacts &printer);

// What a download window reads when it opens, on the open port: getval "ppl", "dpi", the DPL
// control characters where the model asks for them, and the free space of the storage (which
// becomes the remaining capacity).
PrinterFacts ReadPrinterFacts(const QString &defName, const QString &basName, const QString &editionKey, int storage);

// Checks the file and its name, converts a picture, and forms the stored name and the bytes.
// On a failed check shows its message and returns nothing; nothing has been sent.
std::optional<PreparedDownload> PrepareDownload(const DownloadRequest &request, const PrinterFacts &printer);

// Whether a list read after a direct-way download holds its file.
bool ListHoldsDownload(const PreparedDownload &download, const QList<StoredFile> &listed);

// After a transfer and its settle, on the open port: the file as the list of its kind shows
// it (the name the stored-file commands take). The direct way sends without an answer, so
// only the list, read again, tells whether the printer holds the file: its entry when it was
// read and holds it, otherwise the download's I/O message and nothing. The general way was
// confirmed packet by packet: its stored name without a read. Not for user fonts, which no
// list shows.
std::optional<StoredFile> ConfirmDownloadStored(const PreparedDownload &download, const PrinterFacts &printer);

// The general and direct ways refuse a file larger than the remaining space ("mNoSP").
bool CapacitySuffices(const PreparedDownload &download, std::optional<qint64> remainingCapacity);

// General way and user fonts: do "download" (or "userfont_download" with the encoding) and
// the printer's "OK"; without it shows the download's I/O message. True when "OK" came.
bool AnnounceDownload(const PreparedDownload &download, const QString &encoding = {});

// The message of a failed transfer: the download's I/O text, or "_Err_CheckSum".
void ShowTransferFailure(TransferOutcome outcome, const QString &ioErrorKey);

// The wait that gives the printer time to store what it received.
void SettleAfterDownload(const PreparedDownload &download);

// Sends a prepared download on the open port of the selected printer library, on its own
// thread. The destructor waits for the thread (after setting the cancel flag).
class DownloadWorker {
public:
    // Fills state (packet count, KB per packet) and starts.
    void start(const PreparedDownload &download, TransferState &state);
    bool started() const { return worker_.started(); }
    bool finished() const { return worker_.finished(); }
    // Waits for the thread and gives its outcome.
    TransferOutcome wait() { return worker_.wait(); }

private:
    TransferWorker<TransferOutcome> worker_;
};
