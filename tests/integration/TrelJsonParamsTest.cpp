// `trel params show|list --json` against their schemas (docs/json/), read from real printers:
// a healthy one, one that never answers and a port nobody listens on. The JSON is printed
// whatever happened, and a value that was not read is null, never a default.
#include "ParamsFixture.h"
#include "support/JsonSchema.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Parses stdout; invalid output gives an empty object.
QJsonObject Object(const CliRun &run)
{
    return QJsonDocument::fromJson(run.outBytes).object();
}

TEST(TrelJsonParams, ShowGivesTheSettingsAndNullForWhatWasNotRead)
{
    const auto printer = Printer("Oak100");
    // The same arguments are reused for three runs; only the printer's fault changes between them.
    const QStringList show{"params", "show", "--json", "--port", Port(*printer), "--model", "Oak100"};
    const CliRun read = RunTrel(show);
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(read.outBytes, "params-show.schema.json"));
    const QJsonObject settings = Object(read)["settings"].toObject();
    // Settings are strings, so density is compared as "8".
    EXPECT_EQ(settings["density"].toString(), "8");
    EXPECT_EQ(Object(read)["target"].toObject()["descriptor"].toString(), Port(*printer));

    printer->setFault(sim::Fault::NoReply);
    const CliRun silent = RunTrel(show);
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(MatchesJsonSchema(silent.outBytes, "params-show.schema.json"));
    // The silent run's density is null, not the value read before.
    EXPECT_TRUE(Object(silent)["settings"].toObject()["density"].isNull()) << silent.out.toStdString();
    EXPECT_EQ(Object(silent)["error"].toObject()["code"].toInt(), 1);

    const CliRun dead = RunTrel({"params", "show", "--json", "--port", "NET,127.0.0.1:1", "--model", "Oak100"});
    EXPECT_EQ(dead.exitCode, 2);
    EXPECT_TRUE(MatchesJsonSchema(dead.outBytes, "params-show.schema.json"));
    EXPECT_EQ(Object(dead)["error"].toObject()["message"].toString(),
              "NET,127.0.0.1:1: cannot open the port: connection refused");
}

TEST(TrelJsonParams, ListGivesTheFieldsOfAPrinterOrAWindowClass)
{
    // --form lists the fields of a window class without any printer, so target is null.
    const CliRun ofClass = RunTrel({"params", "list", "--json", "--form", "T_frmParaSet_Oak"});
    EXPECT_EQ(ofClass.exitCode, 0) << ofClass.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(ofClass.outBytes, "params-list.schema.json"));
    EXPECT_TRUE(Object(ofClass)["target"].isNull());
    // Listing fields for a model succeeds on a dead port with exit code 0, so no connection is
    // needed. The loop checks that bt_pin is marked secret.
    const CliRun ofPrinter = RunTrel({"params", "list", "--json", "--port", "NET,127.0.0.1:1", "--model", "Beech"});
    EXPECT_EQ(ofPrinter.exitCode, 0) << ofPrinter.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(ofPrinter.outBytes, "params-list.schema.json"));
    bool pinIsSecret = false;
    for (const QJsonValue &field : Object(ofPrinter)["fields"].toArray())
        pinIsSecret = pinIsSecret || (field["name"] == "bt_pin" && field["secret"].toBool());
    EXPECT_TRUE(pinIsSecret) << ofPrinter.out.toStdString();
}

// What show prints is a settings file: given to import as it stands, it changes nothing.
TEST(TrelJsonParams, ShowLinesGoBackThroughImportAndSet)
{
    const auto printer = Printer("Oak100");
    const QStringList target{"--port", Port(*printer), "--model", "Oak100"};
    const CliRun shown = RunTrel(QStringList{"params", "show"} + target);
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    QTemporaryDir dir;
    QFile file(dir.filePath("shown.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shown.outBytes);
    file.close();
    const CliRun imported = RunTrel(QStringList{"params", "import", file.fileName()} + target);
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(RunTrel(QStringList{"params", "show"} + target).out, shown.out);
    // The line holding "density=" is passed to set as a NAME=VALUE argument.
    const CliRun set = RunTrel(QStringList{"params", "set"} + Lines(shown.out).filter("density=") + target);
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QStringLiteral("%1 (Oak100): saved\n").arg(Port(*printer)));

    const QString picture = dir.filePath("logo.bmp");
    QFile bmp(picture);
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    // The bytes start with "BM" and are followed only by zero bytes, so the file holds no
    // NAME=VALUE line. Import rejects it with exit code 64 and sends nothing.
    bmp.write(QByteArray("BM") + QByteArray(60, '\0'));
    bmp.close();
    const CliRun wrong = RunTrel(QStringList{"params", "import", picture} + target);
    EXPECT_EQ(wrong.exitCode, 64);
    EXPECT_EQ(wrong.err.toStdString(), QStringLiteral("trel params import: %1: %2 is not a settings file: it holds no "
                                                      "NAME=VALUE lines: nothing was sent\n")
                                           .arg(Port(*printer), picture)
                                           .toStdString());
}

} // namespace
