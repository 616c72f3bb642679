/*
 * Turns port-layer statuses into short English reasons for error lines. OpenFailureReason handles
 * two statuses whose meaning differs at open time and passes every other status to
 * PortStatusReason. The lengths quoted come from FdPort's constants, so the text follows them if
 * they change.
 */
#include "comm/LibStatusText.h"
#include "comm/FdPort.h"
#include "comm/PrinterLibrary.h"

QString PortStatusReason(int32_t status)
{
    switch (status) {
    case LibBadDescriptor:
        return QStringLiteral("not a port descriptor (USB, NET,a.b.c.d[:port], <serial port>,BAUDRATE_<baud>, LPTn)");
    case LibConnectionRefused:
        return QStringLiteral("connection refused");
    case LibTimeout:
        // Outside an open, a time-out means a write stall, so the write stall length is quoted
        // here. The open-time case is handled in OpenFailureReason.
        return QStringLiteral("timed out: the port took nothing for %1 ms").arg(FdPort::writeStallMs);
    case LibWriteFailed:
        return QStringLiteral("write error on the port");
    case LibReadFailed:
        return QStringLiteral("read error on the port");
    case LibPeerClosed:
        return QStringLiteral("the printer closed the connection");
    case LibNotOpen:
        return QStringLiteral("the port is not open");
    case LibNoDevice:
        return QStringLiteral("no such device");
    case LibDeviceBusy:
        return QStringLiteral("another program holds the device");
    default:
        // Unknown codes keep their number, e.g. "status -42".
        return QStringLiteral("status %1").arg(status);
    }
}

QString OpenFailureReason(int32_t status, const QString &descriptor)
{
    if (status == LibTimeout)
        return QStringLiteral("timed out after %1 ms").arg(FdPort::connectTimeoutMs);
    // "NET,..." gives "connection refused", while "USB" or a serial descriptor with the same
    // status gives the device wording.
    if (status == LibConnectionRefused && !descriptor.startsWith(QLatin1String("NET")))
        return QStringLiteral("the device refused to open");
    return PortStatusReason(status);
}
