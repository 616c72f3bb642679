#pragma once
// The three ways a printer's firmware is updated: the packet route (the image in CRC-guarded
// packets inside key-value requests), the package route (a multi-part package with a status
// byte per part) and the boot-mode route (a mode command, then the external update program).
//
// The routes run on a worker thread: each talks to the printer through a printer object of
// its own (the port layer's process-wide handles stay with the GUI thread), reports progress
// through a TransferState and shows no message; the caller reports the result.
#include "transfer/PacketTransfer.h"
#include "transfer/TransferWorker.h"
#include "transfer/UpdatePackage.h"
#include <QString>

enum class FirmwareOutcome {
    Updated,     // the printer reported success
    Cancelled,   // stopped between packets; the printer stays in update mode
    OpenFailed,  // the first open of the port failed (status in FirmwareResult::status)
    LinkFailed,  // entering update mode, asking the packet size or reopening failed
    WriteFailed, // the port refused bytes
    Refused,     // a reply that was short, foreign or not 0 (status: the byte, packages only)
    NoStatus,    // a package status never came, or came too late
    ToolMissing, // the update program is not there or cannot be started
};

struct FirmwareResult {
    FirmwareOutcome outcome = FirmwareOutcome::Updated;
    int status = 0;
    bool succeeded() const { return outcome == FirmwareOutcome::Updated; }
};

// One printer object on one port descriptor, closed and destroyed with the object.
class FirmwarePort {
public:
    FirmwarePort(QString descriptor, bool strictTiming);
    ~FirmwarePort();
    FirmwarePort(const FirmwarePort &) = delete;
    FirmwarePort &operator=(const FirmwarePort &) = delete;
    // The open's status with the busy retry: 0 and 5 leave the port open.
    int32_t open();
    bool isOpen() const { return open_; }
    void close();
    TransferLink &link() { return link_; }

private:
    QString descriptor_;
    PrinterHandle handle_ = nullptr;
    TransferLink link_;
    bool open_ = false;
};

// ---- packet route ----

// How the packet route puts the printer into update mode.
enum class UpdateModeEntry {
    WifiOta,  // do "wifi_enter_ota" on the open port
    Ota,      // do "enter_ota", then reopen once a second until the printer listens again
    RawBytes, // 1D 75 55 AA, a wait while the printer restarts, then reopen
    None,     // the printer is in update mode already
};
struct PacketRoutePlan {
    UpdateModeEntry entry = UpdateModeEntry::None;
    int restartWaitMs = 5000; // RawBytes: how long the printer needs before it listens again
};
// The entry the model needs: WiFi mode on the WiFi module model, the OTA header capability,
// the raw bytes, or nothing for the models that are always in update mode.
PacketRoutePlan PlanPacketRoute(const QString &basName, bool wifiMode);

inline constexpr int kOtaReopenAttempts = 15; // once a second
inline constexpr int kLastReplyReads = 30;    // the printer writes the image before it answers

// The whole packet route: open, enter update mode, ask the packet size, send every packet and
// check its reply. state counts packets.
FirmwareResult RunPacketUpdate(FirmwarePort &port, const PacketRoutePlan &plan, QByteArrayView image,
                               TransferState &state);
// The message of a packet-route result (language key and text), empty for success.
QString PacketFailureText(const FirmwareResult &result);

// ---- package route ----

// The read of a part header's status, from when the header has left: a pause, then up to
// five reads 150 ms apart. The window and the batch alike: a batch shares the machine between
// many printers, so one read would fail healthy printers that answer a little late.
inline constexpr int kHeaderStatusPauseMs = 100;
inline constexpr int kHeaderStatusReads = 5;
inline constexpr int kHeaderStatusGapMs = 150;
inline constexpr int kFinalStatusReads = 100; // a status on read 101 counts as lost
inline constexpr int kFinalStatusGapMs = 1000;

// Every part of a valid package on the open link: header, its status byte, the data in
// blocks of 1024 bytes back to back. state counts part headers and blocks
// (PackageLayout::progressSteps). The final status follows (ReadPackageFinalStatus); the two
// are apart so a batch can let the next printer's transfer start while this one checks and
// stores what it got. Bytes the printer sent beyond its answers are dropped before each header
// and before the last block, so only the answers to them decide.
FirmwareResult SendPackageParts(TransferLink &link, QByteArrayView package, const PackageLayout &layout,
                                TransferState &state);
// The printer's verdict on the whole package, read up to 101 times a second apart; a cancel
// ends the wait.
FirmwareResult ReadPackageFinalStatus(TransferLink &link, const TransferState &state);
// The package window's route: do "dfu" on its own connection, then the package on a new one.
FirmwareResult RunPackageUpdate(FirmwarePort &port, QByteArrayView package, const PackageLayout &layout,
                                TransferState &state);
// The message of a package result: "_Err_OpenPort", "FormGDL_ErrIO", a status text or
// "_Err_ReadData"; success gives "_DownloadSuccess", with the restart note for the models
// that restart on their own.
QString PackageResultText(const FirmwareResult &result, const QString &basName);

// ---- boot-mode route ----

// The external update program: Option.ini [Firmware] DfuTool, a path relative to the program
// folder unless absolute.
QString DfuToolPath();
// ToolMissing unless the update program is there and may be run.
FirmwareResult CheckDfuTool();
// Checks the update program, sends the mode command (nothing when empty) on its own
// connection, then starts the program detached, without arguments. A missing program stops
// before anything is sent; once the command went out the program is started whether or not
// the printer reacted; a failed open stops before it.
FirmwareResult RunBootModeUpdate(FirmwarePort &port, const QByteArray &modeCommand);
// The message of a boot-mode failure (empty for success): the open failure, or the missing
// program named with its setting.
QString BootModeFailureText(const FirmwareResult &result);
