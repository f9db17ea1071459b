#pragma once

// Runs linoscope-cli as the user runs it. The test's CMakeLists.txt names the
// program in LINO_CLI_PATH and makes the test depend on it.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace fixtures {

struct CliRun {
    int status = -1;  // the exit code; -1 when the program crashed or did not end
    QString out, err; // standard output and standard error, read as UTF-8
};

inline CliRun RunCli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LINO_CLI_PATH), args);
    CliRun r;
    // A bound for a program that hangs, far above what any command takes.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace fixtures
