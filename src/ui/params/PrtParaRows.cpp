/*
 * Keeps a list of owned rows and stacks their non-owned controls vertically, skipping hidden rows.
 */
#include "ui/params/PrtParaRows.h"
#include "core/mdlGlobal.h"
#include <QWidget>

TObj_Ult_PrtPara &TObj_Ult_PrtParaManage::AddRow(std::unique_ptr<TObj_Ult_PrtPara> row)
{
    // The returned reference stays valid as more rows are added, because the vector holds pointers
    // and the rows themselves never move.
    rows_.push_back(std::move(row));
    return *rows_.back();
}

void TObj_Ult_PrtParaManage::FreeRows()
{
    // Only the rows are freed; their controls are not deleted here.
    rows_.clear();
    arrangedCount_ = 0;
}

int TObj_Ult_PrtParaManage::Arrange(int startTop)
{
    for (const auto &row : rows_)
        for (QWidget *control : row->controls)
            control->hide();
    int y = startTop;
    arrangedCount_ = 0;
    for (const auto &row : rows_) {
        if (!row->visible)
            continue;
        for (QWidget *control : row->controls) {
            // Only the top changes; each control keeps its x. E.g. from top 10, rows of heights
            // 20, hidden and 30 get tops 10 and 36, and Arrange returns 72.
            control->move(control->x(), y);
            control->show();
        }
        ++arrangedCount_;
        WriteLog(row->name + QStringLiteral(",Top:") + QString::number(y) + QStringLiteral(",TheHeight:") +
                 QString::number(row->height) + QStringLiteral(",SpaceOfHeight:") + QString::number(RowSpacing) +
                 QStringLiteral(",sum:") + QString::number(row->height + RowSpacing));
        y += row->height + RowSpacing;
    }
    return y;
}
