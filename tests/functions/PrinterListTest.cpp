// The printer list file: what is read back from the files users and older programs left, and
// that a failed write never costs the user the list they had.
#include "functions/PrinterList.h"
#include "caps/EditionFiles.h"
#include "core/CodePage.h"
#include "core/IniFile.h"
#include "core/UserFiles.h"
#include "core/mdlGlobal.h"
#include "support/ChildProcess.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces the whole file with the given bytes. ASSERT_TRUE only returns from this helper, so a
// failed open skips the write but does not stop the calling test. The QFile destructor closes and
// flushes the file.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets a fresh temporary folder, which is removed with the fixture. The list file inside
// it exists only once a test writes it.
class PrinterListFile : public ::testing::Test {
protected:
    void write(const QByteArray &bytes) { WriteFile(path, bytes); }
    QByteArray contents() const
    {
        QFile file(path);
        // A missing or unreadable file yields an empty array, so it compares equal to an empty
        // file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    // Members are initialised in declaration order, so folder exists before its path is taken
    // here.
    QString path = folder.filePath(QStringLiteral("PrinterList.txt"));
};

// Holds a non-ASCII letter, so its bytes differ between UTF-8 and the system code page.
const QString Kueche = QString::fromUtf8("K\xC3\xBC" "che");
// The same word as a legacy 8-bit program would have stored it.
const QByteArray KuecheInCodePage = EncodeToCodePage(Kueche, SystemCodePageName());
// Three rows with CRLF endings, used where the file must come back byte for byte.
const QByteArray ThreeRows = "A|USB|USB||\r\nB|NET|NET,127.0.0.2||\r\nC|LPT|LPT1||\r\n";

// The name is streamed with a failed expectation to tell the cases apart.
struct LineCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

TEST_F(PrinterListFile, ReadsNonBlankLinesUntrimmed)
{
    // Whitespace-only lines are dropped, while kept lines keep their spaces. A BOM is not part of
    // the first line. The mixed case shows each line is decoded by itself, so a UTF-8 line and a
    // code-page line give the same text.
    const std::vector<LineCase> cases = {
        {"blank lines skipped",
         "\r\nA|USB|USB||\r\n   \r\n\t\r\nB|NET|NET,1.2.3.4|n|1\r\n",
         {"A|USB|USB||", "B|NET|NET,1.2.3.4|n|1"}},
        {"untrimmed", "  A|COM|COM3,BAUDRATE_19200 \n", {"  A|COM|COM3,BAUDRATE_19200 "}},
        {"no final line break", "A|USB|USB", {"A|USB|USB"}},
        {"utf-8 with bom", "\xEF\xBB\xBFOak|USB|USB|\xE5\xA4\x87|\n", {QString::fromUtf8("Oak|USB|USB|\xE5\xA4\x87|")}},
        {"legacy 8-bit", "Oak|USB|USB|" + KuecheInCodePage + "|\r\n", {"Oak|USB|USB|" + Kueche + "|"}},
        {"each line decoded on its own", "A|USB|USB|" + Kueche.toUtf8() + "|\r\nB|USB|USB|" + KuecheInCodePage + "|\r\n",
         {"A|USB|USB|" + Kueche + "|", "B|USB|USB|" + Kueche + "|"}},
        {"utf-16 with bom", "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode("A|USB|USB|" + Kueche + "|\r\n"),
         {"A|USB|USB|" + Kueche + "|"}},
        {"only blanks", " \r\n\r\n", {}},
    };
    for (const LineCase &c : cases) {
        // The same file is overwritten for every case.
        write(c.bytes);
        EXPECT_EQ(ReadTextLines(path), c.lines) << c.name;
    }
    // A file that does not exist reads as no lines, not as an error.
    EXPECT_TRUE(ReadTextLines(folder.filePath(QStringLiteral("missing.txt"))).isEmpty());
}

TEST(PrinterListRows, SplitsAndParsesShortAndLongLines)
{
    // An empty piece after the last separator is kept, and an empty string gives one empty piece,
    // so n separators always give n+1 pieces.
    EXPECT_EQ(SplitText(QStringLiteral("a|b|"), QStringLiteral("|")), (QStringList{"a", "b", ""}));
    EXPECT_EQ(SplitText(QString(), QStringLiteral("|")), QStringList{""});

    struct Case {
        QString line;
        PrinterRow row;
    };
    // Missing pieces become empty, a line without separators is all model, and pieces past the
    // fifth are dropped.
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
    // All five fields are always written, so the three-piece line gains two trailing separators.
    EXPECT_EQ(FormatPrinterRow(ParsePrinterRow(QStringLiteral("Oak|LPT|LPT2"))), QStringLiteral("Oak|LPT|LPT2||"));
}

TEST_F(PrinterListFile, MissingOrEmptyFileGetsTheDefaultRow)
{
    // A null array stands for removing the file, and the second start holds only blank lines. Both
    // must be treated as an empty list.
    for (const QByteArray &start : {QByteArray(), QByteArray("\r\n  \r\n")}) {
        if (start.isNull())
            QFile::remove(path);
        else
            write(start);
        const LoadedPrinterList list = LoadPrinterRows(path, QStringLiteral("Oak100"));
        EXPECT_EQ(list.problem, PrinterListProblem::None);
        const QList<PrinterRow> &rows = list.rows;
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(FormatPrinterRow(rows.first()), QStringLiteral("Oak100|USB|USB||"));
        // The default row is also saved to disk, with a CRLF ending.
        EXPECT_EQ(contents(), QByteArray("Oak100|USB|USB||\r\n"));
    }
    QFile::remove(path);
    // An empty model name falls back to "Jasper".
    EXPECT_EQ(LoadPrinterRows(path, QString()).rows.first().model, QStringLiteral("Jasper"));
}

TEST_F(PrinterListFile, DeleteWritesALeadingEmptyLineThatReadsBackUnchanged)
{
    // Row indexes count only non-empty lines, so index 1 is X and not the blank line.
    write("A|USB|USB||\r\n\r\nX|USB|USB||\r\nB|COM|COM10,BAUDRATE_9600|x|1\r\nC|NET|NET,127.0.0.1||0\r\n");
    // After deleting X the blank line is written at the front, and loading still skips it.
    ASSERT_TRUE(DeletePrinterRow(path, 1));
    EXPECT_EQ(contents(), QByteArray("\r\nA|USB|USB||\r\nB|COM|COM10,BAUDRATE_9600|x|1\r\nC|NET|NET,127.0.0.1||0\r\n"));
    const QList<PrinterRow> back = LoadPrinterRows(path, QStringLiteral("Z")).rows;
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(FormatPrinterRow(back.at(1)), QStringLiteral("B|COM|COM10,BAUDRATE_9600|x|1"));
    // Only rows 0 to 2 remain, so index 3 is refused.
    EXPECT_FALSE(DeletePrinterRow(path, 3));

    // Modifying the third row of such a file replaces the third non-empty line.
    ASSERT_TRUE(ReplacePrinterRow(path, 2, {"D", "LPT", "LPT1", "", "0"}));
    // ReadTextLines skips the leading blank line, so the replaced row shows as the third entry.
    EXPECT_EQ(ReadTextLines(path), (QStringList{"A|USB|USB||", "B|COM|COM10,BAUDRATE_9600|x|1", "D|LPT|LPT1||0"}));
    // Both past-the-end and negative indexes are refused.
    EXPECT_FALSE(ReplacePrinterRow(path, 3, {"E", "USB", "USB", "", ""}));
    EXPECT_FALSE(ReplacePrinterRow(path, -1, {"E", "USB", "USB", "", ""}));
    // Only the third piece of row 1 changes; its model and the pieces after it stay.
    ASSERT_TRUE(SetPrinterRowDescriptor(path, 1, "NET,127.0.0.9"));
    EXPECT_EQ(ReadTextLines(path).at(1), "B|COM|NET,127.0.0.9|x|1");
}

// Rows nobody changed are written back as the bytes they were read from, whatever wrote them;
// a new row takes the file's encoding, so it reads back as typed.
TEST_F(PrinterListFile, ChangesKeepUntouchedRowsByteForByte)
{
    // Starts with a blank line and uses CRLF, while the UTF-8 row below ends with a bare LF.
    const QByteArray legacy = "\r\nOld|USB|USB|" + KuecheInCodePage + "|\r\n";
    const QByteArray utf8 = "Mixed|USB|USB|" + Kueche.toUtf8() + "|\n";
    struct Case {
        const char *name;
        QByteArray before;
        std::function<bool()> change;
        QByteArray after;
    };
    const PrinterRow added{"New", "NET", "NET,127.0.0.2", Kueche, "0"};
    // The added notes encoded in the code page, as a file holding a code-page row expects.
    const QByteArray addedInCodePage = "New|NET|NET,127.0.0.2|" + KuecheInCodePage + "|0";
    // In the replace case, mid(2) drops the leading CRLF: the blank line is not kept when a row is
    // replaced. In the delete case the blank line again moves to the front.
    const std::vector<Case> cases = {
        {"append to a code-page file", legacy, [&] { return AppendPrinterRow(path, added); },
         legacy + addedInCodePage + "\r\n"},
        {"append to a mixed file", legacy + utf8, [&] { return AppendPrinterRow(path, added); },
         legacy + utf8 + addedInCodePage + "\r\n"},
        {"replace keeps the other rows", legacy + utf8, [&] { return ReplacePrinterRow(path, 1, added); },
         legacy.mid(2) + addedInCodePage + "\r\n"},
        {"delete keeps the other rows", utf8 + legacy, [&] { return DeletePrinterRow(path, 1); }, "\n" + utf8},
        {"utf-16 file stays utf-16",
         "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode("A|USB|USB||\r\n"),
         [&] { return AppendPrinterRow(path, added); },
         "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode("A|USB|USB||\r\n" + FormatPrinterRow(added) + "\r\n")},
    };
    for (const Case &c : cases) {
        write(c.before);
        ASSERT_TRUE(c.change()) << c.name;
        // Comparing hex makes a failure show the differing bytes.
        EXPECT_EQ(contents().toHex(' '), c.after.toHex(' ')) << c.name;
    }
    write(legacy + utf8);
    ASSERT_TRUE(AppendPrinterRow(path, added));
    // The code-page row decodes back to the text that was appended.
    EXPECT_EQ(LoadPrinterRows(path, "Z").rows.last().notes, Kueche);
}

TEST(PrinterListLines, ReadAddressReplacesOnlyTheDescriptorPiece)
{
    // Only the third piece is swapped; pieces after the fifth are kept. A one-piece line gains an
    // empty port piece before the descriptor.
    EXPECT_EQ(LineWithDescriptor(QStringLiteral("Peony|NET|NET,1.1.1.1|n|1|extra"), QStringLiteral("NET,127.0.0.5")),
              QStringLiteral("Peony|NET|NET,127.0.0.5|n|1|extra"));
    EXPECT_EQ(LineWithDescriptor(QStringLiteral("Peony"), QStringLiteral("NET,127.0.0.5")),
              QStringLiteral("Peony||NET,127.0.0.5"));
}

TEST_F(PrinterListFile, HugeAndManyLinesRoundTrip)
{
    // 1 MiB of notes in a single field, plus a line of 5000 separators.
    const QString longNotes(1024 * 1024, QLatin1Char('n'));
    const QString pipes(5000, QLatin1Char('|'));
    QByteArray bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += "M" + QByteArray::number(i) + "|USB|USB||\r\n";
    write(bytes);
    ASSERT_TRUE(AppendPrinterRow(path, {"Big", "USB", "USB", longNotes, ""}));
    // The separator line is appended directly, without going through AppendPrinterRow.
    write(contents() + pipes.toUtf8() + "\r\n");

    const QList<PrinterRow> back = LoadPrinterRows(path, QStringLiteral("Z")).rows;
    // 10000 generated rows, the big row and the separator line give 10002 rows.
    ASSERT_EQ(back.size(), 10002);
    EXPECT_EQ(back.at(9999).model, QStringLiteral("M9999"));
    EXPECT_EQ(back.at(10000).notes.size(), longNotes.size());
    // A line of only separators still counts as a row, with every field empty.
    EXPECT_TRUE(back.at(10001).model.isEmpty());
}

TEST_F(PrinterListFile, FailedWriteReportsFailure)
{
    // A folder that cannot be made (its parent is a file) fails for every user, root included.
    write("Keep|USB|USB||\r\n");
    // The parent of this path is a regular file, so the folder cannot be created.
    const QString blocked = path + QStringLiteral("/PrinterList.txt");
    EXPECT_FALSE(AppendPrinterRow(blocked, {"Lost", "USB", "USB", "", ""}));
    // Loading a missing list tries to save the default row; here that fails and is reported as
    // NotSaved.
    EXPECT_EQ(LoadPrinterRows(blocked, "Z").problem, PrinterListProblem::NotSaved);
    EXPECT_EQ(contents(), QByteArray("Keep|USB|USB||\r\n"));
}

// Every change of the list is refused on a full disk, and the list stays as it was (a write
// that only fails when its buffer goes out must not leave an empty file in its place).
TEST_F(PrinterListFile, FullDiskKeepsTheList)
{
    // The first callback prepares the list and the second runs against the full disk. The result
    // is the child's status, or ChildSkipped when no private mount is possible.
    const int child = RunOnFullDisk([](const QString &disk) { WriteFile(disk + "/PrinterList.txt", ThreeRows); },
                                    [](const QString &disk) {
                                        const QString list = disk + "/PrinterList.txt";
                                        const PrinterRow row{"Lost", "USB", "USB", "", ""};
                                        EXPECT_FALSE(AppendPrinterRow(list, row));
                                        EXPECT_FALSE(ReplacePrinterRow(list, 0, row));
                                        EXPECT_FALSE(DeletePrinterRow(list, 0));
                                        EXPECT_FALSE(SetPrinterRowDescriptor(list, 0, "NET,127.0.0.3"));
                                        const LoadedPrinterList loaded = LoadPrinterRows(list, "Z");
                                        // Reading needs no space, so all three rows still load.
                                        EXPECT_EQ(loaded.rows.size(), 3);
                                        QFile file(list);
                                        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                                        EXPECT_EQ(file.readAll(), ThreeRows);
                                    });
    if (child == ChildSkipped)
        GTEST_SKIP() << "no private mount namespace (needs root)";
    EXPECT_EQ(child, 0);
}

// A list that exists but cannot be read is shown as the default row and never replaced.
TEST_F(PrinterListFile, UnreadableListIsNeverReplaced)
{
    write(ThreeRows);
    // Write-only for the owner, so the file cannot be read once root rights are dropped.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), S_IWUSR), 0);
    // The folder is open to everyone, so only the file's own mode blocks reading.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    // Root can read regardless of mode bits, hence the child drops root rights. A zero result
    // means every check in the child passed.
    EXPECT_EQ(RunInChild([&] {
                  ASSERT_TRUE(DropRootRights());
                  const LoadedPrinterList list = LoadPrinterRows(path, "Oak100");
                  // The file exists but cannot be read, which differs from a missing file: the
                  // default row is shown and the file is not rewritten.
                  EXPECT_EQ(list.problem, PrinterListProblem::Unreadable);
                  ASSERT_EQ(list.rows.size(), 1);
                  EXPECT_EQ(list.rows.first().model, "Oak100");
                  EXPECT_FALSE(AppendPrinterRow(path, {"Lost", "USB", "USB", "", ""}));
              }),
              0);
    EXPECT_EQ(contents(), ThreeRows);
}

// A read-only folder, as a user without root's rights sees it: every change fails, the list stays.
TEST_F(PrinterListFile, FailedWriteInReadOnlyFolderLeavesTheOldFile)
{
    write("Keep|USB|USB||\r\n");
    // Only the folder is closed; the file keeps its own write permission.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    EXPECT_EQ(RunInChild([&] {
                  ASSERT_TRUE(DropRootRights());
                  EXPECT_FALSE(DeletePrinterRow(path, 0));
                  EXPECT_FALSE(AppendPrinterRow(path, {"Lost", "USB", "USB", "", ""}));
                  EXPECT_FALSE(ReplacePrinterRow(path, 0, {"Lost", "USB", "USB", "", ""}));
                  EXPECT_EQ(ReadTextLines(path), QStringList{"Keep|USB|USB||"});
              }),
              0);
    // Write permission is restored so the temporary folder can be removed afterwards.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0700), 0);
    EXPECT_EQ(contents(), QByteArray("Keep|USB|USB||\r\n"));
}

// Two programs adding rows at once (two windows, the window and a script) keep every row.
TEST_F(PrinterListFile, TwoWritersKeepEveryRow)
{
    write("Old|USB|USB||\r\n");
    // Each writer is a separate child process appending 200 rows, so both children append at the
    // same time.
    const auto writer = [&](const QString &model) {
        return StartChild([&] {
            for (int i = 0; i < 200; ++i)
                ASSERT_TRUE(AppendPrinterRow(path, {model + QString::number(i), "USB", "USB", "", ""}));
        });
    };
    const pid_t first = writer("A");
    const pid_t second = writer("B");
    EXPECT_EQ(WaitChild(first), 0);
    EXPECT_EQ(WaitChild(second), 0);
    const QStringList lines = ReadTextLines(path);
    // One old row plus 2 × 200 new rows is 401. The set size proves no row was lost or written
    // twice.
    EXPECT_EQ(lines.size(), 401);
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 401);
}

TEST(PrinterListPlace, FollowsWritableFilesFolder)
{
    // AppFilesPath is global state, so it is saved and restored for the other tests.
    const QString saved = AppFilesPath;
    QTemporaryDir writable;
    AppFilesPath = writable.path() + QLatin1Char('/');
    EXPECT_EQ(PrinterListPath(), AppFilesPath + QStringLiteral("PrinterList.txt"));
    // A files folder that does not exist makes the list fall back to the neutral user data folder.
    AppFilesPath = writable.path() + QStringLiteral("/missing/");
    EXPECT_EQ(PrinterListPath(), NeutralUserDataFolder() + QStringLiteral("files/PrinterList.txt"));
    AppFilesPath = saved;
}

// An installed program's folder cannot be written (not even by root): the user's list and
// Option.ini start as copies of the shipped ones, made once; from then on they are the user's.
TEST(PrinterListPlace, ReadOnlyProgramFolderSeedsTheUsersFiles)
{
    const QTemporaryDir program, user;
    // Mounts made in the child stay in its own namespace and vanish with it.
    const int child = RunWithPrivateMounts([&] {
        // A 64 KiB tmpfs over the program folder, filled below and then remounted read-only.
        ASSERT_TRUE(MountTmpfs(program.path(), 64 * 1024));
        ASSERT_TRUE(QDir().mkpath(program.path() + "/files"));
        WriteFile(program.path() + "/files/PrinterList.txt", ThreeRows);
        WriteFile(program.path() + "/files/Option.ini", "[Option]\r\nToolType=Label\r\n");
        ASSERT_TRUE(RemountReadOnly(program.path()));
        // LOCALAPPDATA decides where the user's copies go, which is why the expected path lies
        // under user.path().
        qputenv("LOCALAPPDATA", user.path().toUtf8());
        SetAppPath(program.path());

        const QString list = PrinterListPath();
        EXPECT_EQ(list, user.path() + "/TrelUtility/files/PrinterList.txt");
        const LoadedPrinterList loaded = LoadPrinterRows(list, "Z");
        EXPECT_EQ(loaded.problem, PrinterListProblem::None);
        // Three rows means the shipped list was copied.
        EXPECT_EQ(loaded.rows.size(), 3);
        ASSERT_TRUE(AppendPrinterRow(list, {"Mine", "USB", "USB", "", ""}));
        EXPECT_EQ(ReadTextLines(PrinterListPath()).size(), 4); // seeded once, never again
        EXPECT_EQ(IniReadString(OptionIniPath(), "Option", "ToolType"), "Label");
        ASSERT_TRUE(IniWriteString(OptionIniPath(), "Option", "ToolType", "Mobile"));
        // Reloads the global options, which must now come from the user's copy.
        ReadOptionIni();
        EXPECT_EQ(ToolType, "Mobile") << "the program reads the user's options";
        // Asking to seed a file that was not shipped creates nothing.
        EXPECT_FALSE(QFileInfo::exists(SeedUserFile("NotShipped.ini")));
    });
    if (child == ChildSkipped)
        GTEST_SKIP() << "no private mount namespace (needs root)";
    EXPECT_EQ(child, 0);
}

} // namespace
