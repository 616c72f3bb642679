/*
 * Decides from edition key, model and printer language whether pictures take the direct-language
 * way and how their stored names are formed. The edition test gates both the path choice and the
 * naming, and the model lists come from the built-in model data.
 */
#include "transfer/DirectPath.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include <QFileInfo>

bool IsDirectLanguageEdition(const QString &editionKey)
{
    return editionKey == u"Label_Channel" || editionKey == u"Label_Ostvik_Custom";
}

bool InDirectLanguageModels(const QString &model)
{
    return InModelListFull(model, BuiltinModelGroup(ModelGroup::DirectLanguageModels));
}

DirectLanguage DirectLanguageFromPpl(const QString &pplAnswer)
{
    // Exact, case-sensitive comparisons: "TSC" gives None.
    if (pplAnswer == u"tsc")
        return DirectLanguage::Tspl;
    if (pplAnswer == u"zpl")
        return DirectLanguage::Zpl;
    if (pplAnswer == u"dpl")
        return DirectLanguage::Dpl;
    return DirectLanguage::None;
}

bool UsesDirectLanguagePath(const QString &editionKey, const QString &defName)
{
    return IsDirectLanguageEdition(editionKey) &&
           InModelListFull(defName, BuiltinModelGroup(ModelGroup::DirectLanguageExtendedModels));
}

bool AsksDplControlCodes(const QString &basName, DirectLanguage language)
{
    return language == DirectLanguage::Dpl && InDirectLanguageModels(basName);
}

PictureNaming PictureNamingFor(const QString &editionKey, const QString &defName, DirectLanguage language)
{
    // Outside the two editions or the seven models the language is ignored, so a DPL printer there
    // still gets "GRF" names.
    if (!IsDirectLanguageEdition(editionKey) || !InDirectLanguageModels(defName))
        return PictureNaming::Grf;
    switch (language) {
    case DirectLanguage::Tspl:
        return PictureNaming::Bmp;
    case DirectLanguage::Dpl:
        return PictureNaming::Bare;
    default:
        return PictureNaming::Grf;
    }
}

QString StoredPictureName(const QString &filePath, PictureNaming naming)
{
    const QString fileName = QFileInfo(filePath).fileName();
    const qsizetype dropped = naming == PictureNaming::Bare ? 4 : 3; // Bare drops the point too
    // Characters are counted, not the extension: "logo.png" as Grf keeps "logo." and gets "GRF",
    // as Bare keeps "logo"; a name shorter than the dropped count leaves an empty stem.
    const QString stem = fileName.left(qMax<qsizetype>(0, fileName.size() - dropped));
    switch (naming) {
    case PictureNaming::Bmp:
        return stem + QStringLiteral("BMP");
    case PictureNaming::Bare:
        return stem;
    case PictureNaming::Grf:
        break;
    }
    return stem + QStringLiteral("GRF");
}
