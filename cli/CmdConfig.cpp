// linoscope-cli config: reads and writes single settings of Linoscope.ini.
#include "Command.h"

#include "base/config/Config.h"

namespace {

const char* const configUsage = "Usage: linoscope-cli config get SECTION KEY [--ini FILE]\n"
                                "       linoscope-cli config set SECTION KEY VALUE [--ini FILE]\n"
                                "       linoscope-cli config section SECTION [--ini FILE]\n"
                                "\n"
                                "  get      print the value of KEY in [SECTION]; exit status 1 when absent\n"
                                "  set      write VALUE for KEY in [SECTION] (the section is created when\n"
                                "           needed; every other line of the file is kept)\n"
                                "  section  print the entries of [SECTION] as key=value lines\n"
                                "\n"
                                "  --ini FILE  the configuration file (default: Linoscope.ini in the\n"
                                "              program folder, or $LINOSCOPE_HOME)\n"
                                "\n"
                                "Section and key names are compared without regard to case.\n";

// Prints the message, a blank line and the whole usage on standard error. Status 2 marks bad
// arguments, apart from status 1 for an absent key, an absent section or a failed write.
int usageError(const QString& message) {
    cliErr() << "linoscope-cli config: " << message << "\n\n" << configUsage;
    return 2;
}

int runConfig(const QStringList& args) {
    QStringList words;
    QString ini;
    // --ini may stand anywhere among the arguments. Every other argument, even one starting with
    // "--", becomes a word, so an unknown option makes the word count wrong rather than being
    // named as an option.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ini")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--ini needs a file name"));
            // The pre-increment uses up the file name so it is not also taken as a word. A later
            // --ini replaces an earlier one.
            ini = args[++i];
        } else {
            words.append(args[i]);
        }
    }
    if (words.isEmpty())
        return usageError(QStringLiteral("missing action (get, set or section)"));
    // Without --ini the file is Linoscope.ini joined straight onto ProgramDir(), with no separator
    // added here.
    if (ini.isEmpty())
        ini = lino::ProgramDir() + QStringLiteral("Linoscope.ini");
    lino::IniFile config(ini);
    const QString action = words.takeFirst();

    if (action == QLatin1String("get")) {
        if (words.size() != 2)
            return usageError(QStringLiteral("get needs SECTION and KEY"));
        // Existence is checked apart from reading, so a key set to an empty value prints an empty
        // line with status 0, while an absent key gives status 1.
        if (!config.valueExists(words[0], words[1])) {
            cliErr() << "linoscope-cli config: [" << words[0] << "] " << words[1] << " is not set in " << ini
                     << '\n';
            return 1;
        }
        cliOut() << config.readString(words[0], words[1]) << '\n';
        return 0;
    }
    if (action == QLatin1String("set")) {
        if (words.size() != 3)
            return usageError(QStringLiteral("set needs SECTION, KEY and VALUE"));
        // Status 1 when the write fails, with the reason taken from errorString().
        if (!config.writeString(words[0], words[1], words[2])) {
            cliErr() << "linoscope-cli config: " << config.errorString() << '\n';
            return 1;
        }
        return 0;
    }
    if (action == QLatin1String("section")) {
        if (words.size() != 1)
            return usageError(QStringLiteral("section needs SECTION"));
        if (!config.sectionExists(words[0])) {
            cliErr() << "linoscope-cli config: no section [" << words[0] << "] in " << ini << '\n';
            return 1;
        }
        // Each entry returned by readSection is printed on its own line, in the order given.
        for (const QString& line : config.readSection(words[0]))
            cliOut() << line << '\n';
        return 0;
    }
    return usageError(QStringLiteral("unknown action '%1'").arg(action));
}

// Registers "config" at static initialisation with its one-line summary, handler and usage text.
const CliRegistrar reg{{"config", "read and write settings of Linoscope.ini", &runConfig, configUsage}};

} // namespace
