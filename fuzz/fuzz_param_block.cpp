// Printer replies: the parameter block check and the reply-text rule take any bytes.
#include "protocol/KeyValue.h"
#include "protocol/ParamBlock.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ParamBlock block{};
    std::copy_n(data, std::min(size, block.size()), block.begin());
    (void)CheckParamBlock(block);
    (void)KvReplyText(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
