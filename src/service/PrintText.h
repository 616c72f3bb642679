#pragma once
// Printing typed text as a test on the selected printer: the label window's TSPL job (or its
// model variants), the CPCL label window's job and the receipt window's jobs, each chosen for
// the bound printer (PrtDefName, its base model, ProtocolType) and sent on its port.
#include "service/TextJobs.h"

#include <QString>
#include <cstdint>
#include <functional>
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

// The CPCL receipt job's layout for a base model and the receipt window's two choices (dots):
// a choice that is not a whole number gives a height of 80 and a row step of 30.
CpclReceiptLayout CpclReceiptLayoutFor(const QString &basName, const QString &height, const QString &rowHeight);

// What the developer may change in the receipt window's choices; asked in developer mode only.
struct ReceiptDeveloperPrompts {
    // The model word the printer object is created with (given the chosen one).
    std::function<QString(const QString &word)> modelWord = {};
    // The print type (given the chosen one); an answer outside 1..6 keeps the choice.
    std::function<int(int type)> printType = {};
};

struct PrintTextRequest {
    QString text;
    std::optional<int> codePage = {}; // the chosen code page when the language box is checked
    LabelSize size = {};              // label windows
    // The receipt window's CPCL choices, used by the models with those options.
    QString receiptHeight = QStringLiteral("160");
    QString receiptRowHeight = QStringLiteral("30");
    ReceiptDeveloperPrompts prompts = {};
    TextCodePage textCodePage() const;
};

struct PrintTextResult {
    enum class Kind { Printed, EmptyText, CreateFailed, OpenFailed, WriteFailed, ReadFailed, NothingSent };
    Kind kind = Kind::Printed;
    int32_t openStatus = 0;       // OpenFailed: the port's status; CreateFailed: the create's
    bool paperModeUnread = false; // the receipt window printed receipt text after a failed paper-mode read
};

// Each opens the port (0 and 5 count as open), sends the job and closes the port. The receipt
// window first creates a printer object of its own for the job (ReceiptFixedModelWord).
PrintTextResult PrintLabelText(const PrintTextRequest &request);
PrintTextResult PrintCpclLabelText(const PrintTextRequest &request);
PrintTextResult PrintReceiptText(const PrintTextRequest &request);
PrintTextResult PrintTextFor(PrintTextWindowKind window, const PrintTextRequest &request);
