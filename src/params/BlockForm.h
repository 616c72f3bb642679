#pragma once
// The parameter-block transport of the block forms. The printer's whole 256-byte block is read
// once (ReadParamBlock), split into the fields by their block location (offset, width) and
// encoding, and written back whole (WriteParamBlock) after the fields the user changed were
// replaced in it; every other byte goes back as it was read, also where a control cannot show
// the stored value (a speed outside the list, a length in odd dots). A block form is its
// layout (FieldDesc rows with block locations) plus its special rules:
//
//   class CedarForm : public BlockForm {
//   public:
//       explicit CedarForm(FormContext c) : BlockForm(std::move(c), CedarLayout(), ReadFailure::Close) {}
//       QString className() const override { return QStringLiteral("T_frmParaSet_Cedar"); }
//   };
//
// Life cycle: open(); read() -- a failed read is shown in an error box and read() gives false
// (ReadFailure::Close: the window closes 100 ms later), or the form goes on with the zero block
// (ReadFailure::GoOn, without a box; ReadFailure::Stay, after the box, with its set button off);
// edits; write() -- its result in a box, and the window closes. A form that went on with the
// zero block shows every value as unknown, reads the printer's block again before it writes,
// and writes nothing when that fails too.
#include "params/ParamForm.h"
#include "protocol/ParamBlock.h"

class BlockForm : public ParamForm {
public:
    enum class ReadFailure { Close, GoOn, Stay };
    BlockForm(FormContext context, std::vector<FieldDesc> layout, ReadFailure onReadFailure);

    // The speed list for the base model (a form with a speed field).
    void prepare() override;
    // Replaces the shown fields in the block read and writes it; false when the block could
    // not be read again (a form that went on with the zero block) or was not taken.
    bool write() override;

    const ParamBlock &block() const { return block_; }
    // Whether the set button may be pressed: not after a failed read of a ReadFailure::Stay
    // form (a ReadFailure::GoOn form reads the block again when it writes).
    bool writable() const override { return blockRead_ || onReadFailure_ != ReadFailure::Stay; }

protected:
    // The zero block, then ReadParamBlock and split().
    bool readSequence() override;
    // Every field from the block into its value (a stored index beyond the list selects item 0,
    // and the value is kept as stored).
    void split();
    // Every field this printer shows and the user changed from its value into the block.
    void replace();
    // The option list ("name=caption", names are numbers) of an OptionName field.
    virtual QStringList optionList(const FieldDesc &desc) const
    {
        (void)desc;
        return {};
    }

private:
    // A field's bytes as a value the printer keeps (a number, a text), and whether the
    // control shows them exactly.
    struct BlockValue {
        QString stored;
        bool exact;
    };
    BlockValue splitField(const FieldDesc &desc, FieldState &value) const;
    void replaceField(const FieldDesc &desc, const FieldState &value);

    ParamBlock block_{};
    bool blockRead_ = false; // block_ holds what the printer stores
    ReadFailure onReadFailure_;
};
