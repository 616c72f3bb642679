#pragma once
// Text lookup by language key, the language choice and the interface font.
#include <QString>

class QWidget;

// Reads one value of AppFilesPath + fileName, with the edition override and the per-file
// override steps.
QString ReadFilesIni(const QString &fileName, const QString &section, const QString &key);
// The text of a language key in the current language; empty when missing.
QString LangText(const QString &key);
// The run-time text library's text when it provides LangReadIni, else ReadFilesIni.
QString LangLibText(const QString &fileName, const QString &section, const QString &key);
