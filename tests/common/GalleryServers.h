/*
 * Starts the gallery server program and a temporary PostgreSQL cluster for tests, each owned by an
 * object whose destructor stops it. GalleryServerProcess launches the server on port 0 and reads
 * standard output until a "listening on" line reveals the port; base(), uploadUrl() and
 * galleryServer() are built from that port. PostgresCluster picks installed initdb and pg_ctl and
 * starts a cluster on a port probed by FreeLoopbackPort. When run as root it drops to the user
 * nobody through setpriv. Ports, URLs and connection() mean something only after start returns
 * true.
 */
#pragma once

// The real gallery server (linoscope-gallery, its path in LINO_GALLERY_SERVER) started
// on a free port of 127.0.0.1, and a throw-away PostgreSQL cluster (initdb and pg_ctl
// of Debian's postgresql package) on a loopback port, run as an unprivileged user.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace fixtures {

class GalleryServerProcess {
public:
    GalleryServerProcess() = default;
    ~GalleryServerProcess() { stop(); }

    // Starts the server with `arguments` (a SQLite folder of its own unless
    // "--database" or "--data" is among them); false with the server's words.
    bool start(QStringList arguments = {}, QString* error = nullptr) {
        if (!arguments.contains(QStringLiteral("--database")) &&
            !arguments.contains(QStringLiteral("--data")))
            arguments << QStringLiteral("--data") << m_data.path();
        // Port 0 lets the server choose. The real port is known only from its output.
        arguments << QStringLiteral("--port") << QStringLiteral("0");
        m_process.setProgram(QStringLiteral(LINO_GALLERY_SERVER));
        m_process.setArguments(arguments);
        m_process.start();
        static const QRegularExpression listening(QStringLiteral("listening on http://127.0.0.1:(\\d+)/"));
        QByteArray out;
        // Output is accumulated because the listening line may arrive in pieces. The loop ends
        // with false once 15 s pass without new output or the process ends.
        while (m_process.waitForReadyRead(15000)) {
            out += m_process.readAllStandardOutput();
            const auto m = listening.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                port = quint16(m.captured(1).toUInt());
                return true;
            }
        }
        // `error` may be null. The server's standard error is appended after its standard output.
        if (error)
            *error = QString::fromUtf8(out + m_process.readAllStandardError());
        return false;
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Terminate gives the server a chance to shut down. Kill follows if it is still running
        // after 5 s.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // As a crash or a pulled plug: no chance to finish what it was sending.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }
    QString uploadUrl() const { return base() + QStringLiteral("upload"); }
    QString galleryServer() const { return base() + QStringLiteral("works/"); }
    QString dataFolder() const { return m_data.path(); }

    quint16 port = 0;

private:
    // The default data folder lives as long as the object, so a restart with the same object sees
    // the same data.
    QTemporaryDir m_data;
    QProcess m_process;
};

inline quint16 FreeLoopbackPort() {
    QTcpServer probe;
    // The port is released when `probe` is destroyed at return, leaving it for the caller to bind.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A PostgreSQL cluster in a temporary folder, trusted connections on 127.0.0.1 only.
class PostgresCluster {
public:
    ~PostgresCluster() {
        // Immediate mode stops without waiting for clients. It runs only when start succeeded.
        if (m_started)
            run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                                           QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    // The folder of initdb and pg_ctl, or empty when PostgreSQL is not installed.
    static QString BinDir() {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Walks the version folders backwards in name order. It returns the first one that holds
        // both tools.
        for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(*it);
            if (QFileInfo(bin + QStringLiteral("initdb")).isExecutable() &&
                QFileInfo(bin + QStringLiteral("pg_ctl")).isExecutable())
                return bin;
        }
        return {};
    }
    bool start(QString* error) {
        m_bin = BinDir();
        if (m_bin.isEmpty()) {
            *error = QStringLiteral(
                "PostgreSQL's initdb and pg_ctl are not installed (/usr/lib/postgresql/*/bin)");
            return false;
        }
        // PostgreSQL refuses to run as root: the cluster then belongs to "nobody".
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("nobody");
            // The data folder must belong to nobody before initdb, running as that user, can
            // create data inside it.
            if (!pw || chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                *error = QStringLiteral("cannot hand the cluster's folder to the user nobody");
                return false;
            }
            // A nonzero m_uid makes run() start every tool through setpriv.
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
        }
        port = FreeLoopbackPort();
        QString out;
        // Creates superuser "gallery" with trust authentication and UTF8. --no-sync skips flushing
        // the new files to disk.
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("gallery"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--no-sync")},
                 &out)) {
            *error = QStringLiteral("initdb failed: ") + out;
            return false;
        }
        // Listens on loopback only, with no Unix socket, fsync off, and up to 50 connections.
        const QString options =
            QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories='' "
                           "-c fsync=off -c max_connections=50")
                .arg(port);
        // -w waits until the server is ready. The log in the temporary folder is read into the
        // error on failure.
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                  m_dir.path() + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-o"), options,
                  QStringLiteral("start")},
                 &out)) {
            QFile log(m_dir.path() + QStringLiteral("/log"));
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("pg_ctl start failed: ") + out + QString::fromUtf8(log.readAll());
            return false;
        }
        m_started = true;
        return true;
    }
    QString connection() const {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=gallery").arg(port);
    }
    quint16 port = 0;

private:
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    bool run(const QString& tool, const QStringList& arguments, QString* out = nullptr) {
        QProcess p;
        // Runs as nobody with supplementary groups cleared, matching the folder's owner.
        if (m_uid != 0) {
            p.setProgram(QStringLiteral("setpriv"));
            p.setArguments(QStringList{QStringLiteral("--reuid=%1").arg(m_uid),
                                       QStringLiteral("--regid=%1").arg(m_gid),
                                       QStringLiteral("--clear-groups"), m_bin + tool} +
                           arguments);
        } else {
            p.setProgram(m_bin + tool);
            p.setArguments(arguments);
        }
        p.setWorkingDirectory(m_dir.path());
        // Merged channels put both output streams into `out`.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        // True only when the tool ends within 120 s by normal exit with code 0.
        const bool ok =
            p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (out)
            *out = QString::fromUtf8(p.readAll());
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_started = false;
};

} // namespace fixtures
