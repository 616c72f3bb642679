// Configuration and list files come from users' folders: the INI reader must take any bytes.
#include "core/IniFile.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini = IniFile::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            (void)ini.value(section, key);
    (void)IniFile::parse(ini.serialize());
    return 0;
}
