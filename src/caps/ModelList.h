#pragma once
// Model lists: texts of model names separated by ",", normally with a leading and a
// trailing "," (",A,B,C,"). Empty items are harmless; an empty text is an empty list.
// Names are compared case-sensitively and may contain spaces, hyphens and parentheses.
//
// Two membership tests are used side by side and must never be swapped:
// the full test is the common one; the tail test lets a list entry match every model whose
// name ends with it, which some features (speed and paper-width lists, a few keys) rely on.
#include <QString>

// Full test: "," + name + "," occurs in the list.
bool InModelListFull(const QString &name, const QString &list);
// Tail test: name + "," occurs in the list (no leading comma).
bool InModelListTail(const QString &name, const QString &list);
