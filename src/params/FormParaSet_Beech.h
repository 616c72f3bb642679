#pragma once
// The Beech family's parameter form without widgets (T_frmParaSet_Beech's logic): the Oak
// form's key-value settings with two-way radio groups, no status line, no Heron extras, and a
// set that ends with "reset_printer" alone.
#include "params/KvLabelForm.h"

class BeechForm : public KvLabelForm {
public:
    explicit BeechForm(FormContext context);

    QString className() const override { return QStringLiteral("T_frmParaSet_Beech"); }
    void prepare() override; // nothing is read before the window shows
    bool write() override;
    bool restartsPrinter() const override { return true; }

    // The tear-off range: 90 for the models under "IsTealOff90", else 120.
    int tearOffRange() const;
    // The release tab is offered when the catalogue supports code "9902010002".
    bool releaseTabShown() const;

protected:
    // DevPrt_Open, "version", "ppl", the settings in the printer's order, DevPrt_Release.
    bool readSequence() override;
    void userChanged(const QString &name) override;

private:
    void commandSetChanged();
};
