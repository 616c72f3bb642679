#pragma once
// The text catalogue: a fixed set of language keys ("Lang_Pos_..." and "Lang_All_...") whose
// texts every window shares. They are read in one pass into a process-wide store, so a window
// can use them without reading the language file again; between loads they do not change.
//
// Key form: "Lang_" + group ("Pos" or "All") + "_" + eight digits (four-digit block, four-digit
// item) + "_" + two digits telling apart the texts of one item.
#include <QString>
#include <QStringList>

// Every catalogue key, in load order.
const QStringList &CatalogueKeys();

// Reads every key, in order, with LangLibText(LangIniFile, LangID, key) and stores the texts;
// a missing key, section or file stores an empty text.
void LoadCatalogue();
// Makes every language change (ApplyLanguage) reload the catalogue. Called once at start-up.
void InstallCatalogueReload();

// The text of a catalogue key as last loaded; empty before the first load and for keys
// outside the catalogue.
QString CatalogueText(const QString &key);

// text with its first "{0}" (exact case) replaced by value; unchanged without one.
QString FillFirstPlaceholder(const QString &text, const QString &value);
// CatalogueText(key) with its first "{0}" replaced by value.
QString CatalogueTextWith(const QString &key, const QString &value);
