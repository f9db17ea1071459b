// SendMail against a real mail server (aiosmtpd on 127.0.0.1): the stored messages
// read by Python's email package, the misbehaving servers, the encrypted link with a
// sign-in, and a soak of many sends in a row.

#include "net/smtp/SendMail.h"
#include "tests/common/SmtpServer.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace lino;
using fixtures::ClosedPort;
using fixtures::Lf;
using fixtures::SmtpServer;

namespace {

// One send: the events it raised and how it ended.
struct Run {
    // Every OnMailInfo event as (kind, text), in the order raised.
    QList<QPair<int, QString>> infos;
    QList<QPair<int, QString>> errors;
    // Counts OnDone calls; the tests compare it with 1 to check that the end is reported exactly
    // once.
    int done = 0;

    // The handlers capture this, so the Run must outlive the send. Assigning them replaces
    // whatever an earlier Run attached, so a reused SendMail reports only to the newest one.
    void attach(SendMail& mail) {
        mail.OnMailInfo = [this](SendMail*, int kind, const QString& text) { infos.append({kind, text}); };
        mail.OnMailError = [this](SendMail*, int code, const QString& text) { errors.append({code, text}); };
        mail.OnDone = [this](SendMail*) { ++done; };
    }
    QStringList texts(int kind) const {
        QStringList out;
        for (const auto& [k, t] : infos)
            if (k == kind)
                out << t;
        return out;
    }
    // The first error's code, or 0 when none was raised; the tests use 0 as "no error".
    int errorCode() const { return errors.isEmpty() ? 0 : errors.first().first; }
};

// Sends and waits for OnDone; false when it never came.
bool SendAndWait(SendMail& mail, Run& run, int ms = 30000) {
    run.attach(mail);
    mail.SetAction(TMailAction::Send_Mail);
    // qWaitFor keeps the event loop running, which lets the socket and timer signals drive the
    // send. The result is false if OnDone did not come within ms.
    return QTest::qWaitFor([&] { return run.done > 0; }, ms);
}

// Sets the server, sender, main recipient, subject, text and all three time limits to 10; tests
// that need a quicker failure lower the limits afterwards. ListTo, Listcc, ListBcc and the
// attachments are left untouched, which is why soak sets ListTo and clears the attachments after
// each call.
void Prepare(SendMail& mail, quint16 port) {
    mail.SetSMTP_Server(QStringLiteral("127.0.0.1"));
    mail.SMTP_Port = port;
    mail.FROM_Name = QStringLiteral("Ann Sender");
    mail.FROM_Address = QStringLiteral("ann@example.test");
    mail.TO_Address = QStringLiteral("bob@example.test");
    mail.TO_Name = QStringLiteral("Bob");
    mail.Subject = QStringLiteral("Your reading");
    mail.MailText = QStringList{QStringLiteral("Hello Bob,"), QStringLiteral("your reading follows.")};
    mail.TimeoutConnect = 10;
    mail.TimeoutArp = 10;
    mail.TimeoutReply = 10;
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the entries of /proc/self/fd, which are this process's open descriptors on Linux; soak
// compares this count before and after many sends.
int OpenFileCount() {
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// A listening socket whose queue is full: a further connect is never answered.
struct FullBacklog {
    int listener = -1;
    std::vector<int> clients;
    // Stays 0 when any setup step fails; connectTimeLimit checks it before use.
    quint16 port = 0;
    // Binding loopback with port 0 lets the system choose the port, which getsockname reads back.
    // The listener is given backlog 0 and never accepts, and four non-blocking connects fill its
    // queue, so SendMail's own connect gets no answer and only its connect time limit can end the
    // attempt.
    FullBacklog() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 0) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            clients.push_back(c);
        }
    }
    ~FullBacklog() {
        for (int c : clients)
            close(c);
        if (listener >= 0)
            close(listener);
    }
};

} // namespace

// Runs SendMail against the fixture server in its several modes, against a closed port and a full
// listen queue, with name lookups and TLS, and for 100 sends in a row.
class TestSendMail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fullMessage();
    void misbehavingServers_data();
    void misbehavingServers();
    void connectionRefused();
    void connectTimeLimit();
    void keepConnectionOpen();
    void lookupOnlyForNames();
    void headerInjection();
    void noRecipient();
    void busyAndCancel();
    void startTlsAndSignIn_data();
    void startTlsAndSignIn();
    void soak();

private:
    // Holds the two attachment files for the whole run.
    QTemporaryDir m_dir;
    QString m_jpeg, m_text;
};

void TestSendMail::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_jpeg = m_dir.filePath(QStringLiteral("LinoscopeHand.jpg"));
    // A gradient picture, so the JPEG is not trivially small; fullMessage compares the received
    // bytes with this file.
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) & 255));
    QVERIFY(picture.save(m_jpeg, "JPG", 90));
    m_text = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile t(m_text);
    QVERIFY(t.open(QIODevice::WriteOnly));
    // The line holding only "." checks that an attachment's text arrives unchanged, as the
    // expected content in fullMessage shows.
    t.write("Line one\n.\nLine three\n");
}

void TestSendMail::fullMessage() {
    SmtpServer server;
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    // A non-ASCII subject must arrive unchanged.
    mail.Subject = QStringLiteral("Lecture de la main é");
    // A ListTo entry is "address|name"; this name holds a comma, so the To header must quote it,
    // as the later comparison shows.
    mail.ListTo = QStringList{QStringLiteral("carol@example.test|Carol, Friend")};
    mail.Listcc = QStringList{QStringLiteral("dave@example.test|Dävé")};
    // The Bcc address must receive the message without appearing in any header.
    mail.ListBcc = QStringList{QStringLiteral("hidden@example.test")};
    // The lone "." line must reach the receiver intact, not be taken as the end of the data.
    mail.MailText = QStringList{QStringLiteral("Grüße,"), QStringLiteral("."), QStringLiteral("the end")};
    mail.AddAttachment({{},
                        0,
                        QStringLiteral("image/jpeg"),
                        QStringLiteral("attachment"),
                        QStringLiteral("Linoscope - generated mail"),
                        m_jpeg});
    mail.AddAttachment({{}, 0, {}, {}, {}, m_text});
    QCOMPARE(mail.Attachments(), (QStringList{m_jpeg, m_text}));
    Run run;
    QVERIFY(SendAndWait(mail, run));
    QCOMPARE(run.errors, (QList<QPair<int, QString>>{}));
    QVERIFY(mail.FinishedSuccessfully());
    QCOMPARE(run.done, 1);
    QCOMPARE(run.texts(InfoConnected), QStringList{"127.0.0.1"});
    QCOMPARE(run.texts(InfoAccepted).size(), 1);
    QCOMPARE(run.texts(InfoServerClosed).size(), 1);
    // The reported size is the file's size in bytes before encoding, and the last progress value
    // equals it.
    QCOMPARE(run.texts(InfoBase64Size), QStringList{QString::number(QFileInfo(m_jpeg).size())});
    QCOMPARE(run.texts(InfoBase64Progress).last(), QString::number(QFileInfo(m_jpeg).size()));
    QVERIFY(run.texts(InfoLookupStarts).isEmpty()); // an address needs no lookup

    QVERIFY(server.waitForMessages(1));
    const QString eml = server.messages().first();
    // Recipients in the order main address, ListTo, Listcc, ListBcc.
    QCOMPARE(SmtpServer::recipients(eml), (QStringList{"bob@example.test", "carol@example.test",
                                                       "dave@example.test", "hidden@example.test"}));
    QTemporaryDir out;
    const QJsonObject parsed = SmtpServer::parse(eml, out.path());
    const QJsonObject headers = parsed[QStringLiteral("headers")].toObject();
    QCOMPARE(headers[QStringLiteral("from")].toString(), QStringLiteral("Ann Sender <ann@example.test>"));
    QCOMPARE(Lf(headers[QStringLiteral("to")].toString()),
             QStringLiteral("Bob <bob@example.test>,\n \"Carol, Friend\" <carol@example.test>"));
    QCOMPARE(headers[QStringLiteral("cc")].toString(), QStringLiteral("Dävé <dave@example.test>"));
    QCOMPARE(headers[QStringLiteral("subject")].toString().trimmed(), QStringLiteral("Lecture de la main é"));
    QVERIFY(!headers.contains(QStringLiteral("bcc")));
    QVERIFY(headers.contains(QStringLiteral("date")));
    QCOMPARE(parsed[QStringLiteral("defects")].toArray().size(), 0);
    const QJsonArray parts = parsed[QStringLiteral("parts")].toArray();
    QCOMPARE(parts.size(), 3);
    const QJsonObject letter = parts[0].toObject();
    QCOMPARE(letter[QStringLiteral("type")].toString(), QStringLiteral("text/plain"));
    QCOMPARE(Lf(letter[QStringLiteral("text")].toString()), QStringLiteral("Grüße,\n.\nthe end\n"));
    const QJsonObject jpeg = parts[1].toObject();
    QCOMPARE(jpeg[QStringLiteral("type")].toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(jpeg[QStringLiteral("filename")].toString(), QStringLiteral("LinoscopeHand.jpg"));
    QCOMPARE(jpeg[QStringLiteral("encoding")].toString(), QStringLiteral("base64"));
    QCOMPARE(jpeg[QStringLiteral("description")].toString(), QStringLiteral("Linoscope - generated mail"));
    QCOMPARE(ReadAll(jpeg[QStringLiteral("file")].toString()), ReadAll(m_jpeg));
    const QJsonObject text = parts[2].toObject();
    QCOMPARE(text[QStringLiteral("filename")].toString(), QStringLiteral("notes.txt"));
    // The text attachment is sent without base64 encoding.
    QVERIFY(text[QStringLiteral("encoding")].isNull());
    QCOMPARE(Lf(QString::fromUtf8(ReadAll(text[QStringLiteral("file")].toString()))),
             QStringLiteral("Line one\n.\nLine three\n"));
}

// "stored" is how many messages the server should keep. "refuse-second" still stores one and
// raises no error, so a single refused recipient is reported only as information.
void TestSendMail::misbehavingServers_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("errorStart");
    QTest::addColumn<int>("stored");
    QTest::newRow("greeting in continuation lines") << "continued-greeting" << 0 << "" << 1;
    QTest::newRow("second recipient refused") << "refuse-second" << 0 << "" << 1;
    QTest::newRow("554 on DATA") << "refuse-data" << int(ErrorUnexpectedResponse)
                                 << "Unexpected response: 554" << 0;
    QTest::newRow("closes in the middle of the message")
        << "close-data" << int(ErrorDisconnected) << "Prematurely Disconnected" << 0;
    QTest::newRow("never answers") << "silent" << int(ErrorNoAnswer) << "The server stopped answering" << 0;
    QTest::newRow("silent after DATA")
        << "silent-data" << int(ErrorNoAnswer) << "The server stopped answering" << 0;
}

void TestSendMail::misbehavingServers() {
    QFETCH(QString, mode);
    QFETCH(int, error);
    QFETCH(QString, errorStart);
    QFETCH(int, stored);
    SmtpServer server(mode);
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    // A reply limit of 2 lets the silent modes end quickly.
    mail.TimeoutReply = 2;
    // In "refuse-second" the server refuses the first of these two.
    mail.ListTo = QStringList{QStringLiteral("second@example.test"), QStringLiteral("third@example.test")};
    mail.AddAttachment({{}, 0, QStringLiteral("image/jpeg"), {}, {}, m_jpeg});
    Run run;
    QVERIFY(SendAndWait(mail, run));
    QCOMPARE(run.done, 1);
    QCOMPARE(run.errorCode(), error);
    if (error) {
        QCOMPARE(run.errors.size(), 1);
        QVERIFY2(run.errors.first().second.startsWith(errorStart), qPrintable(run.errors.first().second));
        QCOMPARE(mail.LastError(), error);
        QVERIFY(!mail.FinishedSuccessfully());
    } else {
        QVERIFY(mail.FinishedSuccessfully());
    }
    // When nothing should be stored, it waits only 300 ms, enough for a late message to show up.
    QCOMPARE(server.waitForMessages(stored, stored ? 10000 : 300), true);
    QCOMPARE(server.messages().size(), stored);
    // Exactly one HELO is written, except in "silent", where no greeting ever comes and nothing is
    // written.
    int helos = 0;
    for (const QString& w : run.texts(InfoWriting))
        helos += w.startsWith(QLatin1String("HELO ")) ? 1 : 0;
    QCOMPARE(helos, mode == QLatin1String("silent") ? 0 : 1);
    if (mode == QLatin1String("refuse-second")) {
        QCOMPARE(run.texts(InfoRecipientRefused), QStringList{"second@example.test"});
        QCOMPARE(SmtpServer::recipients(server.messages().first()),
                 (QStringList{"bob@example.test", "third@example.test"}));
    }
}

void TestSendMail::connectionRefused() {
    SendMail mail;
    // ClosedPort gives a port with no listener, so the connect is refused.
    Prepare(mail, ClosedPort());
    Run run;
    QVERIFY(SendAndWait(mail, run));
    QCOMPARE(run.errors,
             (QList<QPair<int, QString>>{{int(ErrorRefused), QStringLiteral("Connection Refused")}}));
    QCOMPARE(run.done, 1);
}

void TestSendMail::connectTimeLimit() {
    FullBacklog server;
    QVERIFY(server.port);
    SendMail mail;
    Prepare(mail, server.port);
    mail.TimeoutConnect = 1;
    // The reply limit is 0 and the expected error is the connect time-out, so it is the connect
    // limit that ends the send.
    mail.TimeoutReply = 0;
    Run run;
    // The wait is 15 s, well above the 1 s connect limit.
    QVERIFY(SendAndWait(mail, run, 15000));
    QCOMPARE(run.errors,
             (QList<QPair<int, QString>>{{int(ErrorTimeout), QStringLiteral("Connection timed out")}}));
    QVERIFY(run.texts(InfoConnected).isEmpty());
}

void TestSendMail::keepConnectionOpen() {
    SmtpServer server;
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    mail.KeepConnectionOpen = true;
    Run first;
    QVERIFY(SendAndWait(mail, first));
    QVERIFY(mail.FinishedSuccessfully());
    // With KeepConnectionOpen the link stays up after a successful send and no QUIT is written.
    QVERIFY(mail.Connected());
    QVERIFY(!first.texts(InfoWriting).contains(QStringLiteral("QUIT")));
    // The second mail goes over the same connection, from "MAIL FROM" on. The main
    // recipient of the first was entered into ListTo; the caller empties it, as the
    // e-mail window does.
    QCOMPARE(mail.ListTo, QStringList{"bob@example.test|Bob"});
    mail.ListTo.clear();
    mail.TO_Address = QStringLiteral("carol@example.test");
    Run second;
    QVERIFY(SendAndWait(mail, second));
    QVERIFY(mail.FinishedSuccessfully());
    // No new connection: the second send starts directly with MAIL FROM.
    QVERIFY(second.texts(InfoConnected).isEmpty());
    QVERIFY(second.texts(InfoWriting).first().startsWith(QLatin1String("MAIL FROM:")));
    QVERIFY(server.waitForMessages(2));
    QCOMPARE(SmtpServer::recipients(server.messages().at(1)), QStringList{"carol@example.test"});
}

void TestSendMail::lookupOnlyForNames() {
    SmtpServer server;
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    mail.SetSMTP_Server(QStringLiteral("localhost"));
    // SetSMTP_Server ignores an empty value, so localhost stays the host.
    mail.SetSMTP_Server(QString()); // an empty value keeps the host
    QCOMPARE(mail.SMTP_Server(), QStringLiteral("localhost"));
    Run run;
    QVERIFY(SendAndWait(mail, run));
    QCOMPARE(run.errorCode(), 0);
    // A name goes through a lookup that reports its start and result; fullMessage, which uses an
    // address, reports none.
    QCOMPARE(run.texts(InfoLookupStarts), QStringList{"localhost"});
    QCOMPARE(run.texts(InfoLookupDone), QStringList{"127.0.0.1"});

    SendMail unknown;
    Prepare(unknown, server.port());
    // The .invalid domain never resolves, so the send ends with the resolution error.
    unknown.SetSMTP_Server(QStringLiteral("no-such-host.invalid"));
    Run failed;
    QVERIFY(SendAndWait(unknown, failed));
    QCOMPARE(failed.errors, (QList<QPair<int, QString>>{
                                {int(ErrorResolution), QStringLiteral("Address resolution error")}}));
}

// CR and LF in the subject and the names must not start new headers or the body. Only one Subject
// header may exist, Bcc and X-Injected must be absent, the only recipient is bob, and the body
// holds just the MailText lines.
void TestSendMail::headerInjection() {
    SmtpServer server;
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    mail.Subject = QStringLiteral("Hello\r\nBcc: victim@example.test\r\nX-Injected: yes");
    mail.TO_Name = QStringLiteral("Bob\nX-Injected: name");
    mail.FROM_Name = QStringLiteral("Ann\r\n\r\nbody injected");
    Run run;
    QVERIFY(SendAndWait(mail, run));
    QCOMPARE(run.errorCode(), 0);
    QVERIFY(server.waitForMessages(1));
    QCOMPARE(SmtpServer::recipients(server.messages().first()), QStringList{"bob@example.test"});
    QTemporaryDir out;
    const QJsonObject parsed = SmtpServer::parse(server.messages().first(), out.path());
    const QJsonObject headers = parsed[QStringLiteral("headers")].toObject();
    QCOMPARE(parsed[QStringLiteral("header_counts")].toObject()[QStringLiteral("subject")].toInt(), 1);
    QVERIFY(!headers.contains(QStringLiteral("bcc")));
    QVERIFY(!headers.contains(QStringLiteral("x-injected")));
    QCOMPARE(headers[QStringLiteral("subject")].toString().simplified(),
             QStringLiteral("Hello Bcc: victim@example.test X-Injected: yes"));
    QVERIFY(headers[QStringLiteral("to")].toString().contains(QLatin1String("bob@example.test")));
    QCOMPARE(
        Lf(parsed[QStringLiteral("parts")].toArray().first().toObject()[QStringLiteral("text")].toString()),
        QStringLiteral("Hello Bob,\nyour reading follows.\n\n"));
}

void TestSendMail::noRecipient() {
    SendMail mail;
    Prepare(mail, ClosedPort());
    mail.TO_Address.clear();
    Run run;
    QVERIFY(SendAndWait(mail, run));
    // The recipient check comes before any connection: no InfoConnected, and the closed port is
    // never reached.
    QCOMPARE(run.errors,
             (QList<QPair<int, QString>>{{int(ErrorNoRecipient), QStringLiteral("Mail Destination Error")}}));
    QVERIFY(run.texts(InfoConnected).isEmpty());
}

// The silent server keeps the send running after it connects. A second Send_Mail then raises
// InfoBusy instead of starting another send, and the cancel ends it with one OnDone.
void TestSendMail::busyAndCancel() {
    SmtpServer server(QStringLiteral("silent"));
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    Run run;
    run.attach(mail);
    mail.SetAction(TMailAction::Send_Mail);
    QVERIFY(QTest::qWaitFor([&] { return !run.texts(InfoConnected).isEmpty(); }, 10000));
    mail.SetAction(TMailAction::Send_Mail);
    QCOMPARE(run.texts(InfoBusy).size(), 1);
    mail.SetAction(TMailAction::Cancel_SendMail);
    QVERIFY(QTest::qWaitFor([&] { return run.done > 0; }, 5000));
    QCOMPARE(run.done, 1);
    QVERIFY(run.errors.isEmpty()); // a cancel raises no error
    // The cancel shows only in LastError, not through OnMailError.
    QCOMPARE(mail.LastError(), int(ErrorCancelled));
    // After a cancel ListTo is empty, whereas keepConnectionOpen shows the main recipient being
    // added to it.
    QVERIFY(mail.ListTo.isEmpty());
    QTest::qWait(100);
    // Checks after a pause that no second OnDone follows the cancel.
    QCOMPARE(run.done, 1);
}

void TestSendMail::startTlsAndSignIn_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("errorStart");
    QTest::newRow("signed in") << "s3cret" << true << 0 << "";
    QTest::newRow("wrong password") << "wrong" << true << int(ErrorUnexpectedResponse)
                                    << "Unexpected response: 535";
    QTest::newRow("untrusted certificate")
        << "s3cret" << false << int(ErrorCertificate) << "Certificate error: ";
}

void TestSendMail::startTlsAndSignIn() {
    QFETCH(QString, password);
    QFETCH(bool, trust);
    QFETCH(int, error);
    QFETCH(QString, errorStart);
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");
    fixtures::TestCertificate cert;
    QVERIFY(cert.ok);
    // A server with the test certificate and key that accepts the sign-in "mailer:s3cret".
    SmtpServer server(QStringLiteral("normal"), {cert.cert, cert.key}, QStringLiteral("mailer:s3cret"));
    QVERIFY(server.ok());
    SendMail mail;
    Prepare(mail, server.port());
    mail.Login = {QStringLiteral("mailer"), password};
    // Without the test certificate among the trusted ones, verification fails with
    // ErrorCertificate.
    if (trust)
        mail.CaCertificates = QSslCertificate::fromPath(cert.cert);
    mail.AddAttachment({{}, 0, QStringLiteral("image/jpeg"), {}, {}, m_jpeg});
    Run run;
    QVERIFY(SendAndWait(mail, run));
    QCOMPARE(run.done, 1);
    // On an unexpected code, prints the events to help locate the step that differed.
    if (run.errorCode() != error)
        for (const auto& [k, t] : run.infos)
            qDebug() << k << t.left(80);
    QCOMPARE(run.errorCode(), error);
    if (error) {
        QVERIFY2(run.errors.first().second.startsWith(errorStart), qPrintable(run.errors.first().second));
        // After an error, waits briefly to confirm that no message was stored.
        QTest::qWait(200);
        QVERIFY(server.messages().isEmpty());
        return;
    }
    // InfoEncrypted is raised once, when the link becomes encrypted.
    QCOMPARE(run.texts(InfoEncrypted).size(), 1);
    QVERIFY(server.waitForMessages(1));
    QTemporaryDir out;
    const QJsonObject parsed = SmtpServer::parse(server.messages().first(), out.path());
    QCOMPARE(
        ReadAll(parsed[QStringLiteral("parts")].toArray()[1].toObject()[QStringLiteral("file")].toString()),
        ReadAll(m_jpeg));
}

// 100 sends on one SendMail, cycling through six kinds with i % 6: 0 normal, 1 second recipient
// refused, 2 DATA refused, 3 closed during the data, 4 closed port, 5 normal but cancelled.
void TestSendMail::soak() {
    SmtpServer normal, refusing(QStringLiteral("refuse-second")), refusingData(QStringLiteral("refuse-data")),
        closing(QStringLiteral("close-data"));
    QVERIFY(normal.ok() && refusing.ok() && refusingData.ok() && closing.ok());
    const quint16 closed = ClosedPort();
    SendMail mail;
    // The first send opens what stays open for the run (the host info, the TLS
    // library); the file count is taken after it.
    Prepare(mail, normal.port());
    Run first;
    QVERIFY(SendAndWait(mail, first));
    QVERIFY(normal.waitForMessages(1));
    QTest::qWait(200); // the first send's socket is gone
    // The baseline is taken after the first send has ended, for the final comparison.
    const int filesBefore = OpenFileCount();
    // delivered starts at 1 to count the first send.
    int delivered = 1, ended = 0;
    for (int i = 0; i < 100; ++i) {
        const int kind = i % 6;
        const quint16 ports[] = {normal.port(),  refusing.port(), refusingData.port(),
                                 closing.port(), closed,          normal.port()};
        Prepare(mail, ports[kind]);
        mail.ListTo = QStringList{QStringLiteral("second@example.test")};
        // Prepare keeps earlier attachments, so they are cleared each round.
        mail.ClearAttachments();
        // Odd rounds attach the real JPEG; even rounds attach a file that does not exist.
        mail.AddAttachment(
            {{}, 0, QStringLiteral("image/jpeg"), {}, {}, i % 2 ? m_jpeg : m_dir.filePath("missing.jpg")});
        mail.MailText = QStringList{QStringLiteral("Mail %1").arg(i), QStringLiteral(".")};
        Run run;
        run.attach(mail);
        mail.SetAction(TMailAction::Send_Mail);
        if (kind == 5) {
            // Cancelled while it runs.
            QVERIFY(QTest::qWaitFor([&] { return !run.infos.isEmpty(); }, 10000));
            mail.SetAction(TMailAction::Cancel_SendMail);
        }
        QVERIFY2(QTest::qWaitFor([&] { return run.done > 0; }, 20000), qPrintable(QString::number(i)));
        QCOMPARE(run.done, 1);
        ++ended;
        // Only kinds 0 and 1 end without an error and without a cancel.
        const bool ok = run.errors.isEmpty() && kind != 5;
        QCOMPARE(mail.FinishedSuccessfully(), ok);
        if (ok)
            ++delivered;
        // A skipped-attachment event is expected only for the missing file in kinds 0 and 1, the
        // sends that reach the end.
        QCOMPARE(run.texts(InfoAttachmentSkipped).size(), i % 2 == 0 && (kind <= 1) ? 1 : 0);
    }
    QCOMPARE(ended, 100);
    // Kind 0 occurs 17 times (i = 0, 6, …, 96) and kind 1 occurs 17 times (i = 1, …, 97), so
    // normal holds 1 + 17 messages and refusing holds 17. This matches delivered = 35.
    QVERIFY(normal.waitForMessages(1 + 17) && refusing.waitForMessages(17));
    QCOMPARE(normal.messages().size() + refusing.messages().size(), delivered);
    QTest::qWait(200); // sockets closed by deleteLater
    // More descriptors than before the loop would mean some send left a socket or file open.
    QVERIFY2(OpenFileCount() <= filesBefore,
             qPrintable(QStringLiteral("%1 files open, %2 before").arg(OpenFileCount()).arg(filesBefore)));
}

QTEST_MAIN(TestSendMail)
#include "tst_sendmail.moc"
