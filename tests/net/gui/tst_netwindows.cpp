// The internet window's buttons and the e-mail window's whole procedure over an
// analysed model hand: the letter with the reading as text and the picture of the
// hand, sent to a real mail server; the refusals, the discovery of the account, the
// hand-off to the desktop's mail program, and the attachment file's life.

#include "app/gui/AppGlobals.h"
#include "base/jpeg/Jpeg.h"
#include "net/gui/FormEmail.h"
#include "net/gui/FormInternet.h"
#include "net/gui/NetGui.h"
#include "tests/common/SmtpServer.h"
#include "tests/common/WorkspaceFixture.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

using namespace lino;
using fixtures::ClosedPort;
using fixtures::Lf;
using fixtures::SmtpServer;

namespace {

// Runs `action` once `ready` holds, checking from the event loop (for modal windows).
void WhenReady(std::function<bool()> ready, std::function<void()> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

void Screenshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("LINO_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestNetWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void internetButtons();
    void openSite();
    void readingAsText();
    void sendsReading();
    void refusals_data();
    void refusals();
    void noServerAnywhere();
    void discoveredServerIsKept();
    void mailProgram();
    void attachmentOutlivesTheWindow();

private:
    // The e-mail window's procedure, filling the window with `address` and sending.
    void SendThroughWindow(TFormEmail& email, const QString& address);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<fixtures::Windows> m_windows;
    QStringList m_notices;
    QStringList m_details;
};

void TestNetWindows::initTestCase() {
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", m_home->path().toLocal8Bit());
    m_windows = std::make_unique<fixtures::Windows>();
    const fixtures::FittedHand hand = fixtures::FitModelHand();
    HandDocument& document = m_windows->workspace->Document();
    document.setBackgroundColor(hand.background);
    QVERIFY(document.analyse(hand.image).ok());
    QVERIFY(!document.reading().resultPages().isEmpty());
    SetMailNoticeHandler([this](const QString& key, const QString& detail) {
        m_notices << key;
        m_details << detail;
    });
    // No desktop mail program unless a test sets one.
    SetMailProgram({[] { return false; }, {}});
}

void TestNetWindows::init() {
    m_notices.clear();
    m_details.clear();
    QDir(m_home->path()).removeRecursively();
    QDir().mkpath(m_home->path());
}

void TestNetWindows::cleanup() {
    QVERIFY(!QFile::exists(TFormEmail::AttachmentPath()));
}

void TestNetWindows::SendThroughWindow(TFormEmail& email, const QString& address) {
    WhenReady([&email] { return email.isVisible() && email.ButtonOk->isEnabled(); },
              [&email, address] {
                  email.EditEmailAddress->setText(address);
                  email.EditName->setText(QStringLiteral("Bob"));
                  email.EditFromName->setText(QStringLiteral("Ann Reader"));
                  email.Memo->setPlainText(QStringLiteral("Dear Bob,\nhere is my hand."));
                  Screenshot(&email, QStringLiteral("email-filled"));
                  email.ButtonOkClick();
              });
    email.SendReadingByMail();
}

void TestNetWindows::internetButtons() {
    std::vector<std::unique_ptr<QWidget>> windows;
    QWidget workspace; // stands in for the workspace window
    TFormInternet* internet = CreateInternetWindow(m_windows->main.get(), &workspace, windows);
    QVERIFY(m_windows->main->ButtonInternet->isEnabled());
    // Before a hand was shown in the workspace there is nothing to send; without the
    // gallery windows plugged in their buttons stay out of use.
    QVERIFY(!internet->ButtonSendEmail->isEnabled());
    QVERIFY(!internet->ButtonToGallery->isEnabled());
    QVERIFY(!internet->ButtonFromGallery->isEnabled());
    QVERIFY(!internet->ButtonPublisherMessages->isEnabled());
    QVERIFY(internet->ButtonOpenSite->isEnabled());
    int uploads = 0, downloads = 0;
    internet->SetGalleryOpeners([&] { ++uploads; },
                                [&] {
                                    ++downloads;
                                    QVERIFY(!internet->isVisible()); // the internet window went first
                                });
    QVERIFY(internet->ButtonFromGallery->isEnabled());
    QVERIFY(!internet->ButtonToGallery->isEnabled());
    workspace.show();
    QVERIFY(internet->ButtonSendEmail->isEnabled());
    QVERIFY(internet->ButtonToGallery->isEnabled());
    workspace.hide();
    internet->SetGalleryOpeners({}, {});
    QVERIFY(!internet->ButtonToGallery->isEnabled()); // the hand stays, the opener went
    internet->SetGalleryOpeners([&] { ++uploads; }, [&] { ++downloads; });

    // The download button closes the internet window, opens the download window, and
    // the internet window does not come back.
    WhenReady([internet] { return internet->isVisible(); },
              [internet] {
                  Screenshot(internet, QStringLiteral("internet"));
                  internet->ButtonFromGalleryClick();
              });
    internet->ShowSkinnedModal();
    QCOMPARE(downloads, 1);
    QVERIFY(!internet->isVisible());
    QVERIFY(!m_windows->main->ButtonInternet->Pressed());
    WhenReady([internet] { return internet->isVisible(); }, [internet] { internet->ButtonToGalleryClick(); });
    internet->ShowSkinnedModal();
    QCOMPARE(uploads, 1);
}

void TestNetWindows::openSite() {
    TFormInternet internet;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    WhenReady([&] { return internet.isVisible(); }, [&] { internet.ButtonOpenSiteClick(); });
    internet.ShowSkinnedModal();
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("http://www.example.invalid/linoscope/"))});
    // An empty address does nothing at all: the window stays.
    QVERIFY(Config()->writeString(QStringLiteral("Publisher Links"), QStringLiteral("PublisherLinks"),
                                  QString()));
    internet.show();
    internet.ButtonOpenSiteClick();
    QVERIFY(internet.isVisible());
    QCOMPARE(catcher.urls.size(), 1);
    internet.close();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestNetWindows::readingAsText() {
    const QStringList lines = ReadingLetterLines(
        {QStringLiteral("<h2>A Title</h2>"), QStringLiteral("<p class=\"seen\">First   paragraph,"),
         QStringLiteral("  still the first.</p>"), QStringLiteral("<p>Second &amp; last<br>line two</p>"),
         QString(), QStringLiteral("<h2>Next page</h2>")});
    QCOMPARE(lines, (QStringList{"A Title", "", "First paragraph, still the first.", "", "Second & last",
                                 "line two", "", "Next page"}));
}

void TestNetWindows::sendsReading() {
    SmtpServer server;
    QVERIFY(server.ok());
    Globals().MailServer = QStringLiteral("127.0.0.1");
    Globals().MailPort = server.port();
    HandDocument& document = m_windows->workspace->Document();
    TFormEmail email(document);
    email.SendMail1.FROM_Address = QStringLiteral("ann@example.test");
    WhenReady([&email] { return email.isVisible() && !email.ButtonOk->isEnabled(); },
              [&email] { Screenshot(&email, QStringLiteral("email-sending")); });
    SendThroughWindow(email, QStringLiteral("bob@example.test"));
    QCOMPARE(m_notices, QStringList{"MessageMailSentOK"});
    QVERIFY(!email.isVisible());
    QVERIFY(!QFile::exists(TFormEmail::AttachmentPath()));

    QVERIFY(server.waitForMessages(1));
    QTemporaryDir out;
    const QJsonObject parsed = SmtpServer::parse(server.messages().first(), out.path());
    const QJsonObject headers = parsed[QStringLiteral("headers")].toObject();
    QCOMPARE(headers[QStringLiteral("to")].toString(), QStringLiteral("Bob <bob@example.test>"));
    QCOMPARE(headers[QStringLiteral("from")].toString(), QStringLiteral("Ann Reader <ann@example.test>"));
    QCOMPARE(headers[QStringLiteral("subject")].toString().trimmed(),
             GetTerm(QStringLiteral("FormEmailDefaultSubjectText")));
    const QJsonArray parts = parsed[QStringLiteral("parts")].toArray();
    QCOMPARE(parts.size(), 2);
    // The letter, three empty lines, the reading as text: headings and paragraphs, no tags.
    const QString letter = Lf(parts[0].toObject()[QStringLiteral("text")].toString());
    QVERIFY2(letter.startsWith(QStringLiteral("Dear Bob,\nhere is my hand.\n\n\n\n")),
             qPrintable(letter.left(200)));
    QVERIFY(!letter.contains(QLatin1Char('<')) && !letter.contains(QLatin1Char('>')));
    QStringList pages;
    document.reading().composeAllPages(pages, false);
    const QStringList reading = ReadingLetterLines(pages);
    QVERIFY(reading.size() > 3);
    QVERIFY(letter.contains(reading.first() + QStringLiteral("\n\n") + reading.at(2)));
    // The picture: the hand with its lines as a JPEG of quality 90.
    const QJsonObject picture = parts[1].toObject();
    QCOMPARE(picture[QStringLiteral("type")].toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(picture[QStringLiteral("filename")].toString(), QStringLiteral("LinoscopeHand.jpg"));
    QCOMPARE(picture[QStringLiteral("description")].toString(), QStringLiteral("Linoscope - generated mail"));
    QFile sent(picture[QStringLiteral("file")].toString());
    QVERIFY(sent.open(QIODevice::ReadOnly));
    QCOMPARE(sent.readAll(), EncodeJpeg(document.snapshot(true, true), 90));

    // The next showing starts with an empty name and letter; the address stays.
    WhenReady([&email] { return email.isVisible(); },
              [&email] {
                  QVERIFY(email.EditName->text().isEmpty());
                  QVERIFY(email.Memo->toPlainText().isEmpty());
                  QCOMPARE(email.EditEmailAddress->text(), QStringLiteral("bob@example.test"));
                  QCOMPARE(email.EditFromName->text(), QStringLiteral("Ann Reader"));
                  QVERIFY(email.ButtonOk->isEnabled() && email.EditEmailAddress->isEnabled());
                  Screenshot(&email, QStringLiteral("email-after"));
                  email.close();
              });
    email.SendReadingByMail();
    QCOMPARE(server.messages().size(), 1);
}

void TestNetWindows::refusals_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("detail");
    QTest::newRow("address without a period")
        << "bob@example" << true << QStringList{"MessageIncorrectEmailAddress"} << "";
    QTest::newRow("address without @")
        << "bob.example.test" << true << QStringList{"MessageIncorrectEmailAddress"} << "";
    QTest::newRow("refused connection")
        << "bob@example.test" << false << QStringList{"MessageMailNotSent"} << "Connection Refused";
}

void TestNetWindows::refusals() {
    QFETCH(QString, address);
    QFETCH(bool, serverUp);
    QFETCH(QStringList, notices);
    QFETCH(QString, detail);
    SmtpServer server;
    QVERIFY(server.ok());
    Globals().MailServer = QStringLiteral("127.0.0.1");
    Globals().MailPort = serverUp ? server.port() : ClosedPort();
    TFormEmail email(m_windows->workspace->Document());
    if (notices.first() == QLatin1String("MessageIncorrectEmailAddress")) {
        // The window stays open after the notice; the test then cancels it.
        WhenReady([this] { return !m_notices.isEmpty(); },
                  [&email] {
                      QVERIFY(email.isVisible());
                      email.ButtonCancel->OnClick();
                  });
    }
    SendThroughWindow(email, address);
    QCOMPARE(m_notices, notices);
    if (!detail.isEmpty())
        QCOMPARE(m_details.first(), detail);
    QVERIFY(!email.isVisible());
    QTest::qWait(100);
    QVERIFY(server.messages().isEmpty());
}

void TestNetWindows::noServerAnywhere() {
    Globals().MailServer.clear();
    TFormEmail email(m_windows->workspace->Document());
    email.SendReadingByMail(); // no window: the notice only
    QCOMPARE(m_notices, QStringList{"MessageServerWarning"});
    QVERIFY(!email.isVisible());
}

void TestNetWindows::discoveredServerIsKept() {
    SmtpServer server;
    QVERIFY(server.ok());
    Globals().MailServer.clear();
    QDir().mkpath(m_home->filePath(QStringLiteral(".netscape")));
    QFile ini(m_home->filePath(QStringLiteral(".netscape/netscape.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral(
            "[User]\nUser_Addr=nina@example.test\nUser_Name=Nina\n[Services]\nSMTP_Server=127.0.0.1:%1\n")
            .arg(server.port())
            .toUtf8());
    ini.close();
    TFormEmail email(m_windows->workspace->Document());
    QCOMPARE(email.SendMail1.FROM_Address, QStringLiteral("nina@example.test"));
    SendThroughWindow(email, QStringLiteral("bob@example.test"));
    QCOMPARE(m_notices, QStringList{"MessageMailSentOK"});
    // Adopted for the rest of the run, not written back.
    QCOMPARE(Globals().MailServer, QStringLiteral("127.0.0.1"));
    QCOMPARE(Globals().MailPort, int(server.port()));
    QCOMPARE(Config()->readString(QStringLiteral("MAIL"), QStringLiteral("Server")), QString());
    QVERIFY(server.waitForMessages(1));
    QCOMPARE(SmtpServer::recipients(server.messages().first()), QStringList{"bob@example.test"});
}

void TestNetWindows::mailProgram() {
    Globals().MailServer = QStringLiteral("127.0.0.1");
    TFormEmail email(m_windows->workspace->Document());
    QString text, attachment;
    QByteArray attachedBytes;
    bool accept = true;
    SetMailProgram({[] { return true; },
                    [&](const QString& t, const QString& a) {
                        text = t;
                        attachment = a;
                        QFile f(a);
                        if (f.open(QIODevice::ReadOnly))
                            attachedBytes = f.readAll();
                        return accept;
                    }});
    // Taken by the mail program: the own window does not open.
    email.SendReadingByMail();
    QVERIFY(!email.isVisible());
    QVERIFY(m_notices.isEmpty());
    QVERIFY(text.contains(QStringLiteral("\r\n")) && !text.contains(QLatin1Char('<')));
    QCOMPARE(QFileInfo(attachment).fileName(), QStringLiteral("LinoscopeHand.jpg"));
    QCOMPARE(attachedBytes, EncodeJpeg(m_windows->workspace->Document().snapshot(true, true), 90));
    // The mail program's copy outlives the hand-off (it reads the file later).
    QVERIFY(QFile::exists(attachment));
    QDir(QFileInfo(attachment).path()).removeRecursively();
    // Refused or cancelled there: the own window is offered instead.
    accept = false;
    bool offered = false;
    WhenReady([&email] { return email.isVisible(); },
              [&] {
                  offered = true;
                  email.close();
              });
    email.SendReadingByMail();
    QVERIFY(offered);
    QDir(QFileInfo(attachment).path()).removeRecursively();
    SetMailProgram({[] { return false; }, {}});
}

void TestNetWindows::attachmentOutlivesTheWindow() {
    SmtpServer server(QStringLiteral("silent-data"));
    QVERIFY(server.ok());
    Globals().MailServer = QStringLiteral("127.0.0.1");
    Globals().MailPort = server.port();
    TFormEmail email(m_windows->workspace->Document());
    email.SendMail1.TimeoutReply = 2;
    bool existedAfterClose = false;
    WhenReady([&email] { return email.isVisible() && email.Sending() && email.ProgressBar->isVisible(); },
              [&] {
                  Screenshot(&email, QStringLiteral("email-sending-slow"));
                  email.close(); // Escape or the exit button: the send goes on without the window
                  existedAfterClose = QFile::exists(TFormEmail::AttachmentPath());
              });
    SendThroughWindow(email, QStringLiteral("bob@example.test"));
    QVERIFY(existedAfterClose);
    // Opened again while that send runs: the window waits for it, its input out of use,
    // and the picture under the running send is left as it is.
    const QDateTime written = QFileInfo(TFormEmail::AttachmentPath()).lastModified();
    bool waiting = false;
    WhenReady([&email] { return email.isVisible(); },
              [&] {
                  waiting = !email.ButtonOk->isEnabled() && !email.EditEmailAddress->isEnabled();
                  email.close();
              });
    email.SendReadingByMail();
    QVERIFY(waiting);
    QCOMPARE(QFileInfo(TFormEmail::AttachmentPath()).lastModified(), written);
    // The file goes when the send ends (the silent server makes it end with an error).
    QVERIFY(QTest::qWaitFor([&email] { return !email.Sending(); }, 10000));
    QVERIFY(!QFile::exists(TFormEmail::AttachmentPath()));
    QVERIFY(m_notices.isEmpty()); // the end of a send whose window was closed is not announced
    QVERIFY(email.ButtonOk->isEnabled() && email.EditEmailAddress->isEnabled());
}

QTEST_MAIN(TestNetWindows)
#include "tst_netwindows.moc"
