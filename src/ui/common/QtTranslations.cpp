/*
 * Swaps Qt's own translation for the one of the chosen language. One static translator holds what
 * is installed, so the next call can remove it first.
 */
#include "ui/common/QtTranslations.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

bool InstallQtTranslations(const QString &langId)
{
    static std::unique_ptr<QTranslator> installed;
    // Removed before any check, so switching to English or to a language without a file leaves no
    // earlier translation behind.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QLocale locale = LocaleOfLangId(langId);
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return false;
    auto translator = std::make_unique<QTranslator>();
    for (const QString &folder :
         {AppPath + QStringLiteral("translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        // The program's folder is tried before Qt's and the first load wins. A translator that
        // loads nowhere is freed on return.
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            installed = std::move(translator);
            return true;
        }
    }
    return false;
}
