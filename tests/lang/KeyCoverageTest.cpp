// Every language key the program's code reads must have a text in every language section
// we ship, so no control or message shows an empty caption.
#include "core/IniFile.h"
#include "lang/SharedTexts.h"
#include "paths/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Scans every .cpp and .h file under src for calls that name a language key as a literal:
// LangText, ReadWord, SharedText, and the third argument of LangLibText. Keys loaded through the
// shared-text list and FrontLearnTextKey are added to that set. The first test requires that each
// of these keys has a non-empty value in both the 1033 and 2052 sections of the shipped language
// file. The second test requires that every literal SharedText key is one the shared-text list
// actually loads. Keys built at run time do not match the patterns and are not checked.
const QString SourceDir = TrelSourceDir();

// A whole literal argument: plain, u""_s or in QStringLiteral; keys built at run time are skipped.
const QString LiteralArgument =
    QString::fromLatin1(R"re(\s*(?:QStringLiteral\s*\(\s*"([^"\\]*)"\s*\)|u?"([^"\\]*)"(?:_s)?)\s*\))re");

QSet<QString> LiteralKeys(const QString &source, const QRegularExpression &call)
{
    QSet<QString> keys;
    for (const auto &match : call.globalMatch(source)) {
        // Group 1 is the QStringLiteral form and group 2 the plain or u""_s form. Only one of them
        // captures in each match.
        keys.insert(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    return keys;
}

struct KeyUse {
    QSet<QString> languageKeys; // every key read from a language section
    QSet<QString> sharedKeys;   // keys asked of SharedText
};

KeyUse ScanSources()
{
    // SharedText calls count here as language keys and are also collected by sharedCall below.
    static const QRegularExpression textCall(QString::fromLatin1(R"re(\b(?:LangText|ReadWord|SharedText)\s*\()re") +
                                             LiteralArgument);
    // The key is the third argument, so the pattern skips two arguments that contain no quote or
    // semicolon.
    static const QRegularExpression libCall(QString::fromLatin1(R"re(\bLangLibText\s*\([^;"]*,[^;"]*,)re") +
                                            LiteralArgument);
    static const QRegularExpression sharedCall(QString::fromLatin1(R"re(\bSharedText\s*\()re") + LiteralArgument);
    KeyUse use;
    QDirIterator files(SourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is skipped without failing the scan.
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString source = QString::fromUtf8(file.readAll());
        use.languageKeys += LiteralKeys(source, textCall) + LiteralKeys(source, libCall);
        use.sharedKeys += LiteralKeys(source, sharedCall);
    }
    for (const QString &key : SharedTextKeys()) {
        use.languageKeys.insert(key);
    }
    use.languageKeys.insert(FrontLearnTextKey);
    return use;
}

TEST(KeyCoverage, EveryKeyTheCodeReadsHasATextInEveryShippedLanguage)
{
    const KeyUse use = ScanSources();
    // These sanity checks stop a pattern that matches nothing from letting the coverage test pass
    // with an empty key set.
    ASSERT_TRUE(use.languageKeys.contains(QStringLiteral("_OK"))) << "the scan no longer finds ReadWord calls";
    ASSERT_TRUE(use.languageKeys.contains(QStringLiteral("_FontSize"))) << "the scan no longer finds LangText calls";
    ASSERT_TRUE(use.sharedKeys.contains(QStringLiteral("_MSG_Title_Warn")))
        << "the scan no longer finds SharedText calls";

    const IniFile ini = IniFile::load(SourceDir + QStringLiteral("/files/UtilityForLabelLanguage.ini"));
    for (const QString &section : {QStringLiteral("1033"), QStringLiteral("2052")}) {
        QStringList missing;
        for (const QString &key : use.languageKeys) {
            // A key that is absent and a key with an empty value both count as missing.
            if (ini.value(section, key).isEmpty()) {
                missing << key;
            }
        }
        // The list is sorted so the failure message is stable and easy to read.
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << "[" << section.toStdString() << "] lacks "
                                       << missing.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(KeyCoverage, SharedTextIsAskedOnlyForKeysThatAreLoaded)
{
    QSet<QString> loaded(SharedTextKeys().begin(), SharedTextKeys().end());
    loaded.insert(FrontLearnTextKey);
    QStringList strays;
    // A literal SharedText key outside the loaded list would always return the empty text.
    for (const QString &key : ScanSources().sharedKeys) {
        if (!loaded.contains(key)) {
            strays << key;
        }
    }
    EXPECT_TRUE(strays.isEmpty()) << strays.join(QStringLiteral(", ")).toStdString();
}

} // namespace
