/*
 * Maps each DPL control set to its answer word, its five control characters and the letter that
 * selects it, all from one static table indexed by the enum's value. The placeholder table pairs
 * each command-text token with a member pointer into DplControlChars, so a caller can take that
 * character from any set.
 */
#include "transfer/DplControlCodes.h"

namespace {

struct SetRow {
    DplControlSet set;
    const char *word;
    DplControlChars chars;
    char switchChoice;
};

const std::array<SetRow, 3> &SetRows()
{
    // Rows must stay in enum order, because RowOf indexes this array by the enum's numeric value.
    static const std::array<SetRow, 3> rows{{
        {DplControlSet::Standard, "standard", {0x01, 0x02, 0x0D, 0x1B, 0x5E}, 'S'},
        {DplControlSet::Alternate, "alternate", {'^', '~', 0x0D, 0x1B, '@'}, '1'},
        {DplControlSet::Alternate2, "alternate-2", {'^', '~', '|', 0x1B, '@'}, '2'},
    }};
    return rows;
}

const SetRow &RowOf(DplControlSet set)
{
    return SetRows()[static_cast<size_t>(set)];
}

} // namespace

QString DplControlSetWord(DplControlSet set)
{
    return QLatin1String(RowOf(set).word);
}

std::optional<DplControlSet> DplControlSetFromWord(const QString &answer)
{
    // The comparison is exact and case-sensitive; any word not in the table gives nothing.
    for (const SetRow &row : SetRows()) {
        if (answer == QLatin1String(row.word))
            return row.set;
    }
    return std::nullopt;
}

DplControlChars DplCharsOf(DplControlSet set)
{
    return RowOf(set).chars;
}

const std::array<DplPlaceholder, 5> &DplPlaceholders()
{
    static const std::array<DplPlaceholder, 5> placeholders{{
        {"<SOH>", &DplControlChars::soh},
        {"<STX>", &DplControlChars::stx},
        {"<CR>", &DplControlChars::cr},
        {"<ESC>", &DplControlChars::esc},
        {"<Count By>", &DplControlChars::countBy},
    }};
    return placeholders;
}

QByteArray DplControlSetSwitchCommand(DplControlSet current, DplControlSet next)
{
    QByteArray command;
    // The command starts with the STX of the set in use, since that is the set the printer reads
    // while it receives the command.
    command += DplCharsOf(current).stx;
    command += "KcCC";
    command += RowOf(next).switchChoice;
    return command;
}
