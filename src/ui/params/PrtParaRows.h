#pragma once
// Rows of controls that a parameter window shows or hides as a whole: hidden rows close up,
// the rows below them move up. A window builds its optional rows, marks which ones the printer
// has, and arranges them from a top position.
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

class TObj_Ult_PrtPara {
public:
    QList<QWidget *> controls; // not owned
    bool visible = true;
    QString name;
    int height = 0;

    void AddControl(QWidget *control) { controls << control; }
    void ClearControls() { controls.clear(); }
};

class TObj_Ult_PrtParaManage {
public:
    static constexpr int RowSpacing = 6;

    TObj_Ult_PrtPara &AddRow(std::unique_ptr<TObj_Ult_PrtPara> row);
    void FreeRows();
    // Hides every control, then shows the visible rows' controls in list order from startTop,
    // each row RowSpacing below the previous one, writing one developer-log line per row.
    // Returns the top below the last row.
    int Arrange(int startTop);
    int arrangedCount() const { return arrangedCount_; }
    const std::vector<std::unique_ptr<TObj_Ult_PrtPara>> &rows() const { return rows_; }

private:
    std::vector<std::unique_ptr<TObj_Ult_PrtPara>> rows_;
    int arrangedCount_ = 0;
};
