#pragma once
// The font window's sample print: one short job in the form the printer takes, written to
// the open port in the encoding the window chose.
#include "transfer/DplControlCodes.h"
#include <QByteArray>
#include <QString>

enum class FontSampleForm {
    IbisUtf8,  // ZPL with the UTF-8 character set and the stored font by drive and name
    DplDirect, // DPL label with the font's identifier
    Cpcl,      // built-in font; the stored font is not used
    Tspl,      // TEXT with the stored font
    Zpl,       // ^A@ with the stored font by prefix and name
    Epl,       // built-in font
    Plain,     // the text alone
};

// The form for the printer: the Ibis models first, then the printer's own DPL, then the
// library's command set, TSPL also for the printer's own TSPL.
FontSampleForm FontSampleFormFor(bool ibisModel, bool dplDirect, bool tsplDirect, int protocolType);
// The sample print is offered only to the TSPL and ZPL libraries.
bool FontSamplePrintOffered(int protocolType);

struct FontSampleRequest {
    QString font;   // the list's name column
    QString prefix; // the row's "R_" or "E_"
    QString text;   // one line
    int widthMm = 0;
    int heightMm = 0;
    int x = 0;
    int y = 0;
    bool doubleByteId = false; // DPL: the encoding box checked with the double-byte entry
    bool utf8 = false;         // the encoding box checked with "UTF-8"
};

inline constexpr int kFontSampleMaxLength = 255;

// The job's bytes: UTF-8 when asked, otherwise the system's 8-bit code page.
QByteArray FontSampleJob(FontSampleForm form, const FontSampleRequest &request, DplControlChars chars = {});
