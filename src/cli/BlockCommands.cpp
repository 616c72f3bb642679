// The parameter block of the older models: block read prints it, block write sends a file.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "protocol/ParamBlock.h"
#include <QFile>

namespace {

CliAction BlockRead(CLI::App &)
{
    return [](CliContext &ctx) {
        CliPortSession port(ctx);
        if (const int status = port.checkOpenFirst(); status != CliOk)
            return status;
        ParamBlock block{};
        const QString result = ReadParamBlock(block);
        if (result != QLatin1String("OK")) {
            ctx.err << "block read: " << result << Qt::endl;
            return int(CliIoFailed);
        }
        const QByteArray bytes(reinterpret_cast<const char *>(block.data()), int(block.size()));
        for (int offset = 0; offset < bytes.size(); offset += 16)
            ctx.out << HexPairs(bytes.mid(offset, 16)) << Qt::endl;
        return int(CliOk);
    };
}

CliAction BlockWrite(CLI::App &command)
{
    auto path = std::make_shared<std::string>();
    command.add_option("FILE", *path, "a file of exactly 256 bytes (the checksum is stamped afresh)")->required();
    return [path](CliContext &ctx) {
        const QString file = QFile::decodeName(path->c_str());
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("cannot read ") + file);
        const QByteArray bytes = input.read(kParamBlockSize + 1);
        if (bytes.size() != kParamBlockSize)
            return CliUsageFailure(ctx.err, ctx.command, file + QStringLiteral(" must hold exactly 256 bytes"));
        CliPortSession port(ctx);
        if (const int status = port.checkOpenFirst(); status != CliOk)
            return status;
        ParamBlock block{};
        std::copy(bytes.begin(), bytes.end(), block.begin());
        return port.ioResult(!WriteParamBlock(block));
    };
}

const CliSubject block{QStringLiteral("block"), QStringLiteral("the parameter block of the older models")};
const CliRegistration blockRead{{{"block", "read"}, "print the 256-byte block as hex", CliTarget::Port, BlockRead}};
const CliRegistration blockWrite{{{"block", "write"}, "write a 256-byte file as the block", CliTarget::Port, BlockWrite}};

} // namespace
