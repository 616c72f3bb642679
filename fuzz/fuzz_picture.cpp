// Pictures come from users' folders: every decoder we use and the conversion behind it must
// take any bytes. The first byte picks the decoder, the second the magnification.
#include "transfer/MonoBmp.h"
#include "transfer/MonoPicture.h"
#include "transfer/PictureWire.h"
#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const char *const formats[] = {"bmp", "jpeg", "png", "gif"};
    static const float scales[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    QByteArray picture(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    QBuffer device(&picture);
    device.open(QIODevice::ReadOnly);
    const MonoPictureResult result = DecodeMonoPicture(&device, formats[data[0] % 4], scales[data[1] % 5]);
    if (result.status != PictureStatus::Ok)
        return 0;
    (void)GeneralRaster(result.bitmap);
    (void)TsplBitmapFile(result.bitmap, "F.BMP");
    (void)MonoBmpFileBytes(result.bitmap);
    return 0;
}
