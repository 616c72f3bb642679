#pragma once
// The model names the program knows. A printer is treated by its model name, and a model no
// rule claims gets the defaults (the fallback parameter window, the default protocol); a
// misspelt name must not, so a name is taken only when some model data of the program names
// it exactly.
#include "core/OemClass.h"
#include <QString>
#include <QStringList>

// The names the model data of an edition gives, each once, in the order first given: the
// printer dialog's list, the four protocol lists, the model lists of the capability file
// with their compiled-in extensions (read through ReadCapability, so the extensions must be
// installed), the models of the printer map file and of the edition's own map. A list item
// counts only where the full test finds it, between two commas.
QStringList KnownModelNames(const TOemClass &edition);

// The known names nearest to a name by edit distance, letters compared ignoring case: the
// names that differ from it in letter case only when there are any, else the two nearest
// (ties in the order of known).
QStringList NearestModelNames(const QString &name, const QStringList &known);
