#pragma once
// The Cedar family's block form (T_frmParaSet_Cedar's logic): label-layout fields, a
// Bluetooth group for the models under "BirchWithBT", the lid-positioning group for three
// models, and a command-set list that depends on the printer's command catalogue. A failed
// read is not a stop: the form shows the zero block.
#include "params/BlockForm.h"

class CedarForm : public BlockForm {
public:
    explicit CedarForm(FormContext context);

    QString className() const override { return QStringLiteral("T_frmParaSet_Cedar"); }
    // The speed list and the command-set list for the printer.
    void prepare() override;

    // "name=caption" entries of the command-set list; empty when the printer cannot set it.
    QStringList commandSets() const;

protected:
    QStringList optionList(const FieldDesc &desc) const override;
};
