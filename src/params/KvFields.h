#pragma once
// The field descriptions the key-value forms share (Oak and Beech, and the Ethernet dialog's
// values): one builder per setting with its stable name, control, key and encoding. A form
// takes the builders it shows and sets its own items and model rules on them.
#include "params/FieldDesc.h"

namespace KvFields {

FieldDesc CommandSet();   // command_set: cmbProtocol, "ppl"
FieldDesc Density();      // density: cmbDensity
FieldDesc Speed();        // speed: cmbPrintSpeed
FieldDesc HeatAdjust();   // heat_adjust: cmbHeatAdj, -50..50 in steps of 5
FieldDesc PaperType();    // paper_type: cmbJudgePaperMode, keyword kind 1
FieldDesc PrintMode();    // print_mode: cmbPrintMode, keyword kind 6
FieldDesc CodePage();     // code_page: cmbCodepage, bracket code
FieldDesc TearOff(int range); // tear_off: txtTearOff, -range..range
// Radio groups whose reply selects by word; their items differ per form.
FieldDesc PowerUpPosition(const QStringList &itemKeys, const WordMap &words); // gpbAutoPosition
FieldDesc LidPosition(const QStringList &itemKeys, const WordMap &words);     // g5 (key by firmware)
FieldDesc PrintMethod(); // print_method: gpbPrintType, "sw_ribbon" on/off
FieldDesc Reprint();     // reprint_after_error: gpbReprintWhenError
FieldDesc SensorType();  // sensor_type: RadioGroup1, reflective/transmissive
// Ethernet
FieldDesc Dhcp();        // dhcp: cmbDHCP, keyword kind 0
FieldDesc Address(const QString &name, const QString &objectPrefix, const QString &captionKey,
                  const QString &statusKey, const char *key);
FieldDesc EthernetMac(); // eth_mac: txtMac1..6, read only
// Serial
FieldDesc Serial(const QString &name, const QString &objectName, const QString &captionKey,
                 const QString &statusKey, const char *key, const QStringList &items);
// Bluetooth
FieldDesc BluetoothName(); // bt_name: txtBTName, sent as typed, 33..127, 10 characters
FieldDesc BluetoothPin();  // bt_pin: txtBTPWD, 4 digits
FieldDesc BluetoothMac();  // bt_mac: txtBTMac1..6, read only
// Release (anti-stick)
FieldDesc ReleasePaper();  // release_paper: cmbReleasePaper, "stickers_times" by option list

// The two-item word maps of the radio groups.
WordMap OnOffWords(); // "on" item 1, anything else item 0; written "off", "on"

} // namespace KvFields
