#pragma once
// Input rules of the parameter windows' edits: which typed characters an edit accepts and
// what leaving it does to its text. The window filters keys with these; `trel params set`
// checks the values typed on the command line with the same rules.
#include <QChar>
#include <QString>

// What an edit accepts, besides Backspace (8) and Enter (13), which every edit accepts.
enum class CharRule {
    Any,          // free text
    Digits,       // digits and Delete (127)
    SignedDigits, // digits, "-" and Delete
    Printable,    // character codes 33..127 (no space): names sent as typed
};

// Whether an edit with the rule takes the typed character (a key press).
bool EditAcceptsKey(CharRule rule, QChar key);
// Whether every character of text passes the rule (Backspace and Enter are never text).
bool TextFitsRule(CharRule rule, const QString &text);

// Leaving a number edit: empty becomes "0"; a number outside min..max becomes the nearer
// bound. A text that is not a number (a lone "-") is left alone.
QString ClampOnLeave(const QString &text, int min, int max);
