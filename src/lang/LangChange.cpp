/*
 * Holds the catalogue reload hook and applies a language change to every holder of language state
 * in a fixed order, ending with the languageApplied signal.
 */
#include "lang/LangChange.h"

#include "core/mdlGlobal.h"
#include "lang/ConstLangV.h"
#include "lang/LangLib.h"
#include "lang/SharedTexts.h"

#include <utility>

namespace {

std::function<void()> catalogueReload;

} // namespace

LangEvents &LangEvents::instance()
{
    static LangEvents events;
    return events;
}

void SetCatalogueReload(std::function<void()> reload)
{
    catalogueReload = std::move(reload);
}

void ApplyLanguage(const QString &langId)
{
    if (langId.isEmpty()) {
        return;
    }
    LangID = langId;
    // The library switches before the catalogue reload, because LoadCatalogue reads through it
    // when it offers LangReadIni.
    LangLibSetLanguage(langId);
    if (catalogueReload) {
        catalogueReload();
    }
    if (ConstLangV) {
        ConstLangV->SetLanguage(langId);
    }
    LoadSharedTexts();
    emit LangEvents::instance().languageApplied(langId);
}
