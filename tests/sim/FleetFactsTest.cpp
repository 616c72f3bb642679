// What a fleet inventory reads of virtual printers: counters that grow with each label
// printed, status flags set from outside, and printers of one profile that tell themselves apart.
#include "sim/SimTestSupport.h"

#include "lib/SimPrinter.h"
#include "lib/VirtualPrinter.h"

#include <gtest/gtest.h>

using namespace simtest;
using sim::Profile;
using sim::VirtualPrinter;

namespace {

Profile fleetProfile()
{
    return *Profile::fromText(QStringLiteral("[Printer]\nModel=Oak\nVersion=2.1.0\nSerialNo=TRL00000098\n"
                                             "HeatCounter=100\nJourney=1000\n[Values]\nmileage=1000\n"));
}

TEST(FleetFacts, EachPrintedLabelAdvancesEveryLengthCounter)
{
    VirtualPrinter printer(fleetProfile());
    const auto counters = [&] {
        return sim::joined(printer.feed(kvLine("getval \"mileage\"") + "ZZZGETJOURNEY\r\n" +
                                        kvLine("do \"get_counter heat\"")));
    };
    const QByteArray before = counters();
    EXPECT_EQ(before, QByteArray("1000") + hex("00 00 03 E8") + hex("64 00 00 00"));
    // Two jobs, the second's PRINT line cut between two arrivals; other lines print nothing.
    printer.feed("SIZE 60 mm,40 mm\r\nCLS\r\nPRINT 1\r\nTEXT 1,1,\"PRINTER\"\r\nPR");
    printer.feed("INT 1\r\n");
    // 30 mm a label: 118 hundredths of an inch, 9990 journey steps of 3 um, 30 mm of heat.
    EXPECT_EQ(counters(), QByteArray("1236") + hex("00 00 51 F4") + hex("A0 00 00 00"));
}

TEST(FleetFacts, StatusFlagsFaultSetsBytes17And18AndClearingPutsThemBack)
{
    sim::SimPrinter printer(fleetProfile());
    const auto status = [&] { return printer.value(QStringLiteral("printer_status")).toLatin1(); };
    printer.setFault(sim::Fault::StatusFlags, 0x2010); // cover open, label end
    QByteArray expected(20, '\0');
    expected[17] = 0x20;
    expected[18] = 0x10;
    EXPECT_EQ(status(), expected);
    printer.clearFault(sim::Fault::StatusFlags);
    EXPECT_EQ(status(), QByteArray(20, '\0'));
}

TEST(FleetFacts, NumberedPrintersHaveTheirOwnSerialAndVersion)
{
    const Profile first = sim::numberedProfile(fleetProfile(), 0);
    EXPECT_EQ(first.serialNo, "TRL00000098");
    EXPECT_EQ(first.versionText, "2.1.0");
    const Profile third = sim::numberedProfile(fleetProfile(), 2);
    EXPECT_EQ(third.serialNo, "TRL00000100");
    EXPECT_EQ(third.versionText, "2.1.2");
    EXPECT_EQ(third.version, hex("02 01 02"));
    EXPECT_EQ(third.values.at("serial_no"), "TRL00000100");
    EXPECT_EQ(third.values.at("version"), "2.1.2");
    EXPECT_EQ(sim::numberedProfile(fleetProfile(), 300).versionText, "2.1.44"); // wraps within the byte
}

} // namespace
