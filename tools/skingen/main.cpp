// linoscope-skingen: paints the DEFAULT and DARK interfaces, the fixed pictures
// and the cursor pictures into a data folder. The output is the same on every
// run, so the committed art can be checked against the generator.

#include "Generator.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Painting needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("linoscope-skingen");

    QCommandLineParser parser;
    parser.setApplicationDescription("Writes the Linoscope interfaces (skins, button strips, INTFACE.TXT), "
                                     "the fixed pictures under Intfaces/ and the cursor pictures.");
    parser.addHelpOption();
    parser.addPositionalArgument("data", "the data folder to write into (Intfaces/ and Cursors/ below it)");
    QCommandLineOption only("only", "write only this interface and level, e.g. DEFAULT/800-600 (repeatable)",
                            "interface/level");
    QCommandLineOption noExtras("no-extras", "skip the fixed pictures and the cursors");
    QCommandLineOption mockups("mockups", "write preview pictures of every window into this folder instead",
                               "folder");
    parser.addOption(mockups);
    parser.addOption(only);
    parser.addOption(noExtras);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: linoscope-skingen [--only INTERFACE/LEVEL] [--no-extras] DATA_FOLDER\n");
        return 2;
    }
    lino::skingen::GeneratorOptions options;
    options.dataDir = parser.positionalArguments().first();
    options.only = parser.values(only);
    options.fixedPictures = options.cursors = !parser.isSet(noExtras);
    options.mockups = parser.value(mockups);
    QString error;
    if (!lino::skingen::generate(options, &error)) {
        std::fprintf(stderr, "linoscope-skingen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
