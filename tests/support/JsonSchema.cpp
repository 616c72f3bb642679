/*
 * Checks JSON against a schema by running check_json.py under /usr/bin/python3 with the docs/json
 * folder and the schema name, writing the JSON to its standard input. The script's merged output
 * becomes the failure message, together with the JSON that was checked.
 */
#include "support/JsonSchema.h"
#include "paths/TestPaths.h"
#include <QProcess>

testing::AssertionResult MatchesJsonSchema(const QByteArray &json, const QString &schemaFile)
{
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("/usr/bin/python3"),
                    {TrelSourceDir() + QStringLiteral("/tests/support/check_json.py"),
                     TrelSourceDir() + QStringLiteral("/docs/json"), schemaFile});
    if (!validator.waitForStarted(5000))
        return testing::AssertionFailure() << "the validator did not start";
    validator.write(json);
    // Closing the channel ends the validator's input, so it can finish reading.
    validator.closeWriteChannel();
    if (!validator.waitForFinished(20000))
        return testing::AssertionFailure() << "the validator did not finish";
    // A crash or a non-zero exit code both count as a mismatch.
    if (validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << schemaFile.toStdString() << ": "
                                       << validator.readAll().toStdString() << "\n in: " << json.toStdString();
}
