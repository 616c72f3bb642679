#pragma once
// The parameter block of the older models: their whole parameter memory, read and written
// in one piece through the TSPL library whatever the command language.
//
//   offset   0   1 byte    marker 0x78 ("x")
//            1 253 bytes   parameters (layout per model family)
//          254   2 bytes   checksum: sum of bytes 0..253 modulo 65536, low byte first
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kParamBlockSize = 256;
inline constexpr uint8_t kParamBlockMarker = 0x78;
using ParamBlock = std::array<uint8_t, kParamBlockSize>;

// Sum of bytes 0..253 modulo 65536.
uint16_t ParamBlockChecksum(const ParamBlock &block);
// Stores the checksum of bytes 0..253 in bytes 254 and 255.
void StampParamBlockChecksum(ParamBlock &block);

enum class ParamBlockCheck { Ok, BadMarker, BadChecksum };
ParamBlockCheck CheckParamBlock(const ParamBlock &block);

// The request commands: "ZZZCR" LF / "ZZZCW" space for TSPL (protocol type 1), DC2 "b" /
// DC2 "c" for every other protocol type.
QByteArray ParamBlockReadCommand(int protocolType);
QByteArray ParamBlockWriteCommand(int protocolType);

// Reads the block of the current printer. Returns "OK", or the text of "_Err_OpenPort",
// "_Err_WriteData", "_Err_ReadData" (missing marker) or "_Err_CheckSum"; block is changed
// only for "OK".
QString ReadParamBlock(ParamBlock &block);
// Writes a copy of block with a fresh checksum: the write command, 20 ms, the 256 bytes.
// True when both writes succeeded. An open failure shows the status, ":" and the text of
// "_Err_OpenPort" and gives false.
bool WriteParamBlock(const ParamBlock &block);
