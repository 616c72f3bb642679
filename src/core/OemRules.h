#pragma once
// What the main window derives from the edition: the model names of the printer dialog,
// the protocol model lists and the window caption.
#include "core/OemClass.h"
#include <QString>
#include <QStringList>

// The model names the printer dialog offers. ModelListMode 1: the edition's Models; 2: the
// company file's lines, then Models; anything else: the file's lines only. Lines are taken
// as they stand (only the line break is removed); blank lines are skipped; a missing file
// gives nothing. In developer mode an information box lists the names (Test_PrtList____x).
QStringList BuildCompanyModelList(const TOemClass &oem, const QString &companyFilePath);
// The non-blank lines of a company model file (UTF-8 with or without BOM, or UTF-16LE with BOM).
QStringList ReadCompanyModelFile(const QString &path);

// One protocol model list from the file's value and the edition's own list: mode 2 gives
// the edition list, 3 the file value + "," + the edition list, anything else the file value.
QString CombineProtocolList(int mode, const QString &fileValue, const QString &editionList);

// The main window title from the edition and the given texts.
QString MainWindowCaption(const TOemClass &oem, const CaptionTexts &texts);
