/*
 * Builds a window's Tab chain from its layouts. A depth-first walk collects the widgets that take
 * Tab focus in the order the layouts place them, and then chains each one to the next. The three
 * collectors call one another: an item leads to a widget or a nested layout, and a widget leads to
 * its tab pages, its layout or its child widgets.
 */
#include "ui/common/TabOrder.h"
#include <QFormLayout>
#include <QLayout>
#include <QList>
#include <QTabWidget>
#include <QWidget>

namespace {

// Declared ahead because widgets, layouts and items recurse into one another.
void CollectFromWidget(QWidget *widget, QList<QWidget *> &stops);

void CollectFromLayout(QLayout *layout, QList<QWidget *> &stops);

void CollectFromItem(QLayoutItem *item, QList<QWidget *> &stops)
{
    if (!item)
        return;
    if (QWidget *widget = item->widget())
        CollectFromWidget(widget, stops);
    else if (QLayout *inner = item->layout())
        CollectFromLayout(inner, stops);
}

void CollectFromLayout(QLayout *layout, QList<QWidget *> &stops)
{
    // A form layout keeps its items in the order they were added, and rows may be inserted.
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            // The label comes before the field. A spanning row has only the spanning item, and the
            // empty roles give null items, which are skipped.
            for (const auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                CollectFromItem(form->itemAt(row, role), stops);
        }
        return;
    }
    for (int index = 0; index < layout->count(); ++index)
        CollectFromItem(layout->itemAt(index), stops);
}

void CollectFromWidget(QWidget *widget, QList<QWidget *> &stops)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        stops << tabs; // its bar, through the focus proxy
        for (int index = 0; index < tabs->count(); ++index)
            CollectFromWidget(tabs->widget(index), stops);
        return;
    }
    // A stop's own children (an editable combo's line edit) go with it.
    if (widget->focusPolicy() & Qt::TabFocus) {
        stops << widget;
        return;
    }
    // Only what the layout manages is walked, so children it does not manage are left out.
    if (QLayout *layout = widget->layout()) {
        CollectFromLayout(layout, stops);
        return;
    }
    // With no layout, the children are walked in creation order, skipping those that are separate
    // windows, such as dialogs.
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (childWidget && !childWidget->isWindow())
            CollectFromWidget(childWidget, stops);
    }
}

} // namespace

void OrderTabStopsByLayout(QWidget *window)
{
    QList<QWidget *> stops;
    CollectFromWidget(window, stops);
    // Pairs each stop with the next one; with fewer than two stops nothing changes.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}
