#pragma once
// The fields of a form as `trel params list` prints them: name, caption, where the value lives,
// its values or range, and whether the printer's model shows it. Plain lines or a Markdown
// table (docs/params.md is made from the table, so it cannot drift from the descriptions).
#include "params/ParamForm.h"
#include <QString>

// The values a field takes, in one line: its items, its range, or the text it takes.
QString FieldValues(const ParamForm &form, const FieldDesc &desc);
// Where the value lives: "getval/setval density", "frame 0xCB zone 1", "block 34 (1 byte)".
QString FieldLocationText(const FieldDesc &desc);

// Whether the field is shown: "yes"/"no" for a real printer (withModel), else "by model" for
// fields with model rules and "always" for the rest.
QString ShownText(const ParamForm &form, const FieldDesc &desc, bool withModel);

enum class ListingStyle { Lines, Markdown };
// withModel: the form serves a real printer, so "shown" says yes or no; otherwise fields with
// model rules are listed as "by model".
QString ListFields(const ParamForm &form, ListingStyle style, bool withModel);
