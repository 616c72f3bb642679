#pragma once
// A text file as lines, each kept with the bytes it was read from, so a rewrite leaves every
// line it does not change exactly as it was, whatever an older program wrote it in.
// A UTF-8 or UTF-16 (LE or BE) byte-order mark decides the encoding of the whole file.
// Without one, each line is read on its own: as UTF-8 when it is valid UTF-8, else in the
// system 8-bit code page (what older programs wrote), so one odd line never changes how the
// others read. Lines end with LF or CR LF; the last one may have no line break.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// A line keeps where its stored bytes lie in one buffer (for a line read from a file, the
// file itself, which all its lines share), so reading a file copies no line's bytes.
struct TextLine {
    QString text; // without the line break
    QByteArray buffer;
    qsizetype start = 0, size = 0, breakSize = 0; // the stored text, then its line break, in buffer

    // The text as stored, without the line break.
    QByteArrayView bytes() const { return QByteArrayView(buffer).sliced(start, size); }
    // As stored; empty for a last line without one.
    QByteArrayView lineBreak() const { return QByteArrayView(buffer).sliced(start + size, breakSize); }
};

// How one file writes its lines: its byte-order mark, its encoding and its line break.
class TextFormat {
public:
    enum class Encoding { Utf8, CodePage, Utf16LE, Utf16BE };

    // A new file: no byte-order mark, UTF-8, CR LF.
    TextFormat() = default;

    // The file's lines, and its format into formatOut: the encoding new lines get is that of
    // the file, or the code page when a line without a byte-order mark needed it; the line
    // break is that of the first line.
    static QList<TextLine> read(const QByteArray &bytes, TextFormat &formatOut);

    // A line made now, encoded as this file's lines are. A character the code page lacks makes
    // that line UTF-8, which reads back the same.
    TextLine line(const QString &text) const;
    // The byte-order mark, then every line with its line break (a line without one that is no
    // longer last gets the file's).
    QByteArray join(const QList<TextLine> &lines) const;

private:
    QByteArray encode(const QString &text) const;

    QByteArray byteOrderMark_;
    Encoding encoding_ = Encoding::Utf8;
    QString codePage_;
    QByteArray lineBreak_ = QByteArrayLiteral("\r\n");
};
