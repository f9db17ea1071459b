// The reference for the start-up benchmark: the smallest Qt window, maximised
// and painted, started the same way as the program.

#include "app/gui/StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(800, 581);
    lino::StartupProbe::Attach(&window);
    window.showMaximized();
    return app.exec();
}
