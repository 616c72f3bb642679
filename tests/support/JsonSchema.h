#pragma once
// Checking a command's --json output against its schema in docs/json/ (Debian's
// python3-jsonschema validates; the schemas are the documented contract).
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// Success when json matches docs/json/SCHEMAFILE; else the validator's first complaint.
testing::AssertionResult MatchesJsonSchema(const QByteArray &json, const QString &schemaFile);
