#pragma once
// Which way a picture goes to the printer and the name it is stored under. Two editions store
// pictures on some Oak-family models with the printer's own commands instead of the general
// download; the command language is then the printer's "ppl" answer.
#include <QString>

enum class DirectLanguage { None, Tspl, Zpl, Dpl };

// The two editions whose Oak-family models store files with their own commands.
bool IsDirectLanguageEdition(const QString &editionKey);
// The seven direct-language models.
bool InDirectLanguageModels(const QString &model);

// "tsc", "zpl" or "dpl"; None for any other answer (no picture data is sent then).
DirectLanguage DirectLanguageFromPpl(const QString &pplAnswer);

// Whether pictures of the printer-list model defName go the direct way in the edition with
// key editionKey (the extended list of direct-language models).
bool UsesDirectLanguagePath(const QString &editionKey, const QString &defName);

// Whether the DPL control characters are asked from the printer: the base model basName is
// one of the seven direct-language models and the printer speaks DPL.
bool AsksDplControlCodes(const QString &basName, DirectLanguage language);

// The suffix a stored picture name gets in place of the file's extension.
enum class PictureNaming {
    Grf,  // "logo.png" -> "logo.GRF"
    Bmp,  // "logo.png" -> "logo.BMP" (TSPL)
    Bare, // "logo.png" -> "logo"     (DPL)
};

// Follows the seven-model list, not the extended one, so the one further model keeps the
// "GRF" names whatever its language.
PictureNaming PictureNamingFor(const QString &editionKey, const QString &defName, DirectLanguage language);

// The file's name without its folder, the extension letters replaced as the naming says
// (the last three characters dropped, or the last four with the point for Bare).
QString StoredPictureName(const QString &filePath, PictureNaming naming);
