// linoscope-cli config and terms, run as the user runs them.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run; status stays -1 when the program does not finish within a minute or does not
// exit normally.
struct Run {
    int status = -1;
    QString out, err;
};

// Runs the built command-line program with `args` and collects its exit code and both outputs,
// decoded as UTF-8.
Run cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LINO_CLI_PATH), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString ini() const { return tmp.filePath(QStringLiteral("Linoscope.ini")); }

private Q_SLOTS:
    // Runs before every test function and every data row, rewriting the settings file so changes
    // made by set do not carry over; its Server line has spaces around = and after the value.
    void init() {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("; settings\n[MAIL]\nServer = \"smtp.example.invalid\" "
                "\nPort=25\n[Termins]\nProductName=Linoscope\n");
    }

    // Section and key names match whatever their case; status 1 marks an absent value or refused
    // input, 2 a usage error. An empty errContains matches any error text.
    void config_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errContains");
        QTest::newRow("get") << QStringList{"get", "mail", "SERVER"} << 0 << "smtp.example.invalid\n"
                             << "";
        QTest::newRow("get absent") << QStringList{"get", "MAIL", "User"} << 1 << ""
                                    << "is not set";
        // The listing writes Server without the spaces the file has around = and after the value.
        QTest::newRow("section") << QStringList{"section", "Mail"} << 0
                                 << "Server=\"smtp.example.invalid\"\nPort=25\n"
                                 << "";
        QTest::newRow("section absent") << QStringList{"section", "PRINT"} << 1 << ""
                                        << "no section";
        QTest::newRow("set without value") << QStringList{"set", "MAIL", "Port"} << 2 << ""
                                           << "Usage:";
        QTest::newRow("set line break refused") << QStringList{"set", "MAIL", "Port", "25\n[X]"} << 1 << ""
                                                << "line break";
        QTest::newRow("no action") << QStringList{} << 2 << ""
                                   << "Usage:";
        QTest::newRow("unknown action") << QStringList{"remove", "MAIL"} << 2 << ""
                                        << "unknown action";
    }
    void config() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, errContains);
        // The settings file is named after the action's own arguments.
        const Run r = cli(QStringList{"config"} + args + QStringList{"--ini", ini()});
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, out);
        QVERIFY2(r.err.contains(errContains), qPrintable(r.err));
    }

    // The first set adds a new section at the end after an empty line; the second changes Port in
    // place under the file's spelling of section and key, leaving the comment and the Server line
    // untouched.
    void configSetKeepsTheRest() {
        QCOMPARE(cli({"config", "set", "PRINT", "LeftRightMargin", "7", "--ini", ini()}).status, 0);
        QCOMPARE(cli({"config", "set", "mail", "port", "587", "--ini", ini()}).status, 0);
        QFile f(ini());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("; settings\n[MAIL]\nServer = \"smtp.example.invalid\" \nPort=587\n"
                                         "[Termins]\nProductName=Linoscope\n\n[PRINT]\nLeftRightMargin=7\n"));
    }

    // terms lists section and key pairs separated by a tab. With --missing only those the given
    // file lacks are printed and status is 1; the delivered settings file must lack none. A file
    // that does not exist and an unknown option give status 2.
    void terms() {
        const Run all = cli({"terms"});
        QCOMPARE(all.status, 0);
        QVERIFY(all.out.contains(QLatin1String("Start\tProductName\n")));
        QVERIFY(all.out.contains(QLatin1String("FormMain\tConfirmExit\n")));

        const Run missing = cli({"terms", "--missing", "--ini", ini()});
        QCOMPARE(missing.status, 1);
        QVERIFY(!missing.out.contains(QLatin1String("ProductName")));
        QVERIFY(missing.out.contains(QLatin1String("FormMain\tConfirmExit\n")));
        QVERIFY(missing.err.contains(QLatin1String("missing")));

        const QString delivered =
            qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/Linoscope.ini");
        const Run complete = cli({"terms", "--missing", "--ini", delivered});
        QCOMPARE(complete.status, 0);
        QCOMPARE(complete.out, QString());

        QCOMPARE(cli({"terms", "--missing", "--ini", tmp.filePath(QStringLiteral("none.ini"))}).status, 2);
        QCOMPARE(cli({"terms", "--bogus"}).status, 2);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
