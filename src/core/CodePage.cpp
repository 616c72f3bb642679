/*
 * Converts between QString and 8-bit code pages with iconv, always through UTF-32LE so that each
 * character is four bytes. Convert replaces each unit iconv rejects with a substitute and counts
 * the replacements. That count lets EncodeToCodePageExactly reject a lossy result. A code page
 * name iconv cannot open falls back to Latin-1 in both directions. DecodeTextFile tries a
 * byte-order mark first, then strict UTF-8, then the fallback code page.
 */
#include "core/CodePage.h"
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// Text goes through iconv as UTF-32LE: one fixed-size unit per character.
const char Unicode32[] = "UTF-32LE";
constexpr int Unicode32Unit = 4;

struct Converted {
    QByteArray bytes;
    int substituted = 0;
};

// iconv stops at input it cannot convert: that unit (one character of text, one byte of a
// code page) is skipped, substitute takes its place and the rest goes on.
Converted Convert(iconv_t converter, QByteArray input, int unitSize, const QByteArray &substitute)
{
    Converted result;
    QByteArray &output = result.bytes;
    // Twice the input plus 16 is only a starting size. grow doubles it and puts out back at the
    // same offset, since resize may move the buffer.
    output.resize(input.size() * 2 + 16);
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    const auto grow = [&] {
        const qsizetype used = out - output.data();
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = size_t(output.size() - used);
    };
    while (inLeft > 0) {
        // A return other than -1 means iconv consumed all remaining input.
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        // When the output is full, or has no room for the substitute, the buffer grows and the
        // same input is tried again. Any other error skips one unit: for text that is one
        // four-byte character, so "é" into ASCII yields "?". An incomplete tail shorter than a
        // unit is skipped whole.
        if (errno == E2BIG || outLeft < size_t(substitute.size())) {
            grow();
            continue;
        }
        out = std::copy(substitute.begin(), substitute.end(), out);
        outLeft -= size_t(substitute.size());
        const size_t skipped = std::min(inLeft, size_t(unitSize));
        in += skipped;
        inLeft -= skipped;
        ++result.substituted;
    }
    output.truncate(out - output.data());
    return result;
}

QByteArray Utf32(const QString &text)
{
    const auto units = text.toUcs4();
    return QByteArray(reinterpret_cast<const char *>(units.constData()), units.size() * Unicode32Unit);
}

Converted EncodeLatin1(const QString &text)
{
    Converted result;
    result.bytes.reserve(text.size());
    for (uint c : text.toUcs4()) {
        // A code point below 256 is its own Latin-1 byte; anything else becomes "?" and is
        // counted.
        result.bytes.append(c < 0x100 ? char(c) : '?');
        result.substituted += c < 0x100 ? 0 : 1;
    }
    return result;
}

Converted Encode(const QString &text, const QString &codePage)
{
    iconv_t converter = iconv_open(codePage.toLatin1().constData(), Unicode32);
    if (converter == iconv_t(-1))
        return EncodeLatin1(text);
    Converted result = Convert(converter, Utf32(text), Unicode32Unit, QByteArrayLiteral("?"));
    iconv_close(converter);
    return result;
}

} // namespace

QString SystemCodePageName()
{
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese:
        return locale.territory() == QLocale::Taiwan ? QStringLiteral("BIG5") : QStringLiteral("GBK");
    case QLocale::Japanese:
        return QStringLiteral("SHIFT_JIS");
    case QLocale::Korean:
        return QStringLiteral("EUC-KR");
    case QLocale::Russian:
        return QStringLiteral("CP1251");
    default:
        return QStringLiteral("CP1252");
    }
}

QString CodePageNameForNumber(int number)
{
    constexpr int Utf8CodePage = 65001;
    return number == Utf8CodePage ? QStringLiteral("UTF-8") : QStringLiteral("CP%1").arg(number);
}

QByteArray EncodeToCodePage(const QString &text, const QString &codePage)
{
    return Encode(text, codePage).bytes;
}

std::optional<QByteArray> EncodeToCodePageExactly(const QString &text, const QString &codePage)
{
    Converted result = Encode(text, codePage);
    if (result.substituted != 0)
        return std::nullopt;
    return result.bytes;
}

QString DecodeTextFile(const QByteArray &bytes, const QString &fallbackCodePage)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes); // the decoder drops the mark
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // With the stateless decoder, hasError covers the whole input, so one invalid sequence
    // anywhere sends every byte to the fallback code page.
    return utf8.hasError() ? DecodeFromCodePage(bytes, fallbackCodePage) : text;
}

QString DecodeFromCodePage(const QByteArray &bytes, const QString &codePage)
{
    iconv_t converter = iconv_open(Unicode32, codePage.toLatin1().constData());
    if (converter == iconv_t(-1))
        return QString::fromLatin1(bytes);
    const QByteArray replacementCharacter("\xFD\xFF\0\0", Unicode32Unit);
    // With a unit size of 1, an undefined byte is replaced by itself, and the next byte starts a
    // new conversion attempt.
    const QByteArray units = Convert(converter, bytes, 1, replacementCharacter).bytes;
    iconv_close(converter);
    return QStringDecoder(QStringDecoder::Utf32LE).decode(units);
}
