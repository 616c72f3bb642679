// The printer list file: what is read back from the files users and older programs left, and
// that a failed write never costs the user the list they had.
#include "functions/PrinterList.h"
#include "core/mdlGlobal.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class PrinterListFile : public ::testing::Test {
protected:
    void write(const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray contents() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("PrinterList.txt"));
};

struct LineCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

TEST_F(PrinterListFile, ReadsNonBlankLinesUntrimmed)
{
    const std::vector<LineCase> cases = {
        {"blank lines skipped",
         "\r\nA|USB|USB||\r\n   \r\n\t\r\nB|NET|NET,1.2.3.4|n|1\r\n",
         {"A|USB|USB||", "B|NET|NET,1.2.3.4|n|1"}},
        {"untrimmed", "  A|COM|COM3,BAUDRATE_19200 \n", {"  A|COM|COM3,BAUDRATE_19200 "}},
        {"no final line break", "A|USB|USB", {"A|USB|USB"}},
        {"utf-8 with bom", "\xEF\xBB\xBFOak|USB|USB|\xE5\xA4\x87|\n", {QString::fromUtf8("Oak|USB|USB|\xE5\xA4\x87|")}},
        {"legacy 8-bit", "Oak|USB|USB|caf\xE9 \xB0|\r\n", {QString::fromLatin1("Oak|USB|USB|caf\xE9 \xB0|")}},
        {"only blanks", " \r\n\r\n", {}},
    };
    for (const LineCase &c : cases) {
        write(c.bytes);
        EXPECT_EQ(ReadTextLines(path), c.lines) << c.name;
    }
    EXPECT_TRUE(ReadTextLines(folder.filePath(QStringLiteral("missing.txt"))).isEmpty());
}

TEST(PrinterListRows, SplitsAndParsesShortAndLongLines)
{
    EXPECT_EQ(SplitText(QStringLiteral("a|b|"), QStringLiteral("|")), (QStringList{"a", "b", ""}));
    EXPECT_EQ(SplitText(QString(), QStringLiteral("|")), QStringList{""});

    struct Case {
        QString line;
        PrinterRow row;
    };
    const std::vector<Case> cases = {
        {"Oak|COM|COM3,BAUDRATE_19200|desk|1", {"Oak", "COM", "COM3,BAUDRATE_19200", "desk", "1"}},
        {"Oak|LPT|LPT2", {"Oak", "LPT", "LPT2", "", ""}},
        {"Oak|NET|NET,10.0.0.9|front", {"Oak", "NET", "NET,10.0.0.9", "front", ""}},
        {"junk line", {"junk line", "", "", "", ""}},
        {"||||||||", {"", "", "", "", ""}},
        {"a|b|c|d|e|f|g", {"a", "b", "c", "d", "e"}},
    };
    for (const Case &c : cases) {
        const PrinterRow row = ParsePrinterRow(c.line);
        EXPECT_EQ(QStringList({row.model, row.portWord, row.descriptor, row.notes, row.versionKey}),
                  QStringList({c.row.model, c.row.portWord, c.row.descriptor, c.row.notes, c.row.versionKey}))
            << c.line.toStdString();
    }
    EXPECT_EQ(FormatPrinterRow(ParsePrinterRow(QStringLiteral("Oak|LPT|LPT2"))), QStringLiteral("Oak|LPT|LPT2||"));
}

TEST_F(PrinterListFile, MissingOrEmptyFileGetsTheDefaultRow)
{
    for (const QByteArray &start : {QByteArray(), QByteArray("\r\n  \r\n")}) {
        if (start.isNull())
            QFile::remove(path);
        else
            write(start);
        const QList<PrinterRow> rows = LoadPrinterRows(path, QStringLiteral("Oak100"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(FormatPrinterRow(rows.first()), QStringLiteral("Oak100|USB|USB||"));
        EXPECT_EQ(contents(), QByteArray("Oak100|USB|USB||\r\n"));
    }
    QFile::remove(path);
    EXPECT_EQ(LoadPrinterRows(path, QString()).first().model, QStringLiteral("Jasper"));
}

TEST_F(PrinterListFile, DeleteWritesALeadingEmptyLineThatReadsBackUnchanged)
{
    const QList<PrinterRow> rows = {{"A", "USB", "USB", "", ""},
                                    {"B", "COM", "COM10,BAUDRATE_9600", "x", "1"},
                                    {"C", "NET", "NET,127.0.0.1", "", "0"}};
    ASSERT_TRUE(SavePrinterRows(path, rows, true));
    EXPECT_TRUE(contents().startsWith("\r\nA|USB|USB||\r\n"));
    const QList<PrinterRow> back = LoadPrinterRows(path, QStringLiteral("Z"));
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(FormatPrinterRow(back.at(1)), QStringLiteral("B|COM|COM10,BAUDRATE_9600|x|1"));

    // Modifying the third row of such a file replaces the third non-empty line.
    ASSERT_TRUE(ReplacePrinterRow(path, 2, {"D", "LPT", "LPT1", "", "0"}));
    EXPECT_EQ(ReadTextLines(path), (QStringList{"A|USB|USB||", "B|COM|COM10,BAUDRATE_9600|x|1", "D|LPT|LPT1||0"}));
    EXPECT_FALSE(ReplacePrinterRow(path, 3, {"E", "USB", "USB", "", ""}));
    EXPECT_FALSE(ReplacePrinterRow(path, -1, {"E", "USB", "USB", "", ""}));
}

TEST_F(PrinterListFile, AppendKeepsEveryLineAndLegacyTextAsRead)
{
    write("\r\nOld|USB|USB|caf\xE9|\r\n");
    ASSERT_TRUE(AppendPrinterRow(path, {"New", "NET", "NET,127.0.0.2", "", "0"}));
    EXPECT_EQ(contents(), QByteArray("\r\nOld|USB|USB|caf\xC3\xA9|\r\nNew|NET|NET,127.0.0.2||0\r\n"));
}

TEST(PrinterListLines, ReadAddressReplacesOnlyTheDescriptorPiece)
{
    EXPECT_EQ(LineWithDescriptor(QStringLiteral("Peony|NET|NET,1.1.1.1|n|1|extra"), QStringLiteral("NET,127.0.0.5")),
              QStringLiteral("Peony|NET|NET,127.0.0.5|n|1|extra"));
    EXPECT_EQ(LineWithDescriptor(QStringLiteral("Peony"), QStringLiteral("NET,127.0.0.5")),
              QStringLiteral("Peony||NET,127.0.0.5"));
}

TEST_F(PrinterListFile, HugeAndManyLinesRoundTrip)
{
    const QString longNotes(1024 * 1024, QLatin1Char('n'));
    const QString pipes(5000, QLatin1Char('|'));
    QList<PrinterRow> rows;
    for (int i = 0; i < 10000; ++i)
        rows.append({QStringLiteral("M%1").arg(i), "USB", "USB", "", ""});
    rows.append({"Big", "USB", "USB", longNotes, ""});
    ASSERT_TRUE(SavePrinterRows(path, rows, false));
    write(contents() + pipes.toUtf8() + "\r\n");

    const QList<PrinterRow> back = LoadPrinterRows(path, QStringLiteral("Z"));
    ASSERT_EQ(back.size(), 10002);
    EXPECT_EQ(back.at(9999).model, QStringLiteral("M9999"));
    EXPECT_EQ(back.at(10000).notes.size(), longNotes.size());
    EXPECT_TRUE(back.at(10001).model.isEmpty());
}

TEST_F(PrinterListFile, FailedWriteReportsFailure)
{
    // A folder that cannot be made (its parent is a file) fails for every user, root included.
    write("Keep|USB|USB||\r\n");
    const QString blocked = path + QStringLiteral("/PrinterList.txt");
    EXPECT_FALSE(SavePrinterRows(blocked, {{"Lost", "USB", "USB", "", ""}}, true));
    EXPECT_FALSE(AppendPrinterRow(blocked, {"Lost", "USB", "USB", "", ""}));
    EXPECT_EQ(contents(), QByteArray("Keep|USB|USB||\r\n"));
}

TEST_F(PrinterListFile, FailedWriteInReadOnlyFolderLeavesTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    write("Keep|USB|USB||\r\n");
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(SavePrinterRows(path, {{"Lost", "USB", "USB", "", ""}}, true));
    EXPECT_FALSE(AppendPrinterRow(path, {"Lost", "USB", "USB", "", ""}));
    EXPECT_FALSE(ReplacePrinterRow(path, 0, {"Lost", "USB", "USB", "", ""}));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(contents(), QByteArray("Keep|USB|USB||\r\n"));
}

TEST(PrinterListPlace, FollowsWritableFilesFolder)
{
    const QString saved = AppFilesPath;
    QTemporaryDir writable;
    AppFilesPath = writable.path() + QLatin1Char('/');
    EXPECT_EQ(PrinterListPath(), AppFilesPath + QStringLiteral("PrinterList.txt"));
    AppFilesPath = writable.path() + QStringLiteral("/missing/");
    EXPECT_EQ(PrinterListPath(), NeutralUserDataFolder() + QStringLiteral("files/PrinterList.txt"));
    AppFilesPath = saved;
}

} // namespace
