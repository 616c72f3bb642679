#pragma once
// The status flags of a printer (service/PrinterStatus.h) as monitoring names them: one state
// (IPP printer-state: idle, processing, stopped) and the reasons (IPP printer-state-reasons
// keywords where IPP has one, "trel-" names for the flags it has none for).
#include <QByteArray>
#include <QString>
#include <QStringList>

enum class PrinterState { Idle, Processing, Stopped };

// "idle", "processing", "stopped".
QString PrinterStateName(PrinterState state);
// Every state name, in the order above (one Prometheus series each).
QStringList PrinterStateNames();

struct PrinterCondition {
    PrinterState state = PrinterState::Idle;
    QStringList reasons; // in status-bit order
};
// The condition of a 20-byte status answer: stopped when a flag keeps the printer from
// printing (out of labels or ribbon, cover open, a jam, an overheated head, a cutter, top of
// form or memory error), else processing while it prints or calibrates, else idle.
PrinterCondition ConditionOf(const QByteArray &status);
// The reasons of the flags that stop the printer: trel check's default critical set.
QStringList StoppingReasons();
// Every reason a status can give, in status-bit order.
QStringList AllStateReasons();
