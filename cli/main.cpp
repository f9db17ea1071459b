// linoscope-cli: the program's cores without a window.
#include "Command.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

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

// Whether the command line can run on a plain QCoreApplication: the version, the usage
// and the commands that say so for their arguments. Everything else gets the GUI
// application, whose platform plugin and font configuration cost more than a reading.
static bool runsHeadless(int argc, char** argv) {
    if (argc < 2)
        return true;
    const QByteArray name(argv[1]);
    if (name == "--version" || name == "--help" || name == "-h" || name == "help")
        return true;
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    for (const auto& c : cliCommands())
        if (name == c.name)
            return c.headless && c.headless(args);
    return true; // an unknown command only prints the usage
}

int main(int argc, char** argv) {
    // Pictures are decoded and drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = runsHeadless(argc, argv)
                                                      ? std::make_unique<QCoreApplication>(argc, argv)
                                                      : std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("linoscope-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LINOSCOPE_VERSION));

    QStringList args = QCoreApplication::arguments().mid(1);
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
