#pragma once
// The inventory's records as text (docs/inventory.md): JSON, JSON Lines, CSV, a table for
// people, and the Prometheus text format (the textfile collector's and the exporter's). What
// was not read is null, empty or no sample: never a number or a word made up.
#include "fleet/Inventory.h"
#include <QJsonObject>
#include <QString>
#include <vector>

inline constexpr char kInventorySchema[] = "trel.printer.v1";

// One record: schema, ts, target, reachable, error, language, firmware, serial,
// production_date, media_printed_meters_total, printer_state, printer_state_reasons, network,
// probe_duration_seconds.
QJsonObject InventoryJson(const InventoryRecord &record);
// An array of the records, indented.
QString InventoryJsonText(const std::vector<InventoryRecord> &records);
// One compact record a line.
QString InventoryJsonLines(const std::vector<InventoryRecord> &records);
// A header line and a line per record (RFC 4180 quoting). The descriptor and model columns
// make it a targets file again.
QString InventoryCsv(const std::vector<InventoryRecord> &records);
// Aligned columns for a terminal; "-" for what was not read.
QString InventoryTable(const std::vector<InventoryRecord> &records);
// The Prometheus text exposition format, HELP and TYPE once per metric family.
QString InventoryPrometheus(const std::vector<InventoryRecord> &records);
