#pragma once
// One parameter window described as data. Every field of a form is one FieldDesc: its stable
// name (the name `trel params` uses), the objectName of its control, its caption, where the
// value lives on the printer, how it is encoded there, its items or range, and the model rules
// that show, enable or skip it. The read and write sequences of a transport (KvForm for the
// key-value protocol; key frames and the parameter block use the same description with their
// own location fields) run over these descriptions; a form adds only its special rules.
//
// The window builds one control per field (src/ui/params), and `trel params` prints and
// parses the same fields, so both faces always agree on what a form holds.
#include "params/NumberEdit.h"
#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class FormContext;

// The control a field is shown in.
enum class FieldKind {
    Combo,         // a drop-down list
    Radio,         // a group of radio buttons
    Check,         // a check box: item 0 unchecked, item 1 checked
    Edit,          // one line of text or a number
    EditCombo,     // text typed or chosen from its items (a network name from a scan)
    Address,       // four three-digit parts (objectName + "1".."4")
    ReadOnlyParts, // parts that are shown but never written (a MAC address; objectName + "1".."n")
};

// How a value is encoded where it lives.
enum class Encoding {
    ComboText,   // the item text; a reply selects the item equal to it ignoring letter case
    Keyword,     // a word per item (keyword table or the field's own word map)
    BracketCode, // items "Name(CODE)"; CODE is stored
    OptionName,  // an option list ("name=caption"); the name is stored (in a block: as a byte)
    Text,        // the text as shown (lower-cased on the way out by setval)
    RawText,     // the text exactly as typed
    Address,     // four parts joined by "."
    MacAddress,  // six parts joined by ":"
    Dots,        // a length in printer dots, shown in the form's unit
    // parameter block encodings
    ItemIndex,   // one byte: the item index
    ItemOffset,  // one byte: the item index plus an offset (speed 2..N is item 0..)
    MmTimes8,    // two bytes little-endian, dots = millimetres x 8
    SignedPair,  // a magnitude byte (two's complement) and a sign byte (255 negative)
    PaddedText,  // ASCII zero-padded; reading stops at the first byte below 0x21
    InverseFlag, // one byte: 0 means item 1, anything else item 0
    Byte,        // one byte: the number itself (an edit)
    CodePage,    // one byte: the numeric code of the chosen code-page caption
    Volts,       // two bytes little-endian, round(volts x 4096 / 3.3); items "0.0".."3.3"
    // Address (above) in a block: four bytes, one per part, the first at the lowest offset
};

// Where a value lives on the printer. One of the three is set.
struct FieldLocation {
    QByteArray key;   // key-value protocol ("density")
    int frameId = -1; // binary key frame: identifier, zone of writes and of reads
    int zone = 1;     // (kZoneNormalMode: the run's NormalMode)
    int readZone = 1;
    int offset = -1;  // parameter block: first byte and width
    int width = 0;      // key frames: the bytes read
    int writeWidth = 0; // key frames: the bytes written (0: width)
    // A block byte the printer derives from a list's choice (the sensor a paper type needs):
    // item i also writes derivedBytes[i] at derivedOffset. Never read back.
    int derivedOffset = -1;
    std::vector<int> derivedBytes = {};
};

// A key-frame zone that is the run's NormalMode (0 in factory mode, else 1).
inline constexpr int kZoneNormalMode = -1;

// The word map of a Keyword field. With kind >= 0 the keyword table of that kind is used both
// ways (MapOptionKeyword: an empty reply leaves the field alone, an unknown one selects item
// 0). Otherwise a reply selects the index of its word in reads, else otherIndex; and item i
// is written as writes[i].
struct WordMap {
    int kind = -1;
    std::vector<std::pair<QString, int>> reads = {};
    int otherIndex = 0;
    QStringList writes = {};
};

using ModelRule = std::function<bool(const FormContext &)>;

struct FieldDesc {
    QString name;        // stable name, lower_snake_case
    QString objectName;  // the control ("cmbDensity"); parts add "1".."n"
    QString captionKey;  // language key of the label
    QString statusKey;   // language key of the status line while it is read (empty: captionKey)
    QString page;        // where the window shows it ("settings", "ethernet", ...)
    FieldKind kind = FieldKind::Combo;
    FieldLocation at = {};
    Encoding encoding = Encoding::ComboText;
    QStringList items = {};    // fixed items as they are shown
    QStringList itemKeys = {}; // fixed items as language keys (used when items is empty)
    WordMap words = {};
    int min = 0, max = 0;      // range of a number (min == max: no range)
    int maxLength = 0;         // longest text (0: no limit)
    CharRule chars = CharRule::Any;
    int parts = 0;             // Address and ReadOnlyParts
    int indexOffset = 0;       // ItemOffset: the stored byte is the item index plus this
    bool secret = false;       // a PIN: masked in the window, never printed or written to a file
    bool bluetoothPin = false; // exactly four digits, checked by the set button (MakeBluetoothPin)
    ModelRule shown = {};      // empty: always shown
    ModelRule transfers = {};  // read and written (empty: whenever shown)
    ModelRule enabled = {};    // empty: always enabled

    bool isNumber() const { return min != max; }
    QString partName(int part) const { return objectName + QString::number(part + 1); }
};

// A Bluetooth PIN, the same in every form and in `trel`: an edit of four digits, masked, and
// refused by the set button at any other length ("_Err_BTPWD_Len").
inline void MakeBluetoothPin(FieldDesc &desc)
{
    desc.kind = FieldKind::Edit;
    desc.chars = CharRule::Digits;
    desc.maxLength = 4;
    desc.secret = true;
    desc.bluetoothPin = true;
}

// The attributes every field has, whatever its transport; the caller adds where the value lives.
inline FieldDesc MakeField(QAnyStringView name, QAnyStringView objectName, QAnyStringView captionKey,
                           QAnyStringView page, FieldKind kind, Encoding encoding)
{
    FieldDesc desc;
    desc.name = name.toString();
    desc.objectName = objectName.toString();
    desc.captionKey = captionKey.toString();
    desc.page = page.toString();
    desc.kind = kind;
    desc.encoding = encoding;
    return desc;
}
