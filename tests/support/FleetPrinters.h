#pragma once
// The two printers the fleet tests (inventory window, exporter) look at: a live Oak100 whose
// cover is open, and a loopback port nobody listens on.
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include <QTcpServer>
#include <memory>

// A virtual Oak100 on a free loopback port, reporting its cover open; null when it could not
// listen.
inline std::unique_ptr<sim::SimPrinter> CoverOpenOak100()
{
    auto profile = *sim::Profile::fromFile(TrelSourceDir() + QStringLiteral("/sim/profiles/Oak100.ini"));
    QByteArray status(sim::StatusSize, '\0');
    status[17] = 0x20; // the cover is open
    profile.values[QByteArrayLiteral("printer_status")] = status;
    auto printer = std::make_unique<sim::SimPrinter>(profile);
    return printer->listenTcp(QStringLiteral("127.0.0.1"), 0) ? std::move(printer) : nullptr;
}

// The descriptor of a port on 127.0.0.1 that nobody listens on.
inline QString DeadLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("NET,127.0.0.1:%1").arg(server.serverPort());
}
