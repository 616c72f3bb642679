#pragma once
// Qt's own texts (the standard buttons of message boxes, file dialogs, context menus) in the
// interface language, from Qt's translation files.
#include <QString>

// Replaces the installed Qt translation with the one of langId: "qtbase" from the program's
// translations folder, else from Qt's own. English and a language without a file leave Qt's
// English texts. True when a translation was installed.
bool InstallQtTranslations(const QString &langId);
