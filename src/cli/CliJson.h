#pragma once
// The --json output of `trel` (docs/json.md): one JSON document on stdout; snake_case names,
// numbers as numbers, units in the name, a value that was not read absent or null, a printer
// always named by the same target object, and a failure as "error": {"code", "message"}
// (the exit code, and the error line without its "trel COMMAND: " head).
#include "cli/CliCommand.h"
#include "core/JsonValues.h"
#include <QJsonObject>
#include <QJsonValue>

// The printer of the command: its list row when --printer chose it, its port and model.
QJsonObject JsonTarget(const CliContext &ctx);
// Adds "error" from the command's first failure (ctx.failure), when there was one.
void AddJsonError(QJsonObject &object, const CliContext &ctx);
// The document, indented, on out.
void PrintJson(QTextStream &out, const QJsonValue &value);
// One object as one line (JSON Lines: a record per printer that a script reads as it comes).
void PrintJsonLine(QTextStream &out, const QJsonObject &object);
