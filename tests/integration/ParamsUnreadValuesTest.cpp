// A value the tool did not read is never written, and a read that failed is never "saved":
// `trel params` against slow, silent, lying and first-read-failing printers, with the exact
// values that reach each printer.
#include "ParamsFixture.h"
#include "protocol/KeyFrames.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>

namespace {

using sim::Fault;

// The setkey frames a printer received, identifier to value, in order.
std::vector<std::pair<int, QByteArray>> SetKeys(const QByteArray &received)
{
    const QByteArray head = BuildKeyFrame(KeyVerb::Set, 0, 0, 0).first(15);
    std::vector<std::pair<int, QByteArray>> frames;
    for (qsizetype at = received.indexOf(head); at >= 0 && at + 19 <= received.size();
         at = received.indexOf(head, at + 1)) {
        const int id = uchar(received[at + 16]) | uchar(received[at + 17]) << 8;
        frames.emplace_back(id, received.mid(at + 19, uchar(received[at + 18])));
    }
    return frames;
}

bool SetKeyFor(const QByteArray &received, int id)
{
    for (const auto &[frameId, value] : SetKeys(received))
        if (frameId == id)
            return true;
    return false;
}

// The setval lines a printer received, key to value.
std::map<QString, QString> SetVals(const QByteArray &received)
{
    std::map<QString, QString> values;
    static const QRegularExpression line(QStringLiteral("setval \"([^\"]*)\" \"([^\"]*)\""));
    for (const auto &match : line.globalMatch(QString::fromLatin1(received)))
        values[match.captured(1)] = match.captured(2);
    return values;
}

// Where a block form keeps a field, from `trel params list`.
int BlockOffset(const char *model, const sim::SimPrinter &printer, const QString &field)
{
    const CliRun list = RunTrel({"params", "list", "--port", Port(printer), "--model", model});
    static const QRegularExpression place(QStringLiteral("\tblock (\\d+) "));
    for (const QString &row : Lines(list.out))
        if (row.startsWith(field + '\t'))
            return place.match(row).captured(1).toInt();
    ADD_FAILURE() << field.toStdString() << " has no block place in " << list.out.toStdString();
    return -1;
}

// The stored block with one byte changed and its checksum kept right.
QByteArray WithByte(QByteArray block, int at, char value)
{
    const int change = uchar(value) - uchar(block[at]);
    block[at] = value;
    const quint16 sum = quint16((uchar(block[254]) | uchar(block[255]) << 8) + change);
    block[254] = char(sum & 0xFF);
    block[255] = char(sum >> 8);
    return block;
}

struct Misbehaviour {
    const char *what;
    std::function<void(sim::SimPrinter &)> apply;
};

Misbehaviour With(const char *what, Fault fault, int n = 0)
{
    return {what, [fault, n](sim::SimPrinter &p) { p.setFault(fault, n); }};
}

// A printer that answers none of the reads gets nothing at all, and the command fails.
TEST(ParamsUnreadValues, APrinterThatAnswersNoReadGetsNoWrite)
{
    for (const char *model : {"Oak100", "Alder-W", "Hazel-C"}) {
        SCOPED_TRACE(model);
        const auto printer = Printer(model);
        printer->setFault(Fault::NoReply);
        const CliRun run = RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", model});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("nothing was sent")) << run.err.toStdString();
        const QByteArray received = ReceivedBy(*printer, 1 << 20);
        EXPECT_TRUE(SetVals(received).empty());
        EXPECT_TRUE(SetKeys(received).empty());
        EXPECT_FALSE(received.contains("reset_printer"));
    }
}

// A printer that answers after the pause: whatever the run could still read in time, what
// reaches the printer is its own value or the one given, never a default or a neighbour's
// value, and the command fails.
TEST(ParamsUnreadValues, ALatePrinterGetsOnlyItsOwnValuesBack)
{
    const struct {
        const char *model;
        int latencyMs;
    } cases[] = {{"Oak100", 150}, {"Alder-W", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        const auto printer = Printer(c.model);
        printer->setLatencyMs(c.latencyMs);
        const auto stored = Printer(c.model); // the settings as they were
        const CliRun run = RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", c.model});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QByteArray received = ReceivedBy(*printer, 1 << 20);
        for (const auto &[key, value] : SetVals(received)) {
            if (key == QLatin1String("density"))
                EXPECT_EQ(value, "5");
            else // addresses go out with the printer's closing dot
                EXPECT_EQ(value.toLower().chopped(value.endsWith('.') ? 1 : 0), stored->value(key).toLower())
                    << key.toStdString();
        }
        for (const auto &[id, value] : SetKeys(received)) {
            if (id == KeyPrintDensity)
                EXPECT_EQ(value, QByteArray(1, 5));
            else
                EXPECT_EQ(value, stored->key(1, id).leftJustified(value.size(), '\0')) << id;
        }
    }
}

// One silent key: every other value goes back, the silent one is named and never written.
TEST(ParamsUnreadValues, ASilentKeyIsNeitherWrittenNorShownAndTheCommandFails)
{
    const struct {
        const char *model;
        int silentKey;
        const char *field;
    } cases[] = {
        {"Alder-W", KeyWifiSwitch, "wifi_switch"}, {"Alder-W", KeyWifiStaName, "wifi_ssid"},
        {"Alder-W", KeyWifiMode, "wifi_mode"},     {"Hazel-C", KeyPrintSpeed, "speed"},
        {"Hazel-C", KeyBuzzer, "buzzer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.field);
        const auto printer = Printer(c.model);
        const QByteArray stored = printer->key(1, c.silentKey);
        printer->setFault(Fault::KeySilent, c.silentKey);

        const CliRun shown = RunTrel({"params", "show", "--port", Port(*printer), "--model", c.model});
        EXPECT_EQ(shown.exitCode, 1);
        EXPECT_TRUE(Lines(shown.out).contains(QStringLiteral("; %1: not read").arg(c.field)))
            << shown.out.toStdString();
        EXPECT_TRUE(shown.err.contains(QStringLiteral("not read: ")) && shown.err.contains(c.field))
            << shown.err.toStdString();

        printer->clearReceived();
        const CliRun set = RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", c.model});
        EXPECT_EQ(set.exitCode, 1) << set.err.toStdString();
        EXPECT_TRUE(set.err.contains(c.field)) << set.err.toStdString();
        const QByteArray received = ReceivedBy(*printer, 1 << 20);
        EXPECT_FALSE(SetKeyFor(received, c.silentKey));
        EXPECT_TRUE(SetKeyFor(received, KeyPrintDensity));
        EXPECT_EQ(printer->key(1, c.silentKey), stored);
        EXPECT_EQ(printer->key(1, KeyPrintDensity), QByteArray(1, 5));
    }
}

// A block form whose first read failed starts its write from the block the printer returns
// when asked again, and changes only what the user changed; a form whose window turns its set
// button off after such a read writes nothing from the command line either.
TEST(ParamsUnreadValues, ABlockWriteAfterAFailedFirstReadChangesOnlyWhatWasSet)
{
    const struct {
        const char *model;
        bool writes;
    } cases[] = {{"Cedar", true}, {"Birch-BT", false}};
    for (const auto &c : cases) {
        for (const Misbehaviour &first : {With("silent first read", Fault::BlockSilent, 1),
                                          With("bad checksum on the first read", Fault::BadChecksum, 1)}) {
            SCOPED_TRACE(std::string(c.model) + ", " + first.what);
            const auto printer = Printer(c.model);
            const QByteArray stored = printer->block();
            const int density = BlockOffset(c.model, *printer, QStringLiteral("density"));
            first.apply(*printer);
            const CliRun run = RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", c.model});
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.writes ? "not read: " : "nothing was sent")) << run.err.toStdString();
            const QByteArray received = ReceivedBy(*printer, 1 << 20);
            EXPECT_EQ(printer->block().toHex(' '), (c.writes ? WithByte(stored, density, 5) : stored).toHex(' '));
            EXPECT_EQ(received.count("ZZZCW"), c.writes ? 1 : 0);
        }
    }
}

// Replies followed by junk: a key text is the reply frame's bytes and nothing after them.
TEST(ParamsUnreadValues, BytesAfterAKeyTextNeverBecomePartOfIt)
{
    const auto printer = Printer("Alder-W");
    printer->setFault(Fault::Garbage);
    const CliRun run = RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", "Alder-W"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ReceivedBy(*printer, 1 << 20);
    EXPECT_EQ(printer->key(1, KeyWifiStaName), KeyValueText("Office", KeyTextWifiNetworkName, false));
    EXPECT_EQ(printer->key(1, KeyWifiStaPassword).left(11), QByteArray("sta-secret\0", 11));
    EXPECT_EQ(printer->key(1, KeyPrintDensity), QByteArray(1, 5));
}

// A stored value the window cannot show (outside its list, or finer than its unit) is shown
// with a note and goes back exactly as stored.
TEST(ParamsUnreadValues, AValueTheWindowCannotShowGoesBackAsStored)
{
    {
        const auto printer = Printer("Ibis"); // stores speed 4, beyond its list
        const CliRun shown = RunTrel({"params", "show", "--port", Port(*printer), "--model", "Ibis"});
        EXPECT_TRUE(Lines(shown.out).contains("speed=4") &&
                    Lines(shown.out).contains("; speed: as stored; the window cannot show this value"))
            << shown.out.toStdString();
        ASSERT_EQ(RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", "Ibis"}).exitCode, 0);
        EXPECT_EQ(SetVals(ReceivedBy(*printer, 1 << 20))["speed"], "4");
    }
    {
        const auto printer = Printer("Beech"); // a Bluetooth name the window shows cut
        ASSERT_EQ(RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", "Beech"}).exitCode, 0);
        ReceivedBy(*printer, 1 << 20);
        EXPECT_EQ(printer->value(QStringLiteral("bt_name")), "BEECH-A1B2");
    }
    {
        const auto printer = Printer("Alder-E"); // a print stop of -12 dots, shown in whole millimetres
        printer->setKey(1, KeyPrintToStopDistance, QByteArray("\xF4\xFF", 2));
        ASSERT_EQ(RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", "Alder-E"}).exitCode, 0);
        ReceivedBy(*printer, 1 << 20);
        EXPECT_EQ(printer->key(1, KeyPrintToStopDistance), QByteArray("\xF4\xFF", 2));
    }
    const struct {
        const char *model;
        const char *field;
        int byteInField;
        char stored;
    } blocks[] = {
        {"Cedar", "heat_adjust", 0, 3},         // heat 3: not one of -50, -45, ...
        {"Cedar", "code_page", 0, 67},          // CP790: mapped, not offered
        {"Maple", "label_max_length", 0, 0x61}, // 2401 dots with the stored high byte 9
    };
    for (const auto &b : blocks) {
        SCOPED_TRACE(std::string(b.model) + " " + b.field);
        const auto printer = Printer(b.model);
        const int at = BlockOffset(b.model, *printer, QString::fromLatin1(b.field)) + b.byteInField;
        QByteArray stored = WithByte(printer->block(), at, b.stored);
        if (QByteArray(b.field) == "label_max_length")
            stored = WithByte(stored, at + 1, 9);
        printer->setBlock(stored);
        const int density = BlockOffset(b.model, *printer, QStringLiteral("density"));
        ASSERT_EQ(RunTrel({"params", "set", "density=5", "--port", Port(*printer), "--model", b.model}).exitCode, 0);
        ReceivedBy(*printer, 1 << 20);
        EXPECT_EQ(printer->block().toHex(' '), WithByte(stored, density, 5).toHex(' '));
    }
}

// The head type's rule resets density only when the head type changes, and never over a
// density given beside it; an export imported again changes nothing.
TEST(ParamsUnreadValues, RulesNeverOverrideGivenOrUnchangedValues)
{
    const auto printer = Printer("Oak200");
    const CliRun set =
        RunTrel({"params", "set", "density=12", "head_type=ROHM", "--port", Port(*printer), "--model", "Oak200"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(SetVals(ReceivedBy(*printer, 1 << 20))["density"], "12");

    QTemporaryDir dir;
    const QString file = dir.filePath("oak200.ini");
    const auto source = Printer("Oak200");
    ASSERT_EQ(RunTrel({"params", "export", file, "--port", Port(*source), "--model", "Oak200"}).exitCode, 0);
    const CliRun imported = RunTrel({"params", "import", file, "--port", Port(*source), "--model", "Oak200"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    ReceivedBy(*source, 1 << 20);
    EXPECT_EQ(source->value(QStringLiteral("density")), "8");
}

TEST(ParamsUnreadValues, AnExportOfAFreshPrinterImportsAgain)
{
    const auto printer = Printer("Rowan58");
    const int at = BlockOffset("Rowan58", *printer, QStringLiteral("label_min_length"));
    printer->setBlock(WithByte(WithByte(printer->block(), at, 0), at + 1, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath("rowan.ini");
    ASSERT_EQ(RunTrel({"params", "export", file, "--port", Port(*printer), "--model", "Rowan58"}).exitCode, 0);
    const CliRun imported = RunTrel({"params", "import", file, "--port", Port(*printer), "--model", "Rowan58"});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
}

} // namespace
