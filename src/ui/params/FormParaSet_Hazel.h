#pragma once
// The Hazel parameter window: its rows in one page, the optional rows disabled with their
// support text where the printer does not offer them. It reads once it shows; the set button
// writes, restarts the printer and closes after the restart box.
#include "params/FormParaSet_Hazel.h"
#include "ui/params/ParamWindow.h"

class T_frmParaSet_Hazel : public ParamWindow {
    Q_OBJECT
public:
    explicit T_frmParaSet_Hazel(QWidget *parent = nullptr, FormContext context = FormContext::ForBoundPrinter());

    HazelForm &hazel() { return static_cast<HazelForm &>(form()); }

protected:
    // The length's tip: its range and unit, or that the printer does not offer it.
    QString rangeTip(const FieldDesc &desc, int min, int max) const override;

private:
    // Under each optional list the printer does not offer: that it does not.
    void addSupportTexts();
};
