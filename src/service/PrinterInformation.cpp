#include "service/PrinterInformation.h"
#include "service/ServicePort.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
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
const QByteArray VersionQuery = QByteArrayLiteral("ZZZGETVERSION\r\n");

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
        plan.lengthRead = textA || textB ? LengthRead::CounterText
                          : integer      ? LengthRead::CounterInteger
                                         : LengthRead::Mileage;
        plan.lengthUnit = rules.baseIn(ModelGroup::InfoMileageMmModels) ? LengthUnit::Millimetres
                          : textA                                         ? LengthUnit::AsItStands
                          : integer || textB                              ? LengthUnit::Millimetres
                                                                          : LengthUnit::HundredthsInch;
    } else if (!rules.baseHas("Alder_Mileage") && !rules.baseEndsIn("GDS")) {
        plan.lengthRead = LengthRead::Journey;
        plan.lengthUnit = rules.baseHas("JourneyMM") ? LengthUnit::JourneyMm : LengthUnit::JourneySteps;
    }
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
    complete = complete && value.has_value();
    return value.value_or(failure);
}

// A raw request and one read of at most n bytes after the pause.
QByteArray RawExchange(const QByteArray &request, int pauseMs, int n)
{
    PrtLib_WriteRequest(reinterpret_cast<const uint8_t *>(request.constData()), int32_t(request.size()));
    return ReadReplyOnce(n, pauseMs);
}

RowValue ReadDate(DateSource source)
{
    if (source == DateSource::RawGetVal) {
        const QByteArray reply = RawExchange(BuildKvGetValLine(KvKey::FactoryProduceTime), kRawDatePauseMs,
                                             kRawDateBytes);
        return LastLibStatus == LibOk ? KvReplyText(reply) : QString();
    }
    const QString date = KvGetVal(KvKey::FactoryProduceTime);
    return date.size() == kDateLength ? RowValue(date) : std::nullopt;
}

// The length as read: metres without the unit, or nothing with the text the row shows instead.
struct MeasuredLength {
    RowValue metres;
    QString failure = ReadFailedText();
    bool whole = true; // false for a cut counter the window still shows (its missing bytes as 0)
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

MeasuredLength ReadLength(const InformationPlan &plan)
{
    switch (plan.lengthRead) {
    case LengthRead::CounterInteger: {
        const int32_t counter = KvDoInt(KvAction::GetCounterHeat);
        if (LastReadCount <= 0)
            return {};
        return {LengthMetres(counter, plan.lengthUnit), {}, LastReadCount >= int(sizeof counter)};
    }
    case LengthRead::Journey: {
        const QByteArray reply = RawExchange(JourneyQuery, kJourneyPauseMs, kJourneyBytes);
        if (reply.isEmpty())
            return {};
        return {LengthMetres(JourneyCounter(reply), plan.lengthUnit), {}, reply.size() == kJourneyBytes};
    }
    case LengthRead::CounterText:
    case LengthRead::Mileage: {
        const QString reply = plan.lengthRead == LengthRead::Mileage ? KvGetVal(KvKey::Mileage)
                                                                     : KvDoText(KvAction::GetCounterHeat);
        if (reply.isEmpty())
            return {};
        const RowValue metres = LengthMetres(reply, plan.lengthUnit);
        return {metres, FillFirstPlaceholder(LangText(QStringLiteral("FormPrinterInformation_NotANumber")), reply),
                metres && IsNumber(*metres)};
    }
    }
    return {};
}

RowValue ReadVersion(VersionSource source)
{
    switch (source) {
    case VersionSource::Hidden:
        return QString();
    case VersionSource::PrinterVersion:
        return KvGetVal(KvKey::PrinterVersion);
    case VersionSource::PrinterVersionWait:
        return KvGetValWait(KvKey::PrinterVersion, kVersionWaitMs);
    case VersionSource::RawVersion3:
    case VersionSource::RawVersion4: {
        const int expected = source == VersionSource::RawVersion4 ? 4 : 3;
        return FormatRawVersion(RawExchange(VersionQuery, kVersionPauseMs, expected), expected);
    }
    case VersionSource::Version:
        return KvGetVal(KvKey::Version);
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

InformationRead ReadInformation(const InformationPlan &plan)
{
    InformationRead read;
    read.openStatus = ReadOnPrinterPort([&] {
        InformationValues &values = read.values;
        values = {};
        if (plan.date != DateSource::Hidden) {
            const RowValue date = ReadDate(plan.date);
            values.date = Shown(date, values.complete);
            values.dateRead = date && date->size() == kDateLength ? *date : QString();
        }
        const MeasuredLength length = ReadLength(plan);
        values.length = Shown(length.metres ? RowValue(LengthRowText(*length.metres, plan.lengthUnit)) : std::nullopt,
                              values.complete, length.failure);
        values.lengthMetres = length.whole ? length.metres.value_or(QString()) : QString();
        const RowValue version = ReadVersion(plan.version);
        values.version = Shown(version, values.complete);
        values.versionRead = version.value_or(QString());
    });
    read.opened = PortOpenAccepted(read.openStatus);
    return read;
}

QString ShortestDecimal(double value, int decimals)
{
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
        return ShortestDecimal(double(counter) * 2.54 / 100.0, 2);
    case LengthUnit::JourneySteps:
        return ShortestDecimal(double(counter) * 3.0 / 1000.0, 3);
    }
    return {};
}

std::optional<QString> LengthMetres(const QString &counterText, LengthUnit unit)
{
    if (unit == LengthUnit::AsItStands)
        return counterText;
    bool ok = false;
    const qint64 counter = counterText.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return LengthMetres(counter, unit);
}

QString LengthRowText(const QString &metres, LengthUnit unit)
{
    const bool journey = unit == LengthUnit::JourneyMm || unit == LengthUnit::JourneySteps;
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
    if (reply.size() != expected || (expected != 3 && expected != 4))
        return std::nullopt;
    QString text = QStringLiteral("V %1.%2.%3").arg(quint8(reply[0])).arg(quint8(reply[1])).arg(quint8(reply[2]));
    if (expected == 4 && reply[3] != 0)
        text += QStringLiteral(".Beta") + QString::number(quint8(reply[3]));
    return text;
}
