/*
 * Gathers every model name the program's model data gives, so that a typed name can be checked
 * against it and, when unknown, answered with near spellings. KnownModelNames pulls list items
 * from each data source and keeps only those the full membership test could find.
 * NearestModelNames ranks the known names by case-folded edit distance computed with a single
 * rolling row.
 */
#include "caps/ModelCatalogue.h"
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "caps/PrinterMap.h"
#include "core/IniFile.h"
#include "lang/LangText.h"
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr qsizetype kSuggestions = 2;

// The items of a model list that the full test finds: those with a comma on both sides.
QStringList FullTestNames(const QString &list)
{
    // For ",A,B," the split gives "", "A", "B", "", so positions 1 and 2 are kept; the first and
    // last items lack a comma on one side, so "A,B" gives nothing.
    const QStringList items = list.split(QLatin1Char(','));
    QStringList names;
    for (qsizetype at = 1; at + 1 < items.size(); ++at)
        if (!items[at].isEmpty())
            names << items[at];
    return names;
}

// The name of each "name=base" entry of an edition's map.
QStringList MappedNames(const QStringList &entries)
{
    QStringList names;
    for (const QString &entry : entries)
        if (const qsizetype equals = entry.indexOf(QLatin1Char('=')); equals > 0)
            names << entry.left(equals);
    return names;
}

// Levenshtein distance: insertions, deletions and substitutions of one character each.
qsizetype EditDistance(const QString &a, const QString &b)
{
    // Only one row is kept: row[j] holds the distance from a's first i characters to b's first j,
    // and diagonal carries the previous row's row[j-1]; for "abc" and "abd" the result is 1.
    std::vector<qsizetype> row(std::size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            const qsizetype substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, substitution});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

QStringList KnownModelNames(const TOemClass &edition)
{
    const FilesIniBatch batch; // every list of a file from one reading of it
    QStringList names = CompanyModelList(edition);
    const ProtocolModelLists protocols = ReadProtocolModelLists(edition);
    for (const QString &list : {protocols.tspl, protocols.cpcl, protocols.esc, protocols.zpl})
        names << FullTestNames(list);
    for (const QString &key : CapabilityKeys())
        names << FullTestNames(ReadCapability(key));
    names << IniFile::load(PrinterMapFile()).keys(QStringLiteral("Map"));
    names << MappedNames(edition.ModelMap);
    // Keeps the first occurrence, so the source order above decides the order of the result.
    names.removeDuplicates();
    return names;
}

QStringList NearestModelNames(const QString &name, const QStringList &known)
{
    const QString folded = name.toCaseFolded();
    std::vector<std::pair<qsizetype, qsizetype>> ranked; // distance, position in known
    for (qsizetype at = 0; at < known.size(); ++at)
        ranked.emplace_back(EditDistance(folded, known[at].toCaseFolded()), at);
    // Pairs sort by distance, then by position in known, which keeps ties in the order of known.
    std::sort(ranked.begin(), ranked.end());
    const bool caseOnly = !ranked.empty() && ranked.front().first == 0;
    QStringList nearest;
    for (const auto &[distance, at] : ranked) {
        // For "pine" against Pine, PINE and Pin the distances are 0, 0 and 1, so Pine and PINE
        // come back; for "pinr" against Pine, Oak and Pin they are 1, 4 and 1, giving Pine and
        // Pin; an empty known list gives none.
        if (caseOnly ? distance > 0 : nearest.size() == kSuggestions)
            break;
        nearest << known[at];
    }
    return nearest;
}
