#pragma once
// What the `trel params` tests share: a virtual printer of a shipped profile on a free
// loopback port and its port descriptor.
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "support/TrelProcess.h"
#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<sim::SimPrinter> Printer(const char *model)
{
    const auto profile = sim::Profile::fromFile(TrelSourceDir() + QStringLiteral("/sim/profiles/") + model + ".ini");
    auto printer = std::make_unique<sim::SimPrinter>(*profile);
    EXPECT_TRUE(printer->listenTcp(QStringLiteral("127.0.0.1"), 0));
    return printer;
}

inline QString Port(const sim::SimPrinter &printer)
{
    return QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
}
