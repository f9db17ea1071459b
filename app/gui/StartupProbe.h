#pragma once

// With LINOSCOPE_STARTUP_PROBE set, a program prints "shown" on its standard
// output when its main window is first painted (the start-up benchmark waits
// for that line). Header-only so that the program and the minimal reference
// window report the same moment.

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>

namespace lino {

class StartupProbe : public QObject {
public:
    static void Attach(QWidget* window) {
        if (qEnvironmentVariableIsSet("LINOSCOPE_STARTUP_PROBE"))
            window->installEventFilter(new StartupProbe(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        }
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace lino
