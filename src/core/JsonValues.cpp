/*
 * Builds the shared JSON pieces. JsonTarget passes descriptor and model through JsonText, so an
 * empty one becomes null, just as a missing row does.
 */
#include "core/JsonValues.h"

QJsonObject JsonTarget(std::optional<int> row, const QString &descriptor, const QString &model)
{
    return QJsonObject{{"row", row ? QJsonValue(*row) : QJsonValue(QJsonValue::Null)},
                       {"descriptor", JsonText(descriptor)},
                       {"model", JsonText(model)}};
}

QJsonObject JsonError(int exitCode, const QString &message)
{
    return QJsonObject{{"code", exitCode}, {"message", message}};
}

QJsonValue JsonText(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}
