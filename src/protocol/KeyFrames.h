#pragma once
// Binary key frames: the key-value prefix, "getkey" or "setkey", CR LF, then a binary tail
// that names a parameter by a 16-bit identifier (little-endian) and carries its value.
//
//   offset 0  7 bytes  prefix 1B 1C 26 20 56 31 20
//          7  6 bytes  "getkey" / "setkey" (no trailing space)
//         13  2 bytes  CR LF
//         15  1 byte   zone (1, or NormalMode for a few settings)
//         16  2 bytes  identifier, low byte first
//         18  1 byte   value length (for getkey: the length expected back)
//         19  n bytes  value (setkey only)
//
// Writers have no bracket of their own; readers open and release around themselves unless
// their name says otherwise.
#include "protocol/KeyValue.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Every parameter identifier the program addresses.
enum KeyId : uint16_t {
    KeyEthDhcp = 0x0064,                // byte
    KeyEthIp = 0x0065,                  // 4 bytes
    KeyEthMask = 0x0066,                // 4 bytes
    KeyEthGateway = 0x0067,             // 4 bytes
    KeyBtName = 0x0068,                 // text, KeyTextBtName
    KeyBtPin = 0x0069,                  // text, 4 written, 6 read
    KeyBtSimplePairing = 0x006A,        // byte: 1 = off, 0 = on
    KeySerialBaud = 0x006C,             // byte: index of 4800..115200
    KeyWifiMode = 0x0078,               // byte: list index + 1
    KeyWifiApPasswordRequired = 0x0079, // byte
    KeyWifiApName = 0x007A,             // text, 32
    KeyWifiApPassword = 0x007B,         // text
    KeyWifiStaName = 0x007C,            // text, 32
    KeyWifiStaPassword = 0x007D,        // text
    KeyWifiApIp = 0x0080,               // 4 bytes
    KeyWifiStaIp = 0x0081,              // 4 bytes
    KeyWifiDhcp = 0x0082,               // byte
    KeyNetworkSwitch = 0x0083,          // byte
    KeyWifiSwitch = 0x0084,             // byte
    KeyWifiStaGateway = 0x0085,         // 4 bytes
    KeyWifiStaMask = 0x0086,            // 4 bytes
    KeyWifiMac = 0x0093,                // 6 bytes
    KeyWifiApGateway = 0x009A,          // 4 bytes
    KeyWifiApMask = 0x009B,             // 4 bytes
    KeyPrintSpeed = 0x00CA,             // byte
    KeyPrintDensity = 0x00CB,           // byte
    KeyPaperDetectMode = 0x00CE,        // byte
    KeyPrintToStopDistance = 0x00D0,    // signed 16-bit, dots
    KeyPowerOnPositioning = 0x00D1,     // byte
    KeyCutter = 0x00D5,                 // byte
    KeyReprintAfterError = 0x00EC,      // byte
    KeyMinLearnPaperLength = 0x00EE,    // 16-bit
    KeyHeatTimeFineTune = 0x00F0,       // byte
    KeyBoxPosition = 0x00F1,            // 32-bit
    KeyCommandLanguage = 0x0138,        // byte: the printer's command-language setting
    KeyCodePage = 0x0142,               // unsigned 16-bit
    KeyBuzzer = 0x0194,                 // byte
    KeyCommandSet = 0x0195,             // byte
    KeyBacklight = 0x019E,              // byte
    KeyPaperReleaseMode = 0x01A0,       // byte
};

// Text lengths of the text parameters.
inline constexpr int KeyTextBtName = 12;
inline constexpr int KeyTextBtPinWritten = 4;
inline constexpr int KeyTextBtPinRead = 6;
inline constexpr int KeyTextWifiNetworkName = 32;

// The length byte limits a value to 255 bytes.
inline constexpr int kKeyValueMaxLength = 255;

enum class KeyVerb { Get, Set };

// ---- Frames and value encodings ---------------------------------------------------------

// The 19-byte header (through the length byte) followed by value. Empty when the length does
// not fit its byte.
QByteArray BuildKeyFrame(KeyVerb verb, uint8_t zone, uint16_t id, int length, const QByteArray &value = {});
QByteArray BuildGetKeyFrame(uint8_t zone, uint16_t id, int length);
QByteArray BuildSetKeyFrame(uint8_t zone, uint16_t id, const QByteArray &value);

QByteArray KeyValueByte(uint8_t value);
QByteArray KeyValueWord(uint16_t value);      // low byte, then high byte
QByteArray KeyValueSignedWord(int16_t value); // two's complement, low byte first
QByteArray KeyValueLong(uint32_t value);      // low byte first
// The text cut to m bytes or padded with zero bytes to m; A..Z lower-cased first when lower.
QByteArray KeyValueText(const QByteArray &text, int m, bool lower);

// The one-byte getkey frame of KeyCommandLanguage with zone NormalMode, as hexadecimal text
// ("1B 1C ... 01 38 01 01": two upper-case digits per byte, single spaces between).
QString BuildCommandLanguageGetKeyHex();

// ---- Writers: 0, or -1 when the write failed (status in LastLibStatus) ------------------
// A value too long for the length byte is refused with -1 and LibBadArgument, nothing sent.

int SetKeyByte(uint8_t zone, uint16_t id, uint8_t value);
int SetKeyWord(uint8_t zone, uint16_t id, uint16_t value);
int SetKeySignedWord(uint8_t zone, uint16_t id, int16_t value);
int SetKeyLong(uint8_t zone, uint16_t id, uint32_t value);
int SetKeyText(uint8_t zone, uint16_t id, const QByteArray &text, int m, bool lower);
int SetKeyBytes(uint8_t zone, uint16_t id, const QByteArray &bytes);

// ---- Readers ----------------------------------------------------------------------------
// Each sends a getkey frame, waits and reads once. Results: the count received, 0 when
// nothing arrived (or the bracket's open failed), -1 when the read failed. Fixed-size out
// values are set only when the whole value arrived.

// Open, getkey length 1, 50 ms, 1 byte, release.
int GetKeyByte(uint8_t zone, uint16_t id, uint8_t &value);
// As GetKeyByte; opens and releases only when bracket is set.
int GetKeyByteMaybe(uint8_t zone, uint16_t id, uint8_t &value, bool bracket);
// Open, length 2, 50 ms, 2 bytes little-endian, release.
int GetKeyWord(uint8_t zone, uint16_t id, uint16_t &value);
// Open, length n, 60 ms, n bytes, release. n when exactly n bytes arrived, 0 when fewer.
int GetKeyBytes(uint8_t zone, uint16_t id, QByteArray &bytes, int n);
// Open, length m, 50 ms, PrtLib_ReadDataEOF (capacity 128, A 0, B 0), release. The text is
// made of the non-zero bytes among the first m received; the count is of those m at most.
int GetKeyText(uint8_t zone, uint16_t id, int m, QString &text);
// One-byte readers of the main window and the text-print windows: the first opens with
// zone NormalMode and leaves the port open; the second uses the caller's open port.
int GetKeyByteKeepOpen(uint16_t id, uint8_t &value);
int GetKeyByteOnOpenPort(uint8_t zone, uint16_t id, uint8_t &value);

// ---- Key-value twins for the frame forms ------------------------------------------------
// Open, line, DevPrt_Release always (also after a failed open).

bool KeyFrameDo(const QByteArray &action);     // true when the write failed
QString KeyFrameGetVal(const QByteArray &key); // 100 ms, 512 bytes

// ---- Writing a set of frames ------------------------------------------------------------

// Reads whatever is waiting (PrtLib_ReadDataEOF 512, A 0, B 0) and notes it in the
// developer log; returns it.
QByteArray DrainPendingInput();
// The settings write of the frame forms: open (false when it fails); drain first when
// asked; run the writers in order; do "save_param_zone", drain its reply with a 512-byte
// read, do "reset_printer"; release. Writers report their own failures; the caller says
// the result.
bool WriteKeyFrameSet(bool drainFirst, const std::vector<std::function<void()>> &writers);
