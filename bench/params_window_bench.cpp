// Opens a parameter window for a virtual printer that answers after 5 ms and waits until the
// last value is shown, once with adaptive timing and once with strict timing; prints both times
// and their ratio. Goal: adaptive at most 1/5 of strict.
//   bench_params_window          the Oak window for Oak100 (key-value reads)
//   bench_params_window alder    the Alder window for Alder-W (key frames, WiFi tab)
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "lib/SimPrinter.h"
#include "ui/params/FormParaSet_Alder.h"
#include "ui/params/FormParaSet_Oak.h"
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <cstdio>
#include <functional>

namespace {

constexpr int kLatencyMs = 5;

struct Subject {
    QString model;
    // Creates and shows the window; returns when its last value is shown (false: not in a minute).
    std::function<bool()> open;
};

bool OakShown()
{
    const QString done = LangText(QStringLiteral("Lang_All_00210099_53"));
    T_frmParaSet_Oak window(nullptr, FormContext::ForPrinter(QStringLiteral("Oak100"), QStringLiteral("Oak100")));
    window.show();
    auto *status = window.findChild<QStatusBar *>(QStringLiteral("StatusBarA"));
    return WaitFor([&] { return status->currentMessage() == done; }, 60000, 1);
}

// The code page is the Alder window's last read; the buttons come back when the read ended.
bool AlderShown()
{
    T_frmParaSet_Alder window(nullptr, FormContext::ForPrinter(QStringLiteral("Alder-W"), QStringLiteral("Alder-W")));
    window.show();
    auto *codePage = window.findChild<QComboBox *>(QStringLiteral("cmbCodepage"));
    auto *set = window.findChild<QPushButton *>(QStringLiteral("btnSet"));
    const QString last = QStringLiteral("16 : Multilingual : CP_850");
    return WaitFor([&] { return codePage->currentText() == last && set->isEnabled(); }, 60000, 1);
}

// Milliseconds from creating the window until its last value is shown; -1 when that did not
// happen within a minute.
long long OpenWindow(TimingMode mode, const QString &descriptor, const Subject &subject)
{
    SetTimingMode(mode);
    if (Tspl_PortOpen(descriptor) != 0)
        return -1;
    const long long start = NowMs();
    const bool shown = subject.open();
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
    const bool alder = argc > 1 && QByteArray(argv[1]) == "alder";
    const Subject subject = alder ? Subject{QStringLiteral("Alder-W"), AlderShown} : Subject{QStringLiteral("Oak100"), OakShown};
    const auto profile =
        sim::Profile::fromFile(QStringLiteral(TREL_SOURCE_DIR "/sim/profiles/") + subject.model + QStringLiteral(".ini"));
    if (!profile) {
        std::fprintf(stderr, "cannot read the %s profile\n", qPrintable(subject.model));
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
    connection.BindPrinter(descriptor, QStringLiteral("NET"), subject.model, subject.model);
    // Once untimed: the first window of a process also loads the language file and fonts, which
    // the running utility has done long before its parameter button is pressed.
    OpenWindow(TimingMode::Adaptive, descriptor, subject);
    const long long adaptive = OpenWindow(TimingMode::Adaptive, descriptor, subject);
    const long long strict = OpenWindow(TimingMode::Strict, descriptor, subject);
    if (adaptive < 0 || strict < 0) {
        std::fprintf(stderr, "the window did not finish reading\n");
        return 1;
    }
    std::printf("%s window for %s, %d ms reply latency, until the last value is shown\n", alder ? "Alder" : "Oak",
                qPrintable(subject.model), kLatencyMs);
    std::printf("adaptive: %lld ms\nstrict:   %lld ms\nratio:    %.3f (goal <= 0.200)\n", adaptive, strict,
                double(adaptive) / double(strict));
    return double(adaptive) / double(strict) <= 0.2 ? 0 : 2;
}
