#pragma once

// A private X server for the tests that need one: a 1024 x 768 screen of 24 bits
// without a window manager, whatever display the tests were started with (another
// depth or size, a desktop with its window manager, or none at all). It is started
// before the application connects, DISPLAY then names it, and it ends with the test.
// Without Xvfb the display given stays in use.

#include <QByteArray>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fixtures {

class PrivateXServer {
public:
    PrivateXServer() {
        const QByteArray xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit();
        int pipeFds[2];
        if (xvfb.isEmpty() || pipe(pipeFds) != 0)
            return;
        // Everything the child needs is made before the fork.
        const QByteArray fd = QByteArray::number(pipeFds[1]);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // The server goes with the test, even when the test crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            close(pipeFds[0]);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            // -displayfd: the server picks a free display and writes its number when it
            // takes connections.
            execl(xvfb.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        if (m_pid < 0) {
            m_pid = 0;
            close(pipeFds[0]);
            return;
        }
        QByteArray number;
        pollfd ready{pipeFds[0], POLLIN, 0};
        char c = 0;
        // A loaded machine may take its time to start the server.
        while (poll(&ready, 1, 60000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.isEmpty()) {
            Stop();
            return;
        }
        m_display = ':' + number;
        qputenv("DISPLAY", m_display);
    }
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The display started here, empty when the one given is used.
    QByteArray Display() const { return m_display; }

private:
    void Stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    pid_t m_pid = 0;
    QByteArray m_display;
};

} // namespace fixtures
