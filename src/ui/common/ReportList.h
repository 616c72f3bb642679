#pragma once
// Report lists (a QTreeWidget used as a table) whose columns never hide a caption.
#include <QHash>
#include <QString>

class QTreeWidget;

// Widens each column to its caption, or to the sample text given for it when that is wider
// (an address column: "255.255.255.255"), and keeps the list at least as wide as all its
// columns. Call it once the form's font is set (ApplyLangFont), which changes the widths.
void FitReportColumns(QTreeWidget *list, const QHash<int, QString> &samples = {});
