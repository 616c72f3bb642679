// trel: the command-line twin of the utility, for scripting and fleet work.
#include "cli/CliApp.h"
#include "core/mdlGlobal.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

// Qt's own warnings (an image plugin's "libpng error: Not a PNG file") would be a second,
// differently formed line beside the command's own error: stderr keeps the command's lines,
// and Qt's critical messages.
void QuietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(QuietQtMessages);
    // The arguments as the bytes given: values reach the printer unchanged.
    const std::vector<const char *> arguments(argv, argv + argc);
    QCoreApplication app(argc, argv);
    SetAppPath(QCoreApplication::applicationDirPath());
    QFile stdoutFile, stderrFile;
    stdoutFile.open(stdout, QIODevice::WriteOnly);
    stderrFile.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QTextStream out(&stdoutFile);
    QTextStream err(&stderrFile);
    return RunTrelCommandLine(int(arguments.size()), arguments.data(), out, err);
}
