// Converts a 4000 x 3000 PNG to the printer bitmap and packs the general raster, as a picture
// download does, and prints the time beyond decoding against the decoding time and the peak
// memory against the decoded picture's size.
// Goals: time beyond decoding at most 25 % of decoding; peak memory at most 3 x the decoded picture.
#include "transfer/MonoPicture.h"
#include "transfer/PictureWire.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kRuns = 5;

// Two kinds of picture people download: a photo-like one with soft gradients (slow to
// inflate), and a logo of black shapes on a transparent background (quick to inflate, and
// every pixel goes through the composite over white).
QImage SamplePicture(bool logo)
{
    QImage picture(kWidth, kHeight, logo ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (logo)
        picture.fill(Qt::transparent);
    for (int y = 0; y < kHeight && !logo; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = qRgb((x * 255) / kWidth, (y * 255) / kHeight, ((x ^ y) * 7) & 0xFF);
    }
    QPainter painter(&picture);
    painter.setBrush(Qt::black);
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPoint((i * 397) % kWidth, (i * 211) % kHeight), 60 + i * 5, 40 + i * 3);
    return picture;
}

// The smallest of kRuns timings, in milliseconds.
double BestMs(const std::function<void()> &work)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Kilobytes of a "Vm...:" line of /proc/self/status.
long long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets the peak resident size to the current one (Linux 4.0 and later).
bool ResetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Measures one sample; false when something failed.
bool Measure(const QString &path, const char *what)
{
    // Memory first, from a settled process: one conversion and packing.
    const QImage decoded = QImageReader(path, "png").read();
    const qsizetype decodedBytes = decoded.sizeInBytes();
    if (!ResetPeakRss()) {
        std::fprintf(stderr, "cannot reset the peak memory figure\n");
        return false;
    }
    const long long before = StatusKb("VmRSS:");
    {
        const MonoPictureResult result = LoadMonoPicture(path, 1.0f);
        const QByteArray raster = GeneralRaster(result.bitmap);
        if (result.status != PictureStatus::Ok || raster.size() < 4) {
            std::fprintf(stderr, "conversion failed\n");
            return false;
        }
    }
    const double peakMb = double(StatusKb("VmHWM:") - before) / 1024.0;
    const double decodedMb = double(decodedBytes) / (1024.0 * 1024.0);

    const double decodeMs = BestMs([&] { (void)QImageReader(path, "png").read(); });
    const double totalMs = BestMs([&] { (void)GeneralRaster(LoadMonoPicture(path, 1.0f).bitmap); });
    const double beyondMs = BestMs([&] { (void)GeneralRaster(ToMonoBitmap(decoded, decoded.size())); });

    std::printf("%s: PNG %dx%d, file %lld bytes, decoded format %d\n", what, kWidth, kHeight,
                (long long)QFile(path).size(), int(decoded.format()));
    std::printf("  decoding: %.1f ms; decoding + conversion + packing: %.1f ms\n", decodeMs, totalMs);
    std::printf("  conversion + packing of the decoded picture: %.1f ms = %.1f %% of decoding (goal <= 25 %%)\n",
                beyondMs, 100.0 * beyondMs / decodeMs);
    std::printf("  peak memory: %.1f MB = %.2f x the decoded picture of %.1f MB (goal <= 3)\n", peakMb,
                peakMb / decodedMb, decodedMb);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    for (const bool logo : {false, true}) {
        const QString path = folder.filePath(logo ? QStringLiteral("logo.png") : QStringLiteral("photo.png"));
        if (!SamplePicture(logo).save(path, "png")) {
            std::fprintf(stderr, "cannot write the sample picture\n");
            return 1;
        }
        if (!Measure(path, logo ? "logo on a transparent background" : "photo-like"))
            return 1;
    }
    return 0;
}
