#include "lib/VirtualPrinter.h"

#include "lib/ParamBlock.h"

#include <QDebug>

namespace sim {

VirtualPrinter::VirtualPrinter(Profile profile) : memory_(std::move(profile)) {}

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
    memory_.values[key] = value;
}

std::optional<QByteArray> VirtualPrinter::key(int zone, int id) const
{
    const auto it = memory_.keys.find({zone, id});
    return it == memory_.keys.end() ? std::nullopt : std::optional(it->second);
}

void VirtualPrinter::setKey(int zone, int id, const QByteArray &bytes)
{
    memory_.keys[{zone, id}] = bytes;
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
    actions_.push_back(std::move(call));
    if (actions_.size() > MaxActions)
        actions_.pop_front();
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
