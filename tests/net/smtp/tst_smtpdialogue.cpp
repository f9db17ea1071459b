// The SMTP dialogue and the message writer without a socket: the test plays the
// server line by line and reads what the client writes.

#include "net/smtp/MailEncoding.h"
#include "net/smtp/SmtpDialogue.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Records everything the dialogue reports through its event callbacks and everything it writes.
// The callbacks capture `this`, so a Driver has to stay at the address where it was built.
struct Driver {
    QList<QPair<int, QString>> infos;
    QList<QPair<int, QString>> errors;
    QByteArray written;
    int tlsRequests = 0;
    int finished = 0;
    std::unique_ptr<SmtpDialogue> dialogue;

    // By default there is one recipient, an empty login and keepOpen false. The dialogue gets
    // "client.test" as the name it announces. connected() is called at the end, so the first reply
    // given to say() is read as the greeting.
    explicit Driver(MailMessage message, QStringList recipients = {QStringLiteral("to@example.test")},
                    SmtpLogin login = {}, bool keepOpen = false) {
        SmtpDialogue::Events events;
        events.info = [this](int kind, const QString& text) { infos.append({kind, text}); };
        events.error = [this](int code, const QString& text) { errors.append({code, text}); };
        events.startTls = [this] { ++tlsRequests; };
        events.finished = [this] { ++finished; };
        dialogue = std::make_unique<SmtpDialogue>(std::move(message), std::move(recipients),
                                                  QStringLiteral("client.test"), std::move(login), keepOpen,
                                                  std::move(events));
        dialogue->connected();
    }
    // The server says `lines`; returns what the client wrote in answer.
    QByteArray say(const QByteArray& lines) {
        // Whole lines may arrive in one call, or a line may be split over several calls;
        // linesSplitAcrossReads relies on the dialogue buffering a partial line.
        dialogue->receive(lines);
        QByteArray out;
        // Drains the output until takeOutput returns an empty array. All chunks of one reply, such
        // as a whole composed message after "354", come back as a single value. Each chunk is also
        // added to `written`.
        for (QByteArray chunk; !(chunk = dialogue->takeOutput()).isEmpty();)
            out += chunk;
        written += out;
        return out;
    }
    // Filters the recorded info events by kind and keeps their order, so a test can compare the
    // sequence of texts directly.
    QStringList infoTexts(int kind) const {
        QStringList texts;
        for (const auto& [k, t] : infos)
            if (k == kind)
                texts << t;
        return texts;
    }
};

MailMessage SimpleMessage() {
    MailMessage m;
    m.FromName = QStringLiteral("Ann Sender");
    m.FromAddress = QStringLiteral("ann@example.test");
    m.To = QStringList{QStringLiteral("to@example.test|Bob")};
    m.Subject = QStringLiteral("Hello");
    m.MailText = QStringList{QStringLiteral("First line"), QStringLiteral("Second line")};
    return m;
}

// Runs the classic dialogue up to the server's "354" and returns the message as written.
QByteArray RunToMessage(Driver& d) {
    // With an empty login the greeting is answered with HELO. Then one 250 each follows for HELO,
    // MAIL FROM and the single recipient.
    d.say("220 mail.test ready\r\n");
    d.say("250 hello\r\n");
    d.say("250 sender ok\r\n");
    d.say("250 recipient ok\r\n");
    return d.say("354 go ahead\r\n");
}

// Adding 2 to the position of the first blank line keeps the CR LF that ends the last header and
// drops the body.
QByteArray HeaderBlock(const QByteArray& message) {
    return message.left(message.indexOf("\r\n\r\n") + 2);
}

} // namespace

// The private slots run as test functions in declaration order. Each slot ending in _data fills
// the table of rows that its partner slot with the same base name then fetches.
class TestSmtpDialogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classicDialogue();
    void continuedGreetingGivesOneHelo();
    void refusedSecondRecipient();
    void refusedData();
    void errorOutsideRecipients_data();
    void errorOutsideRecipients();
    void dotTransparency();
    void quotedPrintable_data();
    void quotedPrintable();
    void headerWord_data();
    void headerWord();
    void headerInjection();
    void attachments();
    void missingAttachment();
    void uuencode();
    void keptOpen();
    void startTlsAndAuth_data();
    void startTlsAndAuth();
    void noStartTlsNoPassword();
    void linesSplitAcrossReads();
    void fedData();
};

void TestSmtpDialogue::classicDialogue() {
    // Two recipients produce two RCPT commands, each sent only after the previous 250. DATA is
    // sent after the last one.
    Driver d(SimpleMessage(), {QStringLiteral("to@example.test"), QStringLiteral("cc@example.test")});
    QCOMPARE(d.say("220 mail.test ready\r\n"), QByteArray("HELO client.test\r\n"));
    QCOMPARE(d.say("250 hello\r\n"), QByteArray("MAIL FROM:<ann@example.test>\r\n"));
    QCOMPARE(d.say("250 ok\r\n"), QByteArray("RCPT TO:<to@example.test>\r\n"));
    QCOMPARE(d.say("250 ok\r\n"), QByteArray("RCPT TO:<cc@example.test>\r\n"));
    QCOMPARE(d.say("250 ok\r\n"), QByteArray("DATA\r\n"));
    const QByteArray message = d.say("354 go ahead\r\n");
    QVERIFY(message.startsWith("From: Ann Sender <ann@example.test>\r\nTo: Bob <to@example.test>\r\n"));
    // The two spaces after the subject text are part of the expected output.
    QVERIFY(message.contains("\r\nSubject: Hello  \r\n"));
    QVERIFY(message.contains("\r\nContent-Type: text/plain; charset=\"us-ascii\"\r\n"));
    QVERIFY(!message.contains("Content-Transfer-Encoding"));
    // The body lines are joined with CR LF, followed by one more CR LF and the terminating line
    // ".".
    QVERIFY(message.endsWith("\r\n\r\nFirst line\r\nSecond line\r\n\r\n.\r\n"));
    QCOMPARE(d.say("250 queued\r\n"), QByteArray("QUIT\r\n"));
    QVERIFY(d.dialogue->accepted());
    // Only the 250 after the message ends counts as acceptance, and it is reported once.
    QCOMPARE(d.infoTexts(InfoAccepted).size(), 1);
    QCOMPARE(d.infoTexts(InfoRecipientWritten), (QStringList{"to@example.test", "cc@example.test"}));
    // The size reported is that of the body lines alone: "First line\r\n" is 12 bytes and "Second
    // line\r\n" is 13, giving "25".
    QCOMPARE(d.infoTexts(InfoTextSize),
             QStringList{QString::number(QByteArray("First line\r\nSecond line\r\n").size())});
    // After QUIT the replies are only reported.
    QVERIFY(d.say("221 bye\r\n").isEmpty());
    // Even an error code after QUIT produces neither output nor an error event.
    QVERIFY(d.say("500 what\r\n").isEmpty());
    QVERIFY(d.errors.isEmpty());
}

void TestSmtpDialogue::continuedGreetingGivesOneHelo() {
    Driver d(SimpleMessage());
    // A hyphen after the code marks a continued reply, so nothing is sent until the line with a
    // space. Each of the three lines is still reported as an InfoReply.
    QVERIFY(d.say("220-mail.test\r\n").isEmpty());
    QVERIFY(d.say("220-more words\r\n").isEmpty());
    QCOMPARE(d.say("220 ready\r\n"), QByteArray("HELO client.test\r\n"));
    QCOMPARE(d.infoTexts(InfoReply).size(), 3);
}

void TestSmtpDialogue::refusedSecondRecipient() {
    Driver d(SimpleMessage(), {QStringLiteral("a@example.test"), QStringLiteral("b@example.test"),
                               QStringLiteral("c@example.test")});
    d.say("220 ready\r\n");
    d.say("250 hello\r\n");
    d.say("250 ok\r\n");
    // The first 250 after RCPT for a@ moves on to b@.
    QCOMPARE(d.say("250 ok\r\n"), QByteArray("RCPT TO:<b@example.test>\r\n"));
    // A refusal in several lines names the recipient once.
    QVERIFY(d.say("550-no such user\r\n").isEmpty());
    // The refused recipient is skipped and the dialogue continues with the next one. A refusal
    // does not count as an error.
    QCOMPARE(d.say("550 really not\r\n"), QByteArray("RCPT TO:<c@example.test>\r\n"));
    QCOMPARE(d.say("250 ok\r\n"), QByteArray("DATA\r\n"));
    QCOMPARE(d.infoTexts(InfoRecipientRefused), QStringList{"b@example.test"});
    QVERIFY(d.errors.isEmpty());
    // A refused recipient does not stop the message from being written once 354 arrives.
    QVERIFY(d.say("354 go\r\n").endsWith("\r\n.\r\n"));
}

void TestSmtpDialogue::refusedData() {
    Driver d(SimpleMessage());
    d.say("220 ready\r\n");
    d.say("250 hello\r\n");
    d.say("250 ok\r\n");
    QCOMPARE(d.say("250 ok\r\n"), QByteArray("DATA\r\n"));
    // Any reply other than 354 after DATA aborts the dialogue. The error text is "Unexpected
    // response: " followed by the whole reply line.
    QVERIFY(d.say("554 no valid recipients\r\n").isEmpty());
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].first, int(ErrorUnexpectedResponse));
    QCOMPARE(d.errors[0].second, QStringLiteral("Unexpected response: 554 no valid recipients"));
    QVERIFY(d.dialogue->aborted());
    // Nothing of the message is written, and later lines are ignored.
    QVERIFY(d.say("354 go ahead\r\n").isEmpty());
    QVERIFY(!d.written.contains("Subject"));
}

void TestSmtpDialogue::errorOutsideRecipients_data() {
    QTest::addColumn<int>("okLines");
    QTest::addColumn<QByteArray>("reply");
    // okLines is how many of the good replies in `ok` are given before the bad one. The rows cover
    // the greeting, HELO and MAIL FROM stages.
    QTest::newRow("greeting 421") << 0 << QByteArray("421 busy");
    QTest::newRow("HELO 501") << 1 << QByteArray("501 bad helo");
    QTest::newRow("MAIL 553") << 2 << QByteArray("553 sender refused");
    // A line that starts with a hyphen and has no code is rejected in the same way as a failure
    // code.
    QTest::newRow("dash") << 1 << QByteArray("-odd");
}

void TestSmtpDialogue::errorOutsideRecipients() {
    QFETCH(int, okLines);
    QFETCH(QByteArray, reply);
    Driver d(SimpleMessage());
    const QByteArray ok[] = {"220 ready\r\n", "250 hello\r\n", "250 ok\r\n"};
    for (int i = 0; i < okLines; ++i)
        d.say(ok[i]);
    QVERIFY(d.say(reply + "\r\n").isEmpty());
    QCOMPARE(d.errors.size(), 1);
    // The error carries the reply without its CR LF.
    QCOMPARE(d.errors[0],
             qMakePair(int(ErrorUnexpectedResponse), "Unexpected response: " + QString::fromLatin1(reply)));
}

void TestSmtpDialogue::dotTransparency() {
    MailMessage m = SimpleMessage();
    // The line "." and the line ".hidden" must gain a second dot. The dot inside "a . b" is not at
    // the start of a line and stays single.
    m.MailText = QStringList{QStringLiteral("."), QStringLiteral(".hidden"), QStringLiteral("a . b")};
    Driver d(m);
    const QByteArray message = RunToMessage(d);
    QVERIFY(message.contains("\r\n\r\n..\r\n..hidden\r\na . b\r\n\r\n.\r\n"));
    // Across block boundaries too.
    DotStuffer s;
    // DotStuffer keeps state between calls. The "." that ends the second chunk is at a line start,
    // and "z" follows in the third chunk; the joined output still reads "..z".
    QByteArray out = s.apply("x\r\n");
    out += s.apply(".y\r\n.");
    out += s.apply("z");
    QCOMPARE(out, QByteArray("x\r\n..y\r\n..z"));
}

void TestSmtpDialogue::quotedPrintable_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc");
    // The space, the '=' and both CR and LF are all written as =XX escapes, so the encoder does
    // not keep line breaks in its input.
    QTest::newRow("blank, equals, CR LF") << QByteArray("a =\r\n") << QByteArray("a=20=3D=0D=0A");
    QTest::newRow("high byte") << QByteArray("\xe9") << QByteArray("=E9");
    // 71 plain bytes: the counter exceeds 70 after the 71st and a soft break follows.
    QTest::newRow("soft break") << QByteArray(72, 'x') << QByteArray(71, 'x') + "=\r\nx";
    // 24 encoded bytes count 72: the break comes after the 24th.
    QTest::newRow("soft break encoded") << QByteArray(25, ' ') << QByteArray("=20").repeated(24) + "=\r\n=20";
}

// A fresh encoder is used for each row, so no line counter carries over between rows.
void TestSmtpDialogue::quotedPrintable() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QuotedPrintableEncoder e;
    QCOMPARE(e.encode(input), expected);
}

void TestSmtpDialogue::headerWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ascii") << QStringLiteral("My palm reading") << QByteArray("My palm reading");
    // Text that fits ISO-8859-1 is encoded as a Q word in that charset, with spaces written as
    // '_'.
    QTest::newRow("accented") << QStringLiteral("Lecture de la main é")
                              << QByteArray("=?ISO-8859-1?Q?Lecture_de_la_main_=E9?=");
    // '=', '?' and '_' are escaped because they have a meaning inside a Q word.
    QTest::newRow("specials") << QStringLiteral("a=b?c_dé")
                              << QByteArray("=?ISO-8859-1?Q?a=3Db=3Fc=5Fd=E9?=");
    // Text that ISO-8859-1 cannot hold falls back to UTF-8, giving two escaped bytes per character
    // here.
    QTest::newRow("beyond latin-1") << QStringLiteral("Ладонь")
                                    << QByteArray("=?UTF-8?Q?=D0=9B=D0=B0=D0=B4=D0=BE=D0=BD=D1=8C?=");
}

void TestSmtpDialogue::headerWord() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(EncodeHeaderWord(text), expected);
}

void TestSmtpDialogue::headerInjection() {
    MailMessage m = SimpleMessage();
    // Every field that reaches a header line or a command gets CR, LF or both inside it, including
    // the To entry on both sides of its '|' and each extra header.
    m.Subject = QStringLiteral("Hi\r\nBcc: victim@example.test");
    m.FromName = QStringLiteral("Ann\nX-Evil: 1");
    m.FromAddress = QStringLiteral("ann@example.test>\r\nX-Evil: 2");
    m.To = QStringList{QStringLiteral("to@example.test\r\nX-Evil: 3|Bob\rX-Evil: 4")};
    m.Headers = QStringList{QStringLiteral("X-Note: one\r\nX-Evil: 5"), QStringLiteral("\r\nX-Evil: 6")};
    Driver d(m, {QStringLiteral("to@example.test")});
    const QByteArray headers = HeaderBlock(RunToMessage(d));
    // Every header line starts with a header name of ours; no injected line exists.
    for (const QByteArray& line : headers.split('\n')) {
        // The check runs over lines split at LF. A line may keep a CR only as its last byte, so no
        // bare CR is left inside a header line.
        QVERIFY2(!line.startsWith("X-Evil") && !line.startsWith("Bcc"), line.constData());
        QVERIFY(!line.contains('\r') || line.endsWith('\r'));
    }
    // In the subject, CR LF becomes two spaces, so the injected text stays inside the Subject
    // value.
    QVERIFY(headers.contains("Subject: Hi  Bcc: victim@example.test  \r\n"));
    QVERIFY(d.written.contains("MAIL FROM:<ann@example.test"));
    // The MAIL FROM command must not carry the line break from the sender address into a second
    // command line.
    QVERIFY(!d.written.contains("MAIL FROM:<ann@example.test>\r\nX"));
}

void TestSmtpDialogue::attachments() {
    QTemporaryDir dir;
    const QString binary = dir.filePath(QStringLiteral("hand.jpg"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const QString longText = dir.filePath(QStringLiteral("long.txt"));
    QByteArray bytes;
    // char(i * 7) wraps past 255, so the file holds bytes outside ASCII and is encoded as base64.
    for (int i = 0; i < 200; ++i)
        bytes += char(i * 7);
    QFile f(binary);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QFile t(text);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("line one\n.dot line\nlast");
    t.close();
    QFile l(longText);
    QVERIFY(l.open(QIODevice::WriteOnly));
    l.write(QByteArray(300, 'y') + "\n");
    l.close();

    MailMessage m = SimpleMessage();
    // The first entry sets the type, disposition and description. The others leave them empty and
    // differ only in the second field, 0 or 3. The assertions below show which encoding each one
    // gets.
    m.Attachments.push_back({{},
                             0,
                             QStringLiteral("image/jpeg"),
                             QStringLiteral("attachment"),
                             QStringLiteral("Linoscope - generated mail"),
                             binary});
    m.Attachments.push_back({{}, 0, {}, {}, {}, text});
    m.Attachments.push_back({{}, 3, {}, {}, {}, longText});
    QList<QPair<int, QString>> infos;
    // Compose builds the message without any dialogue. The callback collects the same info events
    // a Driver would see.
    const QByteArray message = MessageWriter::Compose(m, [&](int k, const QString& s) {
        infos.append({k, s});
    });

    QVERIFY(
        message.contains(QByteArray("Content-Type: multipart/mixed; boundary=\"") + MailBoundary + "\"\r\n"));
    QVERIFY(message.contains(
        "Content-Type: image/jpeg; name=\"hand.jpg\"\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"hand.jpg\"\r\n"
        "Content-Description: Linoscope - generated mail\r\n\r\n"));
    // Base64 in lines of 76 characters (57 bytes), the last shorter.
    const qsizetype start = message.indexOf("Linoscope - generated mail\r\n\r\n") + 30;
    const QList<QByteArray> lines = message.mid(start, message.indexOf("\r\n--", start) - start).split('\n');
    // 200 bytes make three lines of 57 bytes (171) plus a last line of 29 bytes. Split at LF,
    // every full line keeps its CR, so 76 + 1 = 77.
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lines[i].size(), 77); // with its CR
    QCOMPARE(QByteArray::fromBase64(message.mid(start, message.indexOf("\r\n--", start) - start)), bytes);
    // A plain ASCII file as plain text, without a transfer encoding.
    QVERIFY(message.contains("Content-Type: application/octet-stream; name=\"notes.txt\"\r\n"
                             "Content-Disposition: attachment; filename=\"notes.txt\"\r\n\r\n"
                             "line one\r\n.dot line\r\nlast\r\n"));
    // A text with a line too long for a plain part goes quoted-printable.
    QVERIFY(message.contains("name=\"long.txt\"\r\nContent-Transfer-Encoding: Quoted-Printable\r\n"));
    // The closing boundary is followed by an extra CR LF.
    QVERIFY(message.endsWith(QByteArray("--") + MailBoundary + "--\r\n\r\n"));

    QStringList sizes, begins;
    for (const auto& [k, s] : infos) {
        if (k == InfoBase64Size)
            sizes << s;
        if (k == InfoAttachment)
            begins << s;
    }
    // A base64 size is reported only for the binary file. Every attachment reports its start, in
    // the order given.
    QCOMPARE(sizes, QStringList{"200"});
    QCOMPARE(begins, (QStringList{binary, text, longText}));
}

void TestSmtpDialogue::missingAttachment() {
    MailMessage m = SimpleMessage();
    // A file that cannot be read is reported as skipped and leaves no trace of its name in the
    // message. The message is still multipart and gets its closing boundary.
    m.Attachments.push_back({{}, 0, {}, {}, {}, QStringLiteral("/nonexistent/hand.jpg")});
    Driver d(m);
    const QByteArray message = RunToMessage(d);
    QCOMPARE(d.infoTexts(InfoAttachmentSkipped), QStringList{"/nonexistent/hand.jpg"});
    QVERIFY(message.contains("First line\r\nSecond line\r\n"));
    QVERIFY(message.endsWith(QByteArray("--") + MailBoundary + "--\r\n\r\n.\r\n"));
    QVERIFY(!message.contains("hand.jpg"));
}

void TestSmtpDialogue::uuencode() {
    // An empty line of input encodes to a single "`".
    QCOMPARE(UuencodeLine("Cat"), QByteArray("#0V%T"));
    QCOMPARE(UuencodeLine({}), QByteArray("`"));
    // A zero value is written as "`", never as a blank.
    QCOMPARE(UuencodeLine(QByteArray(3, '\0')), QByteArray("#````"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(50, 'A'));
    f.close();
    MailMessage m = SimpleMessage();
    m.Attachments.push_back({{}, 4, {}, {}, {}, path});
    // Compose works without a callback. A second-field value of 4 produces a part named after the
    // file with ".uue" in place of its extension, while the "begin" line keeps the original name.
    const QByteArray message = MessageWriter::Compose(m);
    QVERIFY(message.contains("Content-Type: application/octet-stream; name=\"data.uue\"\r\n"
                             "Content-Disposition: attachment; filename=\"data.uue\"\r\n\r\n" +
                             QByteArray(61, '=') + "\r\nbegin 666 data.bin\r\nM"));
    // The encoded data ends with a "`" line before "end".
    QVERIFY(message.contains("\r\n`\r\nend\r\n"));
}

void TestSmtpDialogue::keptOpen() {
    Driver d(SimpleMessage(), {QStringLiteral("to@example.test")}, {}, true);
    RunToMessage(d);
    // With keepOpen set, the 250 for the message calls the finished callback instead of sending
    // QUIT.
    QVERIFY(d.say("250 queued\r\n").isEmpty()); // no QUIT
    QCOMPARE(d.finished, 1);
    Driver next(SimpleMessage(), {QStringLiteral("to@example.test")}, {}, true);
    // resume() skips the greeting and HELO and starts at MAIL FROM. Its output is read directly,
    // so it is not added to `written`.
    next.dialogue->resume();
    QCOMPARE(next.dialogue->takeOutput(), QByteArray("MAIL FROM:<ann@example.test>\r\n"));
    QCOMPARE(next.say("250 ok\r\n"), QByteArray("RCPT TO:<to@example.test>\r\n"));
}

void TestSmtpDialogue::startTlsAndAuth_data() {
    QTest::addColumn<QByteArray>("mechanisms");
    QTest::addColumn<QList<QByteArray>>("exchange"); // client line, then the server's answer
    // The expected PLAIN argument is the base64 of NUL, user name, NUL, password. The explicit
    // length of 12 keeps the NUL bytes.
    const QByteArray plain = QByteArray("\0user\0secret", 12).toBase64();
    // When both mechanisms are offered, PLAIN is chosen and sent in one line. The LOGIN row
    // answers two 334 prompts, first with the user name and then with the password.
    QTest::newRow("plain") << QByteArray("PLAIN LOGIN")
                           << QList<QByteArray>{"AUTH PLAIN " + plain + "\r\n", "235 ok\r\n"};
    QTest::newRow("login") << QByteArray("LOGIN")
                           << QList<QByteArray>{"AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n",
                                                "dXNlcg==\r\n",   "334 UGFzc3dvcmQ6\r\n",
                                                "c2VjcmV0\r\n",   "235 ok\r\n"};
    // If the server lists no AUTH, the dialogue goes straight to MAIL FROM with no authentication
    // at all.
    QTest::newRow("none asked") << QByteArray() << QList<QByteArray>{};
}

void TestSmtpDialogue::startTlsAndAuth() {
    QFETCH(QByteArray, mechanisms);
    QFETCH(QList<QByteArray>, exchange);
    Driver d(SimpleMessage(), {QStringLiteral("to@example.test")},
             {QStringLiteral("user"), QStringLiteral("secret")});
    // A login makes the client greet with EHLO instead of HELO.
    QCOMPARE(d.say("220 ready\r\n"), QByteArray("EHLO client.test\r\n"));
    QCOMPARE(d.say("250-mail.test\r\n250-STARTTLS\r\n250 8BITMIME\r\n"), QByteArray("STARTTLS\r\n"));
    // The TLS callback fires only when the server accepts STARTTLS with 220, not when STARTTLS is
    // written.
    QCOMPARE(d.tlsRequests, 0);
    QVERIFY(d.say("220 go ahead\r\n").isEmpty());
    QCOMPARE(d.tlsRequests, 1);
    // After the handshake the dialogue starts over with a second EHLO, because the list of
    // extensions is read again over the encrypted link.
    d.dialogue->tlsEstablished();
    QCOMPARE(d.dialogue->takeOutput(), QByteArray("EHLO client.test\r\n"));
    QByteArray ehlo = "250-mail.test\r\n";
    if (!mechanisms.isEmpty())
        ehlo += "250-AUTH " + mechanisms + "\r\n";
    ehlo += "250 SIZE 1000\r\n";
    QByteArray answer = d.say(ehlo);
    // `exchange` alternates a client line and a server answer. Each expected client line is
    // compared before the server's answer is given.
    for (qsizetype i = 0; i < exchange.size(); i += 2) {
        QCOMPARE(answer, exchange[i]);
        answer = d.say(exchange[i + 1]);
    }
    QCOMPARE(answer, QByteArray("MAIL FROM:<ann@example.test>\r\n"));
    // The password never shows in the information events.
    for (const QString& text : d.infoTexts(InfoWriting))
        QVERIFY(!text.contains(QLatin1String("c2VjcmV0")) &&
                !text.contains(QByteArray("\0user\0secret", 12).toBase64()));
    QVERIFY(d.errors.isEmpty());
}

void TestSmtpDialogue::noStartTlsNoPassword() {
    Driver d(SimpleMessage(), {QStringLiteral("to@example.test")},
             {QStringLiteral("user"), QStringLiteral("secret")});
    d.say("220 ready\r\n");
    // With a login but no STARTTLS on offer, the dialogue stops with ErrorNoEncryption and writes
    // nothing, so the AUTH mechanisms are never used.
    QVERIFY(d.say("250-mail.test\r\n250 AUTH PLAIN LOGIN\r\n").isEmpty());
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].first, int(ErrorNoEncryption));
    QVERIFY(!d.written.contains("AUTH"));
}

void TestSmtpDialogue::linesSplitAcrossReads() {
    Driver d(SimpleMessage());
    QVERIFY(d.say("22").isEmpty());
    QVERIFY(d.say("0 rea").isEmpty());
    // The greeting is complete after "dy\r\n". "250 he" is kept until the next read completes it.
    QCOMPARE(d.say("dy\r\n250 he"), QByteArray("HELO client.test\r\n"));
    QCOMPARE(d.say("llo\r\n"), QByteArray("MAIL FROM:<ann@example.test>\r\n"));
}

void TestSmtpDialogue::fedData() {
    MailMessage m = SimpleMessage();
    QList<QByteArray> feed{"fed one\r\n", ".fed two\r\n"};
    // The feed returns its chunks in order and then an empty array. It captures `feed` by
    // reference, so the list must outlive the dialogue.
    m.FeedData = [&feed] { return feed.isEmpty() ? QByteArray() : feed.takeFirst(); };
    Driver d(m);
    const QByteArray message = RunToMessage(d);
    // Raw text before the letter, with the transparency rule applied to it too.
    QVERIFY(message.contains("\r\n\r\nfed one\r\n..fed two\r\nFirst line\r\n"));
    // Progress counts bytes of the feed before stuffing: "fed one\r\n" is 9 bytes and ".fed
    // two\r\n" adds 10, giving 19 rather than 20.
    QCOMPARE(d.infoTexts(InfoTextProgress).mid(0, 2), (QStringList{"9", "19"}));
}

// Runs every test slot with a console-only application object, so no display is needed.
QTEST_GUILESS_MAIN(TestSmtpDialogue)
#include "tst_smtpdialogue.moc"
