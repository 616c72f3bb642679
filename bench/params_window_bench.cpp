// Opens the Oak parameter window for an Oak100 virtual printer that answers after 5 ms and
// waits until the last value is shown, once with adaptive timing and once with strict timing;
// prints both times and their ratio. Goal: adaptive at most 1/5 of strict.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "lib/SimPrinter.h"
#include "ui/params/FormParaSet_Oak.h"
#include <QApplication>
#include <QStatusBar>
#include <cstdio>

namespace {

constexpr int kLatencyMs = 5;

// Milliseconds from creating the window until its status line says every value was read;
// -1 when that did not happen within a minute.
long long OpenWindow(TimingMode mode, const QString &descriptor)
{
    SetTimingMode(mode);
    if (Tspl_PortOpen(descriptor) != 0)
        return -1;
    const QString done = LangText(QStringLiteral("Lang_All_00210099_53"));
    const long long start = NowMs();
    T_frmParaSet_Oak window(nullptr, FormContext::ForPrinter(QStringLiteral("Oak100"), QStringLiteral("Oak100")));
    window.show();
    auto *status = window.findChild<QStatusBar *>(QStringLiteral("StatusBarA"));
    const bool shown = WaitFor([&] { return status->currentMessage() == done; }, 60000, 1);
    const long long elapsed = NowMs() - start;
    Tspl_PortClose();
    return shown ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppFilesPath = QStringLiteral(TREL_SOURCE_DIR "/files/");
    LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
    LangID = QStringLiteral("1033");
    const auto profile = sim::Profile::fromFile(QStringLiteral(TREL_SOURCE_DIR "/sim/profiles/Oak100.ini"));
    if (!profile) {
        std::fprintf(stderr, "cannot read the Oak100 profile\n");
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
    connection.BindPrinter(descriptor, QStringLiteral("NET"), QStringLiteral("Oak100"), QStringLiteral("Oak100"));
    // Once untimed: the first window of a process also loads the language file and fonts, which
    // the running utility has done long before its parameter button is pressed.
    OpenWindow(TimingMode::Adaptive, descriptor);
    const long long adaptive = OpenWindow(TimingMode::Adaptive, descriptor);
    const long long strict = OpenWindow(TimingMode::Strict, descriptor);
    if (adaptive < 0 || strict < 0) {
        std::fprintf(stderr, "the window did not finish reading\n");
        return 1;
    }
    std::printf("Oak window for Oak100, %d ms reply latency, until the last value is shown\n", kLatencyMs);
    std::printf("adaptive: %lld ms\nstrict:   %lld ms\nratio:    %.3f (goal <= 0.200)\n", adaptive, strict,
                double(adaptive) / double(strict));
    return double(adaptive) / double(strict) <= 0.2 ? 0 : 2;
}
