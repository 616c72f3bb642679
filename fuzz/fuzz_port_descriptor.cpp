// Descriptors are typed by users and read from the printer list file.
#include "comm/PortDescriptor.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    PortTarget target;
    (void)ParsePortDescriptor(text, &target);
    (void)PortEntryOfDescriptor(text);
    (void)BaudOfDescriptor(text);
    return 0;
}
