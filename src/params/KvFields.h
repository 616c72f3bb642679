#pragma once
// The field descriptions the key-value forms share (Oak and Beech, and the Ethernet dialog's
// values): one builder per setting with its stable name, control, key and encoding. A form
// takes the builders it shows and sets its own items and model rules on them.
#include "params/FieldSpec.h"

namespace KvFields {

FieldSpec CommandSet();   // command_set: cmbProtocol, "ppl"
FieldSpec Density();      // density: cmbDensity
FieldSpec Speed();        // speed: cmbPrintSpeed
FieldSpec HeatAdjust();   // heat_adjust: cmbHeatAdj, -50..50 in steps of 5
FieldSpec PaperType();    // paper_type: cmbJudgePaperMode, keyword kind 1
FieldSpec PrintMode();    // print_mode: cmbPrintMode, keyword kind 6
FieldSpec CodePage();     // code_page: cmbCodepage, bracket code
FieldSpec TearOff(int range); // tear_off: txtTearOff, -range..range
// Radio groups whose reply selects by word; their items differ per form.
FieldSpec PowerUpPosition(const QStringList &itemKeys, const WordMap &words); // gpbAutoPosition
FieldSpec LidPosition(const QStringList &itemKeys, const WordMap &words);     // g5 (key by firmware)
FieldSpec PrintMethod(); // print_method: gpbPrintType, "sw_ribbon" on/off
FieldSpec Reprint();     // reprint_after_error: gpbReprintWhenError
FieldSpec SensorType();  // sensor_type: RadioGroup1, reflective/transmissive
// Ethernet
FieldSpec Dhcp();        // dhcp: cmbDHCP, keyword kind 0
FieldSpec Address(const QString &name, const QString &objectPrefix, const QString &captionKey,
                  const QString &statusKey, const char *key);
FieldSpec EthernetMac(); // eth_mac: txtMac1..6, read only
// Serial
FieldSpec Serial(const QString &name, const QString &objectName, const QString &captionKey,
                 const QString &statusKey, const char *key, const QStringList &items);
// Bluetooth
FieldSpec BluetoothName(); // bt_name: txtBTName, sent as typed, 33..127, 10 characters
FieldSpec BluetoothPin();  // bt_pin: txtBTPWD, 4 digits
FieldSpec BluetoothMac();  // bt_mac: txtBTMac1..6, read only
// Release (anti-stick)
FieldSpec ReleasePaper();  // release_paper: cmbReleasePaper, "stickers_times" by option list

// The two-item word maps of the radio groups.
WordMap OnOffWords(); // "on" item 1, anything else item 0; written "off", "on"

} // namespace KvFields
