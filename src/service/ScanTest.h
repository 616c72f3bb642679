#pragma once
// The scan test: the printer's scanner is triggered with do "scan_trigger", and what it read
// is printed as a TSPL label, one text line per scanned line.
#include <QByteArray>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr int kScanMaxWidthMm = 108;
inline constexpr int kScanTries = 10;
inline constexpr int kScanTickMs = 100;

// The reason a width or height cannot be used (a language text), or nothing. The width must
// be a whole number of at most 108; the height a whole number above 0 (it goes into the job).
std::optional<QString> ScanWidthError(const QString &width);
std::optional<QString> ScanHeightError(const QString &height);

// What one try found: the port's open status, and the scanned lines (none when nothing came).
struct ScanTry {
    int32_t openStatus = 0;
    QStringList lines;
    int32_t printStatus = 0; // of the label's write, when something was scanned
    bool scanned() const { return !lines.isEmpty(); }
};
// One try, the port opened and closed around it: do "scan_trigger", then up to 10 reads of at
// most 128 bytes, 100 ms apart, until something arrives; what came is printed as the label.
ScanTry RunScanTry(int widthMm, int heightMm);
// The scanned text (zero bytes skipped) split at CR LF.
QStringList ScannedLines(const QByteArray &reply);
// The label: CLS, SIZE, one TEXT line per scanned line at y = 10 + 40 i, PRINT 1.
QByteArray ScanPrintJob(const QStringList &lines, int widthMm, int heightMm);
