// The fleet window over a printer list of virtual printers: the table after a refresh, the
// exports, closing it mid-refresh, and its captions in English and Chinese (with
// TREL_SCREENSHOT_DIR set the window is saved there as a picture).
#include "caps/FunctionObjects.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/SharedTexts.h"
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/FleetPrinters.h"
#include "support/ShippedModelData.h"
#include "ui/fleet/FormFleet.h"
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the fleet window tests. Each test gets a fresh temporary folder and a two-row
// printer list: one row names the simulated printer on loopback, the other a loopback port that
// nothing answers. Members are built in declaration order, so dir exists before list takes a path
// inside it. savedLangId copies LangID as the fixture is built.
class FleetWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        live = CoverOpenOak100();
        ASSERT_TRUE(live);
        livePort = QStringLiteral("NET,127.0.0.1:%1").arg(live->port());
        dead = DeadLoopbackPort();
        // The fields of each row are separated by '|' and end in two empty fields. Row 0 is the
        // reachable printer and row 1 the dead one, and the assertions below depend on that order.
        writeList({"Oak100|NET|" + livePort + "||", "Oak100|NET|" + dead + "||"});
    }
    // Puts back the language that was active before the test, so a test that switches to another
    // language does not leak it into the next one.
    void TearDown() override { setLanguage(savedLangId); }

    void writeList(const QStringList &rows)
    {
        QFile file(list);
        // An ASSERT inside a void helper only returns from the helper. The test itself goes on and
        // fails later on the missing list.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The rows are joined with '\n' and one more newline is added, so every row, including the
        // last, ends with a line break.
        file.write(rows.join('\n').toUtf8() + '\n');
    }
    static void setLanguage(const QString &langId)
    {
        // LangIniFile and LangID must both be set before the catalogue and the shared texts are
        // reloaded, because those loads read the current language.
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = langId;
        LoadCatalogue();
        LoadSharedTexts();
    }
    // Refreshes and lets the window run until the table is filled.
    static void refreshAndWait(FormFleet &window)
    {
        // The refresh counts as finished once the CSV export button turns enabled. The loop polls
        // every 20 ms for up to 60 s. A timeout does not fail here; the row and status checks that
        // follow do.
        window.findChild<QAbstractButton *>("btnFleetRefresh")->click();
        QElapsedTimer waited;
        waited.start();
        while (window.findChild<QAbstractButton *>("btnFleetExportCsv")->isEnabled() == false && waited.elapsed() < 60000)
            Pause(20);
    }
    static QString cell(const FormFleet &window, int row, int column)
    {
        const QAbstractItemModel *model = window.findChild<QTableView *>("tblFleet")->model();
        // Reads the display text of one cell through the table's own model, so it sees what the
        // user sees.
        return model->data(model->index(row, column)).toString();
    }

    QTemporaryDir dir;
    const QString list = dir.filePath("PrinterList.txt");
    QString savedLangId = LangID;
    ShippedModelData shipped;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    std::unique_ptr<sim::SimPrinter> live;
    QString livePort, dead;
};

TEST_F(FleetWindow, ShowsEachPrinterAndExportsTheInventory)
{
    setLanguage(QStringLiteral("1033"));
    PrtDefName = QStringLiteral("Hazel"); // the main window's printer
    // Keeps the address of the current function object, so the check after the refresh can prove
    // the same object is still current.
    const TFtnABase *functions = &CurrentFtnA();
    FormFleet window(list);
    window.setProbeLimits(4, 3000);
    window.show();
    refreshAndWait(window);
    EXPECT_EQ(PrtDefName, "Hazel") << "planning the fleet selects none of its printers";
    EXPECT_EQ(&CurrentFtnA(), functions);
    ASSERT_EQ(window.findChild<QTableView *>("tblFleet")->model()->rowCount(), 2);
    // The expected live row lists seven columns and the dead row eight. Each loop checks only as
    // many columns as its list holds, and the dead printer shows "-" wherever no value was read.
    const QStringList liveRow{"0", "Oak100", livePort, "yes", live->value("version"), "Stopped", "cover-open"};
    const QStringList deadRow{"1", "Oak100", dead, "no", "-", "-", "-", "-"};
    for (int column = 0; column < liveRow.size(); ++column)
        EXPECT_EQ(cell(window, 0, column), liveRow[column]) << column;
    for (int column = 0; column < deadRow.size(); ++column)
        EXPECT_EQ(cell(window, 1, column), deadRow[column]) << column;
    EXPECT_EQ(window.findChild<QLabel *>("lblFleetStatus")->text(), "2 printer(s): 1 reachable, 1 not reachable.");

    const QString csv = dir.filePath("fleet.csv"), json = dir.filePath("fleet.json");
    // The chooser stub picks the path from the filter it is given: "*.csv" gets the CSV path and
    // any other filter gets the JSON path.
    window.setFileChooser([&](const QString &filter) { return filter == "*.csv" ? csv : json; });
    window.findChild<QAbstractButton *>("btnFleetExportCsv")->click();
    window.findChild<QAbstractButton *>("btnFleetExportJson")->click();
    QFile csvFile(csv), jsonFile(json);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly) && jsonFile.open(QIODevice::ReadOnly));
    // trimmed() drops the trailing newline before the split. Without it, a fourth, empty element
    // would appear.
    const QList<QByteArray> lines = csvFile.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << "a header and a line per printer";
    EXPECT_TRUE(lines[1].contains(livePort.toUtf8()) && lines[2].contains(dead.toUtf8()));
    const QJsonArray records = QJsonDocument::fromJson(jsonFile.readAll()).array();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0]["schema"], "trel.printer.v1");
    EXPECT_EQ(records[1]["reachable"], false);
    // The status line names only the most recent export, which here is the JSON file.
    EXPECT_EQ(window.findChild<QLabel *>("lblFleetStatus")->text(), "Exported to " + json + ".");

    // A folder that is not there: the file is not written and the user is told why.
    window.setFileChooser([&](const QString &) { return dir.filePath("gone/fleet.csv"); });
    window.findChild<QAbstractButton *>("btnFleetExportCsv")->click();
    // Only the failed export below produces an error, so exactly one error text is expected. It
    // names the path and then gives the reason after ": ".
    const QStringList errors = messages->texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Could not write " + dir.filePath("gone/fleet.csv") + ": ")) << errors[0].toStdString();
}

// Closing mid-refresh stops the probes and waits for them: no probe outlives the window and
// the printers' connections are closed.
TEST_F(FleetWindow, ClosingMidRefreshCancelsAndWaits)
{
    setLanguage(QStringLiteral("1033"));
    // Every reply is delayed by 400 ms. The 300 ms pause after the click is shorter, so the
    // refresh is still running when the window is closed.
    live->setLatencyMs(400); // every reply comes late, so the refresh is still running
    QStringList rows;
    for (int i = 0; i < 8; ++i)
        rows << "Oak100|NET|" + livePort + "||";
    writeList(rows);
    auto window = std::make_unique<FormFleet>(list);
    window->setProbeLimits(1, 3000);
    window->show();
    window->findChild<QAbstractButton *>("btnFleetRefresh")->click();
    Pause(300);
    ASSERT_TRUE(window->refreshing());
    // close() must return true, meaning the close is accepted, and by the time it returns no probe
    // may still be running.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->refreshing()) << "closing waits for the probes";
    window.reset();
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 5 s after the window is destroyed, until the simulator reports that no
    // client is connected.
    while (live->clientConnected() && waited.elapsed() < 5000)
        Pause(20);
    EXPECT_FALSE(live->clientConnected());
    // All eight rows point at the same simulator. Eight or more connections would mean every row
    // was probed even though the window was closed.
    EXPECT_LT(live->connections(), 8) << "the printers after the close were not asked";
}

// The parameter is the language id that each instance switches to before building the window.
class FleetWindowLook : public FleetWindow, public ::testing::WithParamInterface<const char *> {};

TEST_P(FleetWindowLook, EveryCaptionIsFilledAndNothingIsClipped)
{
    setLanguage(QString::fromLatin1(GetParam()));
    FormFleet window(list);
    window.setProbeLimits(4, 3000);
    window.show();
    refreshAndWait(window);
    EXPECT_FALSE(window.windowTitle().isEmpty());
    const QAbstractItemModel *model = window.findChild<QTableView *>("tblFleet")->model();
    for (int column = 0; column < FormFleet::ColumnCount; ++column)
        EXPECT_FALSE(model->headerData(column, Qt::Horizontal).toString().isEmpty()) << column;
    // Hidden buttons are skipped. A visible button narrower than its size hint would be cutting
    // off its caption.
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    // The screenshot is named after the language id, for example "fleet-2052.png".
    if (const QString folder = qEnvironmentVariable("TREL_SCREENSHOT_DIR"); !folder.isEmpty())
        window.grab().save(QStringLiteral("%1/fleet-%2.png").arg(folder, QLatin1String(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Languages, FleetWindowLook, ::testing::Values("1033", "2052"));

} // namespace
