// linoscope-icongen: paints the program's icon into a hicolor icon theme folder.
// The output is the same on every run.

#include "AppIcon.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Painting needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: linoscope-icongen FOLDER  (writes FOLDER/hicolor/...)\n");
        return 2;
    }
    QString error;
    if (!lino::icongen::writeAppIcons(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "linoscope-icongen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
