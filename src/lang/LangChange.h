#pragma once
// Changing the interface language while the program runs.
#include <QObject>
#include <QString>
#include <functional>

// Announces a language change to the windows that caption themselves at once (the main
// window); other windows pick up the new texts the next time they are shown.
class LangEvents : public QObject {
    Q_OBJECT
public:
    static LangEvents &instance();

signals:
    // Emitted after LangID, the text library, the catalogue, ConstLangV and the shared texts
    // have all switched to langId.
    void languageApplied(const QString &langId);
};

// Extension point for the text catalogue: called on every language change, after LangID is
// set and before ConstLangV, the shared texts and the windows follow. An empty function
// removes it.
void SetCatalogueReload(std::function<void()> reload);

// Switches the interface to langId (nothing happens for an empty identifier): LangID, the
// text library's language, the catalogue, ConstLangV's language and common words, the shared
// texts; then LangEvents::languageApplied.
void ApplyLanguage(const QString &langId);
