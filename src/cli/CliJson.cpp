#include "cli/CliJson.h"
#include <QJsonArray>
#include <QJsonDocument>

QJsonObject JsonTarget(std::optional<int> row, const QString &descriptor, const QString &model)
{
    return QJsonObject{{"row", row ? QJsonValue(*row) : QJsonValue(QJsonValue::Null)},
                       {"descriptor", JsonText(descriptor)},
                       {"model", JsonText(model)}};
}

QJsonObject JsonTarget(const CliContext &ctx)
{
    const QString model = ctx.printer.model.isEmpty() ? ctx.options.model : ctx.printer.model;
    return JsonTarget(ctx.options.printer, ctx.port, model);
}

QJsonObject JsonError(int exitCode, const QString &message)
{
    return QJsonObject{{"code", exitCode}, {"message", message}};
}

void AddJsonError(QJsonObject &object, const CliContext &ctx)
{
    if (ctx.failure)
        object.insert(QStringLiteral("error"), JsonError(ctx.failure->exitCode, ctx.failure->message));
}

QJsonValue JsonText(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

void PrintJson(QTextStream &out, const QJsonValue &value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    out << QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    out.flush();
}

void PrintJsonLine(QTextStream &out, const QJsonObject &object)
{
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << Qt::endl;
}
