#pragma once
// The combo and list functions of the parameter windows, on a widget-free choice (its items
// and the selected index), so the window and `trel params` map values the same way. The
// window copies a Choice into its QComboBox and back; nothing here knows a widget.
//
// "Select" means setting the index, with item 0 when nothing matches, unless said otherwise.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct Choice {
    QStringList items;
    int index = -1; // -1: nothing selected
    QString text() const { return index >= 0 && index < items.size() ? items[index] : QString(); }
    void fill(const QStringList &newItems, int selected = 0)
    {
        items = newItems;
        index = items.isEmpty() ? -1 : selected;
    }
};

// The first item equal to text (exactly / ignoring letter case); item 0 when none is.
void SelectComboItem(Choice &box, const QString &text);
void SelectComboItemCI(Choice &box, const QString &text);
// Items "Label(CODE)": the first whose code, lower-cased, equals code.
void SelectComboItemByBracketCode(Choice &box, const QString &code);
// The code inside the last brackets of an item: after the last "(" up to the last character.
QString BracketCodeOf(const QString &item);
// The first item equal to caption (case-sensitive); false and the index untouched otherwise.
bool SelectComboItemByCaption(Choice &box, const QString &caption);

// The highest print speed of a model. The group tests search model + "," in the group text;
// capability reads a key of the capability file (ReadCapability by default).
int HighestSpeed(const QString &model, const std::function<QString(const QString &)> &capability);
// Items "2".."N" for the model, item 0 selected.
void FillSpeedList(Choice &box, const QString &model,
                   const std::function<QString(const QString &)> &capability);
// Items "0".."n", item 0 selected.
void FillNumberList(Choice &box, int n);

// With a keyword: selects its position in keyword table kind (exact match) and returns it.
// Without one: returns the keyword at index of that table (empty beyond it), the box untouched.
QString MapOptionKeyword(Choice &box, const QString &keyword, int index, int kind);

// The 46 code-page captions, item 0 selected.
void FillCodePageList(Choice &box);
// With a name: the code (as text) of the first row with that caption. Without one: the caption
// of the first row with the code given as value. "0" when nothing matches.
QString CodePageNameToValue(const QString &name, const QString &value);
// Position 0..15 of the name in either spelling of the international-set list; 0 when unknown.
int InternationalCharsetIndex(const QString &name);

// Option lists ("name=caption").
void FillComboFromOptionList(Choice &box, const QStringList &list);
std::optional<QString> FindValueByName(const QString &name, const QStringList &list);   // the caption
std::optional<QString> FindNameByValue(const QString &caption, const QStringList &list); // the name

// Every non-empty piece of text between the separators, in order.
QStringList SplitBySeparator(const QString &separator, const QString &text);
