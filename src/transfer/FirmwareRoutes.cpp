#include "transfer/FirmwareRoutes.h"
#include "caps/BuiltinModelData.h"
#include "caps/Capabilities.h"
#include "caps/ModelList.h"
#include "comm/KvWire.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/IniFile.h"
#include "core/Pause.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "transfer/FirmwarePacket.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QByteArray RawUpdateMode("\x1D\x75\x55\xAA", 4);
constexpr int kReopenGapMs = 1000;
constexpr int kPackLengthPauseMs = 50;
constexpr int kPacketReplyPauseMs = 10;
constexpr int kReplyAttempts = 5;
constexpr int kReplyAttemptGapMs = 150;
constexpr int kLastReplyGapMs = 500;
constexpr int kWifiModuleRestartMs = 10000;
const QString DefaultDfuTool = QStringLiteral("FWUpdate/dfu-update-tool");

PrinterHandle NewPrinterObject()
{
    PrinterHandle handle = nullptr;
    Tspl_PrinterCreatorInto(&handle, QStringLiteral("Oak100"));
    return handle;
}

FirmwareResult Failed(FirmwareOutcome outcome, int status = 0)
{
    return {outcome, status};
}

bool IsOpenStatus(int32_t status)
{
    return status == LibOk || status == LibPortBusy;
}

// A wait the printer needs to act; a cancel ends it early.
bool WaitUnlessCancelled(int ms, const TransferState &state)
{
    return PauseUnlessCancelled(ms, state.cancel);
}

bool ReopenOnceListening(FirmwarePort &port, const TransferState &state)
{
    for (int attempt = 0; attempt < kOtaReopenAttempts; ++attempt) {
        if (!WaitUnlessCancelled(kReopenGapMs, state))
            return false;
        port.close();
        if (IsOpenStatus(port.open()))
            return true;
    }
    return false;
}

bool EnterUpdateMode(FirmwarePort &port, const PacketRoutePlan &plan, const TransferState &state)
{
    switch (plan.entry) {
    case UpdateModeEntry::WifiOta:
        return port.link().write(BuildKvDoLine(QByteArrayLiteral("wifi_enter_ota")));
    case UpdateModeEntry::Ota:
        // The printer drops the connection while it restarts into its loader; whether the
        // request went out shows only in whether it comes back.
        port.link().write(BuildKvDoLine(QByteArrayLiteral("enter_ota")));
        return ReopenOnceListening(port, state);
    case UpdateModeEntry::RawBytes:
        if (!port.link().write(RawUpdateMode) || !WaitUnlessCancelled(plan.restartWaitMs, state))
            return false;
        port.close();
        return IsOpenStatus(port.open());
    case UpdateModeEntry::None:
        break;
    }
    return true;
}

std::optional<quint32> AskPacketSize(FirmwarePort &port)
{
    port.link().drainWaiting();
    if (!port.link().write(BuildKvGetValLine(QByteArrayLiteral("pack_length"))))
        return std::nullopt;
    port.link().awaitBytes(kPackLengthPauseMs, 4);
    bool readSucceeded = false;
    const QByteArray reply = port.link().readCollecting(4, 1, 0, &readSucceeded);
    return ParseFirmwarePacketSize(reply);
}

// The last packet's reply comes once the printer has written the image, so it is read again
// and again before it counts as missing.
QByteArray ReadPacketReply(TransferLink &link, bool lastPacket)
{
    link.awaitBytes(kPacketReplyPauseMs, kFirmwareReplySize);
    QByteArray reply;
    bool readSucceeded = true;
    const int reads = lastPacket ? kLastReplyReads : 1;
    for (int read = 0; read < reads && readSucceeded && reply.size() < kFirmwareReplySize; ++read) {
        if (read > 0)
            link.awaitBytes(kLastReplyGapMs, int(kFirmwareReplySize - reply.size()));
        reply += link.readCollecting(int(kFirmwareReplySize - reply.size()), kReplyAttempts, kReplyAttemptGapMs,
                                     &readSucceeded);
    }
    return reply;
}

FirmwareResult SendFirmwarePackets(TransferLink &link, QByteArrayView image, quint32 packetSize, TransferState &state)
{
    const qint64 count = FirmwarePacketCount(image.size(), packetSize);
    state.start(int(count), int(qMin<quint32>(packetSize, 1u << 30)));
    for (qint64 index = 0; index < count; ++index) {
        if (state.cancel)
            return Failed(FirmwareOutcome::Cancelled);
        // A reply the printer sent twice must not stand for the answer to this packet.
        link.drainWaiting();
        const qint64 offset = index * packetSize;
        if (!link.write(BuildFirmwarePacket(image, offset, packetSize)))
            return Failed(FirmwareOutcome::WriteFailed);
        const quint32 storedAfter = quint32(qMin<qint64>(offset + packetSize, image.size()));
        if (!FirmwareReplyAccepted(ReadPacketReply(link, index == count - 1), storedAfter))
            return Failed(FirmwareOutcome::Refused);
        state.packetsSent = int(index + 1);
    }
    return {};
}

// One status byte: the byte, or -1 when none came in the given reads.
int ReadStatusByte(TransferLink &link, int attempts, int gapMs)
{
    bool readSucceeded = false;
    const QByteArray status = link.readCollecting(1, attempts, gapMs, &readSucceeded);
    return status.isEmpty() ? -1 : quint8(status[0]);
}

FirmwareResult StatusResult(int status)
{
    if (status < 0)
        return Failed(FirmwareOutcome::NoStatus);
    return status == 0 ? FirmwareResult{} : Failed(FirmwareOutcome::Refused, status);
}

// The part header and its status byte. Whatever the printer sent before (a status it sent
// twice) is dropped first, so only the answer to this header counts. The status is awaited
// from when the header has left this computer: the part before it may still be on its way
// to a printer that reads slowly, or to one of many printers sharing the machine.
FirmwareResult SendPartHeader(TransferLink &link, QByteArrayView header)
{
    link.drainWaiting();
    if (!link.write(header) || !link.awaitSent())
        return Failed(FirmwareOutcome::WriteFailed);
    link.awaitBytes(kHeaderStatusPauseMs, 1);
    return StatusResult(ReadStatusByte(link, kHeaderStatusReads, kHeaderStatusGapMs));
}

FirmwareResult SendPart(TransferLink &link, QByteArrayView package, const PackagePart &part, TransferState &state)
{
    if (const FirmwareResult header = SendPartHeader(link, package.sliced(part.headerOffset, kPackageHeaderSize));
        !header.succeeded())
        return header;
    ++state.packetsSent;
    const qint64 dataStart = part.headerOffset + kPackageHeaderSize;
    const qint64 dataEnd = dataStart + part.dataSize;
    for (qint64 at = dataStart; at < dataEnd; at += kPackageBlockSize) {
        if (state.cancel)
            return Failed(FirmwareOutcome::Cancelled);
        const qint64 length = qMin<qint64>(kPackageBlockSize, dataEnd - at);
        // The final status answers the package's last block: nothing said before it counts.
        if (at + length == package.size())
            link.drainWaiting();
        if (!link.write(package.sliced(at, length)))
            return Failed(FirmwareOutcome::WriteFailed);
        ++state.packetsSent;
    }
    return {};
}

QString OpenFailureText(int status)
{
    return LangText(QStringLiteral("_Err_OpenPort")) + QStringLiteral(":") + QString::number(status);
}

} // namespace

FirmwarePort::FirmwarePort(QString descriptor, bool strictTiming)
    : descriptor_(std::move(descriptor)), handle_(NewPrinterObject()), link_(TsplLibrary(), handle_, strictTiming)
{
}

FirmwarePort::~FirmwarePort()
{
    close();
    Tspl_PrinterDestroyWith(&handle_);
}

int32_t FirmwarePort::open()
{
    const int32_t status = Tspl_PortOpenWith(handle_, descriptor_);
    open_ = IsOpenStatus(status);
    return status;
}

void FirmwarePort::close()
{
    if (open_)
        Tspl_PortCloseWith(handle_);
    open_ = false;
}

// ---- packet route ----

PacketRoutePlan PlanPacketRoute(const QString &basName, bool wifiMode)
{
    const bool wifiModule = InModelListFull(basName, BuiltinModelGroup(ModelGroup::WifiModuleModels));
    if (wifiMode && wifiModule)
        return {UpdateModeEntry::WifiOta};
    if (InModelListFull(basName, BuiltinModelGroup(ModelGroup::NoUpdateEntryModels)))
        return {UpdateModeEntry::None};
    if (HasFtn(QStringLiteral("FTNNo_Dfu_Head_BinType1"), basName).holds)
        return {UpdateModeEntry::Ota};
    return {UpdateModeEntry::RawBytes, wifiModule ? kWifiModuleRestartMs : 5000};
}

FirmwareResult RunPacketUpdate(FirmwarePort &port, const PacketRoutePlan &plan, QByteArrayView image,
                               TransferState &state)
{
    if (const int32_t status = port.open(); !IsOpenStatus(status))
        return Failed(FirmwareOutcome::OpenFailed, status);
    if (!EnterUpdateMode(port, plan, state))
        return Failed(state.cancel ? FirmwareOutcome::Cancelled : FirmwareOutcome::LinkFailed);
    const std::optional<quint32> packetSize = AskPacketSize(port);
    port.close();
    if (!packetSize || !IsOpenStatus(port.open()))
        return Failed(FirmwareOutcome::LinkFailed);
    const FirmwareResult result = SendFirmwarePackets(port.link(), image, *packetSize, state);
    port.close();
    return result;
}

QString PacketFailureText(const FirmwareResult &result)
{
    switch (result.outcome) {
    case FirmwareOutcome::Updated:
    case FirmwareOutcome::Cancelled:
        return {};
    case FirmwareOutcome::OpenFailed:
        return OpenFailureText(result.status);
    default:
        break;
    }
    return LangText(QStringLiteral("FormDFU_Hazel_ErrIO"));
}

// ---- package route ----

FirmwareResult SendPackageParts(TransferLink &link, QByteArrayView package, const PackageLayout &layout,
                                TransferState &state)
{
    state.start(layout.progressSteps(), kPackageBlockSize);
    for (const PackagePart &part : layout.parts) {
        if (state.cancel)
            return Failed(FirmwareOutcome::Cancelled);
        if (const FirmwareResult sent = SendPart(link, package, part, state); !sent.succeeded())
            return sent;
    }
    return {};
}

// The printer checks the whole package before it answers; a status that only arrives after
// the last read counts as lost, so a late success is never taken for one.
FirmwareResult ReadPackageFinalStatus(TransferLink &link, const TransferState &state)
{
    for (int read = 0; read <= kFinalStatusReads; ++read) {
        if (read > 0) {
            link.awaitBytesLong(kFinalStatusGapMs, 1, state.cancel);
            if (state.cancel)
                return Failed(FirmwareOutcome::Cancelled);
        }
        bool readSucceeded = false;
        const QByteArray status = link.readCollecting(1, 1, 0, &readSucceeded);
        if (!status.isEmpty())
            return read < kFinalStatusReads ? StatusResult(quint8(status[0])) : Failed(FirmwareOutcome::NoStatus);
        if (!readSucceeded)
            break; // the printer closed the connection: nothing more will come
    }
    return Failed(FirmwareOutcome::NoStatus);
}

FirmwareResult RunPackageUpdate(FirmwarePort &port, QByteArrayView package, const PackageLayout &layout,
                                TransferState &state)
{
    if (const int32_t status = port.open(); !IsOpenStatus(status))
        return Failed(FirmwareOutcome::OpenFailed, status);
    const bool announced = port.link().write(BuildKvDoLine(QByteArrayLiteral("dfu")));
    port.close();
    if (!announced)
        return Failed(FirmwareOutcome::WriteFailed);
    if (const int32_t status = port.open(); !IsOpenStatus(status))
        return Failed(FirmwareOutcome::OpenFailed, status);
    FirmwareResult result = SendPackageParts(port.link(), package, layout, state);
    if (result.succeeded())
        result = ReadPackageFinalStatus(port.link(), state);
    port.close();
    return result;
}

QString PackageResultText(const FirmwareResult &result, const QString &basName)
{
    switch (result.outcome) {
    case FirmwareOutcome::Updated: {
        QString text = LangText(QStringLiteral("_DownloadSuccess"));
        if (InModelListFull(basName, ReadCapability(QStringLiteral("UpdateRestart"))))
            text += QStringLiteral("\n") + LangText(QStringLiteral("msgRP"));
        return text;
    }
    case FirmwareOutcome::Cancelled:
        return {};
    case FirmwareOutcome::OpenFailed:
        return OpenFailureText(result.status);
    case FirmwareOutcome::Refused:
        // The language file's reader trims names, so a key's trailing space is not stored.
        return LangText(PackageStatusKey(result.status).trimmed());
    case FirmwareOutcome::NoStatus:
        return LangText(QStringLiteral("_Err_ReadData"));
    default:
        break;
    }
    return LangText(QStringLiteral("FormGDL_ErrIO"));
}

// ---- boot-mode route ----

QString DfuToolPath()
{
    const QString setting =
        IniReadString(OptionIniPath(), QStringLiteral("Firmware"), QStringLiteral("DfuTool"), DefaultDfuTool);
    const QString path = setting.isEmpty() ? DefaultDfuTool : setting;
    return QDir::isAbsolutePath(path) ? path : QDir::cleanPath(AppPath + path);
}

FirmwareResult CheckDfuTool()
{
    const QFileInfo tool(DfuToolPath());
    return tool.isFile() && tool.isExecutable() ? FirmwareResult{} : Failed(FirmwareOutcome::ToolMissing);
}

FirmwareResult RunBootModeUpdate(FirmwarePort &port, const QByteArray &modeCommand)
{
    // A printer in boot mode waits for the program's transfer: without the program it is left
    // there, so the program is looked for before the printer is told anything.
    if (const FirmwareResult tool = CheckDfuTool(); !tool.succeeded())
        return tool;
    if (!modeCommand.isEmpty()) {
        if (const int32_t status = port.open(); !IsOpenStatus(status))
            return Failed(FirmwareOutcome::OpenFailed, status);
        port.link().write(modeCommand);
        port.close();
    }
    if (!QProcess::startDetached(DfuToolPath(), {}))
        return Failed(FirmwareOutcome::ToolMissing);
    return {};
}

QString BootModeFailureText(const FirmwareResult &result)
{
    if (result.outcome == FirmwareOutcome::OpenFailed)
        return OpenFailureText(result.status);
    if (result.outcome == FirmwareOutcome::ToolMissing)
        return LangText(QStringLiteral("_Err_DfuToolMissing"))
            .replace(QStringLiteral("{1}"), QDir::toNativeSeparators(DfuToolPath()))
            .replace(QStringLiteral("{2}"), QDir::toNativeSeparators(OptionIniPath()));
    return {};
}
