/*
 * Decides for each model which printer-information rows are shown and how each is read, reads them
 * in one port session and turns the replies into display text. PlanInformation fills an
 * InformationPlan from capability lists and model groups through Rules. ReadInformationFacts
 * follows that plan on a PrinterExchange, reading the date, then the length, then the version.
 * ShownInformation and ReportedInformation turn the raw facts into row texts and reported values.
 * ReadInformation runs the reads inside ReadOnPrinterPort and formats only when the open was
 * accepted.
 */
#include "service/PrinterInformation.h"
#include "service/ServicePort.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "comm/Identification.h"
#include "comm/PrinterExchange.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include <cmath>

namespace {

constexpr int kRawDatePauseMs = 50;
constexpr int kRawDateBytes = 8;
constexpr int kJourneyPauseMs = 600;
constexpr int kJourneyBytes = 4;
constexpr int kVersionPauseMs = 100;
constexpr int kVersionWaitMs = 200;
constexpr int kDateLength = 8;
const QByteArray JourneyQuery = QByteArrayLiteral("ZZZGETJOURNEY\r\n");

// Holds a reference to the model, so it must not outlive it. The listed checks use the specific
// model name, the base checks the base model name, and baseEndsIn matches the list's tail.
struct Rules {
    const InformationModel &model;
    bool listedIn(ModelGroup group) const { return InModelListFull(model.defName, BuiltinModelGroup(group)); }
    bool baseIn(ModelGroup group) const { return InModelListFull(model.basName, BuiltinModelGroup(group)); }
    bool listedHas(const char *key) const { return InModelListFull(model.defName, capability(key)); }
    bool baseHas(const char *key) const { return InModelListFull(model.basName, capability(key)); }
    bool baseEndsIn(const char *key) const { return InModelListTail(model.basName, capability(key)); }
    QString capability(const char *key) const { return model.lookups.capability(QLatin1String(key)); }
};

DateSource PlanDate(const Rules &rules)
{
    // Hidden when the base model lacks the capability or the specific model is excluded. Otherwise
    // raw-date models use the raw key-value line and all others the ordinary read.
    if (!rules.baseHas("GetProduceDateByGDS") || rules.listedIn(ModelGroup::InfoDateExcludedModels))
        return DateSource::Hidden;
    return rules.baseIn(ModelGroup::InfoRawDateModels) ? DateSource::RawGetVal : DateSource::KeyValue;
}

void PlanLength(const Rules &rules, InformationPlan &plan)
{
    if (rules.listedHas("Alder_Mileage")) {
        const bool textA = rules.listedIn(ModelGroup::InfoCounterTextModelsA);
        const bool textB = rules.listedIn(ModelGroup::InfoCounterTextModelsB);
        const bool integer = rules.listedIn(ModelGroup::InfoCounterIntegerModels);
        // Text is tested first, so a model in both a text group and the integer group reads its
        // counter as text.
        plan.lengthRead = textA || textB ? LengthRead::CounterText
                          : integer      ? LengthRead::CounterInteger
                                         : LengthRead::Mileage;
        // The millimetre base group is tested first and overrides the unit the read kind would
        // give.
        plan.lengthUnit = rules.baseIn(ModelGroup::InfoMileageMmModels) ? LengthUnit::Millimetres
                          : textA                                         ? LengthUnit::AsItStands
                          : integer || textB                              ? LengthUnit::Millimetres
                                                                          : LengthUnit::HundredthsInch;
    } else if (!rules.baseHas("Alder_Mileage") && !rules.baseEndsIn("GDS")) {
        // When neither branch applies, lengthRead and lengthUnit keep the plan's initial values.
        plan.lengthRead = LengthRead::Journey;
        plan.lengthUnit = rules.baseHas("JourneyMM") ? LengthUnit::JourneyMm : LengthUnit::JourneySteps;
    }
    // The caption is chosen separately from the read, for every model.
    plan.lengthCaptionKey = rules.listedIn(ModelGroup::InfoTotalMileageModels)
                                ? QStringLiteral("lblMilleageTotal")
                                : QStringLiteral("FormPrinterInformation_lblPrintLength");
}

VersionSource PlanVersion(const Rules &rules)
{
    if (rules.baseIn(ModelGroup::InfoVersionHiddenModels))
        return VersionSource::Hidden;
    if (rules.baseIn(ModelGroup::InfoVersionByKeyModels))
        return VersionSource::PrinterVersion;
    // The order is priority: hidden, then by key, then with a wait, then raw bytes for non-GDS
    // bases, then the ordinary version key.
    if (rules.model.lookups.hasFtnMobile(QStringLiteral("FTNNo_GetFirmwareVer_Type1")) ||
        rules.listedIn(ModelGroup::InfoVersionWaitModels))
        return VersionSource::PrinterVersionWait;
    if (!rules.baseEndsIn("GDS"))
        return rules.baseEndsIn("VersionLength4") ? VersionSource::RawVersion4 : VersionSource::RawVersion3;
    return VersionSource::Version;
}

// What a row shows, or nothing when the reply was missing or unusable.
using RowValue = std::optional<QString>;

QString ReadFailedText()
{
    return LangText(QStringLiteral("_Err_ReadData"));
}

QString Shown(const RowValue &value, bool &complete, const QString &failure = ReadFailedText())
{
    // The flag is ANDed, so one missing row marks the whole set incomplete across chained calls.
    complete = complete && value.has_value();
    return value.value_or(failure);
}

QString Text(const ExchangeReply &reply)
{
    return KvReplyText(reply.bytes);
}

RowValue ReadDate(PrinterExchange &exchange, DateSource source)
{
    if (source == DateSource::RawGetVal) {
        const ExchangeReply reply =
            exchange.ask(BuildKvGetValLine(KvKey::FactoryProduceTime), kRawDatePauseMs, kRawDateBytes, kRawDateBytes);
        // A failed raw read gives an empty value rather than nothing, so the row counts as read.
        // This path does not check the length; ReportedInformation drops a date that is not 8
        // characters.
        return reply.failed() ? QString() : Text(reply);
    }
    const QString date = Text(KvGetValOn(exchange, KvKey::FactoryProduceTime));
    // On the key-value path, only an 8-character reply counts as a date.
    return date.size() == kDateLength ? RowValue(date) : std::nullopt;
}

// The length as read: metres without the unit, or nothing with the text the row shows instead.
struct MeasuredLength {
    RowValue metres;
    QString notANumber; // a counter reply that is not a number (the row names it)
    bool whole = true;  // false for a cut counter the window still shows (its missing bytes as 0)
};

bool IsNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

quint32 JourneyCounter(const QByteArray &reply)
{
    quint32 counter = 0;
    for (int i = 0; i < kJourneyBytes; ++i)
        counter = counter << 8 | (i < reply.size() ? quint8(reply[i]) : 0);
    return counter;
}

MeasuredLength ReadLength(PrinterExchange &exchange, const InformationPlan &plan)
{
    switch (plan.lengthRead) {
    case LengthRead::CounterInteger: {
        const QByteArray reply = KvDoOn(exchange, KvAction::GetCounterHeat).bytes;
        if (reply.isEmpty())
            return {};
        // The value is marked whole only when the reply has at least 4 bytes.
        return {LengthMetres(KvReplyInt(reply), plan.lengthUnit), {}, reply.size() >= int(sizeof(int32_t))};
    }
    case LengthRead::Journey: {
        const QByteArray reply = exchange.ask(JourneyQuery, kJourneyPauseMs, kJourneyBytes, kJourneyBytes).bytes;
        if (reply.isEmpty())
            return {};
        // Only an exact 4-byte reply is whole; a shorter one is still shown with its padding.
        return {LengthMetres(JourneyCounter(reply), plan.lengthUnit), {}, reply.size() == kJourneyBytes};
    }
    case LengthRead::CounterText:
    case LengthRead::Mileage: {
        const QString reply = Text(plan.lengthRead == LengthRead::Mileage ? KvGetValOn(exchange, KvKey::Mileage)
                                                                          : KvDoOn(exchange, KvAction::GetCounterHeat));
        if (reply.isEmpty())
            return {};
        const RowValue metres = LengthMetres(reply, plan.lengthUnit);
        // notANumber is set only when the conversion failed. An AsItStands reply is whole only if
        // it also parses as a number.
        return {metres, metres ? QString() : reply, metres && IsNumber(*metres)};
    }
    }
    return {};
}

RowValue ReadVersion(PrinterExchange &exchange, VersionSource source)
{
    switch (source) {
    case VersionSource::Hidden:
        // Hidden gives an empty value, so the row does not make the set incomplete.
        return QString();
    case VersionSource::PrinterVersion:
        return Text(KvGetValOn(exchange, KvKey::PrinterVersion));
    case VersionSource::PrinterVersionWait: {
        const ExchangeReply reply =
            KvGetValOn(exchange, KvKey::PrinterVersion, kVersionWaitMs, PrinterExchange::ReadCall::UntilEnd);
        return reply.failed() ? QString() : Text(reply);
    }
    case VersionSource::RawVersion3:
    case VersionSource::RawVersion4: {
        const int expected = source == VersionSource::RawVersion4 ? 4 : 3;
        // FormatRawVersion gives nothing when the reply has the wrong number of bytes.
        return FormatRawVersion(QueryVersionBytes(exchange, expected), expected);
    }
    case VersionSource::Version:
        return Text(KvGetValOn(exchange, KvKey::Version));
    }
    return QString();
}

} // namespace

InformationPlan PlanInformation(const InformationModel &model)
{
    const Rules rules{model};
    InformationPlan plan;
    plan.date = PlanDate(rules);
    PlanLength(rules, plan);
    plan.version = PlanVersion(rules);
    return plan;
}

InformationFacts ReadInformationFacts(PrinterExchange &exchange, const InformationPlan &plan)
{
    InformationFacts facts;
    if (plan.date != DateSource::Hidden)
        facts.date = ReadDate(exchange, plan.date);
    const MeasuredLength length = ReadLength(exchange, plan);
    facts.lengthMetres = length.metres;
    facts.lengthNotANumber = length.notANumber;
    facts.lengthWhole = length.whole;
    facts.version = ReadVersion(exchange, plan.version);
    return facts;
}

InformationReport ReportedInformation(const InformationFacts &facts)
{
    // The report keeps the date only at 8 characters and the length only when whole; anything else
    // becomes empty.
    return {facts.date && facts.date->size() == kDateLength ? *facts.date : QString(),
            facts.lengthWhole ? facts.lengthMetres.value_or(QString()) : QString(), facts.version.value_or(QString())};
}

InformationValues ShownInformation(const InformationFacts &facts, const InformationPlan &plan)
{
    InformationValues values;
    const InformationReport report = ReportedInformation(facts);
    values.dateRead = report.date;
    values.lengthMetres = report.lengthMetres;
    values.versionRead = report.version;
    // A hidden date gets no row and does not affect complete.
    if (plan.date != DateSource::Hidden)
        values.date = Shown(facts.date, values.complete);
    // When the counter reply was not a number, the failure text names that reply instead of the
    // generic read error.
    const QString lengthFailure =
        facts.lengthNotANumber.isEmpty()
            ? ReadFailedText()
            : FillFirstPlaceholder(LangText(QStringLiteral("FormPrinterInformation_NotANumber")), facts.lengthNotANumber);
    // A length that is not whole is still shown here, even though ReportedInformation drops it.
    values.length = Shown(facts.lengthMetres ? RowValue(LengthRowText(*facts.lengthMetres, plan.lengthUnit)) : std::nullopt,
                          values.complete, lengthFailure);
    values.version = Shown(facts.version, values.complete);
    return values;
}

InformationRead ReadInformation(const InformationPlan &plan)
{
    InformationRead read;
    InformationFacts facts;
    // The lambda runs only on an opened port. If it never runs, facts keep their defaults, which
    // are not formatted.
    read.openStatus = ReadOnPrinterPort([&] { facts = ReadInformationFacts(PortLayerExchange(), plan); });
    if (PortOpenAccepted(read.openStatus))
        read.values = ShownInformation(facts, plan);
    read.opened = PortOpenAccepted(read.openStatus);
    return read;
}

QString ShortestDecimal(double value, int decimals)
{
    // Rounds to the given number of decimals, then strips trailing zeros and a bare point.
    // Example: 1500 mm gives 1.5, the text "1.500", then "1.5". A tiny negative value that rounds
    // to "-0.000" ends as "0".
    const double scale = std::pow(10.0, decimals);
    QString text = QString::number(std::round(value * scale) / scale, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString LengthMetres(qint64 counter, LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::AsItStands:
        return QString::number(counter);
    case LengthUnit::Millimetres:
    case LengthUnit::JourneyMm:
        return ShortestDecimal(double(counter) / 1000.0, 3);
    case LengthUnit::HundredthsInch:
        // 100 hundredths of an inch gives 100 × 2.54 / 100 = 2.54 metres.
        return ShortestDecimal(double(counter) * 2.54 / 100.0, 2);
    case LengthUnit::JourneySteps:
        // Each step counts as 3 mm: 1000 steps give 3 metres.
        return ShortestDecimal(double(counter) * 3.0 / 1000.0, 3);
    }
    return {};
}

std::optional<QString> LengthMetres(const QString &counterText, LengthUnit unit)
{
    // AsItStands passes the text through unparsed, even when it is not a number.
    if (unit == LengthUnit::AsItStands)
        return counterText;
    bool ok = false;
    // toLongLong rejects decimals, so "12.5" gives nothing.
    const qint64 counter = counterText.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return LengthMetres(counter, unit);
}

QString LengthRowText(const QString &metres, LengthUnit unit)
{
    const bool journey = unit == LengthUnit::JourneyMm || unit == LengthUnit::JourneySteps;
    // Journey units get " (m)" and the others "m" directly after the number.
    return metres + (journey ? QStringLiteral(" (m)") : QStringLiteral("m"));
}

QString FormatLengthValue(qint64 counter, LengthUnit unit)
{
    return LengthRowText(LengthMetres(counter, unit), unit);
}

std::optional<QString> FormatLength(const QString &counterText, LengthUnit unit)
{
    const std::optional<QString> metres = LengthMetres(counterText, unit);
    if (!metres)
        return std::nullopt;
    return LengthRowText(*metres, unit);
}

std::optional<QString> FormatJourney(const QByteArray &reply, LengthUnit unit)
{
    if (reply.isEmpty())
        return std::nullopt;
    return FormatLengthValue(JourneyCounter(reply), unit);
}

std::optional<QString> FormatRawVersion(const QByteArray &reply, int expected)
{
    // Only 3 or 4 bytes, matching expected exactly, are accepted.
    if (reply.size() != expected || (expected != 3 && expected != 4))
        return std::nullopt;
    // Each byte is read as unsigned. Example: 1, 2, 3 gives "V 1.2.3".
    QString text = QStringLiteral("V %1.%2.%3").arg(quint8(reply[0])).arg(quint8(reply[1])).arg(quint8(reply[2]));
    // A non-zero fourth byte adds a beta number: 1, 2, 3, 5 gives "V 1.2.3.Beta5".
    if (expected == 4 && reply[3] != 0)
        text += QStringLiteral(".Beta") + QString::number(quint8(reply[3]));
    return text;
}
