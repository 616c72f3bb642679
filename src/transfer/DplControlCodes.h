#pragma once
// The control characters of a DPL printer. Besides the standard ones the printer can be set to
// printable ones (circumflex, tilde, vertical bar) so that commands can be typed; it reports
// the set in use through the key-value value "control_codes" and starts every command with
// the SOH or STX of that set.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

enum class DplControlSet { Standard, Alternate, Alternate2 };

struct DplControlChars {
    char soh = 0x01;
    char stx = 0x02;
    char cr = 0x0D;
    char esc = 0x1B;
    char countBy = 0x5E;
    friend bool operator==(const DplControlChars &, const DplControlChars &) = default;
};

// "standard", "alternate", "alternate-2": the printer's own words.
QString DplControlSetWord(DplControlSet set);
// The set of a "control_codes" answer; nothing for any other answer.
std::optional<DplControlSet> DplControlSetFromWord(const QString &answer);
DplControlChars DplCharsOf(DplControlSet set);

// The placeholders a command text may hold for the characters ("<SOH>", "<STX>", "<CR>",
// "<ESC>", "<Count By>"), each with its character in a set.
struct DplPlaceholder {
    const char *text;
    char DplControlChars::*member;
};
const std::array<DplPlaceholder, 5> &DplPlaceholders();

// The command that switches the printer from the current set to next: the current STX
// (the printer reads nothing else), "KcCC", then "S", "1" or "2".
QByteArray DplControlSetSwitchCommand(DplControlSet current, DplControlSet next);
