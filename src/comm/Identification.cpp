/*
 * Works out what the bound printer is. It maps protocol codes to trace names, and it picks a
 * model's default language by walking the protocol model lists in a fixed order.
 * FirmwareVersionCheck opens the TSPL port on CurPortDescriptor and records the open status in
 * LastLibStatus. It then sends the version query through QueryVersionBytes on TsplExchange and
 * judges the reply with FirmwareAtLeast, and TsplPortCloser closes the port on every return. The
 * two identity reads copy the TSPL library's fixed zeroed buffers into text.
 */
#include "comm/Identification.h"
#include "caps/ModelList.h"
#include "comm/PrinterExchange.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

// Passed to the exchange as the reply wait, so a silent printer costs at most this long before
// FirmwareAtLeast sees a short reply.
constexpr int kVersionPauseMs = 100;
constexpr int32_t kVersionBytes = 3;
constexpr int kUsbIdentityBytes = 64;
constexpr int kSerialNumberBytes = 32;

// Closes the TSPL port when the check leaves, whichever way it leaves.
struct TsplPortCloser {
    // Declared before the open in FirmwareVersionCheck, so the close runs on each return,
    // including after a failed open.
    ~TsplPortCloser() { Tspl_PortClose(); }
};

void ShowVersionOpenFailure(int32_t status)
{
    Messages::current().showError(LangText(QStringLiteral("_MSG_Title_Error")),
                                  QString::number(status) + QLatin1Char(':') +
                                      LangText(QStringLiteral("_Err_OpenPort")));
}

} // namespace

QString ProtocolDescription(int protocolType)
{
    static const char *const names[] = {"ESC", "TSPL", "STAR", "CPCL", "ZPL", "EPL"};
    // Bounds-checks the code before indexing: 6 gives "Desc:6" and -1 gives "Desc:-1" rather than
    // reading past the table.
    const bool named = protocolType >= 0 && protocolType < int(std::size(names));
    return QStringLiteral("Desc:") + (named ? QString::fromLatin1(names[protocolType]) : QString::number(protocolType));
}

int DefaultProtocol(const QString &basName, const ProtocolModelLists &lists)
{
    // The order decides overlaps: a model named in both the CPCL and the TSPL lists gets 3.
    const std::pair<const QString &, int> order[] = {{lists.cpcl, 3}, {lists.tspl, 1}, {lists.esc, 0}, {lists.zpl, 4}};
    for (const auto &[list, code] : order) {
        if (InModelListFull(basName, list))
            return code;
    }
    return 1;
}

QByteArray QueryVersionBytes(PrinterExchange &exchange, int32_t bytes)
{
    if (exchange.request(QByteArrayLiteral("ZZZGETVERSION\r\n")) != LibOk)
        return {};
    const ExchangeReply reply = exchange.reply(kVersionPauseMs, bytes, bytes);
    return reply.bytes;
}

bool FirmwareAtLeast(const QByteArray &reply, const QString &minimum)
{
    if (reply.size() < kVersionBytes)
        return false;
    const QStringList wanted = minimum.split(QLatin1Char('.'));
    const qsizetype parts = std::max<qsizetype>(kVersionBytes, wanted.size());
    for (qsizetype i = 0; i < parts; ++i) {
        // The cast to uint8_t keeps bytes above 127 from turning negative through signed char.
        const int have = i < kVersionBytes ? static_cast<uint8_t>(reply[i]) : 0;
        const int want = i < wanted.size() ? wanted[i].toInt() : 0;
        if (have != want)
            return have > want;
    }
    return true;
}

bool FirmwareVersionCheck(const QString &minimum)
{
    const TsplPortCloser closer;
    LastLibStatus = Tspl_PortOpen(CurPortDescriptor);
    // A busy status passes as well as success, so a port that is already open is used as it
    // stands.
    if (LastLibStatus != LibOk && LastLibStatus != LibPortBusy) {
        ShowVersionOpenFailure(LastLibStatus);
        return false;
    }
    // An empty reply from a failed write or read falls to the size test and gives false.
    return FirmwareAtLeast(QueryVersionBytes(TsplExchange()), minimum);
}

QString ReadUsbIdentity()
{
    uint8_t buffer[kUsbIdentityBytes] = {};
    if (Tspl_GetVidPid(buffer) != LibOk)
        return {};
    QString identity;
    // Zero bytes are skipped wherever they stand rather than ending the text, so identity parts
    // split by padding are joined.
    for (uint8_t byte : buffer) {
        if (byte != 0)
            identity += QChar::fromLatin1(static_cast<char>(byte));
    }
    return identity;
}

QString ReadSerialNumber()
{
    uint8_t buffer[kSerialNumberBytes] = {};
    if (Tspl_GetSN(buffer) != LibOk)
        return {};
    const auto *text = reinterpret_cast<const char *>(buffer);
    // strnlen stops at 32 bytes, so a buffer with no terminating zero still gives at most 32
    // characters.
    return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, kSerialNumberBytes)));
}
