#pragma once
// The information window's facts without the window: which rows a model shows, how each value
// is read (key-value reads for the models that speak it, the raw ZZZ commands otherwise) and
// in which unit it is shown. The model rules go through injectable lookups (capability file,
// capability holder) so they are tested without configuration files.
#include "functions/FunctionDispatch.h"
#include <QByteArray>
#include <QString>
#include <optional>

// The printer the window serves, as its rules see it.
struct InformationModel {
    QString defName; // PrtDefName
    QString basName; // PrtBasName
    DispatchLookups lookups = DispatchLookups::Defaults();
};

enum class DateSource { Hidden, RawGetVal, KeyValue };
enum class LengthRead {
    CounterText,    // do "get_counter heat", the reply as text
    CounterInteger, // do "get_counter heat", the reply as a 32-bit integer
    Mileage,        // getval "mileage"
    Journey,        // ZZZGETJOURNEY, 4 bytes big-endian
};
enum class LengthUnit {
    AsItStands,     // the text is metres already
    Millimetres,    // / 1000, 3 decimals
    HundredthsInch, // x 2.54 / 100, 2 decimals
    JourneyMm,      // journey counter in mm: / 1000, " (m)"
    JourneySteps,   // journey counter in steps of 3 um: x 3 / 1000, " (m)"
};
enum class VersionSource { Hidden, PrinterVersion, PrinterVersionWait, RawVersion3, RawVersion4, Version };

struct InformationPlan {
    DateSource date = DateSource::Hidden;
    LengthRead lengthRead = LengthRead::Mileage;
    LengthUnit lengthUnit = LengthUnit::HundredthsInch;
    VersionSource version = VersionSource::Hidden;
    QString lengthCaptionKey; // language key of the length row's caption
};
InformationPlan PlanInformation(const InformationModel &model);

// The values as the window shows them; a row that is hidden stays empty.
struct InformationValues {
    QString date, length, version;
    bool complete = true; // no row shows an error text
    // The values as read, for a report of values rather than rows: the date (8 digits), the
    // length in metres as a number without its unit ("25.4") and the version. Empty for a
    // hidden row and for one not read: no reply, a cut one (whose missing bytes the window
    // counts as 0) or an unusable one.
    QString dateRead, lengthMetres, versionRead;
};
// As one reading sequence: opens the port (the status on failure, nothing read), drains what
// waits, reads each shown row and closes the port. A reply that is missing or of the wrong size shows the text of
// "_Err_ReadData", a counter that is not a number the text of
// "FormPrinterInformation_NotANumber".
struct InformationRead {
    int32_t openStatus = 0;
    bool opened = false;
    InformationValues values;
};
InformationRead ReadInformation(const InformationPlan &plan);

// What the reads of the shown rows gave, before any row text (so any thread may read them):
// nothing for a value not read.
struct InformationFacts {
    std::optional<QString> date;         // the reply; the row shows it (8 characters for a key-value date)
    std::optional<QString> lengthMetres; // metres without the unit ("25.4")
    QString lengthNotANumber;            // a counter reply that is not a number, as it came
    bool lengthWhole = true;             // false for a cut counter the window shows with its missing bytes as 0
    std::optional<QString> version;      // empty text for a hidden row
};
// The reads of the shown rows on an open port: the window's sequence and a fleet probe's own
// port run the same reads. No message, no language text.
class PrinterExchange;
InformationFacts ReadInformationFacts(PrinterExchange &exchange, const InformationPlan &plan);
// The values as read, for a report of values rather than rows (InformationValues' dateRead,
// lengthMetres and versionRead); no language text, so any thread may make it.
struct InformationReport {
    QString date, lengthMetres, version;
};
InformationReport ReportedInformation(const InformationFacts &facts);
// The rows' texts and the report values of what was read.
InformationValues ShownInformation(const InformationFacts &facts, const InformationPlan &plan);

// ---- The units (plain functions of the replies) ----

// value rounded to decimals places, without trailing zeros ("25.4", "3").
QString ShortestDecimal(double value, int decimals);
// A counter in metres, rounded as the row shows it, without the unit ("25.4", "3").
QString LengthMetres(qint64 counter, LengthUnit unit);
// The text form: nothing when the unit needs a whole number and the text is not one.
std::optional<QString> LengthMetres(const QString &counterText, LengthUnit unit);
// Metres with the unit the row shows for the counter ("25.4m", "3 (m)").
QString LengthRowText(const QString &metres, LengthUnit unit);
// A counter in its unit as the row shows it: LengthRowText of LengthMetres.
std::optional<QString> FormatLength(const QString &counterText, LengthUnit unit);
QString FormatLengthValue(qint64 counter, LengthUnit unit);
// The raw journey reply: up to 4 bytes big-endian (missing ones count as 0); nothing when
// no byte came.
std::optional<QString> FormatJourney(const QByteArray &reply, LengthUnit unit);
// The raw version reply: "V a.b.c", with ".Beta" d for a fourth byte that is not 0; nothing
// for another count than expected.
std::optional<QString> FormatRawVersion(const QByteArray &reply, int expected);
