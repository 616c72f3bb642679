// The receipt test text as the printer receives it: the typed lines, five empty lines to feed
// the paper past the cutter, in the system's 8-bit code page and nothing else.
#include "ui/main/FormReceiptTest.h"
#include <gtest/gtest.h>

namespace {

// Checks ReceiptTestBytes, which turns a text and a code page name into the bytes sent to the
// printer. The table cases cover line breaks, several code pages, characters a page cannot hold,
// control bytes and an unknown page name. The second test makes sure a very long text is not cut
// short.
TEST(ReceiptTestBytes, TextThenFiveLineBreaksInTheCodePage)
{
    struct Case {
        const char *name;
        QString text;
        QString codePage;
        QByteArray bytes;
    };
    // Five CR LF pairs make ten bytes, expected after every text, including the empty one.
    const QByteArray feed("\r\n\r\n\r\n\r\n\r\n");
    const std::vector<Case> cases = {
        {"empty box", "", "CP1252", feed},
        {"lines as typed", "AB\nC", "CP1252", "AB\r\nC" + feed},
        {"CR LF kept single", "AB\r\nC", "CP1252", "AB\r\nC" + feed},
        {"western accents", QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), "CP1252", "caf\xE9 \x80" + feed},
        {"chinese in GBK", QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"), "GBK", "\xD6\xD0\xCE\xC4" + feed},
        {"cyrillic in CP1251", QString::fromUtf8("\xD0\x96"), "CP1251", "\xC6" + feed},
        {"unrepresentable becomes ?",
         QString::fromUtf8("a\xE4\xB8\xAD"
                           "b\xF0\x9F\x98\x80"),
         "CP1252", "a?b?" + feed},
        {"no command bytes added", QString::fromLatin1("\x1B@"), "CP1252", "\x1B@" + feed},
        {"unknown code page is Latin-1", QString::fromUtf8("\xC3\xA9\xE4\xB8\xAD"), "NO-SUCH-PAGE", "\xE9?" + feed},
    };
    // Both sides are compared as spaced hex strings, so a mismatch prints readable bytes next to
    // the case name.
    for (const Case &c : cases)
        EXPECT_EQ(ReceiptTestBytes(c.text, c.codePage).toHex(' ').toStdString(), c.bytes.toHex(' ').toStdString())
            << c.name;
}

TEST(ReceiptTestBytes, LongTextIsNotLimited)
{
    const QString text(200000, QLatin1Char('x'));
    const QByteArray bytes = ReceiptTestBytes(QString::fromUtf8("\xE4\xB8\xAD") + text, "GBK");
    // For 200000 x's the expected size is 2 + 200000 + 10 = 200012: two bytes for the leading
    // character in GBK, one per x, and ten for the feed.
    EXPECT_EQ(bytes.size(), 2 + text.size() + 10);
    EXPECT_TRUE(bytes.startsWith("\xD6\xD0xxx"));
}

} // namespace
