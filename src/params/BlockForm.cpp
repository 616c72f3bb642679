#include "params/BlockForm.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr uint8_t kNegativeSign = 0xFF;
constexpr int kDotsPerMm = 8;
constexpr int kLargestTwoBytes = 0xFFFF;
// Stored text ends at the first byte below '!': padding, a space or a control byte.
constexpr uint8_t kFirstTextByte = 0x21;
// The sensor voltage: a 12-bit reading of a 3.3 V range.
constexpr double kVoltsFullScale = 3.3;
constexpr double kVoltsSteps = 4096.0;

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

void SelectIndex(Choice &choice, int index)
{
    choice.index = index >= 0 && index < choice.items.size() ? index : 0;
}

// The number a field holds: a combo's item text or an edit's text.
std::optional<int> NumberOf(const FieldDesc &desc, const FieldState &value)
{
    bool ok = false;
    const int number = (desc.kind == FieldKind::Edit ? value.text : value.choice.text()).trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

void ShowNumber(const FieldDesc &desc, FieldState &value, int number)
{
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
    if (!desc(QStringLiteral("speed")))
        return;
    FillSpeedList(mutableState(QStringLiteral("speed")).choice, context().basName, context().capability);
    changed(QStringLiteral("speed"));
}

bool BlockForm::readSequence()
{
    block_.fill(0);
    const QString result = ReadParamBlock(block_);
    blockRead_ = result == QLatin1String("OK");
    if (!blockRead_ && onReadFailure_ != ReadFailure::GoOn)
        noticeAfterRead(result, Notice::Error);
    if (!blockRead_ && onReadFailure_ == ReadFailure::Close)
        return false;
    split();
    return true;
}

void BlockForm::split()
{
    for (const FieldDesc &field : fields()) {
        if (field.at.offset < 0)
            continue;
        splitField(field, mutableState(field.name));
        changed(field.name);
    }
}

void BlockForm::splitField(const FieldDesc &field, FieldState &value) const
{
    const int at = field.at.offset;
    switch (field.encoding) {
    case Encoding::ItemIndex:
        SelectIndex(value.choice, block_[at]);
        break;
    case Encoding::ItemOffset:
        SelectIndex(value.choice, block_[at] - field.indexOffset);
        break;
    case Encoding::InverseFlag:
        value.choice.index = block_[at] == 0 ? 1 : 0;
        break;
    case Encoding::MmTimes8:
        value.text = QString::number(Word(block_, at) / kDotsPerMm);
        break;
    case Encoding::Volts:
        SelectComboItem(value.choice, QString::number(Word(block_, at) * kVoltsFullScale / kVoltsSteps, 'f', 1));
        break;
    case Encoding::Address:
        for (int part = 0; part < field.parts; ++part)
            value.parts[part] = QString::number(block_[at + part]);
        break;
    case Encoding::SignedPair:
        ShowNumber(field, value, block_[at + 1] != 0 ? block_[at] - 256 : block_[at]);
        break;
    case Encoding::Byte:
        value.text = QString::number(block_[at]);
        break;
    case Encoding::CodePage:
        SelectComboItem(value.choice, CodePageNameToValue({}, QString::number(block_[at])));
        break;
    case Encoding::OptionName:
        if (const auto caption = FindValueByName(QString::number(block_[at]), optionList(field)))
            SelectComboItemByCaption(value.choice, *caption);
        break;
    case Encoding::PaddedText: {
        QByteArray text;
        for (int i = at; i < at + field.at.width && block_[i] >= kFirstTextByte; ++i)
            text += char(block_[i]);
        value.text = QString::fromLatin1(text);
        break;
    }
    default:
        break; // not a block encoding: the form's special rules handle it
    }
}

void BlockForm::replace()
{
    for (const FieldDesc &field : fields()) {
        if (field.at.offset >= 0 && state(field.name).visible && transfers(field.name))
            replaceField(field, state(field.name));
    }
}

void BlockForm::replaceField(const FieldDesc &field, const FieldState &value)
{
    const int at = field.at.offset;
    // A list with nothing selected keeps the byte that was read.
    const bool selected = value.choice.index >= 0;
    const std::vector<int> &derived = field.at.derivedBytes;
    if (selected && value.choice.index < int(derived.size()))
        block_[field.at.derivedOffset] = uint8_t(derived[size_t(value.choice.index)]);
    switch (field.encoding) {
    case Encoding::ItemIndex:
        if (selected)
            block_[at] = uint8_t(value.choice.index);
        break;
    case Encoding::ItemOffset:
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
            SetWord(block_, at, int(std::lround(value.choice.text().toDouble() * kVoltsSteps / kVoltsFullScale)));
        break;
    case Encoding::Address:
        for (int part = 0; part < field.parts && part < value.parts.size(); ++part)
            block_[at + part] = uint8_t(std::clamp(value.parts[part].toInt(), 0, 0xFF));
        break;
    case Encoding::SignedPair:
        if (const auto number = NumberOf(field, value)) {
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
            if (const auto name = FindNameByValue(value.choice.text(), optionList(field)))
                block_[at] = uint8_t(name->toInt());
        }
        break;
    case Encoding::PaddedText: {
        const QByteArray text = value.text.toLatin1().left(field.at.width);
        for (int i = 0; i < field.at.width; ++i)
            block_[at + i] = i < text.size() ? uint8_t(text[i]) : 0;
        break;
    }
    default:
        break;
    }
}

void BlockForm::write()
{
    // A form that went on with the zero block would write zeros over every setting it does not
    // show, so the printer's block is read once more first and nothing is written without it.
    if (!blockRead_) {
        ParamBlock stored{};
        if (ReadParamBlock(stored) != QLatin1String("OK")) {
            ShowError(LangText(QStringLiteral("_Err_ParaSet")));
            return;
        }
        block_ = stored;
        blockRead_ = true;
    }
    replace();
    if (WriteParamBlock(block_))
        ShowInfo(LangText(QStringLiteral("_ParaSet_OK")));
    else
        ShowError(LangText(QStringLiteral("_Err_ParaSet")));
}
