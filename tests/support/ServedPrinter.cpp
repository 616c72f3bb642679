/*
 * Starts a simulated printer from a profile file in the source tree, on a loopback port, and binds
 * the connection object to it. PrtDefName is saved at construction. The destructor releases the
 * port and then restores PrtDefName.
 */
#include "support/ServedPrinter.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "paths/TestPaths.h"

sim::Profile ShippedSimProfile(const QString &model)
{
    const QString path = TrelSourceDir() + QStringLiteral("/sim/profiles/%1.ini").arg(model);
    // If the profile file is missing or cannot be read, the model's default profile is used
    // instead.
    return sim::Profile::fromFile(path).value_or(sim::Profile::defaultFor(model));
}

ServedPrinter::ServedPrinter() : savedDefName_(PrtDefName) {}

ServedPrinter::~ServedPrinter()
{
    DevPrt_Release();
    PrtDefName = savedDefName_;
}

bool ServedPrinter::serve(const QString &model)
{
    // Releases any port held from an earlier serve before the printer it talked to is replaced.
    DevPrt_Release();
    printer_ = std::make_unique<sim::SimPrinter>(ShippedSimProfile(model));
    // Port 0 lets the system pick a free port, which port() then reports for the descriptor.
    if (!printer_->listenTcp(QStringLiteral("127.0.0.1"), 0))
        return false;
    ProtocolType = 1;
    PrtDefName = model;
    connection_.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer_->port()), QStringLiteral("NET"), model,
                            model);
    return true;
}
