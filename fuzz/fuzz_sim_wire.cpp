// The virtual printer parses whatever a client sends, and profiles are users' files.
#include "lib/Profile.h"
#include "lib/VirtualPrinter.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    sim::VirtualPrinter printer(sim::Profile::defaultFor(QStringLiteral("Fuzz")));
    (void)printer.feed(bytes);
    (void)sim::Profile::fromText(QString::fromUtf8(bytes));
    return 0;
}
