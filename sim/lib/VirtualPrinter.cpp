/*
 * Models the printer behind the wire. `feed` parses incoming bytes into commands, and `execute`
 * sends each one to the memory, the file store, the RFID encoder, the label counters or the
 * firmware paths, collecting whatever replies they give. Values and keys that the profile names
 * are kept for good, while any others share a bounded FIFO that forgets the oldest entries. After
 * do "dfu" the byte stream stops being parsed as commands and is read as an update package of
 * 76-byte part headers and their data; `quiet()` finishes it once the line falls still. do
 * "download" switches the parser to checksummed 1024-byte file packets.
 */
#include "lib/VirtualPrinter.h"

#include "lib/DirectCommands.h"
#include "lib/ParamBlock.h"

#include <QDebug>

namespace sim {

namespace {

// Snapshot of the keys the profile starts with. Keys in this set are never handed to the FIFO, so
// they are never forgotten.
template <typename Key> std::set<Key> namesOf(const std::map<Key, QByteArray> &stored)
{
    std::set<Key> names;
    for (const auto &entry : stored)
        names.insert(entry.first);
    return names;
}

// Stores bytes under key. A key the profile does not name takes its place among the others,
// and the ones that drops are forgotten.
template <typename Key>
void storeBounded(std::map<Key, QByteArray> &stored, const std::set<Key> &profileNames, BoundedFifo<Key> &others,
                  const Key &key, qsizetype keyBytes, const QByteArray &bytes)
{
    // The write always happens. Only keys outside the profile are then weighed against the FIFO's
    // bound.
    stored[key] = bytes;
    if (profileNames.count(key))
        return;
    // Removing the key before pushing it moves a rewritten key to the newest place, and its old
    // size is not counted twice.
    others.remove(key);
    for (const Key &dropped : others.push(key, keyBytes + bytes.size()))
        stored.erase(dropped);
}

// Download packet layout: marker at 0..3, index at 4..7, length at 8..9, payload from 10, padded
// to 1024 bytes, then a 16-bit sum at 1034.
constexpr qsizetype PacketSize = 1024;
constexpr qsizetype PacketHeader = 10;
const QByteArray PacketMarker = QByteArrayLiteral("\xDD\xCC\xBB\xAA");

// Assembles `count` bytes starting at `at`, lowest byte first. For example, bytes 01 02 give
// 0x0201 = 513. The caller keeps at + count within the array.
quint32 littleEndianAt(const QByteArray &bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

void appendLittleEndian16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

// The sum wraps modulo 65536.
quint16 sum16(QByteArrayView bytes)
{
    quint16 sum = 0;
    for (char byte : bytes)
        sum = quint16(sum + quint8(byte));
    return sum;
}

// Stored names of the general download carry their memory: "R_" RAM, "E_" flash.
std::optional<int> storageOfName(const QByteArray &name)
{
    if (name.startsWith("R_"))
        return 0;
    if (name.startsWith("E_"))
        return 1;
    return std::nullopt;
}

QByteArray joinedNames(const QList<QByteArray> &names, const QByteArray &separator)
{
    QByteArray text;
    for (const QByteArray &name : names) {
        if (!text.isEmpty())
            text += separator;
        text += name;
    }
    return text;
}

// Puts the most significant byte first: 0x01020304 becomes 01 02 03 04.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[3 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The firmware loaders' CRC-32: reflected, polynomial EDB88320, register starting at 0.
quint32 loaderCrc32(QByteArrayView bytes)
{
    // The register starts at 0, not all ones, but the result is still inverted, so empty input
    // gives 0xFFFFFFFF.
    quint32 reg = 0;
    for (char byte : bytes) {
        reg ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1) ? 0xEDB88320u : 0u);
    }
    return reg ^ 0xFFFFFFFFu;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Firmware packet statuses (the last byte of the reply).
enum FirmwareStatus : char { FirmwareAccepted = 0, FirmwareOutOfOrder = 1, FirmwareBadLength = 2, FirmwareBadCrc = 3 };

// Part header layout: size at 4..7, type at 8..11, name at 12..43, version at 44..75.
constexpr qsizetype PartHeaderSize = 76;
constexpr quint32 HighestPartType = 15;
// Part statuses: the printer's own refusals (CRC and storage check are faults of the link).
enum PartStatus : quint8 { PartAccepted = 0, PartBadType = 1, PartNoStorage = 4, PartBadName = 6 };

// Stops at the first byte that is 32 or lower (space, control or NUL), so a padded field "V2
// \0\0" gives "V2".
QByteArray headerText(QByteArrayView field)
{
    qsizetype end = 0;
    while (end < field.size() && quint8(field[end]) > 32)
        ++end;
    return field.first(end).toByteArray();
}

qsizetype sizeOf(const ActionCall &call)
{
    // Counts characters; this is the weight an action carries in its FIFO.
    qsizetype bytes = call.name.size();
    for (const QString &arg : call.args)
        bytes += arg.size();
    return bytes;
}

} // namespace

VirtualPrinter::VirtualPrinter(Profile profile)
    : memory_(std::move(profile)), profileValues_(namesOf(memory_.values)), profileKeys_(namesOf(memory_.keys)),
      files_(memory_.flashCapacity, memory_.ramCapacity)
{
}

std::vector<Reply> VirtualPrinter::feed(QByteArrayView bytes)
{
    std::vector<Reply> replies;
    // While a package is open, every byte belongs to it and the parser is bypassed.
    if (package_) {
        takePackageBytes(bytes, replies);
        return replies;
    }
    parser_.append(bytes);
    while (std::optional<Command> command = parser_.next()) {
        if (std::optional<Reply> reply = execute(*command))
            replies.push_back(std::move(*reply));
        if (package_) {
            // After do "dfu" the line carries the package, not commands.
            takePackageBytes(parser_.takePending(), replies);
            break;
        }
    }
    return replies;
}

void VirtualPrinter::resetStream()
{
    parser_.reset();
    // A package that has already taken bytes is abandoned, while a dfu still waiting for its first
    // byte survives the reset.
    if (package_ && package_->begun())
        package_.reset();
}

std::optional<int> VirtualPrinter::quietDueMs() const
{
    // The final status is due only between parts: at least one part taken, no half-read header,
    // and no data still owed.
    if (!package_ || package_->parts == 0 || !package_->header.isEmpty() || package_->dataLeft > 0)
        return std::nullopt;
    return finalStatusDelayMs_;
}

std::vector<Reply> VirtualPrinter::quiet()
{
    if (!quietDueMs())
        return {};
    // `version` comes from the most recent part header, because each accepted header overwrites
    // it.
    adoptVersion(package_->version);
    package_.reset();
    ++packagesAccepted_;
    return {Reply{ReplyKind::PackageStatus, QByteArray(1, '\0')}};
}

// A package whose parts name a version ("V2.0.1") leaves the printer reporting it, as a real
// update does; one that names none leaves the version as it was.
void VirtualPrinter::adoptVersion(const QString &named)
{
    QString text = named.trimmed();
    if (text.startsWith(QLatin1Char('V'), Qt::CaseInsensitive))
        text = text.mid(1).trimmed();
    memory_.setVersion(text);
}

bool VirtualPrinter::takeRestart()
{
    // Reads the flag and clears it, so each do "enter_ota" is reported once.
    return std::exchange(restartPending_, false);
}

void VirtualPrinter::recordAction(const QString &name)
{
    actions_.push(ActionCall{name, {}}, name.size());
}

Reply VirtualPrinter::takeFirmwarePacket(const QByteArray &packet)
{
    // Firmware packet: offset at 0..3, length at 4..7, CRC at 8..11, payload from 12.
    const quint32 offset = littleEndianAt(packet, 0, 4);
    const quint32 length = littleEndianAt(packet, 4, 4);
    const QByteArrayView payload = QByteArrayView(packet).sliced(12);
    // Offset 0 starts a new image, so a retry from the start replaces what was built before.
    if (offset == 0)
        firmware_.clear();
    char status = FirmwareAccepted;
    // Checks run in order and the first failure wins. With a packet size of 4096 and 8192 bytes
    // built, offset 8192 is taken next, while offset 4096 gets status 1 (out of order).
    if (offset != quint32(firmware_.size()))
        status = FirmwareOutOfOrder;
    else if (length == 0 || length > firmwarePacketSize_)
        status = FirmwareBadLength;
    else if (loaderCrc32(payload) != littleEndianAt(packet, 8, 4))
        status = FirmwareBadCrc;
    if (status == FirmwareAccepted)
        firmware_.append(payload);
    else
        ++rejectedPackets_;
    // The ack carries three lead bytes, the image size after this packet, and the status.
    QByteArray reply = QByteArrayLiteral("\x1B\x1C\x26") + littleEndian32(quint32(firmware_.size()));
    reply.append(status);
    // The ack index is the packet number, for example 8192 / 4096 = 2. A packet size of 0 gives
    // index 0 instead of dividing by zero.
    const int index = firmwarePacketSize_ == 0 ? 0 : int(offset / firmwarePacketSize_);
    return Reply{ReplyKind::FirmwareAck, reply, index};
}

quint8 VirtualPrinter::checkPartHeader(const QByteArray &header) const
{
    const quint32 size = littleEndianAt(header, 4, 4);
    const quint32 type = littleEndianAt(header, 8, 4);
    // Checks the type first, then the name, then the size.
    if (type == 0 || type > HighestPartType)
        return PartBadType;
    if (headerText(QByteArrayView(header).sliced(12, 32)).isEmpty())
        return PartBadName;
    // A flash capacity of 0 sets no size limit.
    if (memory_.flashCapacity > 0 && size > quint64(memory_.flashCapacity))
        return PartNoStorage;
    return PartAccepted;
}

// Header, status byte, data; again for every part. A refused header ends the package.
void VirtualPrinter::takePackageBytes(QByteArrayView bytes, std::vector<Reply> &replies)
{
    while (package_ && !bytes.isEmpty()) {
        PackageReceipt &receipt = *package_;
        // While data is owed, the bytes extend the last part. Otherwise they build the next
        // 76-byte header, which may arrive across several chunks.
        if (receipt.dataLeft > 0) {
            const qsizetype count = std::min<qsizetype>(receipt.dataLeft, bytes.size());
            parts_.back().data.append(bytes.first(count));
            receipt.dataLeft -= count;
            bytes = bytes.sliced(count);
            continue;
        }
        const qsizetype count = std::min<qsizetype>(PartHeaderSize - receipt.header.size(), bytes.size());
        receipt.header.append(bytes.first(count));
        bytes = bytes.sliced(count);
        // With the header still incomplete, the partial bytes stay in the receipt until the next
        // chunk.
        if (receipt.header.size() < PartHeaderSize)
            return;
        const quint8 status = checkPartHeader(receipt.header);
        // The reply index is the number of parts taken before this one, so 0 for the first.
        replies.push_back(Reply{ReplyKind::PartStatus, QByteArray(1, char(status)), receipt.parts});
        if (status != PartAccepted) {
            // A refused header ends the package, and the rest of this chunk is dropped with it.
            package_.reset();
            return;
        }
        parts_.push_back(ReceivedPart{headerText(QByteArrayView(receipt.header).sliced(12, 32)),
                                      littleEndianAt(receipt.header, 8, 4), {}});
        receipt.version = QString::fromLatin1(headerText(QByteArrayView(receipt.header).sliced(44, 32)));
        // A part of size 0 owes no data, so the next bytes form the next header.
        receipt.dataLeft = littleEndianAt(receipt.header, 4, 4);
        receipt.header.clear();
        ++receipt.parts;
    }
}

std::optional<QByteArray> VirtualPrinter::value(const QByteArray &key) const
{
    const auto it = memory_.values.find(key);
    return it == memory_.values.end() ? std::nullopt : std::optional(it->second);
}

void VirtualPrinter::setValue(const QByteArray &key, const QByteArray &value)
{
    storeBounded(memory_.values, profileValues_, otherValues_, key, key.size(), value);
}

std::optional<QByteArray> VirtualPrinter::key(int zone, int id) const
{
    const auto it = memory_.keys.find({zone, id});
    return it == memory_.keys.end() ? std::nullopt : std::optional(it->second);
}

void VirtualPrinter::setKey(int zone, int id, const QByteArray &bytes)
{
    // A key weighs its data plus the size of its address.
    storeBounded(memory_.keys, profileKeys_, otherKeys_, KeyAddress{zone, id}, qsizetype(sizeof(KeyAddress)), bytes);
}

qsizetype VirtualPrinter::storedBytes() const
{
    // Counts the block, the action record, the values and the keys. Stored files are not included.
    qsizetype bytes = memory_.block.size() + actions_.bytes();
    for (const auto &[key, value] : memory_.values)
        bytes += key.size() + value.size();
    for (const auto &entry : memory_.keys)
        bytes += qsizetype(sizeof(KeyAddress)) + entry.second.size();
    return bytes;
}

std::optional<Reply> VirtualPrinter::execute(const Command &command)
{
    using Kind = Command::Kind;
    switch (command.kind) {
    case Kind::PrintData:
        printDataBytes_ += command.data.size();
        countPrintedLabels(command.data);
        return std::nullopt;
    case Kind::GetVal: {
        std::optional<QByteArray> stored = value(command.name);
        if (!stored)
            stored = computedValue(command.name);
        return stored ? std::optional(Reply{ReplyKind::Value, *stored}) : std::nullopt;
    }
    case Kind::SetVal: {
        // The encoder's keys answer; every other setval is silent.
        const std::optional<QByteArray> reply =
            rfid_.setVal(command.name, command.args.first(), value("sim_rfid_fault").value_or(QByteArray()));
        setValue(command.name, command.args.first());
        if (!reply || reply->isEmpty())
            return std::nullopt;
        return Reply{ReplyKind::Value, *reply};
    }
    case Kind::Do:
        return doAction(command);
    case Kind::GetKey:
        return readKey(command);
    case Kind::SetKey:
        setKey(command.zone, command.id, command.data);
        return std::nullopt;
    case Kind::Probe:
        return Reply{ReplyKind::Probe, QByteArray(1, static_cast<char>(memory_.protocol))};
    case Kind::GetVersion:
        return Reply{ReplyKind::Version, memory_.version};
    case Kind::GetJourney:
        return Reply{ReplyKind::Journey, bigEndian32(memory_.journey)};
    case Kind::SwitchControlCodes:
        switchControlCodes(command.data);
        return std::nullopt;
    case Kind::ReadBlock:
        return Reply{ReplyKind::Block, memory_.block};
    case Kind::WriteBlock:
        writeBlock(command.data);
        return std::nullopt;
    case Kind::Packet:
        return takePacket(command.data);
    case Kind::StoreFile:
        // Files stored this way always go to storage 1 (flash); the kind is the first argument.
        files_.store(command.args.value(0), command.name, 1, command.data);
        return std::nullopt;
    case Kind::ListFiles:
        return listing(command.args.value(0));
    case Kind::DeleteFile:
        deleteFiles(command);
        return std::nullopt;
    case Kind::FirmwarePacket:
        return takeFirmwarePacket(command.data);
    case Kind::UpdateModeBytes:
        recordAction(QStringLiteral("update-mode-bytes"));
        return std::nullopt;
    case Kind::BootModeLine:
        recordAction(QStringLiteral("ZZZDFUMODE"));
        return std::nullopt;
    case Kind::RunFile:
        // The weight is the file name plus the 3 characters of "run".
        actions_.push(ActionCall{QStringLiteral("run"), {QString::fromLatin1(command.name)}}, command.name.size() + 3);
        return std::nullopt;
    }
    return std::nullopt;
}

void VirtualPrinter::setStatusFlags(quint16 flags)
{
    // The status is padded or cut to StatusSize. Bytes 17 and 18 then hold the flags high byte
    // first, so 0x0102 puts 01 at 17 and 02 at 18.
    QByteArray status = value("printer_status").value_or(QByteArray(StatusSize, '\0'));
    status.resize(StatusSize, '\0');
    status[17] = static_cast<char>(flags >> 8);
    status[18] = static_cast<char>(flags & 0xFF);
    setValue("printer_status", status);
}

// Lines of print data arrive in pieces: only each line's start is kept, enough to tell a
// PRINT line.
void VirtualPrinter::countPrintedLabels(QByteArrayView printData)
{
    static const QByteArray print = QByteArrayLiteral("PRINT");
    // Only the first 7 bytes of each line are kept, and they are trimmed before the test. "  PRINT
    // 1" keeps "  PRINT" and counts, but "   PRINT" keeps "   PRIN" and does not. A line with no
    // newline yet waits for the next chunk.
    for (const char byte : printData) {
        if (byte == '\n') {
            if (printLineStart_.trimmed().startsWith(print))
                advanceCounters();
            printLineStart_.clear();
        } else if (printLineStart_.size() < print.size() + 2) {
            printLineStart_.append(byte);
        }
    }
}

void VirtualPrinter::advanceCounters()
{
    // Integer division gives 333 steps per mm. Each mm of label also adds about 3.94 hundredths of
    // an inch to the mileage.
    constexpr quint32 journeyStepsPerMm = 1000 / 3; // steps of 3 um
    constexpr double hundredthsInchPerMm = 100 / 25.4;
    memory_.journey += LabelLengthMm * journeyStepsPerMm;
    memory_.heatCounter += LabelLengthMm;
    memory_.actionReplies[QByteArrayLiteral("get_counter heat")] = littleEndian32(memory_.heatCounter);
    const auto mileage = memory_.values.find(QByteArrayLiteral("mileage"));
    bool numeric = false;
    // A missing or non-numeric mileage is left untouched.
    const qint64 counted = mileage == memory_.values.end() ? 0 : mileage->second.toLongLong(&numeric);
    if (numeric)
        mileage->second = QByteArray::number(counted + qRound(LabelLengthMm * hundredthsInchPerMm));
}

// Values the printer works out rather than stores: the file lists and the space of each memory.
std::optional<QByteArray> VirtualPrinter::computedValue(const QByteArray &key) const
{
    // A key that names a file kind lists that kind's files, joined by commas.
    if (FileStore::isKind(key))
        return joinedNames(files_.names(key), ",");
    // A "_ram" suffix selects storage 0, so "remain_capacity_ram" reports free RAM and
    // "use_capacity" reports used flash. "pack_length" is matched against the whole key.
    const bool ram = key.endsWith("_ram");
    const QByteArray base = ram ? key.chopped(4) : key;
    const int storage = ram ? 0 : 1;
    if (base == "remain_capacity")
        return QByteArray::number(files_.remaining(storage));
    if (base == "use_capacity")
        return QByteArray::number(files_.used(storage));
    if (key == "pack_length")
        return littleEndian32(firmwarePacketSize_);
    return std::nullopt;
}

// do "download" KIND NAME and do "userfont_download" ENCODING open a download: "OK", then
// packets. do "delete" KIND NAME answers "OK" when the file was there.
std::optional<Reply> VirtualPrinter::fileAction(const Command &command)
{
    const auto answer = [](bool ok) { return Reply{ReplyKind::Action, ok ? QByteArray("OK") : QByteArray("NG")}; };
    // The delete is handled before the reset, so it leaves an open download alone.
    if (command.name == "delete" && command.args.size() == 2)
        return answer(files_.remove(command.args[0], command.args[1]));
    // Every other action that reaches this point closes the open download, even one that gets no
    // answer.
    download_.reset();
    if (command.name == "userfont_download" && command.args.size() == 1) {
        download_ = Download{"userfont", command.args[0]};
        files_.create(download_->kind, download_->name, 1);
    } else if (command.name == "download" && command.args.size() == 2) {
        const std::optional<int> storage = storageOfName(command.args[1]);
        // The name must carry an R_ or E_ prefix, and the file must be creatable; otherwise the
        // answer is "NG".
        if (storage && files_.create(command.args[0], command.args[1], *storage))
            download_ = Download{command.args[0], command.args[1]};
    } else {
        return std::nullopt;
    }
    parser_.setPacketMode(download_.has_value());
    return answer(download_.has_value());
}

Reply VirtualPrinter::takePacket(const QByteArray &packet)
{
    const quint32 index = littleEndianAt(packet, 4, 4);
    // The checks run in order and the first failure sets the status. The sum covers the header and
    // payload, so a 3-byte payload is summed over 13 bytes.
    const qsizetype length = littleEndianAt(packet, 8, 2);
    quint16 status = PacketAccepted;
    if (!download_)
        status = PacketNotAnnounced;
    else if (!packet.startsWith(PacketMarker))
        status = PacketBadMarker;
    else if (index != download_->nextIndex)
        status = PacketOutOfOrder;
    else if (length == 0 || length > PacketSize)
        status = PacketBadLength;
    else if (sum16(QByteArrayView(packet).first(PacketHeader + length)) != littleEndianAt(packet, PacketHeader + PacketSize, 2))
        status = PacketBadSum;
    else if (!files_.append(download_->kind, download_->name, QByteArrayView(packet).sliced(PacketHeader, length)))
        status = PacketNoSpace;
    // The index advances only on acceptance, so the sender resends the same index after a refusal.
    if (status == PacketAccepted)
        ++download_->nextIndex;
    else
        ++rejectedPackets_;
    // The ack echoes the marker and index (8 bytes), then the status, then the 16-bit sum of those
    // 10 bytes.
    QByteArray ack = packet.first(8);
    appendLittleEndian16(ack, status);
    appendLittleEndian16(ack, sum16(ack));
    return Reply{ReplyKind::Ack, ack};
}

std::optional<Reply> VirtualPrinter::listing(const QByteArray &which) const
{
    const auto reply = [](QByteArray bytes) { return Reply{ReplyKind::Value, std::move(bytes)}; };
    if (which == ListingTspl)
        return reply(joinedNames(files_.names(), "\r") + "\r\n");
    const bool zpl = which.startsWith("zpl:");
    // A request ending in "GRF" or ":G" lists bitmaps; anything else lists fonts. The free space
    // reported is always that of flash.
    const QByteArray kind = which.endsWith("GRF") || which.endsWith(":G") ? "bitmaps" : "fonts";
    const QByteArray remaining = QByteArray::number(files_.remaining(1));
    if (!zpl)
        return reply("DIRECTORY\r" + joinedNames(files_.names(kind), "\r") + "\r\nAVAIL " + remaining + "\r\n");
    // For "zpl:GRF" the header line reads "- DIR E:*.GRF", then one "* E:NAME SIZE" line per file,
    // all framed by STX and ETX.
    QByteArray text = "\x02\r\n- DIR E:*." + which.sliced(4) + "\r\n";
    for (const QByteArray &name : files_.names(kind))
        text += "* E:" + name + " " + QByteArray::number(files_.file(kind, name)->size()) + "\r\n";
    return reply(text + "-  " + remaining + " bytes free\r\n\x03");
}

// KILL and ^ID name one file of any kind (a ZPL job may name several); DPL names the kind.
void VirtualPrinter::deleteFiles(const Command &command)
{
    // With no name, each argument is a file name tried in all four kinds. Otherwise the one name
    // is removed from the kind given as the first argument, or from every kind when none is given.
    const QList<QByteArray> names = command.name.isEmpty() ? command.args : QList<QByteArray>{command.name};
    const QByteArray kind = command.name.isEmpty() ? QByteArray() : command.args.value(0);
    for (const QByteArray &name : names)
        for (const char *each : {"bitmaps", "labels", "autoform", "fonts"})
            if (kind.isEmpty() || kind == each)
                files_.remove(each, name);
}

std::optional<Reply> VirtualPrinter::doAction(const Command &command)
{
    ActionCall call{QString::fromLatin1(command.name), {}};
    for (const QByteArray &arg : command.args)
        call.args.append(QString::fromLatin1(arg));
    const qsizetype bytes = sizeOf(call);
    // The call is recorded before it runs, so actions answered by the profile are logged too.
    actions_.push(std::move(call), bytes);
    // A reply the profile scripts wins over the printer's own handling.
    const auto reply = memory_.actionReplies.find(command.name);
    if (reply == memory_.actionReplies.end()) {
        // After setting the flag, enter_ota falls through to `fileAction`, which closes any open
        // download and returns no reply.
        if (command.name == "enter_ota")
            restartPending_ = true;
        if (command.name == "dfu") {
            // Starts a fresh receipt and clears the parts of the previous package. The command
            // gets no reply, because its status comes per part.
            package_ = PackageReceipt{};
            parts_.clear();
            return std::nullopt;
        }
        return fileAction(command);
    }
    // A scripted reply skips the enter_ota and dfu handling entirely.
    return Reply{ReplyKind::Action, reply->second};
}

// The factory zone reads the same memory, so a read in one zone finds a value stored under another.
std::optional<Reply> VirtualPrinter::readKey(const Command &command) const
{
    std::optional<QByteArray> stored = key(command.zone, command.id);
    // When the exact zone holds nothing, the first stored key with the same id, in the map's
    // order, is used.
    for (auto it = memory_.keys.begin(); !stored && it != memory_.keys.end(); ++it) {
        if (it->first.id == command.id)
            stored = it->second;
    }
    if (!stored)
        return std::nullopt;
    // The length is capped by the profile's short keys. Cutting and then resizing pads with NULs,
    // so a 4-byte key read with length 8 returns the 4 bytes plus 4 zeros.
    int length = command.length;
    if (const auto shorter = memory_.shortKeys.find(command.id); shorter != memory_.shortKeys.end())
        length = std::min(length, shorter->second);
    QByteArray bytes = stored->left(length);
    bytes.resize(length, '\0');
    return Reply{.kind = ReplyKind::Key, .bytes = bytes, .keyId = command.id};
}

// A DPL printer reads the switch only when it starts with the STX of the set it uses now.
void VirtualPrinter::switchControlCodes(const QByteArray &leadAndChoice)
{
    // Control codes that were never set count as "standard", whose lead byte is STX (0x02); any
    // other set leads with '~'.
    const QByteArray current = value(QByteArrayLiteral("control_codes")).value_or(QByteArrayLiteral("standard"));
    const char stx = current == "standard" ? '\x02' : '~';
    // Anything other than exactly the lead byte plus one choice byte is ignored.
    if (leadAndChoice.size() != 2 || leadAndChoice[0] != stx)
        return;
    static const std::map<char, QByteArray> sets{
        {'S', QByteArrayLiteral("standard")}, {'1', QByteArrayLiteral("alternate")}, {'2', QByteArrayLiteral("alternate-2")}};
    // An unknown choice byte leaves the set unchanged.
    if (const auto set = sets.find(leadAndChoice[1]); set != sets.end())
        setValue(QByteArrayLiteral("control_codes"), set->second);
}

void VirtualPrinter::writeBlock(const QByteArray &block)
{
    // A valid block replaces the stored one whole. An invalid one is counted and logged, and the
    // stored block stays as it was.
    if (paramblock::isValid(block)) {
        memory_.block = block;
        return;
    }
    ++rejectedBlocks_;
    qWarning("trel-sim: parameter block rejected (marker %02X, checksum %02X %02X)", static_cast<quint8>(block[0]),
             static_cast<quint8>(block[paramblock::ChecksumOffset]),
             static_cast<quint8>(block[paramblock::ChecksumOffset + 1]));
}

QByteArray joined(const std::vector<Reply> &replies)
{
    // Concatenates the bytes of each reply in order. Kinds and indexes are dropped.
    QByteArray bytes;
    for (const Reply &reply : replies)
        bytes += reply.bytes;
    return bytes;
}

} // namespace sim
