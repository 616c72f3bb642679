#pragma once
// Faults a misbehaving printer or link shows, switched on one by one. Each takes an
// optional number n; 0 picks the default noted here.
#include "lib/VirtualPrinter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace sim {

enum class Fault {
    NoReply,         // replies are never sent
    ShortReply,      // replies are cut to n bytes (0: half)
    WrongEcho,       // every reply byte is changed (XOR 01), so it answers something else
    BadChecksum,     // parameter-block replies carry a wrong checksum (n > 0: only the first n)
    BlockSilent,     // parameter-block requests get no reply (n > 0: only the first n)
    StatusError,     // "OK" acknowledgements become "ER"
    DisconnectAfter, // the link drops after n received bytes in a connection
    Garbage,         // n random bytes follow each reply (0: 8)
    SplitReply,      // replies come in two chunks, n bytes then the rest, with a pause (0: half)
    Repeat,          // every reply goes out n times in a row (0: twice), as from a printer that echoes
    WrongMarker,     // parameter-block replies start with 00 instead of the marker (checksum kept valid)
    // Download acknowledgements and firmware packet replies; n is the packet index where one
    // is named (0: the first).
    AckNone,         // acknowledgements are never sent
    AckWrongEcho,    // the echoed index is changed (the sum kept valid)
    AckBadSum,       // the acknowledgement's sum is wrong
    AckStatus,       // packet n is refused with a non-zero status (firmware: a bad CRC)
    AckDisconnect,   // the link drops when packet n arrives, before its acknowledgement
    AckSlow,         // each acknowledgement waits n ms more (0: 500)
    // Update packages.
    PartStatus,      // "S@N": part header N (0: the first) is answered with status S (1 to 6)
    FinalNone,       // the package's final status is never sent
    FinalStatus,     // the final status is n instead of 0
    FinalSlow,       // the final status waits n ms more (0: 5000)
    KeyFails,        // the link drops when the getkey of identifier n arrives, before its reply
    KeySilent,       // the getkey of identifier n is never answered
    // The printer's condition.
    StatusFlags,     // the status answer's bytes 17 and 18 are n / 256 and n % 256 (label end 16,
                     // ribbon end 32, head too hot 1, cover open 8192); cleared: both 0
};

// The packet index an acknowledgement answers.
quint32 ackIndex(const QByteArray &ack);

std::optional<Fault> faultFromName(const QString &name);
QString faultName(Fault fault);
QStringList faultNames();

class FaultSet {
public:
    void set(Fault fault, int n = 0, int second = 0) { active_[fault] = {std::max(0, n), std::max(0, second)}; }
    void clear(Fault fault) { active_.erase(fault); }
    void clear() { active_.clear(); }
    bool has(Fault fault) const { return active_.count(fault) != 0; }
    // The fault's number, or fallback when it is 0 (or the fault is off).
    int count(Fault fault, int fallback) const;
    // The second number of a fault that takes two ("S@N"), 0 when none was given.
    int second(Fault fault) const;

private:
    std::map<Fault, std::pair<int, int>> active_;
};

// The chunks one reply goes out in (a pause between consecutive chunks); empty: nothing is sent.
std::vector<QByteArray> shapeReply(Reply reply, const FaultSet &faults, std::mt19937 &random);

} // namespace sim
