// Configuration and list files come from users' folders: the INI reader must take any bytes.
#include "core/IniFile.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const IniFile ini = IniFile::parse(bytes);
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            (void)ini.value(section, key);
    // Nothing was changed, so every line goes back as the bytes it was read from.
    if (ini.serialize() != bytes)
        __builtin_trap();
    return 0;
}
