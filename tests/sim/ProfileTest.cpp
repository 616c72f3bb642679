// Printer profiles: the INI form, the identity values derived from it, and refused entries.
#include "sim/SimTestSupport.h"

#include "lib/ParamBlock.h"
#include "lib/Profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using sim::KeyAddress;
using sim::Profile;

TEST(Profile, ReadsEverySectionCaseInsensitively)
{
    // One byte, 253 zero bytes and two more give 1 + 253 + 2 = 256 bytes, the size checked below.
    const QString block = QStringLiteral("78") + QStringLiteral(" 00").repeated(253) + QStringLiteral(" 78 00");
    // A ';' comment line, and section and key names in mixed case, must all be read.
    const auto profile = Profile::fromText(QStringLiteral("; a CPCL receipt printer\n"
                                                          "[PRINTER]\nmodel=Birch\nLANGUAGE=CPCL\nDpi=300\n"
                                                          "Version=1.03.0\nUsbId=VID_1234&PID_5678\nSerialNo=B-1\n"
                                                          "HeatCounter=0x01020304\n"
                                                          "[values]\nFonts=a.ttf,b.ttf\nserial_no=override\n"
                                                          "[Keys]\n0x0065=C0 A8 01 14\n0:0x0138 = 01\n"
                                                          "[ShortKeys]\n0x0069=4\n"
                                                          "[Block]\nhex=") +
                                           block + QStringLiteral("\n[Actions]\nDelete=\"OK\"\n"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->model, "Birch");
    // The CPCL language gives protocol 3, and Version "1.03.0" becomes the three bytes 01 03 00.
    EXPECT_EQ(profile->protocol, 3);
    EXPECT_EQ(profile->version, QByteArray("\x01\x03\x00", 3));
    EXPECT_EQ(profile->usbId, "VID_1234&PID_5678");
    // The [Values] entries win over derived ones: serial_no is "override", not SerialNo's "B-1".
    // ppl, dpi and printer_version still come from [Printer].
    EXPECT_EQ(profile->values.at("fonts"), "a.ttf,b.ttf"); // commas kept
    EXPECT_EQ(profile->values.at("serial_no"), "override");
    EXPECT_EQ(profile->values.at("ppl"), "CPCL");
    EXPECT_EQ(profile->values.at("dpi"), "300");
    EXPECT_EQ(profile->values.at("printer_version"), "1.03.0");
    // A key id without a zone prefix goes to zone 1, and "0:0x0138" names zone 0.
    EXPECT_EQ(profile->keys.at(KeyAddress{1, 0x65}), QByteArray("\xC0\xA8\x01\x14"));
    EXPECT_EQ(profile->keys.at(KeyAddress{0, 0x138}), QByteArray("\x01"));
    EXPECT_EQ(profile->shortKeys.at(0x69), 4);
    EXPECT_EQ(profile->block.size(), 256);
    EXPECT_TRUE(sim::paramblock::isValid(profile->block));
    EXPECT_EQ(profile->actionReplies.at("delete"), "OK");
    // The action reply for HeatCounter 0x01020304 holds its bytes low byte first: 04 03 02 01.
    EXPECT_EQ(profile->actionReplies.at("get_counter heat"), QByteArray("\x04\x03\x02\x01"));
}

TEST(Profile, LanguageAndProbeByteNameEachOther)
{
    struct Case {
        const char *printer;
        const char *language;
        int protocol;
    };
    // With neither key the profile is TSC with protocol 1. The language alone sets the protocol
    // (EPL 5, ZPL 4) and keeps its spelling. Protocol 0 alone names the language ESC, while
    // protocol 2 keeps TSC. When both keys are given, each keeps its own value.
    const Case cases[] = {
        {"", "TSC", 1},           {"Language=EPL", "EPL", 5}, {"Language=zpl", "zpl", 4},
        {"Protocol=0", "ESC", 0}, {"Protocol=2", "TSC", 2},   {"Language=ZPL\nProtocol=1", "ZPL", 1},
    };
    for (const Case &c : cases) {
        const auto profile = Profile::fromText(QStringLiteral("[Printer]\n") + QLatin1String(c.printer));
        ASSERT_TRUE(profile) << c.printer;
        EXPECT_EQ(profile->language, QLatin1String(c.language)) << c.printer;
        EXPECT_EQ(profile->protocol, c.protocol) << c.printer;
    }
}

TEST(Profile, DefaultIsATsplPrinterWithAValidBlock)
{
    const Profile profile = Profile::defaultFor(QStringLiteral("Oak"));
    EXPECT_EQ(profile.model, "Oak");
    EXPECT_EQ(profile.protocol, 1);
    EXPECT_EQ(profile.values.at("ppl"), "TSC");
    EXPECT_EQ(profile.version, QByteArray("\x01\x02\x03"));
    EXPECT_TRUE(sim::paramblock::isValid(profile.block));
    // Requires a checksum above 0xFF, so the default block has a nonzero high checksum byte.
    EXPECT_GT(sim::paramblock::checksum(profile.block), 0xFF); // the high byte is exercised
}

TEST(Profile, RefusesUnusableEntriesNamingThem)
{
    // Each entry pairs a profile text with the start of its error. The cases are a two-part
    // version, a version part of 256, a non-numeric dpi, protocol 300, a one-digit key value, a
    // key id above 0xFFFF, a three-part key address, a non-numeric short key, a 2-byte block and
    // an action the profile may not define.
    const char *cases[][2] = {
        {"[Printer]\nVersion=1.2", "[Printer] version"}, {"[Printer]\nVersion=1.256.0", "[Printer] version"},
        {"[Printer]\nDpi=many", "[Printer] dpi"},        {"[Printer]\nProtocol=300", "[Printer] protocol"},
        {"[Keys]\n0x00CE=0", "[Keys] 0x00ce"},           {"[Keys]\n0x10000=00", "[Keys] 0x10000"},
        {"[Keys]\n1:2:0x00CE=00", "[Keys] 1:2:0x00ce"},  {"[ShortKeys]\n0x0069=four", "[ShortKeys] 0x0069"},
        {"[Block]\nHex=78 00", "[Block] Hex"},           {"[Actions]\ndownload=OK", "[Actions] download"},
    };
    for (const auto &[text, where] : cases) {
        QString error;
        EXPECT_FALSE(Profile::fromText(QLatin1String(text), &error)) << text;
        // The error's start is compared ignoring case, because key ids come back in lowercase.
        EXPECT_TRUE(error.startsWith(QLatin1String(where), Qt::CaseInsensitive)) << qPrintable(error);
    }
}

TEST(Profile, ReadsUtf16FilesAndPicksByModel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alder.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("[Printer]\r\nModel=Alder\r\nLanguage=ESC\r\n");
    // A UTF-16 little-endian byte order mark, followed by the text's raw UTF-16 code units with
    // CRLF endings.
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.close();

    const auto alder = Profile::fromFile(path);
    ASSERT_TRUE(alder);
    EXPECT_EQ(alder->protocol, 0);
    // profileFor matches model names ignoring case. An unknown model gets a default profile that
    // carries the asked-for name.
    EXPECT_EQ(sim::profileFor({*alder}, QStringLiteral("ALDER")).protocol, 0);
    EXPECT_EQ(sim::profileFor({*alder}, QStringLiteral("Hazel")).model, "Hazel");
    QString error;
    EXPECT_FALSE(Profile::fromFile(dir.filePath(QStringLiteral("missing.ini")), &error));
    // The error for an unreadable file names the file.
    EXPECT_TRUE(error.contains(QLatin1String("missing.ini")));
}
