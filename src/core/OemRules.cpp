/*
 * Derives what the main window shows from the edition object: the printer dialog's model names,
 * the merged protocol model lists and the window title. The functions share no state; only the
 * model list touches the outside, by reading a file and, in developer mode, showing a message.
 */
#include "core/OemRules.h"
#include "core/mdlGlobal.h"
#include <QFile>
#include <QStringDecoder>

namespace {

QString decodeText(const QByteArray &bytes)
{
    // A byte-order mark picks the decoder; bytes without one are read as UTF-8.
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

void showInDeveloperMode(const QStringList &names)
{
    if (!IsDebugMode())
        return;
    QString text = QStringLiteral("Test_PrtList____x:");
    for (const QString &name : names)
        text += QLatin1Char(',') + name;
    ShowInfo(text);
}

} // namespace

QStringList ReadCompanyModelFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    const QStringList lines = decodeText(file.readAll()).split(QLatin1Char('\n'));
    // The line is a copy, so chopping the CR leaves the list alone; trimming only tests for
    // blanks, so a kept name keeps its spaces.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            names << line;
    }
    return names;
}

QStringList BuildCompanyModelList(const TOemClass &oem, const QString &companyFilePath)
{
    QStringList names;
    // In mode 1 the file is never opened, so a missing or unreadable file changes nothing.
    if (oem.ModelListMode != 1)
        names = ReadCompanyModelFile(companyFilePath);
    if (oem.ModelListMode == 1 || oem.ModelListMode == 2)
        names += oem.Models;
    showInDeveloperMode(names);
    return names;
}

QString CombineProtocolList(int mode, const QString &fileValue, const QString &editionList)
{
    if (mode == 2)
        return editionList;
    if (mode == 3)
        return fileValue + QLatin1Char(',') + editionList;
    return fileValue;
}

QString MainWindowCaption(const TOemClass &oem, const CaptionTexts &texts)
{
    const QString version = oem.HasVersion == 1 ? oem.VersionText : texts.languageVersion;
    const QString gap = QStringLiteral("  ");
    if (oem.CaptionMode != 1)
        return texts.mainCaption + gap + version;
    QString caption;
    if (!oem.DisplayName.isEmpty())
        caption = oem.DisplayName + QLatin1Char(' ');
    // An empty display name adds no leading space; only the one display name compared here keeps
    // the main caption, and every other gets the alternative title.
    caption += oem.DisplayName == QStringLiteral("Tennet") ? texts.mainCaption : texts.alternativeTitle;
    return caption + oem.GetCaptionSuffix(texts) + gap + version;
}
