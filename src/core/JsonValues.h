#pragma once
// The pieces every JSON document of the program shares (docs/json.md): the printer's target
// object, the error object, and a text that may be unknown.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// {"row": N or null, "descriptor": "NET,10.0.0.5:9100", "model": "Oak100" or null}.
QJsonObject JsonTarget(std::optional<int> row, const QString &descriptor, const QString &model);
// {"code": exit code, "message": "..."}.
QJsonObject JsonError(int exitCode, const QString &message);
// A text that may be unknown: null when empty.
QJsonValue JsonText(const QString &text);
