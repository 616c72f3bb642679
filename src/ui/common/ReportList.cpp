/*
 * Widens each column of a report list to the largest of its current width, its header hint and an
 * optional sample text. The list's minimum width is then set to their sum.
 */
#include "ui/common/ReportList.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

void FitReportColumns(QTreeWidget *list, const QHash<int, QString> &samples)
{
    const QFontMetrics metrics(list->font());
    const int cellPadding = 2 * metrics.averageCharWidth();
    // Starts with both frame sides and a scroll bar's width, so all columns fit beside a vertical
    // bar.
    int total = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < list->columnCount(); ++column) {
        const int sample = samples.contains(column) ? metrics.horizontalAdvance(samples[column]) + cellPadding : 0;
        // Columns only grow: the current width is one of the candidates.
        const int width = std::max({list->columnWidth(column), list->header()->sectionSizeHint(column), sample});
        list->setColumnWidth(column, width);
        total += width;
    }
    list->setMinimumWidth(total);
}
