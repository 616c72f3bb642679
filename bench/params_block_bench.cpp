// What `trel params set density=N` does for a block form, timed inside the process: the
// parameter button's prologue, the form's read of the 256-byte block, one changed field and the
// block written back, against a Cedar virtual printer that answers after 5 ms. Adaptive and
// strict timing take turns; prints the median of each and their ratio. Goal: adaptive at most
// 1/4 of strict. Each run checks that the printer stored the density it was sent.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lib/SimPrinter.h"
#include "params/ParamForms.h"
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLatencyMs = 5;
constexpr int kRuns = 7;
constexpr int kDensityOffset = 34;
const QString kModel = QStringLiteral("Cedar");

// Counts the error boxes, so a failed exchange does not pass for a fast one.
class CountingMessages : public Messages {
public:
    void showInfo(const QString &, const QString &) override {}
    void showError(const QString &, const QString &text) override
    {
        ++errors;
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    void showMsgBox(const QString &, const QString &) override {}
    int errors = 0;
};

// The sequence of `trel params set` for one printer: prologue, read, edit, write, close.
bool SetDensity(int density)
{
    SelectedModelContext function;
    function.defName = kModel;
    function.basName = kModel;
    if (!RunFunctionPrologue(function))
        return false;
    const QString windowClass = ChooseParameterWindow(kModel, kModel, DispatchLookups::Defaults()).windowClass;
    const std::unique_ptr<ParamForm> form = CreateParamForm(windowClass, FormContext::ForPrinter(kModel, kModel));
    form->open();
    const bool read = form->read();
    const bool edited = read && !form->setFromUser(QStringLiteral("density"), QString::number(density));
    if (edited)
        form->write();
    Tspl_PortClose();
    return edited;
}

// Milliseconds of one SetDensity in the timing mode; -1 when it failed or the printer did
// not store the density.
long long TimedSet(TimingMode mode, sim::SimPrinter &printer, CountingMessages &messages, int density)
{
    SetTimingMode(mode);
    const int errorsBefore = messages.errors;
    const long long start = NowMs();
    const bool done = SetDensity(density);
    const long long elapsed = NowMs() - start;
    // The printer stores the block on its own thread, a moment after the last byte was sent.
    const bool stored = WaitFor([&] { return printer.block().at(kDensityOffset) == char(density); }, 1000);
    return done && stored && messages.errors == errorsBefore ? elapsed : -1;
}

long long Median(std::vector<long long> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppFilesPath = QStringLiteral(TREL_SOURCE_DIR "/files/");
    LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
    LangID = QStringLiteral("1033");
    const auto messages = std::make_shared<CountingMessages>();
    Messages::install(messages);
    const auto profile = sim::Profile::fromFile(QStringLiteral(TREL_SOURCE_DIR "/sim/profiles/Cedar.ini"));
    if (!profile) {
        std::fprintf(stderr, "cannot read the Cedar profile\n");
        return 1;
    }
    sim::SimPrinter printer(*profile);
    if (!printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) {
        std::fprintf(stderr, "cannot start the virtual printer\n");
        return 1;
    }
    printer.setLatencyMs(kLatencyMs);
    const QString descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    TDevNewPrt connection;
    connection.BindPrinter(descriptor, QStringLiteral("NET"), kModel, kModel);
    // Once untimed: the first form of a process also loads the language file and model lists.
    TimedSet(TimingMode::Adaptive, printer, *messages, 1);
    std::vector<long long> adaptive, strict;
    for (int run = 0; run < kRuns; ++run) {
        adaptive.push_back(TimedSet(TimingMode::Adaptive, printer, *messages, 2 + run));
        strict.push_back(TimedSet(TimingMode::Strict, printer, *messages, 15 - run));
    }
    if (std::count(adaptive.begin(), adaptive.end(), -1) || std::count(strict.begin(), strict.end(), -1)) {
        std::fprintf(stderr, "a read or write of the block failed\n");
        return 1;
    }
    const long long a = Median(adaptive), s = Median(strict);
    std::printf("trel params set density=N on %s (read, change, write the block), %d ms reply latency, median of %d "
                "runs\n",
                qPrintable(kModel), kLatencyMs, kRuns);
    std::printf("adaptive: %lld ms\nstrict:   %lld ms\nratio:    %.3f (goal <= 0.250)\n", a, s, double(a) / double(s));
    return double(a) / double(s) <= 0.25 ? 0 : 2;
}
