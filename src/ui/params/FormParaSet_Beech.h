#pragma once
// The Beech parameter window: the Beech form's fields in tabs, read as soon as it shows,
// written by the set button (which ends with "reset_printer" and closes without a box).
#include "params/FormParaSet_Beech.h"
#include "ui/params/ParamWindow.h"

class T_frmParaSet_Beech : public ParamWindow {
    Q_OBJECT
public:
    explicit T_frmParaSet_Beech(QWidget *parent = nullptr, FormContext context = FormContext::ForBoundPrinter());

    BeechForm &beech() { return static_cast<BeechForm &>(form()); }

protected:
    // The tear-off tip reads "-R~+R".
    QString rangeTip(const FieldDesc &desc, int min, int max) const override;
};
