#pragma once
// The --json output of `trel` (docs/json.md): one JSON document on stdout; snake_case names,
// numbers as numbers, units in the name, a value that was not read absent or null, a printer
// always named by the same target object, and a failure as "error": {"code", "message"}
// (the exit code, and the error line without its "trel COMMAND: " head).
#include "cli/CliCommand.h"
#include <QJsonObject>
#include <QJsonValue>

// {"row": N or null, "descriptor": "NET,10.0.0.5:9100", "model": "Oak100" or null}.
QJsonObject JsonTarget(std::optional<int> row, const QString &descriptor, const QString &model);
// The printer of the command: its list row when --printer chose it, its port and model.
QJsonObject JsonTarget(const CliContext &ctx);
// {"code": exit code, "message": "..."}.
QJsonObject JsonError(int exitCode, const QString &message);
// Adds "error" from the command's first failure (ctx.failure), when there was one.
void AddJsonError(QJsonObject &object, const CliContext &ctx);
// A text that may be unknown: null when empty.
QJsonValue JsonText(const QString &text);
// The document, indented, on out.
void PrintJson(QTextStream &out, const QJsonValue &value);
// One object as one line (JSON Lines: a record per printer that a script reads as it comes).
void PrintJsonLine(QTextStream &out, const QJsonObject &object);
