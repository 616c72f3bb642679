/*
 * Expands a compact table of key ranges into the full list of language keys, reads the text of
 * each key once per load into a process-wide hash, and serves those texts by key, optionally with
 * a "{0}" filled in. CatalogueKeys builds the key list lazily from catalogueRows through
 * expandRows and expandVariants. LoadCatalogue walks that list and fills the hash that
 * CatalogueText reads. InstallCatalogueReload registers LoadCatalogue with the language-change
 * code, so the hash follows every ApplyLanguage; until LoadCatalogue first runs, every lookup
 * returns an empty text.
 */
#include "lang/Catalogue.h"

#include "core/mdlGlobal.h"
#include "lang/LangChange.h"
#include "lang/LangText.h"

#include <QHash>
#include <QStringView>

namespace {

// One row of the key list: a group word, the first and last item (eight digits each, every
// item between them included) and the text variants all those items share, written as
// comma-separated numbers and "from-to" ranges.
struct CatalogueRow {
    QStringView group;
    // Parsed with toInt in expandRows, so leading zeros are dropped there and restored by
    // eight-digit padding; a firstItem greater than lastItem makes the row produce no keys.
    QStringView firstItem;
    QStringView lastItem;
    // Parsed by expandVariants: "11-12,51-53" stands for 11, 12, 51, 52 and 53, in that order.
    QStringView variants;
};

// The whole catalogue in load order. Items missing from a block are numbers the program
// never used; keep the order, the texts are read in it.
constexpr CatalogueRow catalogueRows[] = {
    {u"Pos", u"00010030", u"00010030", u"11"},
    {u"Pos", u"00010003", u"00010003", u"11"},
    {u"Pos", u"00010004", u"00010004", u"11-12"},
    {u"Pos", u"00010006", u"00010006", u"11"},
    {u"Pos", u"00010080", u"00010081", u"11-12"},
    {u"All", u"10010001", u"10010003", u"11"},
    {u"All", u"00010001", u"00010005", u"11"},
    {u"All", u"00010006", u"00010006", u"11-16"},
    {u"All", u"00010007", u"00010008", u"11"},
    {u"All", u"00010009", u"00010009", u"11-12"},
    {u"All", u"00010010", u"00010015", u"11"},
    {u"All", u"00010018", u"00010021", u"11"},
    {u"All", u"00010022", u"00010022", u"11-14"},
    {u"All", u"00010023", u"00010025", u"11"},
    {u"All", u"00010026", u"00010026", u"11-14,21-24,31-33"},
    {u"All", u"00010027", u"00010027", u"11-12"},
    {u"All", u"00010028", u"00010028", u"11"},
    {u"All", u"00010029", u"00010029", u"11-13"},
    {u"All", u"00210001", u"00210003", u"11"},
    {u"All", u"00210004", u"00210004", u"11-12"},
    {u"All", u"00210005", u"00210029", u"11"},
    {u"All", u"00210030", u"00210030", u"11-12"},
    {u"All", u"00210031", u"00210062", u"11"},
    {u"All", u"00210063", u"00210063", u"11-16,51-54"},
    {u"All", u"00210064", u"00210064", u"11-12"},
    {u"All", u"00210065", u"00210079", u"11"},
    {u"All", u"00210080", u"00210080", u"11-12,31-36,51-56,71-76"},
    {u"All", u"00210081", u"00210081", u"11-13"},
    {u"All", u"00210082", u"00210082", u"11-27"},
    {u"All", u"00210086", u"00210087", u"11"},
    {u"All", u"00210088", u"00210088", u"11-12"},
    {u"All", u"00210089", u"00210089", u"11-25"},
    {u"All", u"00210090", u"00210090", u"11"},
    {u"All", u"00210091", u"00210091", u"11-18"},
    {u"All", u"00210092", u"00210092", u"11-14"},
    {u"All", u"00210093", u"00210093", u"11-13"},
    {u"All", u"00210094", u"00210094", u"11-17"},
    {u"All", u"00210095", u"00210095", u"11-12,51-58,71"},
    {u"All", u"00210096", u"00210097", u"11"},
    {u"All", u"00210098", u"00210098", u"11-12"},
    {u"All", u"00210099", u"00210099", u"11-16,53-56"},
    {u"All", u"00210100", u"00210100", u"11-13"},
    {u"All", u"00210101", u"00210101", u"11-12"},
    {u"All", u"00210102", u"00210102", u"11-18"},
    {u"All", u"00210103", u"00210103", u"11"},
    {u"All", u"00210104", u"00210104", u"11-12"},
    {u"All", u"00210105", u"00210106", u"11-13"},
    {u"All", u"00210107", u"00210118", u"11"},
    {u"All", u"00210119", u"00210119", u"11-12"},
    {u"All", u"00210120", u"00210120", u"11-16"},
    {u"All", u"00210121", u"00210121", u"11-12"},
    {u"All", u"00210122", u"00210125", u"11"},
    {u"All", u"00210126", u"00210126", u"11-12"},
    {u"All", u"00210127", u"00210127", u"11-14"},
    {u"All", u"00210128", u"00210128", u"11-16,51,99"},
    {u"All", u"00210129", u"00210129", u"11-24,51"},
    {u"All", u"00210130", u"00210130", u"11"},
    {u"All", u"00210131", u"00210131", u"11-12"},
    {u"All", u"00210132", u"00210132", u"11-13"},
    {u"All", u"00210133", u"00210135", u"11"},
    {u"All", u"00210136", u"00210136", u"11-13"},
    {u"All", u"00210137", u"00210138", u"11"},
    {u"All", u"00210139", u"00210139", u"11-12"},
    {u"All", u"00210140", u"00210166", u"11"},
    {u"All", u"00210167", u"00210167", u"14,71"},
    {u"All", u"00210168", u"00210168", u"11-12"},
    {u"All", u"00210169", u"00210169", u"11-13"},
    {u"All", u"00210170", u"00210170", u"11"},
    {u"All", u"00210171", u"00210171", u"11,20-21"},
    {u"All", u"00210172", u"00210172", u"11-14"},
    {u"All", u"00210173", u"00210173", u"11"},
    {u"All", u"00210174", u"00210174", u"11-12"},
    {u"All", u"00210178", u"00210178", u"11-14"},
    {u"All", u"00210179", u"00210179", u"12-13"},
    {u"All", u"00210180", u"00210180", u"11-12"},
    {u"All", u"00210181", u"00210181", u"11-19"},
    {u"All", u"00210184", u"00210185", u"11"},
    {u"All", u"00210186", u"00210187", u"11-13"},
    {u"All", u"00210188", u"00210188", u"11-19"},
    {u"All", u"00210189", u"00210189", u"11"},
    {u"All", u"00210190", u"00210190", u"11-16"},
    {u"All", u"00210191", u"00210191", u"11"},
    {u"All", u"00210193", u"00210193", u"11-14"},
    {u"All", u"00210194", u"00210194", u"11-12"},
    {u"All", u"00210197", u"00210197", u"11-17"},
    {u"All", u"00210198", u"00210198", u"11-12"},
    {u"All", u"00210200", u"00210200", u"11-14"},
    {u"All", u"00210201", u"00210201", u"11-13"},
    {u"All", u"00210202", u"00210202", u"11-15"},
    {u"All", u"00210207", u"00210208", u"16"},
    {u"All", u"00210209", u"00210209", u"11-14"},
    {u"All", u"00210210", u"00210210", u"11-12"},
    {u"All", u"00210211", u"00210211", u"11-13"},
    {u"All", u"00210212", u"00210214", u"11"},
    {u"All", u"00210215", u"00210215", u"11-14"},
    {u"All", u"00210216", u"00210216", u"11-21"},
    {u"All", u"00210217", u"00210217", u"11-12"},
    {u"All", u"00210218", u"00210218", u"11"},
    {u"All", u"00210219", u"00210219", u"11-15"},
    {u"All", u"00210220", u"00210220", u"11"},
    {u"All", u"00210221", u"00210221", u"11-12"},
    {u"All", u"00210222", u"00210223", u"11"},
    {u"All", u"00210224", u"00210227", u"11-12"},
    {u"All", u"00210228", u"00210230", u"11"},
    {u"All", u"00210231", u"00210231", u"11-12"},
    {u"All", u"00210232", u"00210232", u"11-13"},
    {u"All", u"00210233", u"00210236", u"11-12"},
    {u"All", u"00210237", u"00210238", u"11"},
    {u"All", u"00210239", u"00210239", u"12"},
    {u"All", u"00210240", u"00210241", u"11"},
    {u"All", u"00210242", u"00210242", u"11-13"},
    {u"All", u"00210243", u"00210243", u"11-12"},
    {u"All", u"00210244", u"00210244", u"11"},
    {u"All", u"00210245", u"00210246", u"11-12"},
    {u"All", u"00210247", u"00210252", u"11"},
    {u"All", u"00210253", u"00210253", u"11-20"},
    {u"All", u"00210254", u"00210254", u"11-14"},
    {u"All", u"00210255", u"00210257", u"11"},
    {u"All", u"00210258", u"00210258", u"15"},
    {u"All", u"00210262", u"00210262", u"11-13"},
    {u"All", u"00210263", u"00210264", u"11"},
    {u"All", u"00210265", u"00210265", u"11-12"},
    {u"All", u"00210266", u"00210266", u"11-14"},
    {u"All", u"00210269", u"00210271", u"11"},
    {u"All", u"00210272", u"00210274", u"11-13"},
    {u"All", u"00210275", u"00210275", u"11-12,51-53"},
    {u"All", u"00210276", u"00210279", u"11"},
    {u"All", u"00210280", u"00210280", u"11-12"},
    {u"All", u"00210281", u"00210294", u"11"},
    {u"All", u"00210295", u"00210295", u"11-12"},
    {u"All", u"00210296", u"00210300", u"11"},
    {u"All", u"00210301", u"00210301", u"11-13"},
    {u"All", u"00210302", u"00210302", u"11"},
    {u"All", u"00210303", u"00210303", u"11-12"},
    {u"All", u"00210304", u"00210310", u"11"},
    {u"All", u"00210311", u"00210311", u"11-14"},
    {u"All", u"00210312", u"00210313", u"11"},
    {u"All", u"00210325", u"00210331", u"11"},
    {u"All", u"00210336", u"00210345", u"11"},
    {u"All", u"00210346", u"00210346", u"11-12"},
    {u"All", u"00210347", u"00210348", u"11"},
    {u"All", u"00210349", u"00210349", u"11-13"},
    {u"All", u"00210350", u"00210351", u"11"},
    {u"All", u"00210352", u"00210352", u"11-13"},
    {u"All", u"00210353", u"00210353", u"11-17"},
    {u"All", u"00210354", u"00210380", u"11"},
    {u"All", u"00910001", u"00910001", u"11"},
};

// Turns a variant list into its numbers in written order, ranges included. Each comma part is
// split at its first dash: "14,71" gives 14 and 71, and "11,20-21" gives 11, 20 and 21. Numbers
// are neither sorted nor deduplicated, so the written order becomes the order of the keys.
QList<int> expandVariants(QStringView variants)
{
    QList<int> numbers;
    for (QStringView part : variants.split(u',')) {
        const qsizetype dash = part.indexOf(u'-');
        const int first = part.left(dash < 0 ? part.size() : dash).toInt();
        // Without a dash the part is a one-number range; with one, the text after the dash is the
        // upper bound. A range written high to low, such as "13-11", adds nothing because the loop
        // below never runs.
        const int last = dash < 0 ? first : part.mid(dash + 1).toInt();
        for (int number = first; number <= last; ++number)
            numbers << number;
    }
    return numbers;
}

// Builds every key row by row, then item by item within a row, then variant by variant within an
// item. The row {"Pos", "00010080", "00010081", "11-12"} gives four keys in this order:
// Lang_Pos_00010080_11, Lang_Pos_00010080_12, Lang_Pos_00010081_11, Lang_Pos_00010081_12.
QStringList expandRows()
{
    QStringList keys;
    for (const CatalogueRow &row : catalogueRows) {
        // Expanded once per row and reused for each item in the row's range, since every item of a
        // row shares the same variants.
        const QList<int> variants = expandVariants(row.variants);
        for (int item = row.firstItem.toInt(); item <= row.lastItem.toInt(); ++item) {
            for (int variant : variants) {
                // Item and variant are zero-padded to eight and two digits: item 210001 with
                // variant 11 becomes Lang_All_00210001_11, matching the digit strings of the
                // table.
                keys << QStringLiteral("Lang_%1_%2_%3")
                            .arg(row.group)
                            .arg(item, 8, 10, QLatin1Char('0'))
                            .arg(variant, 2, 10, QLatin1Char('0'));
            }
        }
    }
    return keys;
}

// Holds the texts by key. As a function-local static it exists from the first call on and stays
// empty until LoadCatalogue fills it; LoadCatalogue and CatalogueText share it only through this
// accessor.
QHash<QString, QString> &catalogueTexts()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

const QStringList &CatalogueKeys()
{
    // Built on the first call only; later calls return the same list, so the table is expanded
    // once per process. A function-local static is initialized once even when first calls race.
    static const QStringList keys = expandRows();
    return keys;
}

// Reads each key's text from the LangID section of LangIniFile, or from the text library when it
// offers LangReadIni, and stores it under the key. Because insert replaces an existing entry and
// the key list never changes, a reload leaves exactly one current text per key.
void LoadCatalogue()
{
    QHash<QString, QString> &texts = catalogueTexts();
    // While this batch is open, ReadFilesIni loads each ini file once and serves every key from
    // that copy instead of reloading the file for each key; the cache is dropped when the
    // outermost batch closes.
    const FilesIniBatch batch;
    for (const QString &key : CatalogueKeys())
        texts.insert(key, LangLibText(LangIniFile, LangID, key));
}

// Registers LoadCatalogue as the reload hook, so each ApplyLanguage refills the texts after LangID
// and the text library have switched. It loads nothing itself, so the texts stay empty until
// LoadCatalogue runs, either directly or through a language change.
void InstallCatalogueReload()
{
    SetCatalogueReload(&LoadCatalogue);
}

// Looks the key up in the loaded hash. A key that is absent, whether outside the catalogue or
// asked for before the first load, gives an empty QString; nothing is read from disk here.
QString CatalogueText(const QString &key)
{
    return catalogueTexts().value(key);
}

// Replaces only the first exact "{0}": "Copied {0} of {0}" with "3" gives "Copied 3 of {0}". Other
// markers such as "{1}" stay as written, and an empty value simply removes the first "{0}".
QString FillFirstPlaceholder(const QString &text, const QString &value)
{
    static const QString placeholder = QStringLiteral("{0}");
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0)
        return text;
    // text is const, so a copy is edited in place at the found offset; placeholder.size() is three
    // characters.
    return QString(text).replace(at, placeholder.size(), value);
}

// An empty catalogue text stays empty, since it has no "{0}" to fill.
QString CatalogueTextWith(const QString &key, const QString &value)
{
    return FillFirstPlaceholder(CatalogueText(key), value);
}
