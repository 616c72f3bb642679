/*
 * Pins the byte and text helpers: hex output with and without spaces, text read from replies up to
 * the first control character or space, text written into buffers, hex parsing, splitting that
 * keeps empty pieces, and reading whole files.
 */
#include "transfer/ByteHex.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ByteHex, BytesAsHexText)
{
    const QByteArray bytes = QByteArray::fromHex("1B40FF00");
    // The spaced form puts a space after every byte, including the last one.
    EXPECT_EQ(BytesToHexSpaced(bytes.first(2)), "1B 40 ");
    EXPECT_EQ(BytesToHexSpaced(bytes), "1B 40 FF 00 ");
    EXPECT_EQ(BytesToHex(bytes), "1B40FF00");
    EXPECT_EQ(BytesToHex({}), "");
    QByteArray wire = "~DG";
    AppendHexUpper(wire, bytes);
    EXPECT_EQ(wire, "~DG1B40FF00");
}

TEST(ByteHex, BytesAsTextStopAtTheFirstControlOrSpace)
{
    const QByteArray reply("V1.2 build\0xx", 13);
    // Reading stops at the space after "V1.2"; with a limit of 2 only "V1" is left.
    EXPECT_EQ(BytesToText(reply, 20), "V1.2");
    EXPECT_EQ(BytesToText(reply, 2), "V1");
    // Bytes above 0x7F are read as Latin-1 letters and do not stop the text.
    EXPECT_EQ(BytesToText("\xE9t\xE9", 3), QString::fromLatin1("\xE9t\xE9"));
    // Offset 5 is the 'b'. A length of 8 would reach the zero byte at index 10, and offset 5 plus
    // 9 would run past the 13 bytes.
    EXPECT_EQ(BytesToTextAt(reply, 5, 5), "build");
    EXPECT_EQ(BytesToTextAt(reply, 5, 8), "build") << "stops at the zero";
    EXPECT_EQ(BytesToTextAt(reply, 5, 9), "") << "beyond the end";
    EXPECT_EQ(BytesToTextAt(reply, -1, 2), "");
}

TEST(ByteHex, TextToBytesWritesFromTheStart)
{
    QByteArray buffer(6, '\0');
    EXPECT_TRUE(TextToBytes("ABC", buffer));
    EXPECT_EQ(buffer, QByteArray("ABC\0\0\0", 6));
    // Empty text returns false and leaves the buffer as it was; an empty buffer grows to fit the
    // text.
    EXPECT_FALSE(TextToBytes("", buffer));
    EXPECT_EQ(buffer, QByteArray("ABC\0\0\0", 6));
    QByteArray small;
    EXPECT_TRUE(TextToBytes("getval", small));
    EXPECT_EQ(small, "getval");
}

TEST(ByteHex, HexTextToNumbers)
{
    struct Case {
        const char *text;
        quint64 value;
    };
    // Spaces around the digits and lower case are accepted, and parsing stops at the first
    // character that is not hex, so "1G" gives 0x10.
    for (const Case &c : {Case{"1B", 0x1B}, Case{" ff ", 0xFF}, Case{"10", 16}, Case{"1G", 0x10}, Case{"", 0},
                          Case{"FFFFFFFF", 0xFFFFFFFFu}}) {
        EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(HexCharValue('7'), 7);
    EXPECT_EQ(HexCharValue('C'), 12);
    // Unlike HexToInt, HexCharValue gives 0 for a lower-case letter.
    EXPECT_EQ(HexCharValue('c'), 0);
    EXPECT_EQ(HexCharValue('-'), 0);
}

TEST(ByteHex, SplitKeepsTheLastEmptyPiece)
{
    // Empty pieces between separators and after the last one are kept, and an empty string gives
    // one empty piece.
    EXPECT_EQ(SplitString("a,b,", ","), QStringList({"a", "b", ""}));
    EXPECT_EQ(SplitString("a||b", "|"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitString("", ","), QStringList({""}));
}

TEST(ByteHex, FilesAsBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("font.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1025 bytes, one more than 1024; a missing file gives nullopt and a size of -1.
    const QByteArray content(1025, '\x7E');
    file.write(content);
    file.close();
    EXPECT_EQ(ReadFileBytes(path), content);
    EXPECT_EQ(GetFileSizeOf(path), 1025);
    EXPECT_EQ(ReadFileBytes(folder.filePath("gone.bin")), std::nullopt);
    EXPECT_EQ(GetFileSizeOf(folder.filePath("gone.bin")), -1);
}

} // namespace
