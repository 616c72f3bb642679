#pragma once
// Settings files of the parameter forms.
//
// The control file (Heron's save and load buttons): section "params", one key per control
// named as the control, combo boxes and radio groups by item index, edits by text.
//
// The settings file of `trel params export` / `import`: section "params" with the stable field
// names and the values as `trel params show` prints them, and section "source" naming the
// model and the form it was made for, so one file can be applied to a fleet of printers.
#include "params/ParamForm.h"
#include <QString>
#include <QStringList>
#include <optional>

// The stored-file name rule: a name (without its folder) longer than 32 bytes in the 8-bit
// encoding is refused with "_Err_FileNameLength" (given 33), one with a space with
// "msgASCIIFileName". Returns the refusal text, empty when the name is fine.
QString StoredFileNameError(const QString &name);

// Writes every key in order, one INI write each (a PIN is left out: it is not stored in the
// clear); false when a write failed.
bool SaveControlSettings(const ParamForm &form, const QString &path, const QStringList &keys);
// Reads every key in order into its control (no change rules run; the form's load rules run at
// the end). A missing, non-numeric or out-of-range item index stops the load with a message;
// controls already loaded keep their new values. A PIN the file lacks keeps its value.
std::optional<QString> LoadControlSettings(ParamForm &form, const QString &path, const QStringList &keys);

// `trel params export`: every setting the form shows, and where it came from; PINs and
// passwords only when includeSecrets is set.
std::optional<QString> ExportSettings(const ParamForm &form, const QString &path, bool includeSecrets = false);
// A settings file as written: the form and model it names (empty when it names none) and its
// NAME=VALUE entries in file order. A file of export keeps them in [params]; the lines of
// `trel params show` have no section. nullopt with the reason when the file cannot be read,
// holds no entries, or gives a name twice (which of the two would hold is a guess).
struct SettingsFileContent {
    QString form;
    QString model;
    std::vector<std::pair<QString, QString>> values;
    QString value(const QString &name) const;
    bool has(const QString &name) const;
};
std::optional<SettingsFileContent> ReadSettingsFile(const QString &path, QString *reason);
// The file's entries checked against a form, in the form's order (so a rule that refills
// lists runs before the values it would reset): the refusal when the file was made for
// another form or names a field the form does not have.
std::optional<QString> SettingsForForm(const SettingsFileContent &file, const QString &path, const ParamForm &form,
                                       std::vector<std::pair<QString, QString>> *values);

// `trel params import`: a file of export, or the NAME=VALUE lines of `trel params show` (no
// sections). The file's form (when it names one) and names are checked first, then each value as
// `trel params set` takes it (a field the window keeps disabled keeps the printer's value); a
// file made for another form or with a bad entry gives the message (the caller then sends
// nothing).
std::optional<QString> ImportSettings(ParamForm &form, const QString &path);
