#pragma once
// A virtual printer of a shipped profile (sim/profiles/<model>.ini) on a free loopback port,
// with the connection object bound to it as the main window binds a selected row (PrtDefName
// and CurPortDescriptor set, ProtocolType 1). The port is released and PrtDefName restored
// afterwards; serving another model replaces the printer.
#include "comm/DevPrt.h"
#include "lib/SimPrinter.h"
#include <QString>
#include <memory>

sim::Profile ShippedSimProfile(const QString &model);

class ServedPrinter {
public:
    ServedPrinter();
    ~ServedPrinter();
    ServedPrinter(const ServedPrinter &) = delete;
    ServedPrinter &operator=(const ServedPrinter &) = delete;

    // False when the printer cannot listen.
    bool serve(const QString &model);
    sim::SimPrinter *operator->() const { return printer_.get(); }
    sim::SimPrinter &operator*() const { return *printer_; }

private:
    std::unique_ptr<sim::SimPrinter> printer_;
    TDevNewPrt connection_;
    QString savedDefName_;
};
