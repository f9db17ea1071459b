// linoscope-cli config and terms, run as the user runs them.
#include "tests/common/CliRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using fixtures::CliRun;
using fixtures::RunCli;

// Each test function, and each data row of config, starts from the same Linoscope.ini rewritten by
// init(), so a set done by one slot is not seen by the next.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString ini() const { return tmp.filePath(QStringLiteral("Linoscope.ini")); }

private Q_SLOTS:
    // Truncate discards what an earlier slot wrote. The Server line keeps spaces around '=' and
    // after the quoted value, so that the tests can see how get and section treat them.
    void init() {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("; settings\n[MAIL]\nServer = \"smtp.example.invalid\" "
                "\nPort=25\n[Termins]\nProductName=Linoscope\n");
    }

    void config_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errContains");
        // Section and key names match in any case. get prints the value without quotes or trailing
        // space, while section prints "key=value" lines with the quotes kept and the spaces around
        // '=' gone. Exit status 0 is success, 1 is a missing or refused entry, and 2 is wrong
        // usage.
        QTest::newRow("get") << QStringList{"get", "mail", "SERVER"} << 0 << "smtp.example.invalid\n"
                             << "";
        QTest::newRow("get absent") << QStringList{"get", "MAIL", "User"} << 1 << ""
                                    << "is not set";
        QTest::newRow("section") << QStringList{"section", "Mail"} << 0
                                 << "Server=\"smtp.example.invalid\"\nPort=25\n"
                                 << "";
        QTest::newRow("section absent") << QStringList{"section", "PRINT"} << 1 << ""
                                        << "no section";
        QTest::newRow("set without value") << QStringList{"set", "MAIL", "Port"} << 2 << ""
                                           << "Usage:";
        // A value containing a line break is refused, since it would otherwise start a new section
        // "[X]" in the file.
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
        const CliRun r = RunCli(QStringList{"config"} + args + QStringList{"--ini", ini()});
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, out);
        QVERIFY2(r.err.contains(errContains), qPrintable(r.err));
    }

    // The existing Port line is changed in place and keeps the file's own "[MAIL]" spelling, while
    // the comment and the Server line stay byte for byte. The new PRINT section is appended after
    // a blank line.
    void configSetKeepsTheRest() {
        QCOMPARE(RunCli({"config", "set", "PRINT", "LeftRightMargin", "7", "--ini", ini()}).status, 0);
        QCOMPARE(RunCli({"config", "set", "mail", "port", "587", "--ini", ini()}).status, 0);
        QFile f(ini());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("; settings\n[MAIL]\nServer = \"smtp.example.invalid\" \nPort=587\n"
                                         "[Termins]\nProductName=Linoscope\n\n[PRINT]\nLeftRightMargin=7\n"));
    }

    // terms prints one "section<TAB>key" line per term; this run gives no --ini.
    void terms() {
        const CliRun all = RunCli({"terms"});
        QCOMPARE(all.status, 0);
        QVERIFY(all.out.contains(QLatin1String("Start\tProductName\n")));
        QVERIFY(all.out.contains(QLatin1String("FormMain\tConfirmExit\n")));

        // The temporary file has only ProductName, so --missing exits 1, lists the other keys and
        // names them missing on stderr.
        const CliRun missing = RunCli({"terms", "--missing", "--ini", ini()});
        QCOMPARE(missing.status, 1);
        QVERIFY(!missing.out.contains(QLatin1String("ProductName")));
        QVERIFY(missing.out.contains(QLatin1String("FormMain\tConfirmExit\n")));
        QVERIFY(missing.err.contains(QLatin1String("missing")));

        const QString delivered =
            qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/Linoscope.ini");
        // The delivered file has every term, so --missing prints nothing and exits 0; a file that
        // does not exist, or an unknown option, exits 2.
        const CliRun complete = RunCli({"terms", "--missing", "--ini", delivered});
        QCOMPARE(complete.status, 0);
        QCOMPARE(complete.out, QString());

        QCOMPARE(RunCli({"terms", "--missing", "--ini", tmp.filePath(QStringLiteral("none.ini"))}).status, 2);
        QCOMPARE(RunCli({"terms", "--bogus"}).status, 2);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli_config.moc"
