// Text files as lines: what each line reads as, whatever wrote the file, and that writing the
// lines back gives the file's own bytes, so a rewrite changes only the lines it changes.
#include "core/CodePage.h"
#include "core/TextLines.h"
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Keeps only each line's decoded text, so the cases compare what lines read as and not how they
// were stored.
QStringList Texts(const QList<TextLine> &lines)
{
    QStringList texts;
    for (const TextLine &line : lines)
        texts << line.text;
    return texts;
}

// The byte-order mark is passed in and prepended by hand; the encoder itself adds none, so each
// case picks the mark it tests.
QByteArray Utf16(QStringEncoder::Encoding encoding, const QByteArray &mark, const QString &text)
{
    return mark + QStringEncoder(encoding).encode(text);
}

const QString Kueche = QString::fromUtf8("K\xC3\xBC" "che");
// The same word in the machine's own code page, so the mixed-encoding cases hold whatever code
// page the system uses.
const QByteArray KuecheInCodePage = EncodeToCodePage(Kueche, SystemCodePageName());

TEST(TextLines, ReadAsWrittenAndJoinedBackByteForByte)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList texts;
    };
    // Each case reads the bytes and joins the lines back. The join must equal the input exactly,
    // so the mark, each line's break and each line's encoding have to survive the round trip.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"crlf, lf and no final break", "a\r\nb\nc", {"a", "b", "c"}},
        {"blank lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"utf-8 with byte-order mark", "\xEF\xBB\xBFK\xC3\xBC" "che\r\n", {Kueche}},
        {"each line on its own: utf-8 beside the code page",
         "K\xC3\xBC" "che\r\n" + KuecheInCodePage + "\r\nplain\r\n",
         {Kueche, Kueche, "plain"}},
        {"utf-16le with byte-order mark", Utf16(QStringEncoder::Utf16LE, "\xFF\xFE", "A|USB\r\n" + Kueche + "\r\n"),
         {"A|USB", Kueche}},
        {"utf-16be with byte-order mark", Utf16(QStringEncoder::Utf16BE, "\xFE\xFF", "x\ny"), {"x", "y"}},
        // U+0A0A U+0100 holds the bytes 0A 00 across two units: no line break.
        {"utf-16 line breaks only on unit boundaries",
         Utf16(QStringEncoder::Utf16LE, "\xFF\xFE", QString::fromUtf16(u"\u0A0A\u0100\n")),
         {QString::fromUtf16(u"\u0A0A\u0100")}},
    };
    for (const Case &c : cases) {
        TextFormat format;
        // read returns the lines and also records the file-wide settings in format, which join
        // then relies on.
        const QList<TextLine> lines = TextFormat::read(c.bytes, format);
        EXPECT_EQ(Texts(lines), c.texts) << c.name;
        // Comparing hex strings makes a failure show which bytes differ.
        EXPECT_EQ(format.join(lines).toHex(' '), c.bytes.toHex(' ')) << c.name;
    }
}

TEST(TextLines, NewLinesTakeTheFilesEncodingAndLineBreak)
{
    struct Case {
        const char *name;
        QByteArray file;
        QString text;
        QByteArray expected; // the file with the line appended
    };
    const QString chinese = QString::fromUtf8("\xE4\xB8\xAD");
    // Each case appends one line to an existing file. The expected bytes show the encoding and
    // line break that the new line takes from that file.
    const std::vector<Case> cases = {
        {"new file: utf-8, crlf", "", Kueche, "K\xC3\xBC" "che\r\n"},
        {"utf-8 file with lf", "a\nb", Kueche, "a\nb\nK\xC3\xBC" "che\n"},
        {"code-page file stays in the code page", KuecheInCodePage + "\r\n", Kueche,
         KuecheInCodePage + "\r\n" + KuecheInCodePage + "\r\n"},
        {"what the code page lacks is written as utf-8", KuecheInCodePage + "\r\n", chinese,
         KuecheInCodePage + "\r\n" + chinese.toUtf8() + "\r\n"},
        {"utf-16le stays utf-16le", Utf16(QStringEncoder::Utf16LE, "\xFF\xFE", "a\r\n"), Kueche,
         Utf16(QStringEncoder::Utf16LE, "\xFF\xFE", "a\r\n" + Kueche + "\r\n")},
    };
    for (const Case &c : cases) {
        TextFormat format;
        QList<TextLine> lines = TextFormat::read(c.file, format);
        // format.line builds the new line from what read recorded; for an empty file that gives
        // UTF-8 with CRLF.
        lines.append(format.line(c.text));
        const QByteArray written = format.join(lines);
        EXPECT_EQ(written.toHex(' '), c.expected.toHex(' ')) << c.name;
        TextFormat again;
        // A fresh format reading the written bytes must give the appended text back as the last
        // line.
        EXPECT_EQ(Texts(TextFormat::read(written, again)).last(), c.text) << c.name;
    }
}

TEST(TextLines, CodePageTextThatWouldReadAsUtf8IsWrittenAsUtf8)
{
    // "Ã©" in CP1252 is C3 A9, which reads back as UTF-8 "é".
    if (SystemCodePageName() != QStringLiteral("CP1252"))
        GTEST_SKIP() << "the case is built for CP1252";
    TextFormat format;
    // A lone E9 byte is not valid UTF-8, so this file reads as code-page text.
    QList<TextLine> lines = TextFormat::read("caf\xE9\r\n", format);
    // This text must read back unchanged, which holds only if format.line does not write it as its
    // CP1252 bytes.
    lines.append(format.line(QString::fromUtf8("\xC3\x83\xC2\xA9")));
    TextFormat again;
    EXPECT_EQ(Texts(TextFormat::read(format.join(lines), again)).last(), QString::fromUtf8("\xC3\x83\xC2\xA9"));
}

} // namespace
