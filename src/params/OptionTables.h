#pragma once
// The option tables the parameter windows share: code pages, international character sets,
// the three bracket-code lists of the key-value forms, the keyword tables and the option
// lists of the binary-frame forms. All are data; the functions of ComboFunctions.h map
// between what a printer stores and what a box shows with them.
//
// An option list is an ordered list of "name=caption" texts: the name is what the printer
// stores, the caption what a box shows.
#include <QString>
#include <QStringList>
#include <vector>

// ---- code pages (block forms) -------------------------------------------------------------

struct CodePageRow {
    QString caption;
    int code;
};
// Fifty rows in lookup order; a lookup takes the first match, so code 0 reads "Default",
// 33 "WPC775" and 67 "CP790".
const std::vector<CodePageRow> &CodePageTable();
// The 46 captions a code-page box offers: the first 45 rows (up to "PC856"), then "ABICOMP".
QStringList CodePageCaptions();

// ---- international character sets ----------------------------------------------------------

// The sixteen sets of the block forms; the stored value is the position.
const QStringList &InternationalSets();
// The same list spelt with the Roman-numeral characters in the four numbered entries.
const QStringList &InternationalSetsRoman();

// The bracket-code lists of the key-value forms ("Name(CODE)", CODE is what the printer stores).
enum class BracketList { Tspl, Second, Third };
const QStringList &BracketCodeList(BracketList list);

// ---- keyword tables (MapOptionKeyword) -----------------------------------------------------

// Kinds 0..7: 0 on/off, 1 paper sensor, 2 finishing with off, 3 fixed/auto, 4 positioning,
// 5 DPL control codes, 6 finishing, 7 WiFi security. Empty for any other kind.
const QStringList &KeywordTable(int kind);

// ---- option lists of the binary-frame forms ------------------------------------------------

// Release paper: name 0 with the "off" text, then 1..N captioned with their own number; N is
// 255 when longList is set (the release-paper group or catalogue code "0135000052"), else 127.
QStringList ReleasePaperOptionList(bool longList);
QStringList HeatTableOptionList(); // 50..130
QStringList DhcpOptionList();      // "1=ON", "0=OFF"
QStringList CommandSetOptionList(); // "4=TSPL", "7=ESC"
QStringList ApPasswordOptionList(); // "0=OFF", "3=ON"
QStringList EmulationOptionList();  // "0=ZPL", "1=DPL", "2=EPL", "3=TSPL"
QStringList OpenCloseOptionList();  // 0 off, 1 on (language texts; 关闭/打开 switch a function)
QStringList ThreeStateOptionList(int kind); // kind 3: off, auto; any other kind: off, on, auto
QStringList OnOffOptionList();      // 1 on, 0 off
QStringList FirmwareKindOptionList(); // "DFU 01", "BIN 01"

// The code-page option list of the binary-frame forms, chosen by the listed model (empty:
// the variant numbered from 1 with "CP_" names) and its code-page group.
enum class FrameCodePageVariant { Start, GroupOne, GroupTwo, GroupThree, Other, NoModel };
QStringList FrameCodePageOptionList(FrameCodePageVariant variant);
