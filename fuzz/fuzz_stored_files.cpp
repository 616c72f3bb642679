// What the printers answer about their stored files (general lists, TSPL, ZPL and DPL
// directories), and the printers' own download, list and delete commands as the virtual
// printer reads them from a client.
#include "lib/DirectCommands.h"
#include "transfer/StoredFiles.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString answer = QString::fromLatin1(bytes);
    (void)ParseGeneralList(answer);
    (void)ParseTsplDirectory(answer, QStringLiteral(".BMP"));
    (void)ParseZplDirectory(answer, QStringLiteral("GRF"));
    (void)ParseDplDirectory(answer, QStringLiteral(".ttf"));
    (void)FormatThousands(answer);
    // Command after command, as the printer consumes a stream; each step must use bytes.
    QByteArrayView rest(bytes);
    while (!rest.isEmpty()) {
        const sim::DirectParse parsed = sim::parseDirectCommand(rest);
        if (parsed.state != sim::DirectParse::Done) {
            rest = rest.sliced(1);
            continue;
        }
        if (parsed.used <= 0 || parsed.used > rest.size())
            __builtin_trap();
        rest = rest.sliced(parsed.used);
    }
    return 0;
}
