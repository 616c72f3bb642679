/*
 * Maps the flags decoded from a status answer onto one state and a list of reasons, using a single
 * fixed table. Each flag word looks up its row in the table. A row with a reason adds that reason,
 * and the row's effect pushes the state toward processing or stopped; stopped wins over
 * processing, and idle is the default. Filtering the same table gives the stopping reasons and the
 * full list of reasons.
 */
#include "fleet/PrinterState.h"
#include "service/PrinterStatus.h"
#include <array>

namespace {

// None leaves the state as it is, Busy makes it processing, and Stops makes it stopped.
enum class Effect { None, Busy, Stops };

struct FlagMapping {
    const char *word;   // the flag (PrinterStatusFlag::word)
    const char *reason; // nullptr: the flag is a state, not a reason
    Effect effect;
};

// In status-bit order, so the reasons come out in the order `trel status` lists the flags.
constexpr std::array<FlagMapping, 14> Mappings{{
    {"head_too_hot", "trel-head-too-hot", Effect::Stops},
    {"standing_by", nullptr, Effect::None},
    {"printing", nullptr, Effect::Busy},
    {"top_of_form_error", "trel-top-of-form-error", Effect::Stops},
    {"out_of_labels", "media-empty", Effect::Stops},
    {"out_of_ribbon", "marker-supply-empty", Effect::Stops},
    {"label_jammed", "media-jam", Effect::Stops},
    {"label_skipped", "trel-label-skipped", Effect::None},
    {"calibrating_labels", "trel-calibrating-labels", Effect::Busy},
    {"cutter_error", "trel-cutter-error", Effect::Stops},
    {"form_error", "trel-form-error", Effect::None},
    {"memory_write_error", "trel-memory-write-error", Effect::Stops},
    {"illegal_command", "trel-illegal-command", Effect::None},
    {"cover_open", "cover-open", Effect::Stops},
}};

// A linear search of the 14 rows. It returns null for a word the table does not hold, and
// ConditionOf then skips that flag.
const FlagMapping *MappingOf(const QString &word)
{
    for (const FlagMapping &mapping : Mappings)
        if (word == QLatin1String(mapping.word))
            return &mapping;
    return nullptr;
}

// Rows without a reason (the state-only flags) are never listed, whatever keep returns.
QStringList ReasonsWhere(bool (*keep)(const FlagMapping &))
{
    QStringList reasons;
    for (const FlagMapping &mapping : Mappings)
        if (mapping.reason && keep(mapping))
            reasons << QLatin1String(mapping.reason);
    return reasons;
}

} // namespace

QString PrinterStateName(PrinterState state)
{
    switch (state) {
    case PrinterState::Idle:
        return QStringLiteral("idle");
    case PrinterState::Processing:
        return QStringLiteral("processing");
    case PrinterState::Stopped:
        return QStringLiteral("stopped");
    }
    // Reached only for a value outside the enum's three.
    return {};
}

QStringList PrinterStateNames()
{
    return {PrinterStateName(PrinterState::Idle), PrinterStateName(PrinterState::Processing),
            PrinterStateName(PrinterState::Stopped)};
}

PrinterCondition ConditionOf(const QByteArray &status)
{
    PrinterCondition condition;
    bool busy = false, stopped = false;
    for (const PrinterStatusFlag &flag : StatusFlags(status)) {
        const FlagMapping *mapping = MappingOf(flag.word);
        if (!mapping)
            continue;
        if (mapping->reason)
            condition.reasons << QLatin1String(mapping->reason);
        busy = busy || mapping->effect == Effect::Busy;
        stopped = stopped || mapping->effect == Effect::Stops;
    }
    // With printing and cover_open both set, the state is stopped and the reasons are
    // ["cover-open"]. With printing alone it is processing, with no reasons. With
    // calibrating_labels alone it is processing, with the reason trel-calibrating-labels.
    condition.state = stopped ? PrinterState::Stopped : busy ? PrinterState::Processing : PrinterState::Idle;
    return condition;
}

QStringList StoppingReasons()
{
    return ReasonsWhere([](const FlagMapping &mapping) { return mapping.effect == Effect::Stops; });
}

QStringList AllStateReasons()
{
    return ReasonsWhere([](const FlagMapping &) { return true; });
}
