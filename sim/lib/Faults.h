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
    BadChecksum,     // parameter-block replies carry a wrong checksum
    StatusError,     // "OK" acknowledgements become "ER"
    DisconnectAfter, // the link drops after n received bytes in a connection
    Garbage,         // n random bytes follow each reply (0: 8)
    SplitReply,      // replies come in two chunks, n bytes then the rest, with a pause (0: half)
    WrongMarker,     // parameter-block replies start with 00 instead of the marker (checksum kept valid)
    // Download acknowledgements; n is the packet index where one is named (0: the first).
    AckNone,         // acknowledgements are never sent
    AckWrongEcho,    // the echoed index is changed (the sum kept valid)
    AckBadSum,       // the acknowledgement's sum is wrong
    AckStatus,       // packet n is refused with a non-zero status
    AckDisconnect,   // the link drops when packet n arrives, before its acknowledgement
    AckSlow,         // each acknowledgement waits n ms more (0: 500)
};

// The packet index an acknowledgement answers.
quint32 ackIndex(const QByteArray &ack);

std::optional<Fault> faultFromName(const QString &name);
QString faultName(Fault fault);
QStringList faultNames();

class FaultSet {
public:
    void set(Fault fault, int n = 0) { active_[fault] = std::max(0, n); }
    void clear(Fault fault) { active_.erase(fault); }
    void clear() { active_.clear(); }
    bool has(Fault fault) const { return active_.count(fault) != 0; }
    // The fault's number, or fallback when it is 0 (or the fault is off).
    int count(Fault fault, int fallback) const;

private:
    std::map<Fault, int> active_;
};

// The chunks one reply goes out in (a pause between consecutive chunks); empty: nothing is sent.
std::vector<QByteArray> shapeReply(Reply reply, const FaultSet &faults, std::mt19937 &random);

} // namespace sim
