/*
 * Builds parts of the --json output from the command's context and writes a document to a stream,
 * either indented or as one compact line followed by a line end.
 */
#include "cli/CliJson.h"
#include <QJsonArray>
#include <QJsonDocument>

QJsonObject JsonTarget(const CliContext &ctx)
{
    // The bound printer's model wins; --model is used only when the printer row gave none.
    const QString model = ctx.printer.model.isEmpty() ? ctx.options.model : ctx.printer.model;
    return JsonTarget(ctx.options.printer, ctx.port, model);
}

void AddJsonError(QJsonObject &object, const CliContext &ctx)
{
    if (ctx.failure)
        object.insert(QStringLiteral("error"), JsonError(ctx.failure->exitCode, ctx.failure->message));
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
