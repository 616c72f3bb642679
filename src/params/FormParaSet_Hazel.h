#pragma once
// The Hazel family's parameter form without widgets (T_frmParaSet_Hazel's logic): key frames
// with a zone per row. Density, speed, baud rate, buzzer, backlight and the stop position are
// always there; the reprint switch, paper mode, cutter, release and learning length rows are
// settable by catalogue code (or on the cutter model) and are otherwise shown disabled and
// neither read nor written. A set always ends with "reset_printer" and the restart box.
#include "params/KeyFrameForm.h"

class HazelForm : public KeyFrameForm {
public:
    explicit HazelForm(FormContext context);

    QString className() const override { return QStringLiteral("T_frmParaSet_Hazel"); }
    void prepare() override;
    // The learning length must be a number from 8 to 999.
    QString formRefusalText() const override;
    bool write() override;
    bool restartsPrinter() const override { return true; }
    // A settable row (read and written).
    bool settable(const QString &name) const { return transfers(name); }
    // The Hazel pair keeps the stop position as a signed number.
    bool signedStop() const;
    // The language key of a row's caption text (the reprint, paper-mode and release rows add ":").
    static QString RowCaption(const QString &name);

protected:
    // The port check, then the reads in the printer's order; false when the port did not open.
    // A read of the fixed rows or of the length that brings nothing ends the reads (its box is
    // raised; the values not read stay unknown).
    bool readSequence() override;
    QString leaveEdit(const FieldDesc &desc, const QString &text) const override;
    QStringList readOptions(const FieldDesc &desc) const override;

private:
    int readStop();
    int writeStop();
    QStringList releaseList_;
};
