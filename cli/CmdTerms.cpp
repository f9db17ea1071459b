// linoscope-cli terms: the term keys the program asks for, and which of them a
// configuration file lacks.
#include "Command.h"

#include "base/config/Config.h"
#include "base/config/Terms.h"

#include <QFileInfo>

namespace {

// Printed after an unexpected argument, and shown by main for "terms --help" through the
// registration below.
const char* const termsUsage = "Usage: linoscope-cli terms [--missing] [--ini FILE]\n"
                               "\n"
                               "Lists every term key the program looks up in [Termins], one a line,\n"
                               "as: window or area, a tab, the key.\n"
                               "\n"
                               "  --missing   list only the keys FILE does not define; exit status 1\n"
                               "              when any is missing\n"
                               "  --ini FILE  the configuration file (default: Linoscope.ini in the\n"
                               "              program folder, or $LINOSCOPE_HOME)\n";

// Without --missing the listing never opens a configuration file, so an --ini given alone is
// parsed but has no effect. Exit status: 0 done, 1 some keys missing, 2 bad argument or no file.
int runTerms(const QStringList& args) {
    bool missingOnly = false;
    QString ini;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--missing")) {
            missingOnly = true;
        } else if (a == QLatin1String("--ini") && i + 1 < args.size()) {
            ini = args[++i];
        } else {
            cliErr() << "linoscope-cli terms: unexpected argument '" << a << "'\n\n" << termsUsage;
            return 2;
        }
    }
    if (!missingOnly) {
        for (const lino::TermKey& t : lino::KnownTermKeys())
            cliOut() << t.group << '\t' << t.key << '\n';
        return 0;
    }
    if (ini.isEmpty())
        ini = lino::ProgramDir() + QStringLiteral("Linoscope.ini");
    // An absent file exits with 2, keeping it apart from status 1, which means keys are missing.
    if (!QFileInfo(ini).isFile()) {
        cliErr() << "linoscope-cli terms: configuration file not found: " << ini << '\n';
        return 2;
    }
    const lino::IniFile config(ini);
    int missing = 0;
    for (const lino::TermKey& t : lino::KnownTermKeys()) {
        // A key counts as present when [Termins] holds it at all; its value is not checked.
        if (!config.valueExists(QStringLiteral("Termins"), QString::fromLatin1(t.key))) {
            cliOut() << t.group << '\t' << t.key << '\n';
            ++missing;
        }
    }
    // The count goes to stderr, so stdout holds only the key lines. For example, 3 absent keys
    // print 3 lines, then "3 of N term keys missing from FILE", and the run exits with 1.
    if (missing > 0) {
        cliErr() << missing << " of " << lino::KnownTermKeys().size() << " term keys missing from " << ini
                 << '\n';
        return 1;
    }
    return 0;
}

// Registered at static initialisation, before main runs; it gives no headless test, so main starts
// the GUI application for this command.
const CliRegistrar reg{
    {"terms", "list the term keys; find those a configuration file lacks", &runTerms, termsUsage}};

} // namespace
