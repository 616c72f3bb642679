// The parameter block of the older models: block read prints it (or writes it to a file),
// block write sends a file.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "protocol/ParamBlock.h"
#include <QFile>
#include <QSaveFile>

namespace {

// A block file is the 256 bytes themselves, or the hex pairs block read prints (any spacing
// and line breaks): 256 bytes of binary can never be 256 bytes of hex text.
std::optional<QByteArray> BlockFileBytes(const QByteArray &content)
{
    if (content.size() == kParamBlockSize)
        return content;
    const std::optional<QByteArray> hex = ParseHexPairs(QString::fromLatin1(content).simplified());
    if (hex && hex->size() == kParamBlockSize)
        return hex;
    return std::nullopt;
}

// The block into a file as a whole or not at all (a second writer or a full disk leaves the
// old file as it was).
QString SaveBlock(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

CliAction BlockRead(CLI::App &command)
{
    auto output = std::make_shared<std::string>();
    command.add_option("-o,--output", *output, "write the 256 bytes to FILE (binary) instead of printing hex");
    return [output](CliContext &ctx) {
        CliPortSession port(ctx);
        if (const int status = port.checkOpenFirst(); status != CliOk)
            return status;
        ParamBlock block{};
        const QString result = ReadParamBlock(block);
        if (result != QLatin1String("OK"))
            return CliFailure(ctx, CliIoFailed, QStringLiteral("reading the block failed"), result);
        const QByteArray bytes(reinterpret_cast<const char *>(block.data()), int(block.size()));
        if (!output->empty()) {
            const QString path = QFile::decodeName(output->c_str());
            if (const QString error = SaveBlock(path, bytes); !error.isEmpty())
                return CliFailure(ctx, CliIoFailed, QStringLiteral("cannot write %1").arg(path), error);
            return int(CliOk);
        }
        for (int offset = 0; offset < bytes.size(); offset += 16)
            ctx.out << HexPairs(bytes.mid(offset, 16)) << Qt::endl;
        return int(CliOk);
    };
}

CliAction BlockWrite(CLI::App &command)
{
    auto path = std::make_shared<std::string>();
    command
        .add_option("FILE", *path,
                    "the 256 bytes, as a binary file or as the hex of 'block read' (the checksum is stamped afresh)")
        ->required();
    return [path](CliContext &ctx) {
        const QString file = QFile::decodeName(path->c_str());
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("cannot read %1: %2").arg(file, input.errorString()));
        // Hex text of a block is under 1 KiB; anything longer is not a block file.
        const std::optional<QByteArray> bytes = BlockFileBytes(input.read(1024));
        if (!bytes || !input.atEnd())
            return CliUsageFailure(ctx.err, ctx.command,
                                   file + QStringLiteral(" is not a block: it must hold exactly 256 bytes, or 256 "
                                                         "hexadecimal pairs as 'trel block read' prints them"));
        CliPortSession port(ctx);
        if (const int status = port.checkOpenFirst(); status != CliOk)
            return status;
        ParamBlock block{};
        std::copy(bytes->begin(), bytes->end(), block.begin());
        return port.ioResult(!WriteParamBlock(block), QStringLiteral("writing the block failed"));
    };
}

const CliSubject block{QStringLiteral("block"), QStringLiteral("the parameter block of the older models")};
const CliRegistration blockRead{{{"block", "read"},
                                 "print the 256-byte block as hex, or write it to a file",
                                 CliTarget::Port,
                                 BlockRead,
                                 {"trel --port /dev/ttyUSB0,BAUDRATE_9600 block read > block.hex",
                                  "trel --port /dev/ttyUSB0,BAUDRATE_9600 block read -o block.bin"}}};
const CliRegistration blockWrite{{{"block", "write"},
                                  "write a 256-byte file (binary, or the hex of block read) as the block",
                                  CliTarget::Port,
                                  BlockWrite,
                                  {"trel --port /dev/ttyUSB0,BAUDRATE_9600 block write block.hex"}}};

} // namespace
