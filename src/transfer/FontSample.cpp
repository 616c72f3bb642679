/*
 * Builds the font sample job in three steps. FontSampleFormFor picks the command language from the
 * model and protocol, JobText wraps the request's text in one label of that language, and
 * FontSampleJob encodes the text to bytes.
 */
#include "transfer/FontSample.h"
#include "transfer/StoredFiles.h"

namespace {

// The DPL font identifier: the name's first three characters, or for a double-byte font "U"
// and the name's second and third characters.
QString DplFontId(const QString &font, bool doubleByte)
{
    // Example: "ABCDE" gives "ABC", or "UBC" for a double-byte font.
    return doubleByte ? u'U' + font.mid(1, 2) : font.left(3);
}

QString JobText(FontSampleForm form, const FontSampleRequest &r, DplControlChars c)
{
    const QString num = QStringLiteral("%1");
    switch (form) {
    case FontSampleForm::IbisUtf8:
        return "^XA\r\n^CI28\r\n^FO50,50\r\n^A@N,40,40,E:" + r.font + "\r\n^FD" + r.text + "^FS\r\n^XZ\r\n";
    case FontSampleForm::DplDirect: {
        const QString stx(QChar::fromLatin1(c.stx)), cr(QChar::fromLatin1(c.cr));
        // Width and height go out as millimetres times 10, so 50 mm becomes "KcLW500". The y
        // position comes before the x position in the text line.
        return stx + "m" + cr + "\n" + stx + "KcLW" + num.arg(r.widthMm * 10) + ";CL" + num.arg(r.heightMm * 10) + cr +
               "\n" + stx + "L" + cr + "\n" + "1911" + DplFontId(r.font, r.doubleByteId) +
               QString::fromLatin1(MakeUp0(r.y)) + QString::fromLatin1(MakeUp0(r.x)) + "P010P010" + r.text + cr +
               "\n" + "E" + cr + cr + "\n";
    }
    // The CPCL and EPL jobs name a built-in font and ignore r.font and r.prefix.
    case FontSampleForm::Cpcl:
        return "! 0 20 20 60 1\r\nT 9 0 8 8 " + r.text + "\r\nFORM\r\nPRINT\r\n";
    case FontSampleForm::Tspl:
        return "SIZE " + num.arg(r.widthMm) + " mm," + num.arg(r.heightMm) + " mm\r\nCLS\r\nTEXT 10,10,\"" + r.font +
               "\",0,48,48,\"" + r.text + "\"\r\nPRINT 1,1\r\n";
    case FontSampleForm::Zpl:
        return "^XA\r\n^A@N,50,50," + r.prefix + r.font + "\r\n^FO100,100\r\n^FD" + r.text + "^FS\r\n^XZ\r\n";
    case FontSampleForm::Epl:
        return "N\r\nA300,10,0,1,2,2,N,\"" + r.text + "\"\r\nP1\r\n";
    case FontSampleForm::Plain:
        break;
    }
    // Reached by Plain and by any value outside the enum.
    return r.text + "\r\n";
}

} // namespace

FontSampleForm FontSampleFormFor(bool ibisModel, bool dplDirect, bool tsplDirect, int protocolType)
{
    // The order of checks decides overlaps. protocolType 3 with tsplDirect set gives Cpcl, because
    // Cpcl is checked first, while protocolType 4 with tsplDirect gives Tspl.
    if (ibisModel)
        return FontSampleForm::IbisUtf8;
    if (dplDirect)
        return FontSampleForm::DplDirect;
    if (protocolType == 3)
        return FontSampleForm::Cpcl;
    if (protocolType == 1 || tsplDirect)
        return FontSampleForm::Tspl;
    if (protocolType == 4)
        return FontSampleForm::Zpl;
    if (protocolType == 5)
        return FontSampleForm::Epl;
    return FontSampleForm::Plain;
}

bool FontSamplePrintOffered(int protocolType)
{
    return protocolType == 1 || protocolType == 4;
}

QByteArray FontSampleJob(FontSampleForm form, const FontSampleRequest &request, DplControlChars chars)
{
    const QString job = JobText(form, request, chars);
    // The whole job is built as text first, so both encodings see the same characters.
    return request.utf8 ? job.toUtf8() : job.toLocal8Bit();
}
