// Every model of the product line (docs/models.md) against its virtual printer profile
// (sim/profiles/<Model>.ini): bound like a selected printer, the detected command language is
// each language the model speaks, asked the way its lists say, with the exact bytes on the wire.
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "comm/DevPrt.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "protocol/ProtocolDetection.h"
#include "support/RealPrinterLibraries.h"
#include "support/ShippedModelData.h"
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <map>

namespace {

enum class Asked { No, ByPpl, ByProbe };

struct ModelRow {
    QString model;
    QStringList languages; // as docs/models.md names them
    Asked asked = Asked::No;
};

// Test names and failure messages show the row as the table writes it.
void PrintTo(const ModelRow &row, std::ostream *out)
{
    *out << row.model.toStdString() << " (" << row.languages.join('/').toStdString() << ")";
}

struct Language {
    const char *pplWord; // what a key-value printer answers for "ppl"
    int code;            // the protocol code detection must give
};
const std::map<QString, Language> Languages{{"TSPL", {"TSC", 1}}, {"ZPL", {"ZPL", 4}},   {"EPL", {"EPL", 5}},
                                            {"DPL", {"DPL", 4}},  {"CPCL", {"CPCL", 3}}, {"ESC", {"ESC", 0}}};

// The "Languages" column: "TSPL", "TSPL/ZPL (asked: "ppl")" or "asked by probe (TSPL/CPCL/ESC)".
ModelRow ParseRow(const QString &model, const QString &languages)
{
    static const QRegularExpression probe(QStringLiteral("^asked by probe \\((.*)\\)$"));
    static const QRegularExpression ppl(QStringLiteral("^(.*) \\(asked: \"ppl\"\\)$"));
    if (const auto match = probe.match(languages); match.hasMatch())
        return {model, match.captured(1).split('/'), Asked::ByProbe};
    if (const auto match = ppl.match(languages); match.hasMatch())
        return {model, match.captured(1).split('/'), Asked::ByPpl};
    return {model, {languages}, Asked::No};
}

// The rows of the "## Models" table.
std::vector<ModelRow> ModelsOfTheProductLine()
{
    QFile file(TrelSourceDir() + QStringLiteral("/docs/models.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<ModelRow> rows;
    bool inTable = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("## ")))
            inTable = line == QLatin1String("## Models");
        const QStringList cells = line.split('|');
        if (!inTable || cells.size() < 5 || cells[1].trimmed() == QLatin1String("Model") ||
            cells[1].trimmed().startsWith('-'))
            continue;
        rows.push_back(ParseRow(cells[1].trimmed(), cells[3].trimmed()));
    }
    return rows;
}

// What the printer receives while its language is found out.
QByteArray WireOfAsking(Asked asked)
{
    switch (asked) {
    case Asked::ByPpl:
        return QByteArray("\x1B\x1C\x26\x20\x56\x31\x20getval \"ppl\"\r\n");
    case Asked::ByProbe:
        return QByteArray("\x1B\x1B\x08");
    case Asked::No:
        break;
    }
    return {};
}

QString ProfilePath(const QString &model)
{
    return TrelSourceDir() + QStringLiteral("/sim/profiles/") + model + QStringLiteral(".ini");
}

class ProtocolPerModel : public ::testing::TestWithParam<ModelRow> {
protected:
    static void SetUpTestSuite() { data_.emplace(); }
    static void TearDownTestSuite() { data_.reset(); }
    // Binds the printer like a selected row, opens the TSPL port as a function button does,
    // detects, closes; gives the code and what the printer received.
    std::pair<int, QByteArray> detectOn(const sim::Profile &profile)
    {
        sim::SimPrinter printer(profile);
        EXPECT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) << printer.errorString().toStdString();
        const QString model = GetParam().model;
        TDevNewPrt connection;
        connection.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()), QStringLiteral("NET"), model,
                               QStringLiteral("Jasper"));
        ProtocolType = 1;
        const int32_t open = Tspl_PortOpen(CurPortDescriptor);
        EXPECT_TRUE(open == LibOk || open == LibPortBusy) << open;
        const int code = DetectProtocol(model);
        Tspl_PortClose();
        return {code, printer.received()};
    }

private:
    static inline std::optional<ShippedModelData> data_;
    RealPrinterLibraries libraries_;
};

std::string RowName(const ::testing::TestParamInfo<ModelRow> &info)
{
    std::string name = info.param.model.toStdString();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

} // namespace

TEST(ProductLine, EveryModelHasAProfileOfItsOwnName)
{
    const std::vector<ModelRow> rows = ModelsOfTheProductLine();
    ASSERT_GE(rows.size(), 60u) << "docs/models.md lists the product line";
    for (const ModelRow &row : rows) {
        QString error;
        const auto profile = sim::Profile::fromFile(ProfilePath(row.model), &error);
        ASSERT_TRUE(profile) << error.toStdString();
        EXPECT_EQ(profile->model, row.model);
        EXPECT_TRUE(profile->usbId.startsWith(QLatin1String("VID_F7E1&PID_"))) << row.model.toStdString();
        for (const QString &language : row.languages)
            ASSERT_TRUE(Languages.count(language)) << row.model.toStdString() << ": " << language.toStdString();
        // The profile speaks the first language the model is listed with.
        EXPECT_EQ(profile->protocol, Languages.at(row.languages.first()).code) << row.model.toStdString();
    }
}

TEST_P(ProtocolPerModel, DetectsEachLanguageTheModelSpeaks)
{
    const ModelRow &row = GetParam();
    const auto profile = sim::Profile::fromFile(ProfilePath(row.model));
    ASSERT_TRUE(profile);
    for (const QString &languageName : row.languages) {
        SCOPED_TRACE(languageName.toStdString());
        const Language language = Languages.at(languageName);
        sim::Profile speaking = *profile;
        speaking.values["ppl"] = language.pplWord;
        speaking.protocol = static_cast<quint8>(language.code);
        if (row.asked == Asked::No)
            speaking.protocol = static_cast<quint8>((language.code + 1) % 6); // would mislead a probe

        const auto [code, wire] = detectOn(speaking);
        EXPECT_EQ(code, language.code);
        EXPECT_EQ(wire, WireOfAsking(row.asked));
    }
}

INSTANTIATE_TEST_SUITE_P(DocsModels, ProtocolPerModel, ::testing::ValuesIn(ModelsOfTheProductLine()), RowName);
