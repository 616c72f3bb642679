/*
 * Implements the selection, filling and lookup helpers for Choice. Every Select function except
 * SelectComboItemByCaption goes through SelectFirstMatching, which falls back to item 0, or -1 for
 * an empty list, when nothing matches. Speed lists take their top from HighestSpeed, which checks
 * capability keys and built-in model groups. Code-page, international-set and keyword lookups use
 * the OptionTables tables. Option-list helpers split each "name=caption" entry at its first equals
 * sign.
 */
#include "params/ComboFunctions.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "params/OptionTables.h"

namespace {

// The first matching item wins. With no match, an empty box gets -1 and any other box gets 0,
// never an unchanged index.
void SelectFirstMatching(Choice &box, const std::function<bool(const QString &)> &matches)
{
    for (int i = 0; i < box.items.size(); ++i) {
        if (matches(box.items[i])) {
            box.index = i;
            return;
        }
    }
    box.index = box.items.isEmpty() ? -1 : 0;
}

QString NameOf(const QString &entry)
{
    // Text before the first "="; the whole entry when it has no "=".
    return entry.section(QLatin1Char('='), 0, 0);
}

QString CaptionOf(const QString &entry)
{
    // Text after the first "=", so "a=b=c" gives "b=c"; empty when there is no "=".
    const int equals = entry.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : entry.mid(equals + 1);
}

} // namespace

void SelectComboItem(Choice &box, const QString &text)
{
    SelectFirstMatching(box, [&](const QString &item) { return item == text; });
}

void SelectComboItemCI(Choice &box, const QString &text)
{
    SelectFirstMatching(box, [&](const QString &item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
}

QString BracketCodeOf(const QString &item)
{
    // The code is in the last brackets: one caption has brackets of its own before them.
    const int open = item.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    // Takes the text between the last "(" and the final character, so "Foo (x)(AB)" gives "AB".
    return item.mid(open + 1, item.size() - open - 2);
}

void SelectComboItemByBracketCode(Choice &box, const QString &code)
{
    SelectFirstMatching(box, [&](const QString &item) {
        // Items without "(" never match. Only the item's code is lower-cased, so code must already
        // be lower case to match.
        return item.contains(QLatin1Char('(')) && BracketCodeOf(item).toLower() == code;
    });
}

bool SelectComboItemByCaption(Choice &box, const QString &caption)
{
    // An exact whole-item match with no fallback, unlike the other Select functions.
    const int found = box.items.indexOf(caption);
    if (found < 0)
        return false;
    box.index = found;
    return true;
}

int HighestSpeed(const QString &model, const std::function<QString(const QString &)> &capability)
{
    const auto inKey = [&](const char *key) { return InModelListTail(model, capability(QLatin1String(key))); };
    const auto inGroup = [&](ModelGroup group) { return InModelListTail(model, BuiltinModelGroup(group)); };
    // Starts at 3, and the first IPS key holding the model sets the value, checked in ascending
    // order: a model under both IPS4 and IPS8 gets 4. The two SpeedFour groups then force 4
    // whatever was found.
    int highest = 3;
    if (inKey("IPS3"))
        highest = 3;
    else if (inKey("IPS4") || inGroup(ModelGroup::SpeedFourSingleModel))
        highest = 4;
    else if (inKey("IPS5"))
        highest = 5;
    else if (inKey("IPS6") || inGroup(ModelGroup::SpeedSixBuiltinModels))
        highest = 6;
    else if (inKey("IPS7"))
        highest = 7;
    else if (inKey("IPS8"))
        highest = 8;
    else if (inKey("IPS9"))
        highest = 9;
    else if (inKey("IPS10"))
        highest = 10;
    if (inGroup(ModelGroup::SpeedFourCapModels) || inGroup(ModelGroup::SpeedFourNamedModel))
        highest = 4;
    return highest;
}

void FillSpeedList(Choice &box, const QString &model, const std::function<QString(const QString &)> &capability)
{
    QStringList items;
    // HighestSpeed is recomputed at each loop test. A top speed of 6 gives the five items
    // "2".."6".
    for (int speed = 2; speed <= HighestSpeed(model, capability); ++speed)
        items << QString::number(speed);
    box.fill(items);
}

void FillNumberList(Choice &box, int n)
{
    QStringList items;
    // Gives n + 1 items, so 3 yields "0".."3". A negative n leaves the list empty and the index at
    // -1.
    for (int i = 0; i <= n; ++i)
        items << QString::number(i);
    box.fill(items);
}

QString MapOptionKeyword(Choice &box, const QString &keyword, int index, int kind)
{
    const QStringList &table = KeywordTable(kind);
    // Without a keyword this is a pure table lookup and the box is not touched.
    if (keyword.isEmpty())
        return index >= 0 && index < table.size() ? table[index] : QString();
    const int found = table.indexOf(keyword);
    // The table position is used only when the box has that many items; otherwise item 0, or -1
    // for an empty box.
    box.index = found >= 0 && found < box.items.size() ? found : (box.items.isEmpty() ? -1 : 0);
    return keyword;
}

void FillCodePageList(Choice &box)
{
    box.fill(CodePageCaptions());
}

QString CodePageNameToValue(const QString &name, const QString &value)
{
    // A non-empty name maps caption to code; an empty name maps the code in value back to its
    // caption. The first matching row wins.
    for (const CodePageRow &row : CodePageTable()) {
        if (!name.isEmpty() && row.caption == name)
            return QString::number(row.code);
        if (name.isEmpty() && QString::number(row.code) == value)
            return row.caption;
    }
    // "0" is also returned when both name and value are empty and no row's code text is empty.
    return QStringLiteral("0");
}

int InternationalCharsetIndex(const QString &name)
{
    const int plain = InternationalSets().indexOf(name);
    if (plain >= 0)
        return plain;
    // Tries the plain spelling first, then the Roman one; a name in neither list clamps -1 to 0.
    return std::max(0, int(InternationalSetsRoman().indexOf(name)));
}

void FillComboFromOptionList(Choice &box, const QStringList &list)
{
    QStringList captions;
    for (const QString &entry : list)
        captions << CaptionOf(entry);
    // Unlike Choice::fill, this leaves nothing selected (index -1).
    box.items = captions;
    box.index = -1;
}

std::optional<QString> FindValueByName(const QString &name, const QStringList &list)
{
    for (const QString &entry : list) {
        if (NameOf(entry) == name)
            return CaptionOf(entry);
    }
    return std::nullopt;
}

std::optional<QString> FindNameByValue(const QString &caption, const QStringList &list)
{
    for (const QString &entry : list) {
        if (CaptionOf(entry) == caption)
            return NameOf(entry);
    }
    return std::nullopt;
}

QStringList SplitBySeparator(const QString &separator, const QString &text)
{
    // Empty pieces are dropped, so "a,,b," split on "," gives "a" and "b".
    return text.split(separator, Qt::SkipEmptyParts);
}
