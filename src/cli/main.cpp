// trel: the command-line twin of the utility, for scripting and fleet work.
#include "cli/Commands.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetAppPath(QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CliParse parse = ParseCli(app.arguments().mid(1));
    if (!parse.request) {
        err << "trel: " << parse.error << Qt::endl << CliUsage();
        return CliUsageError;
    }
    Messages::install(std::make_shared<ConsoleMessages>(parse.request->yes));
    return RunCliRequest(*parse.request, out, err);
}
