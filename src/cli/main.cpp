// trel: the command-line twin of the utility, for scripting and fleet work.
#include "cli/CliApp.h"
#include "core/mdlGlobal.h"
#include <QCoreApplication>
#include <QFile>
#include <vector>

int main(int argc, char **argv)
{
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
