// The discovery of the desktop mail account from the files the mail programs keep
// in a home folder (built by the test).

#include "net/smtp/MailAccount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Creates the parent folders first, so nested paths such as
// .thunderbird/xyz.default-release/prefs.js can be written into a fresh temporary home. A failed
// open makes QVERIFY record the failure and return from this helper, not from the calling test.
void Write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Two accounts whose default is account2. Its first identity, id2, names server smtp2 with port
// 587, while mail.smtp.defaultserver names smtp1, which has a host but no port. The full name
// holds escaped quotes, so the parser must turn \" into ". Identity id1 belongs to the account
// that is not the default, so none of its values may appear in a result.
const QByteArray kPrefs = "// Mozilla User Preferences\n"
                          "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
                          "user_pref(\"mail.account.account2.identities\", \"id2,id3\");\n"
                          "user_pref(\"mail.accountmanager.defaultaccount\", \"account2\");\n"
                          "user_pref(\"mail.identity.id1.fullName\", \"Old Account\");\n"
                          "user_pref(\"mail.identity.id1.useremail\", \"old@example.test\");\n"
                          "user_pref(\"mail.identity.id2.fullName\", \"Ann \\\"Palm\\\" Reader\");\n"
                          "user_pref(\"mail.identity.id2.useremail\", \"ann@example.test\");\n"
                          "user_pref(\"mail.identity.id2.smtpServer\", \"smtp2\");\n"
                          "user_pref(\"mail.smtp.defaultserver\", \"smtp1\");\n"
                          "user_pref(\"mail.smtpserver.smtp1.hostname\", \"smtp.old.test\");\n"
                          "user_pref(\"mail.smtpserver.smtp2.hostname\", \"smtp.example.test\");\n"
                          "user_pref(\"mail.smtpserver.smtp2.port\", 587);\n";

} // namespace

// Checks how a prefs text is parsed, how the profile is chosen, the fallback to netscape.ini, an
// empty home, and how a "host:port" value is split.
class TestMailAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prefs_data();
    void prefs();
    void thunderbirdProfile();
    void netscapeIni();
    void nothingFound();
    void serverPort_data();
    void serverPort();
};

void TestMailAccount::prefs_data() {
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::newRow("default account's identity") << kPrefs << "Ann \"Palm\" Reader"
                                                << "ann@example.test"
                                                << "smtp.example.test" << 587;
    // Without the identity's own server line the parser falls back to mail.smtp.defaultserver
    // (smtp1, giving smtp.old.test). Since smtp1 has no port line, the expected port is 25.
    QByteArray noServer = kPrefs;
    noServer.replace("user_pref(\"mail.identity.id2.smtpServer\", \"smtp2\");\n", "");
    QTest::newRow("identity without server: the default server") << noServer << "Ann \"Palm\" Reader"
                                                                 << "ann@example.test"
                                                                 << "smtp.old.test" << 25;
    // An empty text gives empty strings and still port 25, so 25 is the value used when nothing
    // names a port.
    QTest::newRow("empty") << QByteArray() << ""
                           << ""
                           << "" << 25;
}

void TestMailAccount::prefs() {
    QFETCH(QByteArray, prefs);
    const MailAccount a = AccountFromPrefs(QString::fromUtf8(prefs));
    QTEST(a.Name, "name");
    QTEST(a.Address, "address");
    QTEST(a.Server, "server");
    QTEST(a.Port, "port");
}

// profiles.ini marks Profile1 with Default=1, but the Install section's Default points at
// xyz.default-release. The expected values come from kPrefs in that folder, so the install entry
// wins; the other profile's empty prefs.js would give no server at all.
void TestMailAccount::thunderbirdProfile() {
    QTemporaryDir home;
    // The install's default profile wins over the one marked default.
    Write(home.filePath(".thunderbird/profiles.ini"),
          "[Profile1]\nName=other\nIsRelative=1\nPath=abc.other\nDefault=1\n\n"
          "[Profile0]\nName=default-release\nIsRelative=1\nPath=xyz.default-release\n\n"
          "[Install4F96D1932A9F858E]\nDefault=xyz.default-release\nLocked=1\n");
    Write(home.filePath(".thunderbird/abc.other/prefs.js"), "");
    Write(home.filePath(".thunderbird/xyz.default-release/prefs.js"), kPrefs);
    // The older source is not consulted once a server was found.
    Write(home.filePath(".netscape/netscape.ini"), "[Services]\nSMTP_Server=smtp.netscape.test\n");
    // The server, port and address all match kPrefs, not netscape.ini.
    const MailAccount a = FindDefaultMailAccount(home.path());
    QCOMPARE(a.Server, QStringLiteral("smtp.example.test"));
    QCOMPARE(a.Port, 587);
    QCOMPARE(a.Address, QStringLiteral("ann@example.test"));
}

void TestMailAccount::netscapeIni() {
    QTemporaryDir home;
    // A profile without a server gives way to the next source, which replaces every value.
    Write(home.filePath(".thunderbird/profiles.ini"), "[Profile0]\nIsRelative=1\nPath=p\nDefault=1\n");
    Write(home.filePath(".thunderbird/p/prefs.js"),
          "user_pref(\"mail.accountmanager.defaultaccount\", \"account1\");\n"
          "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
          "user_pref(\"mail.identity.id1.useremail\", \"tb@example.test\");\n");
    Write(
        home.filePath(".netscape/netscape.ini"),
        "[User]\nUser_Addr=nn@example.test\nUser_Name=Nina\n[Services]\nSMTP_Server=mail.example.test:587\n");
    const MailAccount a = FindDefaultMailAccount(home.path());
    QCOMPARE(a.Server, QStringLiteral("mail.example.test"));
    QCOMPARE(a.Port, 587);
    QCOMPARE(a.Address, QStringLiteral("nn@example.test"));
    QCOMPARE(a.Name, QStringLiteral("Nina"));
}

// An empty home gives empty strings and the default port 25, not 0.
void TestMailAccount::nothingFound() {
    QTemporaryDir home;
    const MailAccount a = FindDefaultMailAccount(home.path());
    QVERIFY(a.Server.isEmpty() && a.Address.isEmpty() && a.Name.isEmpty());
    QCOMPARE(a.Port, 25);
}

// "h:5870000" gives 58700, so only the first five characters after the colon are read as the
// number. "h:70000" and "abc" both give 25, so a value outside the port range or a value that is
// not a number falls back to the default.
void TestMailAccount::serverPort_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::newRow("plain") << "smtp.example.test"
                           << "smtp.example.test" << 25;
    QTest::newRow("port") << "smtp.example.test:587"
                          << "smtp.example.test" << 587;
    QTest::newRow("not a number") << "smtp.example.test:abc"
                                  << "smtp.example.test" << 25;
    QTest::newRow("five characters read") << "h:5870000"
                                          << "h" << 58700;
    QTest::newRow("out of range") << "h:70000"
                                  << "h" << 25;
}

void TestMailAccount::serverPort() {
    QFETCH(QString, value);
    QString server;
    // Starts at 0 so that every row, the fallback rows included, shows that SplitServerPort writes
    // a port itself.
    int port = 0;
    SplitServerPort(value, server, port);
    QTEST(server, "server");
    QTEST(port, "port");
}

QTEST_GUILESS_MAIN(TestMailAccount)
#include "tst_mailaccount.moc"
