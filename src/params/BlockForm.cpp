/*
 * Reads the printer's whole parameter block, splits it into the control value of each field with a
 * block place, and on write puts back only the fields the user changed before writing the block
 * whole. readSequence zeroes block_, reads it, and either splits it or marks each placed field
 * unread; blockRead_ records whether block_ holds the printer's bytes. write reads again when it
 * does not, so replace never works on zeros. splitField and replaceField mirror each other per
 * encoding, sharing the two-byte helpers and the volts scale.
 */
#include "params/BlockForm.h"
#include "core/mdlGlobal.h"
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Written to the second byte of a negative SignedPair; splitField reads any nonzero second byte as
// negative.
constexpr uint8_t kNegativeSign = 0xFF;
// Millimetres are stored as dots at 8 per mm: 25 mm is 200 dots.
constexpr int kDotsPerMm = 8;
// SetWord clamps to 0..65535, so a negative or oversized value writes the nearest bound.
constexpr int kLargestTwoBytes = 0xFFFF;
// Stored text ends at the first byte below '!': padding, a space or a control byte.
constexpr uint8_t kFirstTextByte = 0x21;
// The sensor voltage: a 12-bit reading of a 3.3 V range.
constexpr double kVoltsFullScale = 3.3;
// A volts text becomes steps as volts * 4096 / 3.3: 1.7 V gives lround(2110.06) = 2110.
constexpr double kVoltsSteps = 4096.0;

// Little-endian: low byte at at, high byte at at + 1; bytes 0x34 0x12 give 4660. Both bytes must
// lie in the block.
int Word(const ParamBlock &block, int at)
{
    return block[at] | block[at + 1] << 8;
}

void SetWord(ParamBlock &block, int at, int value)
{
    const int word = std::clamp(value, 0, kLargestTwoBytes);
    block[at] = uint8_t(word & 0xFF);
    block[at + 1] = uint8_t(word >> 8);
}

// An index outside the list, negative included, selects item 0; callers compare the index with the
// stored value to learn whether the control shows it exactly.
void SelectIndex(Choice &choice, int index)
{
    choice.index = index >= 0 && index < choice.items.size() ? index : 0;
}

// The number a field holds: a combo's item text or an edit's text.
std::optional<int> NumberOf(const FieldDesc &desc, const FieldState &value)
{
    // The trimmed text as an int; empty or non-numeric text gives no value, and the callers then
    // leave the bytes as read.
    bool ok = false;
    const int number = (desc.kind == FieldKind::Edit ? value.text : value.choice.text()).trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

int VoltsSteps(const QString &volts)
{
    // Rounds to the nearest step; text that is not a number converts as 0.0 and gives 0 steps.
    return int(std::lround(volts.toDouble() * kVoltsSteps / kVoltsFullScale));
}

void ShowNumber(const FieldDesc &desc, FieldState &value, int number)
{
    // An edit shows the number as text; a combo selects the item with that text, and the caller
    // checks afterwards through NumberOf whether one was found.
    if (desc.kind == FieldKind::Edit)
        value.text = QString::number(number);
    else
        SelectComboItem(value.choice, QString::number(number));
}

} // namespace

BlockForm::BlockForm(FormContext context, std::vector<FieldDesc> layout, ReadFailure onReadFailure)
    : ParamForm(std::move(context)), onReadFailure_(onReadFailure)
{
    applyDescriptions(std::move(layout));
}

void BlockForm::prepare()
{
    // A form without a speed field returns without touching any state.
    if (!desc(QStringLiteral("speed")))
        return;
    FillSpeedList(mutableState(QStringLiteral("speed")).choice, context().basName, context().capability);
    changed(QStringLiteral("speed"));
}

bool BlockForm::readSequence()
{
    // Zeroed first so a failed read leaves no bytes of an earlier read in block_.
    block_.fill(0);
    const QString result = ReadParamBlock(block_);
    // Only the exact result "OK" counts as read; any other text is what the error box shows.
    blockRead_ = result == QLatin1String("OK");
    // GoOn forms show no box; Stay and Close forms show the result as an error.
    if (!blockRead_ && onReadFailure_ != ReadFailure::GoOn)
        noticeAfterRead(result, Notice::Error);
    // Close stops here with false; GoOn and Stay go on with the zero block.
    if (!blockRead_ && onReadFailure_ == ReadFailure::Close)
        return false;
    if (blockRead_) {
        split();
    } else {
        // The zero block is no printer's settings: every value stays unknown.
        for (const FieldDesc &field : fields()) {
            // Fields without a block place (offset -1) are left to the form's own rules.
            if (field.at.offset >= 0)
                markNotRead(field.name);
        }
    }
    return true;
}

void BlockForm::split()
{
    for (const FieldDesc &field : fields()) {
        if (field.at.offset < 0)
            continue;
        // The stored text and whether the control shows it exactly go to markRead for each placed
        // field.
        const BlockValue value = splitField(field, mutableState(field.name));
        markRead(field.name, value.stored, value.exact);
    }
}

BlockForm::BlockValue BlockForm::splitField(const FieldDesc &field, FieldState &value) const
{
    const int at = field.at.offset;
    // The first byte as a decimal text: the stored value of every one-byte encoding.
    const QString byte = QString::number(block_[at]);
    switch (field.encoding) {
    case Encoding::ItemIndex:
        SelectIndex(value.choice, block_[at]);
        // Exact only when the byte is a valid index; byte 7 on a three-item list shows item 0 and
        // is not exact.
        return {byte, value.choice.index == block_[at]};
    case Encoding::ItemOffset:
        // With offset 1, byte 2 selects item 1; byte 0 gives -1, which selects item 0 and is not
        // exact.
        SelectIndex(value.choice, block_[at] - field.indexOffset);
        return {byte, value.choice.index == block_[at] - field.indexOffset};
    case Encoding::InverseFlag:
        // Byte 0 shows item 1 and any other byte item 0; only 0 and 1 are exact, the two values
        // replaceField writes back.
        value.choice.index = block_[at] == 0 ? 1 : 0;
        return {byte, block_[at] <= 1};
    case Encoding::MmTimes8: {
        // Dots shown as whole millimetres: 204 dots shows 25 and is not exact, since 204 % 8 = 4.
        const int dots = Word(block_, at);
        value.text = QString::number(dots / kDotsPerMm);
        return {QString::number(dots), dots % kDotsPerMm == 0};
    }
    case Encoding::Volts: {
        const int steps = Word(block_, at);
        // Steps back to a one-decimal volts item: 2110 steps selects "1.7", which converts back to
        // 2110 and so is exact.
        SelectComboItem(value.choice, QString::number(steps * kVoltsFullScale / kVoltsSteps, 'f', 1));
        return {QString::number(steps), VoltsSteps(value.choice.text()) == steps};
    }
    case Encoding::Address:
        // One decimal part per byte, always exact since every byte is a valid part.
        for (int part = 0; part < field.parts; ++part)
            value.parts[part] = QString::number(block_[at + part]);
        return {value.parts.join(QLatin1Char('.')), true};
    case Encoding::SignedPair: {
        // A nonzero second byte makes the first negative: 0xFB 0xFF give 251 - 256 = -5; with a
        // zero second byte the value is 0..255.
        const int number = block_[at + 1] != 0 ? block_[at] - 256 : block_[at];
        ShowNumber(field, value, number);
        // Exact when the control reads back the same number, which fails for a combo that lacks
        // that item.
        return {QString::number(number), NumberOf(field, value) == number};
    }
    case Encoding::Byte:
        // Shown as stored and always exact.
        value.text = byte;
        return {byte, true};
    case Encoding::CodePage:
        // The byte is looked up as a code-page value to select its name; exact when that name maps
        // back to the same byte.
        SelectComboItem(value.choice, CodePageNameToValue({}, byte));
        return {byte, CodePageNameToValue(value.choice.text(), {}) == byte};
    case Encoding::OptionName: {
        // The caption listed under the byte in optionList; exact only when one exists and the
        // combo can select it.
        const auto caption = FindValueByName(byte, optionList(field));
        return {byte, caption && SelectComboItemByCaption(value.choice, *caption)};
    }
    case Encoding::PaddedText: {
        QByteArray text;
        int i = at;
        // Text runs from the offset while bytes are 0x21 or above and within the width, so a space
        // or zero ends it.
        for (; i < at + field.at.width && block_[i] >= kFirstTextByte; ++i)
            text += char(block_[i]);
        value.text = QString::fromLatin1(text);
        // Bytes after the end of the text that are not padding are kept, but not shown.
        bool padded = true;
        // Exact only when every byte after the text up to the width is zero: "A B" shows "A" and
        // is not exact.
        for (; i < at + field.at.width; ++i)
            padded = padded && block_[i] == 0;
        return {value.text, padded};
    }
    default:
        return {byte, true}; // not a block encoding: the form's special rules handle it
    }
}

void BlockForm::replace()
{
    // Only what the user changed is replaced: every other byte goes back as the printer
    // returned it, also where a control cannot show the stored value.
    for (const FieldDesc &field : fields()) {
        const FieldState &value = state(field.name);
        // A field is written only when it has a block place, is shown, transfers and was changed
        // by the user; every other field keeps its bytes as read.
        if (field.at.offset >= 0 && value.visible && transfers(field.name) && value.source == ValueSource::User)
            replaceField(field, value);
    }
}

void BlockForm::replaceField(const FieldDesc &field, const FieldState &value)
{
    const int at = field.at.offset;
    // A list with nothing selected keeps the byte that was read.
    const bool selected = value.choice.index >= 0;
    const std::vector<int> &derived = field.at.derivedBytes;
    // The derived byte is written before the encoding, only for an index inside derivedBytes;
    // Rowan's Black Mark (item 3) writes 2 at byte 58.
    if (selected && value.choice.index < int(derived.size()))
        block_[field.at.derivedOffset] = uint8_t(derived[size_t(value.choice.index)]);
    switch (field.encoding) {
    case Encoding::ItemIndex:
        if (selected)
            block_[at] = uint8_t(value.choice.index);
        break;
    case Encoding::ItemOffset:
        // With offset 1, item 1 writes byte 2.
        if (selected)
            block_[at] = uint8_t(value.choice.index + field.indexOffset);
        break;
    case Encoding::InverseFlag:
        if (selected)
            block_[at] = value.choice.index == 1 ? 0 : 1;
        break;
    case Encoding::MmTimes8:
        if (const auto mm = NumberOf(field, value))
            SetWord(block_, at, *mm * kDotsPerMm);
        break;
    case Encoding::Volts:
        if (selected)
            SetWord(block_, at, VoltsSteps(value.choice.text()));
        break;
    case Encoding::Address:
        for (int part = 0; part < field.parts && part < value.parts.size(); ++part)
            block_[at + part] = uint8_t(std::clamp(value.parts[part].toInt(), 0, 0xFF));
        break;
    case Encoding::SignedPair:
        if (const auto number = NumberOf(field, value)) {
            // -5 writes 0xFB then 0xFF; 0..255 write the byte and a zero; larger numbers keep only
            // their low byte.
            block_[at] = uint8_t(*number & 0xFF);
            block_[at + 1] = *number < 0 ? kNegativeSign : 0;
        }
        break;
    case Encoding::Byte:
        if (const auto number = NumberOf(field, value))
            block_[at] = uint8_t(std::clamp(*number, 0, 0xFF));
        break;
    case Encoding::CodePage:
        if (selected)
            block_[at] = uint8_t(CodePageNameToValue(value.choice.text(), {}).toInt());
        break;
    case Encoding::OptionName:
        if (selected) {
            // The selected caption mapped back to its name, the number stored; a caption not in
            // the list writes nothing.
            if (const auto name = FindNameByValue(value.choice.text(), optionList(field)))
                block_[at] = uint8_t(name->toInt());
        }
        break;
    case Encoding::PaddedText: {
        const QByteArray text = value.text.toLatin1().left(field.at.width);
        // The text cut to the width, then zeros to its end: "AB" in four bytes writes A, B, 0, 0.
        for (int i = 0; i < field.at.width; ++i)
            block_[at + i] = i < text.size() ? uint8_t(text[i]) : 0;
        break;
    }
    default:
        break;
    }
}

bool BlockForm::write()
{
    // A form that went on with the zero block would write zeros over every setting it does not
    // show, so the printer's block is read once more first and nothing is written without it.
    if (!blockRead_) {
        // Read into a separate block so block_ stays as it was when this read fails too.
        ParamBlock stored{};
        if (ReadParamBlock(stored) != QLatin1String("OK"))
            return false;
        // From here the form works like one whose first read succeeded.
        block_ = stored;
        blockRead_ = true;
    }
    // replace always works on a block the printer returned; write answers with WriteParamBlock's
    // result.
    replace();
    return WriteParamBlock(block_);
}
