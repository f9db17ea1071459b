#pragma once

// A real mail server on 127.0.0.1 for tests: aiosmtpd run by
// tests/net/smtp/smtp_test_server.py, storing each message it accepts. The server is
// started by the constructor and stopped by the destructor.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace fixtures {

inline QString SmtpScriptDir() {
    return qEnvironmentVariable("LINOSCOPE_SOURCE_DIR") + QStringLiteral("/tests/net/smtp/");
}

// Debian's Python, which has aiosmtpd (another python3 may come first on the PATH).
inline QString SystemPython() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

class SmtpServer {
public:
    // `mode`: see smtp_test_server.py; `tls`: certificate and key files; `auth`: "user:password".
    explicit SmtpServer(const QString& mode = QStringLiteral("normal"), const QStringList& tls = {},
                        const QString& auth = {}) {
        QStringList args{SmtpScriptDir() + QStringLiteral("smtp_test_server.py"), QStringLiteral("--dir"),
                         m_dir.path(), QStringLiteral("--mode"), mode};
        if (tls.size() == 2)
            args << QStringLiteral("--tls") << tls;
        if (!auth.isEmpty())
            args << QStringLiteral("--auth") << auth;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(SystemPython(), args);
        if (!m_process.waitForStarted(10000))
            return;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && !m_process.canReadLine())
            m_process.waitForReadyRead(200);
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT "))
            m_port = line.mid(5).toUShort();
    }
    ~SmtpServer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    bool ok() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }

    // The messages stored so far (NNNN.eml, in order).
    QStringList messages() const {
        QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        for (QString& f : files)
            f = m_dir.filePath(f);
        return files;
    }
    // Waits (handling events) until `count` messages are stored.
    bool waitForMessages(int count, int ms = 10000) const {
        QElapsedTimer t;
        t.start();
        while (messages().size() < count && t.elapsed() < ms)
            QTest::qWait(20);
        return messages().size() >= count;
    }
    // The envelope recipients of a stored message.
    static QStringList recipients(const QString& eml) {
        QFile f(QString(eml).replace(QStringLiteral(".eml"), QStringLiteral(".rcpt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The message as Python's email package reads it (see parse_mail.py); the
    // decoded non-text parts are written into `outDir`.
    static QJsonObject parse(const QString& eml, const QString& outDir) {
        QProcess p;
        p.start(SystemPython(), {SmtpScriptDir() + QStringLiteral("parse_mail.py"), eml, outDir});
        p.waitForFinished(20000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 on which nothing listens.
inline quint16 ClosedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// Python's parser hands lines back with LF alone.
inline QString Lf(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A throw-away certificate for 127.0.0.1 (and localhost), made with openssl.
struct TestCertificate {
    QTemporaryDir dir;
    QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QString key = dir.filePath(QStringLiteral("key.pem"));
    bool ok = false;
    TestCertificate() {
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                 QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        ok = p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(cert);
    }
};

} // namespace fixtures
