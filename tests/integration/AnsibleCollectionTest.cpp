// The Ansible collection (packaging/ansible) run by the real engine: ansible-playbook on
// localhost, the collection from the source tree, against virtual printers. Each host of the
// inventory stands for a site's jump host with its own printer.
#include "ParamsFixture.h"
#include "support/PackageBytes.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Filled by play(): the exit code, the json callback's stats, each host's result for the single
// task, and stdout plus stderr kept for failure messages.
struct PlaybookRun {
    // Stays -1 only until play() reads the process's exit code.
    int exitCode = -1;
    QJsonObject stats;                    // host -> {changed, failures, ok, ...}
    // If a playbook had more tasks, each host would keep the last task's result, since later tasks
    // overwrite the entry.
    std::map<QString, QJsonObject> task;  // host -> the module's result of the one task
    QString output;
};

// Holds two virtual Oak100 printers, "live" and "other", and one temporary directory. The
// directory takes the inventory, the playbook, and Ansible's temp and home folders for every run
// in a test.
class AnsibleCollection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // New printers for each test, so received bytes and values start fresh.
        live = Printer("Oak100");
        other = Printer("Oak100");
    }

    // Runs a one-task playbook over two hosts: "live" and "other" with their printers, or a
    // dead port for "other" when it is given. The task is the module's YAML lines; each host's
    // printer is "{{ port }}".
    PlaybookRun play(const QString &task, const QStringList &extra = {}, const QString &otherPort = {})
    {
        // Opened write-only on each call, so a second play() in the same test replaces the
        // inventory of the first.
        QFile inventory(dir.filePath("hosts.ini"));
        EXPECT_TRUE(inventory.open(QIODevice::WriteOnly));
        inventory.write(QStringLiteral("[sites]\nlive port=%1\nother port=%2\n[sites:vars]\nansible_connection=local\n"
                                       "ansible_python_interpreter=/usr/bin/python3\n")
                            .arg(Port(*live), otherPort.isEmpty() ? Port(*other) : otherPort)
                            .toUtf8());
        inventory.close();
        QFile playbook(dir.filePath("site.yml"));
        EXPECT_TRUE(playbook.open(QIODevice::WriteOnly));
        // The task lines are indented to sit under tasks. Every "TREL" in them becomes the path of
        // the built trel binary, replaced on a copy since task is const.
        playbook.write(QStringLiteral("- hosts: sites\n  gather_facts: false\n  tasks:\n    - name: the task\n%1")
                           .arg(QString(task).replace(QStringLiteral("TREL"), TrelBinDir() + QStringLiteral("/trel")))
                           .toUtf8());
        playbook.close();
        QProcess ansible;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The collection is used from the source tree without installing it. The json callback
        // makes stdout parseable, and temp and home under the test directory keep runs away from
        // the user's own Ansible files.
        env.insert("ANSIBLE_COLLECTIONS_PATH", TrelSourceDir() + "/packaging/ansible");
        env.insert("ANSIBLE_STDOUT_CALLBACK", "json");
        env.insert("ANSIBLE_LOCAL_TEMP", dir.filePath("tmp"));
        env.insert("ANSIBLE_HOME", dir.filePath("home"));
        env.insert("ANSIBLE_NOCOLOR", "1");
        ansible.setProcessEnvironment(env);
        ansible.start("ansible-playbook", QStringList{"-i", inventory.fileName(), playbook.fileName()} + extra);
        // Waits up to 180 s. The exit code and output are read whether or not the run finished in
        // time.
        EXPECT_TRUE(ansible.waitForFinished(180000));
        PlaybookRun run;
        run.exitCode = ansible.exitCode();
        const QByteArray out = ansible.readAllStandardOutput();
        // Stderr joins the output for messages only; the parse below uses stdout alone.
        run.output = QString::fromUtf8(out + ansible.readAllStandardError());
        // The json callback prints one document on stdout (warnings may come before it).
        const QJsonObject result = QJsonDocument::fromJson(out.mid(out.indexOf('{'))).object();
        run.stats = result["stats"].toObject();
        // Walks each play's tasks and each task's hosts, so the task map ends up keyed by host
        // name, "live" and "other".
        for (const QJsonValue &play : result["plays"].toArray())
            for (const QJsonValue &task : play["tasks"].toArray()) {
                const QJsonObject hosts = task["hosts"].toObject();
                for (auto it = hosts.begin(); it != hosts.end(); ++it)
                    run.task[it.key()] = it->toObject();
            }
        return run;
    }
    // Counts the occurrences of "setval" in what the printer received since its last clear, taken
    // as the number of written settings.
    static int Writes(const sim::SimPrinter &printer) { return int(printer.received().count("setval")); }
    // The params module on each host's Oak100 with these settings lines.
    static QString Params(const QString &settings)
    {
        // The module name sits at six spaces under the "- name" item and its options at eight.
        // Settings lines are expected at ten, as in "          density: 11\n".
        return QStringLiteral("      trel.printers.params:\n        port: \"{{ port }}\"\n        model: Oak100\n"
                              "        trel: TREL\n        settings:\n") +
               settings;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // Created in SetUp. Port() of each gives its host's port in the inventory.
    std::unique_ptr<sim::SimPrinter> live, other;
};

// The same setting runs twice: first both hosts change, then nothing changes and nothing is
// written. A third run in check and diff mode, with another value, reports a change and the new
// value while leaving the printer at 11.
TEST_F(AnsibleCollection, AppliesOnceThenReportsNoChangeAndCheckModeSendsNothing)
{
    // A missing ansible-playbook fails the test rather than skipping it.
    if (QStandardPaths::findExecutable("ansible-playbook").isEmpty())
        GTEST_FAIL() << "ansible-playbook is missing: scripts/deps.sh installs ansible-core";
    const QString settings = Params("          density: 11\n");
    PlaybookRun run = play(settings);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const char *host : {"live", "other"})
        EXPECT_TRUE(run.task[host]["changed"].toBool()) << host << run.output.toStdString();
    EXPECT_EQ(live->value("density"), "11");
    EXPECT_EQ(other->value("density"), "11");

    // Cleared so that Writes counts only the next run's bytes.
    live->clearReceived();
    run = play(settings);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.task["live"]["changed"].toBool()) << run.output.toStdString();
    EXPECT_EQ(Writes(*live), 0) << "a second run writes nothing";

    live->clearReceived();
    run = play(Params("          density: 5\n"), {"--check", "--diff"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.task["live"]["changed"].toBool()) << "check mode tells what would change";
    // --diff adds a diff object to the result, and its after text carries the proposed setting.
    EXPECT_TRUE(run.task["live"]["diff"].toObject()["after"].toString().contains("density=5")) << run.output.toStdString();
    EXPECT_EQ(Writes(*live), 0) << "check mode sends no write";
    EXPECT_EQ(live->value("density"), "11");
}

// A value of 99 fails live's task with a message naming density and sends no write. Then, with
// other on a port where nothing answers, live still applies 12 while only other's task fails, and
// the run exits nonzero.
TEST_F(AnsibleCollection, ABadValueFailsNamingTheFieldAndADeadPrinterFailsOnlyItsHost)
{
    if (QStandardPaths::findExecutable("ansible-playbook").isEmpty())
        GTEST_FAIL() << "ansible-playbook is missing: scripts/deps.sh installs ansible-core";
    PlaybookRun run = play(Params("          density: 99\n"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.task["live"]["failed"].toBool());
    EXPECT_TRUE(run.task["live"]["msg"].toString().contains("density")) << run.output.toStdString();
    // Counted since SetUp, so no write at all reached live.
    EXPECT_EQ(Writes(*live), 0);

    // Port 1 on the loopback address serves as a port where nothing answers.
    run = play(Params("          density: 12\n"), {}, "NET,127.0.0.1:1");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.task["live"]["failed"].toBool()) << run.output.toStdString();
    EXPECT_EQ(live->value("density"), "12");
    EXPECT_TRUE(run.task["other"]["failed"].toBool());
    EXPECT_TRUE(run.task["other"]["msg"].toString().contains("cannot open the port")) << run.output.toStdString();
}

// The firmware module updates a printer below the version and then leaves it alone.
TEST_F(AnsibleCollection, FirmwareUpdatesOnceToTheVersion)
{
    // The package carries V3.0.0 and the task asks for at least 3.0.0, so the first run sends it.
    // The second run finds the printer at 3.0.0 and sends nothing, so the accepted count stays 1.
    if (QStandardPaths::findExecutable("ansible-playbook").isEmpty())
        GTEST_FAIL() << "ansible-playbook is missing: scripts/deps.sh installs ansible-core";
    QFile package(dir.filePath("oak300.bin"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write(PackagePartBytes("app", 2, QByteArray(600, 'a'), "V3.0.0")); // the profile reports 2.1.0
    package.close();
    // The task names model Oak300 and points src at the package written above.
    const QString task = QStringLiteral("      trel.printers.firmware:\n        port: \"{{ port }}\"\n        model: Oak300\n"
                                        "        trel: TREL\n        src: %1\n        min_version: 3.0.0\n")
                             .arg(package.fileName());
    PlaybookRun run = play(task);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.task["live"]["changed"].toBool()) << run.output.toStdString();
    // The module reports the version the printer is at after the update.
    EXPECT_EQ(run.task["live"]["version"].toString(), "3.0.0");
    EXPECT_EQ(live->packagesAccepted(), 1);
    run = play(task);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.task["live"]["changed"].toBool()) << run.output.toStdString();
    EXPECT_EQ(live->packagesAccepted(), 1) << "a printer on the version gets nothing";
}

// inventory_facts: each host's printer as a record; a dead printer is a record saying so, and
// its host's task does not fail.
TEST_F(AnsibleCollection, InventoryFactsGiveARecordPerPrinterDeadOnesIncluded)
{
    if (QStandardPaths::findExecutable("ansible-playbook").isEmpty())
        GTEST_FAIL() << "ansible-playbook is missing: scripts/deps.sh installs ansible-core";
    // The run is in check mode, with other on the dead port. It must still exit 0, and no host may
    // report a change or a failure.
    PlaybookRun run = play(QStringLiteral("      trel.printers.inventory_facts:\n        port: \"{{ port }}\"\n"
                                                "        model: Oak100\n        trel: TREL\n        timeout: 3000\n"),
                                 {"--check"}, "NET,127.0.0.1:1");
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Each host's records are under ansible_facts.trel_printers. A missing key gives an empty
    // array, which the size checks below catch.
    const QJsonArray alive = run.task["live"]["ansible_facts"].toObject()["trel_printers"].toArray();
    const QJsonArray dead = run.task["other"]["ansible_facts"].toObject()["trel_printers"].toArray();
    ASSERT_EQ(alive.size(), 1) << run.output.toStdString();
    ASSERT_EQ(dead.size(), 1) << run.output.toStdString();
    EXPECT_EQ(alive[0]["reachable"], true);
    // The live record's firmware must equal the version value the virtual printer holds.
    EXPECT_EQ(alive[0]["firmware"], live->value("version"));
    EXPECT_EQ(dead[0]["reachable"], false);
    EXPECT_EQ(dead[0]["error"]["code"], 2);
    EXPECT_FALSE(run.task["other"]["failed"].toBool());
    // Other's result reports not_answering as 1, for its one dead printer.
    EXPECT_EQ(run.task["other"]["not_answering"], 1);
    for (const char *host : {"live", "other"})
        EXPECT_FALSE(run.task[host]["changed"].toBool()) << host;
}

// The modules' documentation is what ansible-doc shows, and the collection builds.
TEST_F(AnsibleCollection, DocumentsAndBuilds)
{
    // ansible-doc renders the three modules' documentation, and its text must mention EXAMPLES and
    // settings. Then ansible-galaxy builds the collection into the test directory, naming the
    // archive namespace-name-version.
    if (QStandardPaths::findExecutable("ansible-doc").isEmpty())
        GTEST_FAIL() << "ansible-doc is missing: scripts/deps.sh installs ansible-core";
    QProcess doc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same collection path as play(). A home under the test directory keeps ansible-doc's
    // files there.
    env.insert("ANSIBLE_COLLECTIONS_PATH", TrelSourceDir() + "/packaging/ansible");
    env.insert("ANSIBLE_HOME", dir.filePath("home"));
    doc.setProcessEnvironment(env);
    doc.start("ansible-doc", {"trel.printers.params", "trel.printers.firmware", "trel.printers.inventory_facts"});
    ASSERT_TRUE(doc.waitForFinished(60000));
    const QString text = QString::fromUtf8(doc.readAllStandardOutput());
    EXPECT_EQ(doc.exitCode(), 0) << QString::fromUtf8(doc.readAllStandardError()).toStdString();
    EXPECT_TRUE(text.contains("EXAMPLES") && text.contains("settings")) << text.toStdString();

    QProcess build;
    build.setProcessEnvironment(env);
    build.start("ansible-galaxy", {"collection", "build", TrelSourceDir() + "/packaging/ansible/ansible_collections/trel/printers",
                                   "--output-path", dir.path()});
    ASSERT_TRUE(build.waitForFinished(60000));
    // readAll here reads stdout only, since this process's channels are not merged.
    EXPECT_EQ(build.exitCode(), 0) << QString::fromUtf8(build.readAll()).toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("trel-printers-1.0.0.tar.gz")));
}

// ansible-test's sanity checks that need no packages from the network (those that do,
// validate-modules, pylint, pep8 and the import check, install theirs with pip), on a copy:
// ansible-test writes its results inside the collection it checks.
TEST_F(AnsibleCollection, PassesTheOfflineSanityChecks)
{
    if (QStandardPaths::findExecutable("ansible-test").isEmpty())
        GTEST_FAIL() << "ansible-test is missing: scripts/deps.sh installs ansible-core";
    // ansible-test has to run inside an ansible_collections/<namespace>/<name> path, so the copy
    // keeps that layout under the temporary directory.
    const QString collection = dir.filePath("ansible_collections/trel/printers");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("ansible_collections/trel")));
    // cp -r into the trel directory creates printers there. mkpath made its parents first.
    ASSERT_EQ(QProcess::execute("cp", {"-r", TrelSourceDir() + "/packaging/ansible/ansible_collections/trel/printers",
                                       dir.filePath("ansible_collections/trel")}),
              0);
    // Reads the version of /usr/bin/python3, the interpreter the inventory also uses, as
    // "major.minor". It is passed to --python so that --local runs with it.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import sys; print('%d.%d' % sys.version_info[:2])"});
    ASSERT_TRUE(python.waitForFinished(30000));
    QStringList args{"sanity", "--local", "--python", QString::fromLatin1(python.readAllStandardOutput()).trimmed()};
    // Each name becomes its own --test argument, so only these checks run.
    for (const char *test : {"compile", "empty-init", "future-import-boilerplate", "metaclass-boilerplate", "line-endings",
                             "no-assert", "no-basestring", "no-dict-iteritems", "no-get-exception", "no-illegal-filenames",
                             "no-main-display", "no-smart-quotes", "no-unicode-literals", "replace-urlopen", "shebang",
                             "symlinks", "use-argspec-type-path", "use-compat-six", "action-plugin-docs", "changelog", "ignores"})
        args << "--test" << test;
    QProcess sanity;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME under the test directory keeps ansible-test's user files out of the real home.
    env.insert("HOME", dir.filePath("home"));
    sanity.setProcessEnvironment(env);
    sanity.setWorkingDirectory(collection);
    // Merged channels put errors into the same output that the assertions print.
    sanity.setProcessChannelMode(QProcess::MergedChannels);
    sanity.start("ansible-test", args);
    // Allows up to 300 s for the whole sanity run.
    ASSERT_TRUE(sanity.waitForFinished(300000));
    const QString output = QString::fromUtf8(sanity.readAll());
    EXPECT_EQ(sanity.exitCode(), 0) << output.toStdString();
    // A zero exit with no tests run would pass the check above, so the compile test's start line
    // is required too.
    EXPECT_TRUE(output.contains("Running sanity test \"compile\"")) << output.toStdString();
}

} // namespace
