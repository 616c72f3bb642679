/*
 * Applies an edition's identity and makes its per-user data folder; LookupMap resolves a printer
 * name through ModelMap.
 */
#include "core/OemClass.h"
#include "core/mdlGlobal.h"
#include <QDir>

void TOemClass::InitIdentity()
{
    EditionGuid = identity_.editionGuid;
    ProductCode = identity_.productCode;
    MakeUserDataFolder();
}

QString TOemClass::GetCaptionSuffix(const CaptionTexts &) const
{
    return {};
}

void TOemClass::MakeUserDataFolder()
{
    if (ProductCode.trimmed().isEmpty() || EditionGuid.trimmed().isEmpty())
        return;
    // The mkpath results are not checked, so UserDataFolder is set even when a folder could not be
    // made.
    QString folder = PerUserDataRoot() + ProductCode + PathSep;
    QDir().mkpath(folder);
    folder += QStringLiteral("OcUserData") + PathSep;
    QDir().mkpath(folder);
    UserDataFolder = folder;
}

TOemClass::MapResult TOemClass::LookupMap(const QString &name) const
{
    for (const QString &entry : ModelMap) {
        // Splits at the first "=": with "P1=B2=x", the name "P1" maps to "B2=x". Entries without
        // "=" are skipped.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals >= 0 && entry.left(equals) == name)
            return {true, entry.mid(equals + 1)};
    }
    return {false, name};
}

QString TOemLabel_CrossBorderEBussiness::GetCaptionSuffix(const CaptionTexts &texts) const
{
    return QStringLiteral("--") + texts.crossBorderWord;
}
