#include "lib/VirtualPrinter.h"

#include "lib/ParamBlock.h"

#include <QDebug>

namespace sim {

namespace {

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
    stored[key] = bytes;
    if (profileNames.count(key))
        return;
    others.remove(key);
    for (const Key &dropped : others.push(key, keyBytes + bytes.size()))
        stored.erase(dropped);
}

qsizetype sizeOf(const ActionCall &call)
{
    qsizetype bytes = call.name.size();
    for (const QString &arg : call.args)
        bytes += arg.size();
    return bytes;
}

} // namespace

VirtualPrinter::VirtualPrinter(Profile profile)
    : memory_(std::move(profile)), profileValues_(namesOf(memory_.values)), profileKeys_(namesOf(memory_.keys))
{
}

std::vector<Reply> VirtualPrinter::feed(QByteArrayView bytes)
{
    parser_.append(bytes);
    std::vector<Reply> replies;
    while (std::optional<Command> command = parser_.next()) {
        if (std::optional<Reply> reply = execute(*command))
            replies.push_back(std::move(*reply));
    }
    return replies;
}

void VirtualPrinter::resetStream()
{
    parser_.reset();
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
    storeBounded(memory_.keys, profileKeys_, otherKeys_, KeyAddress{zone, id}, qsizetype(sizeof(KeyAddress)), bytes);
}

qsizetype VirtualPrinter::storedBytes() const
{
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
        return std::nullopt;
    case Kind::GetVal: {
        const std::optional<QByteArray> stored = value(command.name);
        return stored ? std::optional(Reply{ReplyKind::Value, *stored}) : std::nullopt;
    }
    case Kind::SetVal:
        setValue(command.name, command.args.first());
        return std::nullopt;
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
    case Kind::ReadBlock:
        return Reply{ReplyKind::Block, memory_.block};
    case Kind::WriteBlock:
        writeBlock(command.data);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Reply> VirtualPrinter::doAction(const Command &command)
{
    ActionCall call{QString::fromLatin1(command.name), {}};
    for (const QByteArray &arg : command.args)
        call.args.append(QString::fromLatin1(arg));
    const qsizetype bytes = sizeOf(call);
    actions_.push(std::move(call), bytes);
    const auto reply = memory_.actionReplies.find(command.name);
    if (reply == memory_.actionReplies.end())
        return std::nullopt;
    return Reply{ReplyKind::Action, reply->second};
}

// The factory zone reads the same memory, so a read in one zone finds a value stored under another.
std::optional<Reply> VirtualPrinter::readKey(const Command &command) const
{
    std::optional<QByteArray> stored = key(command.zone, command.id);
    for (auto it = memory_.keys.begin(); !stored && it != memory_.keys.end(); ++it) {
        if (it->first.id == command.id)
            stored = it->second;
    }
    if (!stored)
        return std::nullopt;
    int length = command.length;
    if (const auto shorter = memory_.shortKeys.find(command.id); shorter != memory_.shortKeys.end())
        length = std::min(length, shorter->second);
    QByteArray bytes = stored->left(length);
    bytes.resize(length, '\0');
    return Reply{ReplyKind::Key, bytes};
}

void VirtualPrinter::writeBlock(const QByteArray &block)
{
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
    QByteArray bytes;
    for (const Reply &reply : replies)
        bytes += reply.bytes;
    return bytes;
}

} // namespace sim
