#pragma once

// With LINOSCOPE_STARTUP_PROBE set, a program prints "shown" on its standard
// output when its main window is first painted (the start-up benchmark waits
// for that line), and the program reports what became of a file named on its
// command line. Header-only so that the program and the minimal reference
// window report the same moment.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace lino {

class StartupProbe : public QObject {
public:
    static void Attach(QWidget* window) {
        if (qEnvironmentVariableIsSet("LINOSCOPE_STARTUP_PROBE"))
            window->installEventFilter(new StartupProbe(window));
    }

    // Prints `what`, a colon and the object names of the visible windows, sorted
    // (e.g. "opened: FormLinoscope FormMain FormPalmObjects"). Skinned windows that
    // live inside another one (the workspace in the main window) count as windows.
    static void Report(const char* what) {
        if (!qEnvironmentVariableIsSet("LINOSCOPE_STARTUP_PROBE"))
            return;
        QStringList names;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            names << top->objectName();
            for (const QWidget* inner : top->findChildren<QWidget*>())
                if (!inner->isWindow() && inner->isVisible() && inner->inherits("lino::TSkinnedForm"))
                    names << inner->objectName();
        }
        names.removeAll(QString());
        std::sort(names.begin(), names.end());
        std::printf("%s: %s\n", what, qPrintable(names.join(QLatin1Char(' '))));
        std::fflush(stdout);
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
