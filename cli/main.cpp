// linoscope-cli: the program's cores without a window.
#include "Command.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

std::vector<CliCommand>& cliCommands() {
    static std::vector<CliCommand> commands;
    return commands;
}

QTextStream& cliOut() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& cliErr() {
    static QTextStream s(stderr);
    return s;
}

static void printUsage(QTextStream& s) {
    auto commands = cliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return qstrcmp(a.name, b.name) < 0; });
    s << "Usage: linoscope-cli COMMAND [ARGS...]\n"
         "       linoscope-cli COMMAND --help\n\n"
         "Commands:\n";
    for (const auto& c : commands)
        s << "  " << QString::fromLatin1(c.name).leftJustified(10) << c.summary << "\n";
    s << "\nOptions:\n  --help     show this text\n  --version  show the version\n";
    s.flush();
}

int main(int argc, char** argv) {
    // Pictures are decoded and drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("linoscope-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LINOSCOPE_VERSION));

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(cliErr());
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(cliOut());
        return 0;
    }
    if (name == QLatin1String("--version")) {
        cliOut() << "linoscope-cli " << LINOSCOPE_VERSION << "\n";
        return 0;
    }
    for (const auto& c : cliCommands()) {
        if (name == QLatin1String(c.name)) {
            if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
                cliOut() << c.usage;
                return 0;
            }
            const int rc = c.run(args);
            cliOut().flush();
            cliErr().flush();
            return rc;
        }
    }
    cliErr() << "linoscope-cli: unknown command '" << name << "'\n\n";
    printUsage(cliErr());
    return 2;
}
