#pragma once
// Printing typed text as a test on the selected printer: the label window's TSPL job (or its
// model variants), the CPCL label window's job and the receipt window's jobs, each chosen for
// the bound printer (PrtDefName, its base model, ProtocolType) and sent on its port.
#include "service/TextJobs.h"

#include <QString>
#include <cstdint>
#include <optional>

enum class PrintTextWindowKind { Label, CpclLabel, Receipt };

// The printable size fields of the label windows for the bound printer.
struct LabelSizeLimits {
    int maxWidthMm = 48;
    int minHeightMm = 10;
    int maxHeightMm = 210;
    int defaultWidthMm = 50;
    int defaultHeightMm = 60;
    static constexpr int MinWidthMm = 10;
};
LabelSizeLimits LabelSizeLimitsFor(PrintTextWindowKind window, const QString &basName);
// A field's text after leaving it: above the maximum the maximum, below the minimum the
// minimum; text that is not a number stays as it is.
QString ClampSizeField(const QString &text, int minimum, int maximum);

// The layout the label window uses for the bound printer.
LabelTextLayout LabelLayoutFor(const QString &defName, const QString &basName, bool utf8);

struct PrintTextRequest {
    QString text;
    std::optional<int> codePage; // the chosen code page when the language box is checked
    LabelSize size;              // label windows
    TextCodePage textCodePage() const;
};

struct PrintTextResult {
    enum class Kind { Printed, EmptyText, OpenFailed, WriteFailed, ReadFailed, NothingSent };
    Kind kind = Kind::Printed;
    int32_t openStatus = 0;
    bool paperModeUnread = false; // the receipt window printed receipt text after a failed paper-mode read
};

// Each opens the port (0 and 5 count as open), sends the job and closes the port.
PrintTextResult PrintLabelText(const PrintTextRequest &request);
PrintTextResult PrintCpclLabelText(const PrintTextRequest &request);
PrintTextResult PrintReceiptText(const PrintTextRequest &request);
PrintTextResult PrintTextFor(PrintTextWindowKind window, const PrintTextRequest &request);
