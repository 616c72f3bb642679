/*
 * Holds the fixed option data the parameter windows offer and builds their option lists. Most
 * lists are "name=caption" texts: small helpers turn UTF-16 literals, number ranges and code-page
 * rows into that form. Tables that never change (code pages, international sets, bracket-code
 * lists, keyword tables) are function-local statics, built on the first call and handed out by
 * reference. Lists that carry language texts or are chosen by an argument are built anew on each
 * call and returned by value.
 */
#include "params/OptionTables.h"
#include "lang/LangText.h"

namespace {

// Copies each null-terminated UTF-16 literal into a QString, in the given order. Because the
// literals are UTF-16, characters beyond ASCII survive unchanged, such as the Roman numerals in
// InternationalSetsRoman and the full-width comma in one GroupOne row.
QStringList Literal(std::initializer_list<const char16_t *> items)
{
    QStringList list;
    for (const char16_t *item : items)
        list << QString::fromUtf16(item);
    return list;
}

// Joins name and caption with '=' and escapes nothing. For example, ("1", "ON") gives "1=ON", and
// a name with a space, such as "DFU 01", keeps its space.
QString Entry(const QString &name, const QString &caption)
{
    return name + QLatin1Char('=') + caption;
}

// Both bounds are included, and the caption repeats the name. For example, (50, 130) gives 81
// entries, "50=50" through "130=130", and (1, 127) gives 127 entries. When from is greater than
// to, the list is empty.
QStringList NumberedEntries(int from, int to)
{
    QStringList list;
    for (int n = from; n <= to; ++n)
        list << Entry(QString::number(n), QString::number(n));
    return list;
}

// One row of a binary-frame code-page list: "code=code : region : charset".
struct FrameCodePage {
    int code;
    const char16_t *region;
    const char16_t *charset;
};

// Each row's code becomes the name and also leads the caption. For example, {16, "Multilingual",
// "PC850"} gives "16=16 : Multilingual : PC850". Rows keep the order of the initializer list, so
// the box shows them in the order they are written below.
QStringList FrameRows(std::initializer_list<FrameCodePage> rows)
{
    QStringList list;
    for (const FrameCodePage &row : rows) {
        const QString code = QString::number(row.code);
        list << Entry(code, code + QStringLiteral(" : ") + QString::fromUtf16(row.region) + QStringLiteral(" : ") + QString::fromUtf16(row.charset));
    }
    return list;
}

} // namespace

// The vector is built once, on the first call. Every caller shares that one instance by reference,
// so the reference stays valid for the whole run.
const std::vector<CodePageRow> &CodePageTable()
{
    // Three codes appear twice: 0 (Default, PC437), 33 (WPC775, PC775) and 67 (CP790, ABICOMP).
    // Under the first-match lookup, the earlier row of each pair wins, so reordering these rows
    // changes what those codes read as.
    static const std::vector<CodePageRow> table{
        {QStringLiteral("Default"), 0},
        {QStringLiteral("PC437(USA:Standard Europe)"), 0},
        {QStringLiteral("Katakana"), 1},
        {QStringLiteral("PC850(Multilingual)"), 2},
        {QStringLiteral("PC860(Portuguese)"), 3},
        {QStringLiteral("PC863(Canadian-French)"), 4},
        {QStringLiteral("PC865(Nordic)"), 5},
        {QStringLiteral("PC857(Turkish)"), 13},
        {QStringLiteral("PC737(Greek)"), 14},
        {QStringLiteral("ISO8859-7(Greek)"), 15},
        {QStringLiteral("WPC1252"), 16},
        {QStringLiteral("PC866(Cyrillic #2)"), 17},
        {QStringLiteral("PC852(Latin 2)"), 18},
        {QStringLiteral("PC858(Euro)"), 19},
        {QStringLiteral("KU42"), 20},
        {QStringLiteral("TIS11(Thai)"), 21},
        {QStringLiteral("TIS18(Thai)"), 26},
        {QStringLiteral("PC720"), 32},
        {QStringLiteral("WPC775"), 33},
        {QStringLiteral("PC855(Cyrillic)"), 34},
        {QStringLiteral("PC862(Hebrew)"), 36},
        {QStringLiteral("PC864(Arabic)"), 37},
        {QStringLiteral("ISO8859-2(Latin2)"), 39},
        {QStringLiteral("ISO8859-15(Latin9)"), 40},
        {QStringLiteral("WPC1250"), 45},
        {QStringLiteral("WPC1251(Cyrillic)"), 46},
        {QStringLiteral("WPC1253"), 47},
        {QStringLiteral("WPC1254"), 48},
        {QStringLiteral("WPC1255"), 49},
        {QStringLiteral("WPC1256"), 50},
        {QStringLiteral("WPC1257"), 51},
        {QStringLiteral("WPC1258"), 52},
        {QStringLiteral("MIK(Cyrillic/Bulgarian)"), 54},
        {QStringLiteral("CP755(East Europe,Latvian 2)"), 55},
        {QStringLiteral("Iran"), 56},
        {QStringLiteral("Iran II"), 57},
        {QStringLiteral("Latvian"), 58},
        {QStringLiteral("ISO-8859-1(West Europe)"), 59},
        {QStringLiteral("ISO-8859-3(Latin 3)"), 60},
        {QStringLiteral("ISO-8859-4(Baltic)"), 61},
        {QStringLiteral("ISO-8859-5(Cyrillic)"), 62},
        {QStringLiteral("ISO-8859-6(Arabic)"), 63},
        {QStringLiteral("ISO-8859-8(Hebrew)"), 64},
        {QStringLiteral("ISO-8859-9(Turkish)"), 65},
        {QStringLiteral("PC856"), 66},
        {QStringLiteral("CP790"), 67},
        {QStringLiteral("ABICOMP"), 67},
        {QStringLiteral("MONGOLIAN"), 68},
        {QStringLiteral("VISCII"), 69},
        {QStringLiteral("PC775"), 33},
    };
    return table;
}

// Builds the captions fresh on each call from the shared table. Rows 0..44 run from "Default" to
// "PC856". Row 45 ("CP790") is skipped and "ABICOMP" is appended, so MONGOLIAN, VISCII and the
// trailing PC775 are never offered. Indexing up to 44 relies on the table having at least 45 rows;
// it has 50.
QStringList CodePageCaptions()
{
    QStringList captions;
    const std::vector<CodePageRow> &table = CodePageTable();
    for (int row = 0; row < 45; ++row)
        captions << table[std::size_t(row)].caption;
    captions << QStringLiteral("ABICOMP");
    return captions;
}

const QStringList &InternationalSets()
{
    // There are sixteen names, and a stored value is the position in this list. For example, 0 is
    // "U.S.A." and 8 is "Japan". Reordering or inserting names would change what every stored
    // number means.
    static const QStringList sets = Literal({u"U.S.A.", u"France", u"Germany", u"U.K.", u"Denmark I", u"Sweden",
                                             u"Italy", u"Spain I", u"Japan", u"Norway", u"Denmark II", u"Spain II",
                                             u"Latin", u"Korea", u"Slovenia/Croatia", u"China"});
    return sets;
}

const QStringList &InternationalSetsRoman()
{
    // Positions match InternationalSets one for one. Only the four numbered Denmark and Spain
    // entries differ, using the single Roman-numeral characters, so the same stored number selects
    // the same set in either spelling.
    static const QStringList sets = Literal({u"U.S.A.", u"France", u"Germany", u"U.K.", u"Denmark Ⅰ", u"Sweden",
                                             u"Italy", u"Spain Ⅰ", u"Japan", u"Norway", u"Denmark Ⅱ", u"Spain Ⅱ",
                                             u"Latin", u"Korea", u"Slovenia/Croatia", u"China"});
    return sets;
}

// All three lists are statics built on the first call, whichever list is asked for, and the
// returned references stay valid for the whole run.
const QStringList &BracketCodeList(BracketList list)
{
    // Each item is "Name(CODE)", and the part in parentheses is what the printer stores. For
    // example, "Multilingual(850)" stores 850.
    static const QStringList tspl = Literal(
        {u"USA(USA)",           u"British(BRI)",         u"German(GER)",          u"French(FRE)",
         u"Danish(DAN)",        u"Italian(ITA)",         u"Spanish(SPA)",         u"Swedish(SWE)",
         u"Swiss(SWI)",         u"United States(437)",   u"Greek(737)",           u"Multilingual(850)",
         u"Greek1(851)",        u"Slavic(852)",          u"Cyrillic(855)",        u"Turkish(857)",
         u"Portuguese(860)",    u"Icelandic(861)",       u"Hebrew(862)",          u"Canadian/French(863)",
         u"Arabic(864)",        u"Nordic(865)",          u"Russian(866)",         u"Greek2(869)",
         u"Central Europe(1250)", u"Cyrillic(1251)",     u"LatinI(1252)",         u"Greek(1253)",
         u"Turkish(1254)",      u"Hebrew(1255)",         u"Arabic(1256)",         u"Baltic(1257)",
         u"Vietnam(1258)",      u"Latin1(8859-1)",       u"Latin2(8859-2)",       u"Latin3(8859-3)",
         u"Baltic(8859-4)",     u"Cyrillic(8859-5)",     u"Arabic(8859-6)",       u"Greek(8859-7)",
         u"Hebrew(8859-8)",     u"Turkish(8859-9)",      u"Latin6(8859-10)",      u"Latin9(8859-15)",
         u"Simplified Chinese GBK(936)", u"Traditional Chinese Big5(950)", u"Japanese Shift-JIS(932)",
         u"Vietnam(1258)"});
    static const QStringList second = Literal(
        {u"USA(USA)", u"U.K.(BRI)", u"German(GER)", u"French(FRE)", u"Denmark/Norway(DAN)", u"Italy(ITA)",
         u"Spain(SPA)", u"Sweden/Finland(SWE)", u"Swiss(SWI)", u"Latin(850)", u"Arabic(864)", u"Cyrillic(866)",
         u"Central and Eastern European Latin(1250)", u"Cyrillic(1251)", u"Latin(1252)", u"Modern Greek(1253)",
         u"Turkish(1254)", u"Hebrew(1255)", u"Arabic(1256)", u"Vietnam(1258)", u"Simplified Chinese GBK(936)",
         u"Shift-JIS(932)"});
    static const QStringList third = Literal(
        {u"USA(USA)", u"British(BRI)", u"German(GER)", u"French(FRE)", u"Danish(DAN)", u"Italian(ITA)",
         u"Spanish(SPA)", u"Swedish(SWE)", u"Swiss(SWI)", u"English - US(437)", u"Greek(737)", u"Latin 1(850)",
         u"Greek 1(851)", u"Latin 2 (Cyrillic II/Slavic)(852)", u"Cyrillic(855)", u"Turkish(857)",
         u"Portuguese(860)", u"Icelandic(861)", u"Hebrew(862)", u"French/Canadian(863)", u"Nordic(865)",
         u"Cyrillic CIS 1(866)", u"Greek 2(869)", u"Latin 2(1250)", u"Cyrillic(1251)", u"Latin 1(1252)",
         u"Greek(1253)", u"Turkish(1254)", u"Hebrew(1255)"});
    // Tspl and Second return their own lists. Third breaks out of the switch, as would any value
    // outside the enum, so every other value falls through to the third list.
    switch (list) {
    case BracketList::Tspl:
        return tspl;
    case BracketList::Second:
        return second;
    case BracketList::Third:
        break;
    }
    return third;
}

// The kind indexes the vector directly, 0..7, in the order the header lists them. Every list is
// built once, on the first call.
const QStringList &KeywordTable(int kind)
{
    static const std::vector<QStringList> tables{
        Literal({u"on", u"off"}),
        Literal({u"gap", u"black mark", u"continuous"}),
        Literal({u"off", u"tear", u"peel", u"cutter"}),
        Literal({u"fixed", u"auto"}),
        Literal({u"feed", u"calibation", u"length", u"none"}),
        Literal({u"standard", u"alternate", u"alternate-2"}),
        Literal({u"tear", u"peel", u"cutter"}),
        Literal({u"wpa", u"wep1", u"wep2"}),
    };
    // A static empty list, so an out-of-range kind still returns a reference that stays valid
    // after the call.
    static const QStringList none;
    // A negative kind, or one of 8 or more, returns the empty list instead of reading outside the
    // vector. For example, kind 8 or -1 gives no keywords.
    return kind >= 0 && kind < int(tables.size()) ? tables[std::size_t(kind)] : none;
}

QStringList ReleasePaperOptionList(bool longList)
{
    // Name 0 takes its caption from the language file. The numbered entries follow, giving 128
    // entries in all for the short list ("0" plus 1..127) or 256 for the long one ("0" plus
    // 1..255).
    return QStringList{Entry(QStringLiteral("0"), LangText(QStringLiteral("Lang_All_00210026_11")))} +
           NumberedEntries(1, longList ? 255 : 127);
}

QStringList HeatTableOptionList()
{
    // Gives 81 entries, "50=50" through "130=130", where each name is the value itself.
    return NumberedEntries(50, 130);
}

QStringList DhcpOptionList()
{
    // The names are what the printer stores; here position 0 is name "1", so position and name
    // differ.
    return Literal({u"1=ON", u"0=OFF"});
}

QStringList CommandSetOptionList()
{
    // Only the two names 4 and 7 exist, so the stored value is not the position. For example, ESC
    // is position 1 but stores 7.
    return Literal({u"4=TSPL", u"7=ESC"});
}

QStringList ApPasswordOptionList()
{
    // "ON" stores 3, not 1, so a value read as 3 shows ON and a value of 1 matches no entry here.
    return Literal({u"0=OFF", u"3=ON"});
}

QStringList EmulationOptionList()
{
    // These names match positions 0..3.
    return Literal({u"0=ZPL", u"1=DPL", u"2=EPL", u"3=TSPL"});
}

QStringList OpenCloseOptionList()
{
    // Both captions come from the language file on each call; the names are fixed as 0 for close
    // and 1 for open.
    return {Entry(QStringLiteral("0"), LangText(QStringLiteral("FormParaSet_Willow_close"))),
            Entry(QStringLiteral("1"), LangText(QStringLiteral("FormParaSet_Willow_open")))};
}

QStringList ThreeStateOptionList(int kind)
{
    // The three entries are built up front; kind decides which ones are returned.
    const QString off = Entry(QStringLiteral("0"), LangText(QStringLiteral("Lang_All_00210094_11")));
    const QString on = Entry(QStringLiteral("1"), LangText(QStringLiteral("Lang_All_00210094_13")));
    const QString automatic = Entry(QStringLiteral("2"), LangText(QStringLiteral("Lang_All_00210094_12")));
    // Kind 3 drops name 1, so its second entry is name 2. For example, choosing the second item in
    // a kind-3 box stores 2, while in every other kind it stores 1.
    if (kind == 3)
        return {off, automatic};
    return {off, on, automatic};
}

QStringList OnOffOptionList()
{
    // Name 1 comes first, so position 0 stores 1 and position 1 stores 0, the reverse of
    // OpenCloseOptionList.
    return {Entry(QStringLiteral("1"), LangText(QStringLiteral("Lang_All_00210107_11"))),
            Entry(QStringLiteral("0"), LangText(QStringLiteral("Lang_All_00210108_11")))};
}

QStringList FirmwareKindOptionList()
{
    // The names contain a space ("DFU 01", "BIN 01"). Entry keeps them whole, and the captions
    // come from the language file.
    return {Entry(QStringLiteral("DFU 01"), LangText(QStringLiteral("Lang_All_00010009_11"))),
            Entry(QStringLiteral("BIN 01"), LangText(QStringLiteral("Lang_All_00010009_12")))};
}

QStringList FrameCodePageOptionList(FrameCodePageVariant variant)
{
    // Each variant builds its rows anew on every call. The code numbers are not contiguous in any
    // variant; for example, GroupThree jumps from 26 to 32 and from 67 to 110. This means a stored
    // code must be matched by name, never by position.
    switch (variant) {
    // Start and GroupTwo share one four-row list: codes 0, 16, 18 and 19.
    case FrameCodePageVariant::Start:
    case FrameCodePageVariant::GroupTwo:
        return FrameRows({{0, u"U.S.A., Standard Europe", u"PC437"},
                          {16, u"Multilingual", u"PC850"},
                          {18, u"Thai", u"PC874"},
                          {19, u"U.S.A., Standard Europe", u"PC437"}});
    case FrameCodePageVariant::GroupOne:
        return FrameRows({{0, u"U.S.A, Standard Europe", u"CP_437"}, {16, u"Multilingual", u"CP_850"},
                          {17, u"Cyrillic #2", u"CP_866"},           {18, u"Thai", u"CP_874"},
                          {19, u"Euro", u"CP_858"},                  {20, u"Thai", u"CP_KU42"},
                          {21, u"Portuguese", u"CP_860"},            {22, u"Canadian-French", u"CP_863"},
                          {23, u"Nordic", u"CP_865"},                {24, u"Turkish", u"CP_857"},
                          {25, u"Greek", u"CP_737"},                 {26, u"Latin 2", u"CP_852"},
                          {27, u"Cyrillic", u"CP_855"},              {28, u"Hebrew", u"CP_862"},
                          {29, u"Arabic", u"CP_864"},                {30, u"Central Europe", u"WPC1250"},
                          {31, u"Cyrillic", u"WPC1251"},             {32, u"Latin 1", u"WPC1252"},
                          {33, u"Greek", u"WPC1253"},                {34, u"Turkish", u"WPC1254"},
                          {35, u"Hebrew", u"WPC1255"},               {36, u"Arabic", u"WPC1256"},
                          {37, u"Baltic", u"WPC1257"},               {38, u"Vietnam", u"WPC1258"},
                          {39, u"Baltic", u"CP_775"},                {40, u"Greek 2", u"CP_869"},
                          {41, u"Icelandic", u"CP_861"},             {42, u"Persian", u"CP_720"},
                          {43, u"East Europe，Latvian 2", u"CP_755"}, {44, u"Bulgarian", u"CP_MIK"},
                          {45, u"Hebrew", u"CP_856"},                {46, u"Latin 1", u"CP_8859-1"},
                          {47, u"Latin 2", u"CP_8859-2"},            {48, u"Latin 3", u"CP_8859-3"},
                          {49, u"Baltic", u"CP_8859-4"},             {50, u"Cyrillic", u"CP_8859-5"},
                          {51, u"Arabic", u"CP_8859-6"},             {52, u"Greek", u"CP_8859-7"},
                          {53, u"Hebrew", u"CP_8859-8"},             {54, u"Turkish", u"CP_8859-9"},
                          {55, u"Latin 9", u"CP_8859-15"},           {56, u"Thai", u"CP_TIS18"},
                          {57, u"Kazakhstan", u"CP_KZ1048"},         {58, u"Null", u"Null"}});
    case FrameCodePageVariant::GroupThree:
        return FrameRows({{0, u"U.S.A., Standard Europe", u"PC437"}, {1, u"Japanese", u"Katakana"},
                          {2, u"Multilingual", u"PC850"},            {3, u"Portuguese", u"PC860"},
                          {4, u"Canadian-French", u"PC863"},         {5, u"Nordic", u"PC865"},
                          {6, u"Slavonic", u"PC852"},                {7, u"Cyrillic #2", u"PC866"},
                          {8, u"Latvian", u"PC775"},                 {9, u"Estonian", u"PC775"},
                          {10, u"Greek", u"PC737"},                  {11, u"Greek", u"PC851"},
                          {12, u"Greek", u"PC869"},                  {13, u"Turkish", u"PC857"},
                          {14, u"Greek", u"PC737"},                  {15, u"Greek", u"ISO8859-7"},
                          {16, u"Latin 1", u"WPC1252"},              {17, u"Cyrillic #2", u"PC866"},
                          {18, u"Latin 2", u"PC852"},                {19, u"Euro", u"PC858"},
                          {20, u"Thai", u"KU42"},                    {21, u"Thai", u"TIS11"},
                          {22, u"Thai", u"TIS18"},                   {23, u"U.S.A., Standard Europe", u"PC437"},
                          {24, u"Thai", u"TIS13"},                   {25, u"Thai", u"TIS14"},
                          {26, u"Thai", u"TIS17"},                   {32, u"Arabic", u"PC720"},
                          {33, u"Baltic", u"WPC775"},                {34, u"Cyrillic", u"PC855"},
                          {35, u"Lithuanian", u"PC861"},             {36, u"Hebrew", u"PC862"},
                          {37, u"Arabic", u"PC864"},                 {38, u"Greek", u"PC869"},
                          {39, u"Latin 2", u"ISO8859-2"},            {40, u"Latin 9", u"ISO8859-15"},
                          {41, u"Thai", u"PC1098"},                  {42, u"Lithuanian", u"PC1118"},
                          {43, u"Lithuanian", u"PC1119"},            {44, u"Ukrainian", u"PC1125"},
                          {45, u"Central Europe", u"WPC1250"},       {46, u"Cyrillic", u"WPC1251"},
                          {47, u"Greek", u"WPC1253"},                {48, u"Turkish", u"WPC1254"},
                          {49, u"Hebrew", u"WPC1255"},               {50, u"Arabic", u"WPC1256"},
                          {51, u"Baltic", u"WPC1257"},               {52, u"Vietnam", u"WPC1258"},
                          {53, u"Kazakhstan", u"KZ-1048 "},          {59, u"West Europe", u"ISO8859-1"},
                          {60, u"Latin 3", u"ISO8859-3"},            {61, u"Baltic", u"ISO8859-4"},
                          {62, u"Cyrillic", u"ISO8859-5"},           {63, u"Arabic", u"ISO8859-6"},
                          {64, u"Hebrew", u"ISO8859-8"},             {65, u"Turkish", u"ISO8859-9"},
                          {66, u"Hebrew", u"CP856"},                 {67, u"Iran II", u"Iran II"},
                          {110, u"Korea", u"Korea"},                 {111, u"Traditional Chinese", u"Big5"},
                          {112, u"Japanese", u"Shift-JIS"},          {113, u"Simplied Chinese", u"GBK"}});
    case FrameCodePageVariant::Other:
        return FrameRows({{0, u"U.S.A., Standard Europe", u"PC437"}, {1, u"Japanese", u"Katakana"},
                          {2, u"Multilingual", u"PC850"},            {3, u"Portuguese", u"PC860"},
                          {4, u"Canadian-French", u"PC863"},         {5, u"Nordic", u"PC865"},
                          {6, u"West Europe", u"WPC1252"},           {7, u"Greek", u"PC737"},
                          {8, u"Greek", u"ISO-8859-7"},              {9, u"Cyrillic #2", u"PC866"},
                          {10, u"Latin 2", u"PC852"},                {11, u"Euro", u"PC858"},
                          {12, u"Turkish", u"PC857"},                {13, u"Arabic", u"PC720"},
                          {14, u"Baltic", u"WPC775"},                {15, u"Cyrillic", u"PC855"},
                          {16, u"Hebrew", u"PC862"},                 {17, u"Arabic", u"PC864"},
                          {18, u"Latin 2", u"ISO-8859-2"},           {19, u"Latin 9", u"ISO-8859-15"},
                          {20, u"Central Europe", u"WPC1250"},       {21, u"Cyrillic", u"WPC1251"},
                          {22, u"Greek", u"WPC1253"},                {23, u"Turkish", u"WPC1254"},
                          {24, u"Hebrew", u"WPC1255"},               {25, u"Arabic", u"WPC1256"},
                          {26, u"Baltic", u"WPC1257"},               {27, u"Vietnam", u"WPC1258"},
                          {28, u"Bulgarian", u"PC_MIK"},             {29, u"East Europe", u"PC755"},
                          {30, u"Iran", u"Iran"},                    {41, u"Latvian", u"Latvian"},
                          {42, u"West Europe", u"ISO-8859-1"},       {43, u"Latin 3", u"ISO-8859-3"},
                          {44, u"Baltic", u"ISO-8859-4"},            {45, u"Cyrillic", u"ISO-8859-5"},
                          {46, u"Arabic", u"ISO-8859-6"},            {47, u"Hebrew", u"ISO-8859-8"},
                          {48, u"Turkish", u"ISO-8859-9"},           {49, u"Hebrew", u"PC856"},
                          {50, u"Portuguese", u"PC790"},             {57, u"Thai", u"PC874"},
                          {61, u"Iran II", u"Iran II"}});
    // NoModel leaves the switch, as would any value outside the enum, and so gets the default list
    // after it.
    case FrameCodePageVariant::NoModel:
        break;
    }
    // The fallback list is numbered from 1 rather than 0, with "CP_" names, and ends at code 87.
    // For example, code 1 here is CP_437, where the other variants use 0 for it.
    return FrameRows({{1, u"U.S.A, Standard Europe", u"CP_437"}, {2, u"Multilingual", u"CP_850"},
                      {3, u"Portuguese", u"CP_860"},             {4, u"Canadian-French", u"CP_863"},
                      {5, u"Nordic", u"CP_865"},                 {6, u"Turkish", u"CP_857"},
                      {7, u"Greek", u"CP_737"},                  {8, u"Cyrillic #2", u"CP_866"},
                      {9, u"Latin 2", u"CP_852"},                {10, u"Euro", u"CP_858"},
                      {11, u"Arabic", u"CP_720"},                {12, u"Baltic", u"CP_775"},
                      {13, u"Cyrillic", u"CP_855"},              {14, u"Hebrew", u"CP_862"},
                      {15, u"Arabic", u"CP_864"},                {16, u"Latin 1", u"CP_1252"},
                      {17, u"Central Europe", u"CP_1250"},       {18, u"Cyrillic", u"CP_1251"},
                      {19, u"Greek", u"CP_1253"},                {20, u"Turkish", u"CP_1254"},
                      {21, u"Hebrew", u"CP_1255"},               {22, u"Arabic", u"CP_1256"},
                      {23, u"Baltic", u"CP_1257"},               {24, u"Vietnam", u"CP_1258"},
                      {25, u"Thai", u"CP_874"},                  {26, u"Thai", u"CP_KU42"},
                      {27, u"Thai", u"CP_TIS11"},                {28, u"Thai", u"CP_TIS18"},
                      {40, u"West Europe", u"CP_8859-1"},        {41, u"Latin 2", u"CP_8859-2"},
                      {42, u"Latin 3", u"CP_8859-3"},            {43, u"Baltic", u"CP_8859-4"},
                      {44, u"Cyrillic", u"CP_8859-5"},           {45, u"Arabic", u"CP_8859-6"},
                      {46, u"Greek", u"CP_8859-7"},              {47, u"Hebrew", u"CP_8859-8"},
                      {48, u"Turkish", u"CP_8859-9"},            {49, u"Latin 9", u"CP_8859-15"},
                      {60, u"Bulgarian", u"CP_MIK"},             {61, u"East Europe", u"CP_755"},
                      {62, u"Iran", u"CP_IRAN"},                 {63, u"Iran II", u"CP_IRAN2"},
                      {80, u"Kazakhstan", u"CP_KZ1048"},         {87, u"87", u"CP_LATVIAN"}});
}
