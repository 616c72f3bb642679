// The command library of the Trel printer line. The utility asks it, for the selected
// printer, a value per catalogue code and lets it rename models; the answers come from
// PrtCommands.ini in the folder of this library:
//
//   [TransformPrtName]        model=name   the name a printer row is treated under
//   [TransformPrtMapModel]    model=name   the model name handed to the printer library
//   [Oak100,Oak200]           code=value   any other section: the catalogue of the models it
//                                          names (separated by ","); later lines win
//
// The catalogue of the selected printer is its base model's, or its row model's when the
// base model has no section. Lines starting with ";" are comments.
//
// Only the entry points this catalogue needs are exported; the utility treats the others as
// missing. Texts are zero-terminated UTF-16; every output buffer holds OutputChars
// characters, so an answer is cut to OutputChars - 1 characters and its terminator.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdint>
#include <dlfcn.h>

namespace {

constexpr qsizetype OutputChars = 255;

struct Catalogue {
    QHash<QString, QHash<QString, int32_t>> codesOfModel;
    QHash<QString, QString> prtNames;
    QHash<QString, QString> mapModels;
};

Catalogue catalogue;
QString defName;
QString basName;
QHash<QString, int32_t> selectedCodes;

QString DataFilePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&DataFilePath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/PrtCommands.ini");
}

void AddLine(Catalogue &read, const QString &section, const QString &key, const QString &value)
{
    if (section == QLatin1String("TransformPrtName")) {
        read.prtNames.insert(key, value);
        return;
    }
    if (section == QLatin1String("TransformPrtMapModel")) {
        read.mapModels.insert(key, value);
        return;
    }
    bool ok = false;
    const int32_t number = value.toInt(&ok);
    if (!ok)
        return;
    for (const QString &model : section.split(QLatin1Char(','), Qt::SkipEmptyParts))
        read.codesOfModel[model.trimmed()].insert(key, number);
}

Catalogue ReadCatalogue(const QString &path)
{
    Catalogue read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return read;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            AddLine(read, section, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return read;
}

QString TextOf(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

void WriteOutput(const QString &text, char16_t *output)
{
    if (!output)
        return;
    const qsizetype count = std::min(text.size(), OutputChars - 1);
    std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), count, output);
    output[count] = u'\0';
}

} // namespace

extern "C" {

void CmdsInit()
{
    catalogue = ReadCatalogue(DataFilePath());
}

void CmdsUnInit()
{
    catalogue = {};
    selectedCodes.clear();
}

void Cmds_SetPrinterDefName(const char16_t *name)
{
    defName = TextOf(name);
}

void Cmds_SetPrinterBasName(const char16_t *name)
{
    basName = TextOf(name);
}

void Cmds_DoAfterInitPara_SetPermission()
{
    const QString model = catalogue.codesOfModel.contains(basName) ? basName : defName;
    selectedCodes = catalogue.codesOfModel.value(model);
}

uint8_t Cmds_TransformPrtName(const char16_t *name, char16_t *output)
{
    const auto found = catalogue.prtNames.constFind(TextOf(name));
    if (found == catalogue.prtNames.constEnd())
        return 0;
    WriteOutput(found.value(), output);
    return 1;
}

// The caller takes the output as the map name whatever the result says, so a model without
// an entry gets its own name back.
uint8_t Cmds_TransformPrtMapModel(const char16_t *name, char16_t *output)
{
    const QString model = TextOf(name);
    const auto found = catalogue.mapModels.constFind(model);
    const bool mapped = found != catalogue.mapModels.constEnd();
    WriteOutput(mapped ? found.value() : model, output);
    return mapped ? 1 : 0;
}

int32_t Cmds_GetPermissionByNo(const char16_t *code, uint8_t *supported, char16_t *)
{
    const int32_t value = selectedCodes.value(TextOf(code), 0);
    if (supported)
        *supported = value != 0 ? 1 : 0;
    return value;
}

} // extern "C"
