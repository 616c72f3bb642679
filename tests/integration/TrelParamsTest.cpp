// `trel params` end to end: the real program against virtual printers, with the exact bytes
// the printers receive, a settings file carried from one printer to others, and a fleet
// import in which one printer fails.
#include "ParamsFixture.h"
#include "params/ParamForms.h"
#include "protocol/KeyFrames.h"
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The prologue's language question and the Oak100 read, in order.
QByteArray Oak100Read()
{
    // Builds the expected bytes as one GetLine per key, in sending order. A key asked again is
    // sent again, so ppl appears four times, and the order matters because the test compares exact
    // bytes.
    QByteArray bytes;
    for (const char *key : {"ppl",           "dpi",
                            "ppl",           "ppl",
                            "version",       "media_power_up",
                            "sw_ribbon",     "reprint_after_error",
                            "media_sensor",  "density",
                            "eth_dhcp",      "eth_ip",
                            "eth_mask",      "eth_gateway",
                            "heat_adj",      "speed",
                            "ppl",           "code_page",
                            "com_baud",      "com_wordlength",
                            "com_stopbits",  "com_parity",
                            "print_mode",    "tear_off",
                            "sensor_select", "platenin_enter_pause",
                            "stickers_times"})
        bytes += GetLine(key);
    return bytes;
}

TEST(TrelParams, ShowReadsAsTheWindowDoes)
{
    const auto printer = Printer("Oak100");
    const CliRun run = RunTrel({"params", "show", "--port", Port(*printer), "--model", "Oak100"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    // show prints name=value lines; three of them are checked, including the command set and the
    // address.
    EXPECT_TRUE(lines.contains("density=8"));
    EXPECT_TRUE(lines.contains("command_set=TSPL"));
    EXPECT_TRUE(lines.contains("ip=192.168.1.20"));
    EXPECT_FALSE(lines.filter("bt_").size()); // Oak100 has no Bluetooth
    // The received bytes, taken at the length of the expected read, must equal it byte for byte.
    EXPECT_EQ(ReceivedBy(*printer, int(Oak100Read().size())), Oak100Read());
}

TEST(TrelParams, SetWritesWhatTheSetButtonWrites)
{
    const auto printer = Printer("Oak100");
    // paper_type is given as "black MARK" but goes out as media_sensor "black mark". tear_off goes
    // out as -30, unchanged.
    const CliRun run = RunTrel({"params", "set", "density=12", "paper_type=black MARK", "tear_off=-30", "--port",
                                Port(*printer), "--model", "Oak100"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Every field of the form is written in the form's order, not only the three given.
    // demo_logic_area follows density, and save then reset come at the end; the other fields carry
    // the printer's current values.
    const QByteArray write =
        SetLine("ppl", "tsc") + SetLine("media_power_up", "learn") + SetLine("sw_ribbon", "on") +
        SetLine("reprint_after_error", "off") + SetLine("code_page", "850") + SetLine("media_sensor", "black mark") +
        SetLine("density", "12") + DoLine("demo_logic_area") + SetLine("eth_dhcp", "on") + SetLine("heat_adj", "0") +
        SetLine("speed", "4") + SetLine("com_baud", "9600") + SetLine("com_wordlength", "8") +
        SetLine("com_stopbits", "1") + SetLine("com_parity", "none") + SetLine("sensor_select", "reflective") +
        SetLine("platenin_enter_pause", "on") + SetLine("print_mode", "tear") + SetLine("tear_off", "-30") +
        SetLine("stickers_times", "0") + DoLine("save_param") + DoLine("reset_printer");
    // The traffic is the full read followed by the full write, with nothing in between.
    EXPECT_EQ(ReceivedBy(*printer, int(Oak100Read().size() + write.size())), Oak100Read() + write);
}

TEST(TrelParams, SetOnABlockFormSendsOneBlockWriteChangedOnlyWhereTheValueLives)
{
    const auto printer = Printer("Cedar");
    // Copy of the block as stored, before any write, used to build the expected block.
    const QByteArray stored = printer->block();
    const CliRun shown = RunTrel({"params", "show", "--port", Port(*printer), "--model", "Cedar"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // show decodes the block into named values; four of them are checked.
    for (const char *line : {"density=8", "speed=3", "code_page=WPC1252", "anti_stick_time=30"})
        EXPECT_TRUE(Lines(shown.out).contains(line)) << line << "\n" << shown.out.toStdString();

    const CliRun run = RunTrel({"params", "set", "density=11", "--port", Port(*printer), "--model", "Cedar"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QByteArray expected = stored;
    // Byte 34 holds density, which goes from 8 to 11.
    expected[34] = 11;
    // Bytes 254 and 255 hold a little-endian 16-bit sum that moves by the byte's change. Density 8
    // to 11 adds 3, so a stored 0x12FE becomes 0x1301, written 01 13; quint16 wraps past 0xFFFF.
    const quint16 sum = quint16(quint16(uchar(stored[254]) | uchar(stored[255]) << 8) + 11 - 8);
    expected[254] = char(sum & 0xFF);
    expected[255] = char(sum >> 8);
    EXPECT_EQ(printer->block().toHex(' '), expected.toHex(' '));
    // ZZZCW occurs once in the whole traffic, so exactly one block write was sent.
    EXPECT_EQ(printer->received().count("ZZZCW"), 1);
}

TEST(TrelParams, ThePinIsNeverPrintedExportedOrEchoed)
{
    const auto printer = Printer("Beech");
    const CliRun shown = RunTrel({"params", "show", "--port", Port(*printer), "--model", "Beech"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // bt_name is printed with a note that the window cannot show it. The PIN value is replaced by
    // a comment line naming --show-secrets.
    EXPECT_TRUE(Lines(shown.out).contains("bt_name=BEECH-A1B2") &&
                Lines(shown.out).contains("; bt_name: as stored; the window cannot show this value"))
        << shown.out.toStdString();
    EXPECT_TRUE(Lines(shown.out).contains("; bt_pin: hidden (--show-secrets prints it)")) << shown.out.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("beech.ini");
    // export keeps the name but leaves every bt_pin line out of the file.
    ASSERT_EQ(RunTrel({"params", "export", path, "--port", Port(*printer), "--model", "Beech"}).exitCode, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("bt_name=BEECH-A1B2"));
    EXPECT_FALSE(saved.contains("bt_pin"));

    // One value has letters and the other has three digits. Both are refused with 64, and the
    // error never echoes the value.
    for (const char *pin : {"7a7b", "777"}) {
        const CliRun refused = RunTrel(
            {"params", "set", QStringLiteral("bt_pin=%1").arg(pin), "--port", Port(*printer), "--model", "Beech"});
        EXPECT_EQ(refused.exitCode, 64) << pin;
        EXPECT_FALSE(refused.err.contains(pin)) << refused.err.toStdString();
    }
    // Across all runs, neither refused set wrote anything.
    EXPECT_FALSE(ReceivedBy(*printer, 1 << 20).contains("setval"));
}

TEST(TrelParams, ValuesTheWindowWouldRefuseAreUsageErrorsAndNothingIsWritten)
{
    const auto printer = Printer("Oak100");
    // An out-of-range value, text for a number, an unknown name, ip, and a bare name with no '='.
    // Each one alone must exit 64.
    for (const char *bad : {"density=99", "speed=fast", "nothing=1", "ip=1.2.3.4", "density"}) {
        const CliRun run = RunTrel({"params", "set", bad, "--port", Port(*printer), "--model", "Oak100"});
        EXPECT_EQ(run.exitCode, 64) << bad << run.err.toStdString();
    }
    // Nothing at all was written across the five runs.
    EXPECT_FALSE(ReceivedBy(*printer, 1 << 20).contains("setval"));
}

// The models checked by their USB identity. On the network there is no identity to read, so
// their window reads as any other's; on the USB port a device that is not the model stops the
// window with the reason before anything is sent.
TEST(TrelParams, TheUsbIdentityIsCheckedOnTheUsbPortOnly)
{
    for (const char *model : {"Acacia", "Acacia-BT", "Aspen", "Aspen-BT", "Holly", "Holly-BT"}) {
        const auto printer = Printer(model);
        const CliRun run = RunTrel({"params", "show", "--port", Port(*printer), "--model", model});
        EXPECT_EQ(run.exitCode, 0) << model << '\n' << run.err.toStdString();
        // Exactly one density line holding a bare number shows the form was read and decoded.
        EXPECT_EQ(Lines(run.out).filter(QRegularExpression("^density=\\d+$")).size(), 1) << model;
    }

    // A Holly printer attached to a pseudo-terminal; the CLI receives its path through
    // TREL_USB_DEVICE as the USB port.
    const auto holly = std::make_unique<sim::SimPrinter>(
        *sim::Profile::fromFile(TrelSourceDir() + QStringLiteral("/sim/profiles/Holly.ini")));
    const QString pty = holly->openPty();
    ASSERT_FALSE(pty.isEmpty());
    // A sysfs tree built in a temporary directory, which TREL_SYSFS_ROOT points the CLI at. device
    // is its 1-1 device directory.
    QTemporaryDir sysfs;
    const QString device = sysfs.filePath("sys/bus/usb/devices/1-1/");
    ASSERT_TRUE(QDir().mkpath(device));
    // Rewrites idVendor and idProduct with a trailing newline, as sysfs attribute files end. The
    // vendor stays the same and only the product changes between calls.
    const auto attach = [&device](const QByteArray &product) {
        for (const auto &[file, id] : {std::pair{"idVendor", QByteArray("f7e1\n")}, std::pair{"idProduct", product}}) {
            QFile out(device + file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(id);
        }
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TREL_USB_DEVICE", pty);
    env.insert("TREL_SYSFS_ROOT", sysfs.path());
    const QStringList show{"params", "show", "--port", "USB", "--model", "Holly"};

    attach("b110\n"); // a Birch's board
    // A product that does not match stops the run with exit 1 before anything reaches the pty.
    // stdout is empty and the printer received nothing.
    const CliRun refused = RunTrel(show, env);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "trel params show: USB: The USB printer attached does not match the selected model.\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(holly->received(), QByteArray());

    attach("c310\n"); // Holly's own board
    const CliRun shown = RunTrel(show, env);
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // With the matching product the read goes through and density is shown as a number.
    EXPECT_EQ(Lines(shown.out).filter(QRegularExpression("^density=\\d+$")).size(), 1) << shown.out.toStdString();
}

// dir is declared before list and settings, so the directory exists when both paths are built from
// it.
class TrelParamsFleet : public testing::Test {
protected:
    // Writes one Oak100 NET row per port with CRLF endings, replacing any earlier list.
    void writeList(const QList<QString> &ports)
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString &port : ports)
            file.write(("Oak100|NET|" + port + "\r\n").toUtf8());
    }
    QTemporaryDir dir;
    QString list = dir.filePath("PrinterList.txt");
    QString settings = dir.filePath("oak.ini");
};

TEST_F(TrelParamsFleet, OneFileImportedIntoSeveralPrintersWithASummaryPerPrinter)
{
    const auto source = Printer("Oak100");
    // The source's density and print mode are set to 11 and peel, so the targets can get those
    // values only from the exported file.
    source->setValue(QStringLiteral("density"), QStringLiteral("11"));
    source->setValue(QStringLiteral("print_mode"), QStringLiteral("peel"));
    const CliRun exported = RunTrel({"params", "export", settings, "--port", Port(*source), "--model", "Oak100"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();

    const auto first = Printer("Oak100");
    const auto second = Printer("Oak100");
    // Row 1 is a port nobody listens on.
    writeList({Port(*first), QStringLiteral("NET,127.0.0.1:1"), Port(*second)});
    // Two --printer options, the range 0-1 and the single 2, together pick all three rows in
    // order.
    const CliRun run =
        RunTrel({"params", "import", settings, "--printer", "0-1", "--printer", "2", "--printer-list", list});
    // One failed row makes the exit code 1 while the others still import, and each printer gets
    // one summary line.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("printer 0 (Oak100") && lines[0].endsWith(": saved"));
    EXPECT_TRUE(lines[1].startsWith("printer 1 (Oak100") && lines[1].contains("failed"));
    EXPECT_TRUE(lines[2].startsWith("printer 2 (Oak100") && lines[2].endsWith(": saved"));
    for (const auto *printer : {first.get(), second.get()}) {
        ReceivedBy(*printer, 1 << 20);
        EXPECT_EQ(printer->value(QStringLiteral("density")), "11");
        EXPECT_EQ(printer->value(QStringLiteral("print_mode")), "peel");
        // The last action each good printer took is reset_printer, which follows the save.
        EXPECT_EQ(printer->actions().last(), "reset_printer");
    }
}

TEST_F(TrelParamsFleet, AFileForAnotherFormIsRefusedAndNothingIsSent)
{
    const auto source = Printer("Oak100");
    ASSERT_EQ(RunTrel({"params", "export", settings, "--port", Port(*source), "--model", "Oak100"}).exitCode, 0);
    const auto beech = Printer("Beech");
    // The export names its form T_frmParaSet_Oak, and Beech refuses it with 64 before any write.
    const CliRun run = RunTrel({"params", "import", settings, "--port", Port(*beech), "--model", "Beech"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_TRUE(run.err.contains("T_frmParaSet_Oak")) << run.err.toStdString();
    EXPECT_FALSE(ReceivedBy(*beech, 1 << 20).contains("setval"));
}

TEST(TrelParams, ShowRawPrintsTheBlockAsReadWithThePinMasked)
{
    const auto printer = Printer("Cedar");
    const QByteArray stored = printer->block();
    const CliRun shown = RunTrel({"params", "show", "--raw", "--port", Port(*printer), "--model", "Cedar"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QStringList lines = Lines(shown.out);
    // --raw prints the block as rows of 16 upper-case hex bytes, each row led by its three-digit
    // decimal offset.
    EXPECT_TRUE(lines.contains("; 000: " + stored.first(16).toHex(' ').toUpper())) << shown.out.toStdString();
    // Bytes 16..31: the name's tail, the PIN (25..28) masked, pairing.
    const QString pinLine = QStringLiteral("; 016: ") + stored.mid(16, 9).toHex(' ').toUpper() + " ** ** ** ** " +
                            stored.mid(29, 3).toHex(' ').toUpper();
    EXPECT_TRUE(lines.contains(pinLine)) << pinLine.toStdString() << "\n" << shown.out.toStdString();
    // Exactly 16 rows of 16 cells each, a cell being two hex digits or **, so all 256 bytes are
    // shown.
    EXPECT_EQ(lines.filter(QRegularExpression("^; \\d{3}:( [0-9A-F*]{2}){16}$")).size(), 16);
}

TEST(TrelParams, KeyFramePrintersAreShownAndSetAsTheirWindowDoes)
{
    const auto printer = Printer("Alder-E");
    const CliRun shown = RunTrel({"params", "show", "--port", Port(*printer), "--model", "Alder-E"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QStringList lines = Lines(shown.out);
    // show prints keys in the window's words: dhcp as OFF and the code page with its number and
    // name.
    for (const char *line : {"density=8", "dhcp=OFF", "ip=192.168.1.10", "print_stop=-2", "command_set=TSPL",
                             "code_page=16 : Multilingual : CP_850"})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << shown.out.toStdString();

    // A second fresh printer receives the set, so the one shown above stays untouched.
    const auto target = Printer("Alder-E");
    const CliRun set =
        RunTrel({"params", "set", "print_stop=-5", "dhcp=on", "--port", Port(*target), "--model", "Alder-E"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // Builds the expected set-key frame for a zone, a key id and the raw value bytes.
    const auto frame = [](int zone, int id, QByteArray value) { return BuildSetKeyFrame(zone, id, value); };
    // DHCP on: no address frames.
    const QByteArray write = frame(1, 0xCE, "\x01") + frame(1, 0xCB, "\x08") +
                             frame(1, 0xD0, QByteArray("\xD8\xFF", 2)) + frame(1, 0x138, "\x04") +
                             frame(1, 0x64, "\x01") + frame(1, 0x142, QByteArray("\x10\x00", 2)) +
                             DoLine("save_param_zone") + DoLine("reset_printer");
    // contains is used because the read comes first. The frames, then the zone save and the reset,
    // must appear in this order without gaps.
    EXPECT_TRUE(ReceivedBy(*target, 1 << 20).contains(write));
    // The simulator now stores zone 1 key 0xD0 as exactly the two bytes sent.
    EXPECT_EQ(target->key(1, 0xD0), QByteArray("\xD8\xFF", 2));
}

TEST(TrelParams, WifiScanListsTheNetworksAndPasswordsStayHiddenUnlessAsked)
{
    const auto printer = Printer("Alder-W");
    const CliRun scan = RunTrel({"wifi", "scan", "--port", Port(*printer), "--model", "Alder-W"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    // Each network is one tab-separated line: name, security, signal. Non-ASCII names come out as
    // UTF-8 text.
    EXPECT_EQ(Lines(scan.out),
              QStringList({"Office\tWPA2\t-60", "Guest Wifi\tOPEN\t-72", QStringLiteral("Café Ü\tWPA2\t-80")}));
    // The scan's traffic ends with the wifi_scan action.
    EXPECT_TRUE(ReceivedBy(*printer, 1 << 20).endsWith(DoLine("wifi_scan")));

    const CliRun hidden = RunTrel({"params", "show", "--port", Port(*printer), "--model", "Alder-W"});
    ASSERT_EQ(hidden.exitCode, 0) << hidden.err.toStdString();
    EXPECT_TRUE(Lines(hidden.out).contains("; wifi_password: hidden (--show-secrets prints it)")) << hidden.out.toStdString();
    EXPECT_TRUE(Lines(hidden.out).contains("wifi_ssid=Office"));
    // Without --show-secrets the password value appears nowhere in the output.
    EXPECT_FALSE(hidden.out.contains("sta-secret"));
    const CliRun shown = RunTrel({"params", "show", "--show-secrets", "--port", Port(*printer), "--model", "Alder-W"});
    EXPECT_TRUE(Lines(shown.out).contains("wifi_password=sta-secret")) << shown.out.toStdString();

    const auto plain = Printer("Alder");
    // For the plain Alder model, wifi scan is a usage error.
    EXPECT_EQ(RunTrel({"wifi", "scan", "--port", Port(*plain), "--model", "Alder"}).exitCode, 64);
}

TEST(TrelParams, TheDocumentationIsTheListingOfEachForm)
{
    // docs/params.md must contain the markdown listing each described form produces. Changing a
    // form without updating that file fails here.
    QFile doc(TrelSourceDir() + QStringLiteral("/docs/params.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    for (const QString &form : DescribedFormClasses()) {
        const CliRun run = RunTrel({"params", "list", "--form", form, "--markdown"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // contains is a substring match, so the document may hold other text around each listing.
        EXPECT_TRUE(text.contains(run.out))
            << form.toStdString() << " differs from: trel params list --form " << form.toStdString() << " --markdown";
    }
}

} // namespace
