/*
 * Maps command-line switches, system locales and language identifiers onto each other, and settles
 * which language section of a language file is used. Locales become numeric identifiers through
 * LocaleId and the LocaleLanguageIds table. MapSystemLanguage folds regional identifiers onto the
 * ones the language files use. OfferedLanguage checks a choice against the file's LanguageCollect
 * list and falls back to the file's default. ChooseLanguage chains these steps for the program's
 * own LangID and hands the result to the text library.
 */
#include "core/mdlGlobal.h"
#include "lang/LangLib.h"
#include "lang/LangText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One locale-to-identifier row; a row with AnyTerritory is the fallback for its language when no
// row matches the exact territory.
struct LocaleLanguageId {
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: the language's default
    int id;
};

// The Windows identifiers of the languages our language files may hold, with their
// regional variants, so that a variant reaches its language's section (or the default).
constexpr LocaleLanguageId LocaleLanguageIds[] = {
    {QLocale::Chinese, QLocale::China, 2052},         {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::HongKong, 3076},      {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Chinese, QLocale::Macao, 5124},         {QLocale::Chinese, QLocale::AnyTerritory, 2052},
    {QLocale::English, QLocale::UnitedStates, 1033},  {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},     {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::NewZealand, 5129},    {QLocale::English, QLocale::Ireland, 6153},
    {QLocale::English, QLocale::SouthAfrica, 7177},   {QLocale::English, QLocale::Jamaica, 8201},
    {QLocale::English, QLocale::Belize, 10249},       {QLocale::English, QLocale::TrinidadAndTobago, 11273},
    {QLocale::English, QLocale::Zimbabwe, 12297},     {QLocale::English, QLocale::Philippines, 13321},
    {QLocale::English, QLocale::India, 16393},        {QLocale::English, QLocale::Malaysia, 17417},
    {QLocale::English, QLocale::Singapore, 18441},    {QLocale::English, QLocale::AnyTerritory, 1033},
    {QLocale::Japanese, QLocale::AnyTerritory, 1041}, {QLocale::Korean, QLocale::AnyTerritory, 1042},
    {QLocale::Russian, QLocale::Moldova, 2073},       {QLocale::Russian, QLocale::AnyTerritory, 1049},
    {QLocale::Portuguese, QLocale::Portugal, 2070},   {QLocale::Portuguese, QLocale::AnyTerritory, 1046},
    {QLocale::Spanish, QLocale::Spain, 3082},         {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Spanish, QLocale::Guatemala, 4106},     {QLocale::Spanish, QLocale::CostaRica, 5130},
    {QLocale::Spanish, QLocale::Panama, 6154},        {QLocale::Spanish, QLocale::DominicanRepublic, 7178},
    {QLocale::Spanish, QLocale::Venezuela, 8202},     {QLocale::Spanish, QLocale::Colombia, 9226},
    {QLocale::Spanish, QLocale::Peru, 10250},         {QLocale::Spanish, QLocale::Argentina, 11274},
    {QLocale::Spanish, QLocale::Ecuador, 12298},      {QLocale::Spanish, QLocale::Chile, 13322},
    {QLocale::Spanish, QLocale::Uruguay, 14346},      {QLocale::Spanish, QLocale::Paraguay, 15370},
    {QLocale::Spanish, QLocale::Bolivia, 16394},      {QLocale::Spanish, QLocale::ElSalvador, 17418},
    {QLocale::Spanish, QLocale::Honduras, 18442},     {QLocale::Spanish, QLocale::Nicaragua, 19466},
    {QLocale::Spanish, QLocale::PuertoRico, 20490},   {QLocale::Spanish, QLocale::UnitedStates, 21514},
    {QLocale::Spanish, QLocale::AnyTerritory, 3082},  {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::German, QLocale::Austria, 3079},        {QLocale::German, QLocale::Luxembourg, 4103},
    {QLocale::German, QLocale::Liechtenstein, 5127},  {QLocale::German, QLocale::AnyTerritory, 1031},
    {QLocale::Italian, QLocale::Switzerland, 2064},   {QLocale::Italian, QLocale::AnyTerritory, 1040},
    {QLocale::French, QLocale::Belgium, 2060},        {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Switzerland, 4108},    {QLocale::French, QLocale::Luxembourg, 5132},
    {QLocale::French, QLocale::Monaco, 6156},         {QLocale::French, QLocale::AnyTerritory, 1036},
};

constexpr int ChineseTraditional = 1028;

// Spanish in every region Windows distinguishes: all share the one Spanish section.
constexpr std::array<int, 20> SpanishVariants = {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250,
                                                 11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490};

// Finds the identifier in three passes whose order matters: an exact language-and-territory row,
// then traditional-script Chinese, then the language's AnyTerritory row. Chinese in Hong Kong
// therefore gets 3076 from its own row rather than 1028. Traditional Chinese in a territory
// without a row gets 1028. German in Germany has no exact row and gets its default, 1031. A
// language with no row at all gives 0.
int LocaleId(const QLocale &locale)
{
    for (const auto &row : LocaleLanguageIds) {
        if (row.language == locale.language() && row.territory == locale.territory()) {
            return row.id;
        }
    }
    if (locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalChineseScript) {
        return ChineseTraditional;
    }
    for (const auto &row : LocaleLanguageIds) {
        if (row.language == locale.language() && row.territory == QLocale::AnyTerritory) {
            return row.id;
        }
    }
    return 0;
}

} // namespace

// Matches the switch exactly, case included, so "-cn" or "-CN " gives an empty identifier, as does
// any other argument.
QString LangIdFromArgument(const QString &argument)
{
    static const std::pair<QString, QString> switches[] = {
        {QStringLiteral("-CN"), QStringLiteral("2052")}, {QStringLiteral("-EN"), QStringLiteral("1033")},
        {QStringLiteral("-TW"), QStringLiteral("1028")}, {QStringLiteral("-JP"), QStringLiteral("1041")},
        {QStringLiteral("-RU"), QStringLiteral("1049")}, {QStringLiteral("-PT"), QStringLiteral("1046")},
        {QStringLiteral("-ES"), QStringLiteral("1034")}, {QStringLiteral("-KR"), QStringLiteral("1042")},
    };
    for (const auto &[word, langId] : switches) {
        if (argument == word) {
            return langId;
        }
    }
    return {};
}

// Returns the locale of the first row with that identifier, so table order decides: 2052 gives
// Chinese in China rather than the AnyTerritory row, and 3082 gives Spanish in Spain. An
// identifier with no row, such as 1034, or a non-numeric text (toInt gives 0) gives the C locale.
QLocale LocaleOfLangId(const QString &langId)
{
    const int id = langId.toInt();
    for (const auto &row : LocaleLanguageIds) {
        if (row.id == id)
            return QLocale(row.language, row.territory);
    }
    return QLocale::c();
}

// Empty when LocaleId finds no row, so callers see an unknown locale as no identifier rather than
// "0".
QString WindowsLanguageId(const QLocale &locale)
{
    const int id = LocaleId(locale);
    return id == 0 ? QString() : QString::number(id);
}

QString SystemDefaultLangID()
{
    return WindowsLanguageId(QLocale::system());
}

// Folds regional identifiers onto the sections the language files use: any listed Spanish variant
// becomes 1034, 2070 becomes 1046, and 3076 or 5124 becomes 1028. Other numbers pass unchanged;
// for example, 4105 stays 4105. A text that is not a number, the empty text included, is returned
// as given.
QString MapSystemLanguage(const QString &langId)
{
    bool numeric = false;
    const int id = langId.toInt(&numeric);
    if (!numeric) {
        return langId;
    }
    if (std::find(SpanishVariants.begin(), SpanishVariants.end(), id) != SpanishVariants.end()) {
        return QStringLiteral("1034");
    }
    if (id == 2070) {
        return QStringLiteral("1046");
    }
    if (id == 3076 || id == 5124) {
        return QStringLiteral("1028");
    }
    return langId;
}

// A plain substring test on the raw list text, with no splitting at commas; an empty identifier is
// never listed.
bool LanguageListed(const QString &list, const QString &langId)
{
    return !langId.isEmpty() && list.contains(langId);
}

// Keeps langId when the file's LanguageCollect List holds it, and otherwise takes the file's
// DefaultLanguageID, which is empty when that key is missing. Both reads go through ReadFilesIni,
// so the Mirrow edition's added 1042 entry in the list counts as well.
QString OfferedLanguage(const QString &langFileName, const QString &langId)
{
    const QString list = ReadFilesIni(langFileName, QStringLiteral("LanguageCollect"), QStringLiteral("List"));
    if (LanguageListed(list, langId)) {
        return langId;
    }
    return ReadFilesIni(langFileName, QStringLiteral("LanguageCollect"), QStringLiteral("DefaultLanguageID"));
}

// Settles the program-wide LangID. An identifier that is already set is kept and only checked
// against the language file; otherwise the mapped system language is tried. The text library then
// receives the language and the full path of the language file, the path only if the file exists.
void ChooseLanguage(const QString &systemLangId)
{
    if (LangID.isEmpty()) {
        LangID = MapSystemLanguage(systemLangId);
    }
    LangID = OfferedLanguage(LangIniFile, LangID);
    LangLibSetLanguage(LangID);
    LangLibSetFile(AppFilesPath + LangIniFile);
}
