// Terms, topics, fields, folder settings, the program folder and the
// case-insensitive lookup of delivered files.
#include "base/config/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Because QVERIFY and QCOMPARE return only from this helper, a failed open or short write is
// recorded but the calling test goes on. The write must store every byte of the given content.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Each test installs its own global configuration through useConfig; cleanup clears it after every
// test function, so no test reads a file that another one left installed.
class TestHelpers : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // Overwrites the one Linoscope.ini in the temporary folder and installs a new IniFile on it as
    // the global configuration. Each data row therefore starts from exactly the given content.
    void useConfig(const QByteArray& content) {
        const QString path = tmp.filePath(QStringLiteral("Linoscope.ini"));
        writeAll(path, content);
        SetConfig(std::make_unique<IniFile>(path));
    }

private Q_SLOTS:
    // Runs after each test function and each data row, so the global configuration never outlives
    // a test.
    void cleanup() { SetConfig(nullptr); }

    // Without a configuration the default comes back untouched, with its backslash kept. The last
    // getTerm row shows that with a configuration present, a default's backslash does become a
    // line break.
    void getTermWithoutConfiguration() {
        SetConfig(nullptr);
        const QString key = QStringLiteral("FormMainCaption");
        QCOMPARE(GetTerm(key), QString());
        QCOMPARE(GetTerm(key, QStringLiteral("left\\as given")), QString("left\\as given"));
    }

    // The terms come from [TERMINS]. Only the first backslash turns into a carriage return, so
    // "one\two\three" gives "one\rtwo\three". The key "THREE" still finds "Three", and a key that
    // is present but empty gives "" rather than the default.
    void getTerm_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Plain"
                               << ""
                               << "Hello";
        QTest::newRow("first backslash only") << "Three"
                                              << ""
                                              << "one\rtwo\\three";
        QTest::newRow("leading backslash") << "Leading"
                                           << ""
                                           << "\rx";
        QTest::newRow("section and key case") << "THREE"
                                              << ""
                                              << "one\rtwo\\three";
        QTest::newRow("present but empty") << "Empty"
                                           << "default"
                                           << "";
        QTest::newRow("missing gives default") << "Missing"
                                               << "All files (*.*)"
                                               << "All files (*.*)";
        QTest::newRow("missing gives empty") << "Missing"
                                             << ""
                                             << "";
        QTest::newRow("default gets the line break too") << "Missing"
                                                         << "a\\b"
                                                         << "a\rb";
    }
    // The configuration is written again for every row, so each row reads the same file.
    void getTerm() {
        QFETCH(QString, key);
        QFETCH(QString, def);
        QFETCH(QString, expected);
        useConfig("[TERMINS]\nPlain=Hello\nThree=one\\two\\three\nLeading=\\x\nEmpty=\n");
        QCOMPARE(GetTerm(key, def), expected);
    }

    // Rows give the whole value and its first two ';' fields. A missing key and an empty value
    // both give three empty strings, and ";b.htm" gives an empty first field.
    void getTopic_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("three names") << "R1"
                                     << "a.htm;b.htm;c.htm"
                                     << "a.htm"
                                     << "b.htm";
        QTest::newRow("one name") << "R2"
                                  << "sign02.htm"
                                  << "sign02.htm"
                                  << "";
        QTest::newRow("empty value") << "R3"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("missing key") << "R47"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("empty first field") << "R4"
                                           << ";b.htm"
                                           << ""
                                           << "b.htm";
    }
    // The R keys are read from the "[Linoscope TOPICS]" section written just below.
    void getTopic() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, first);
        QFETCH(QString, second);
        useConfig("[Linoscope TOPICS]\nR1=a.htm;b.htm;c.htm\nR2=sign02.htm\nR3=\nR4=;b.htm\n");
        const Topic t = GetTopic(key);
        QCOMPARE(t.value, value);
        QCOMPARE(t.first, first);
        QCOMPARE(t.second, second);
    }

    // Fields count from 1. A zero, a negative index or an index past the last field gives "". Text
    // after the final ';' counts as an empty field, and blanks are kept as written.
    void firstField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "a;b;c" << 1 << "a";
        QTest::newRow("last") << "a;b;c" << 3 << "c";
        QTest::newRow("beyond the end") << "a;b;c" << 4 << "";
        QTest::newRow("after final semicolon") << "a;b;" << 3 << "";
        QTest::newRow("zero") << "a;b" << 0 << "";
        QTest::newRow("negative") << "a;b" << -1 << "";
        QTest::newRow("empty text") << "" << 1 << "";
        QTest::newRow("no semicolon") << "abc" << 1 << "abc";
        QTest::newRow("blanks kept") << " a ; b" << 2 << " b";
    }
    void firstField() {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(FirstField(text, n), expected);
    }

    // A '/' is appended only when the folder ends in neither '/' nor '\', so "Help\" stays as it
    // is.
    void addBackslash_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("appended") << "Help"
                                  << "Help/";
        QTest::newRow("slash kept") << "Help/"
                                    << "Help/";
        QTest::newRow("backslash kept") << "Help\\"
                                        << "Help\\";
    }
    void addBackslash() {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(AddBackslash(folder), expected);
    }

    // The value is cut at ';', trimmed, and its backslashes become '/', with one trailing '/'. A
    // value that is empty, holds only a comment or is missing falls back to "Help/".
    void folderSetting_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("HelpDirName=Help") << "Help/";
        QTest::newRow("trailing backslash") << QByteArray("HelpDirName=Help\\") << "Help/";
        QTest::newRow("blanks and comment") << QByteArray("HelpDirName=  Help ; comment") << "Help/";
        QTest::newRow("nested folder") << QByteArray("HelpDirName=Docs\\Help") << "Docs/Help/";
        QTest::newRow("trailing slash") << QByteArray("HelpDirName=Docs/Help/") << "Docs/Help/";
        QTest::newRow("present but empty") << QByteArray("HelpDirName=") << "Help/";
        QTest::newRow("only a comment") << QByteArray("HelpDirName=  ; none") << "Help/";
        QTest::newRow("absent") << QByteArray("Other=x") << "Help/";
    }
    // HelpDirName must give the same result as asking FolderSetting directly for its key and
    // default.
    void folderSetting() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        useConfig("[Directories]\n" + line + "\n");
        QCOMPARE(FolderSetting(QStringLiteral("HelpDirName"), QStringLiteral("Help")), expected);
        QCOMPARE(HelpDirName(), expected);
    }

    // With an empty file every folder falls back to its default with a trailing '/'. After
    // SetConfig(nullptr) the defaults still apply rather than failing.
    void folderDefaults() {
        useConfig("");
        QCOMPARE(HelpDirName(), QString("Help/"));
        QCOMPARE(LinoscopeDirName(), QString("LinoscopeBook/"));
        QCOMPARE(LinoscopeResultsDirName(), QString("LinoscopeResults/"));
        QCOMPARE(ModelsDirName(), QString("Models/"));
        QCOMPARE(WorkDirName(), QString("Works/"));
        QCOMPARE(MusicFilesDirName(), QString("Music/"));
        QCOMPARE(InterfaceDirName(), QString("Intfaces/"));
        QCOMPARE(MessagesDirName(), QString("MESSAGES/"));
        SetConfig(nullptr);
        QCOMPARE(WorkDirName(), QString("Works/"));
    }

    // An empty SetProgramDir clears the folder, so LINOSCOPE_HOME is used, with '/' appended. A
    // folder set later wins even while the variable is still set.
    void programDir() {
        SetProgramDir(QString());
        qputenv("LINOSCOPE_HOME", tmp.path().toLocal8Bit());
        QCOMPARE(ProgramDir(), tmp.path() + u'/');
        SetProgramDir(QStringLiteral("/opt/lino"));
        QCOMPARE(ProgramDir(), QString("/opt/lino/"));
        // Without the variable: the executable's folder when it holds Linoscope.ini, else its data/.
        qunsetenv("LINOSCOPE_HOME");
        // Clearing again with the variable unset leaves only the fallback based on the executable.
        SetProgramDir(QString());
        const QString exeDir = QCoreApplication::applicationDirPath() + u'/';
        const QString expected = QFile::exists(exeDir + QStringLiteral("Linoscope.ini"))
                                     ? exeDir
                                     : exeDir + QStringLiteral("data/");
        QCOMPARE(ProgramDir(), expected);
        // Clears the folder at the end so later tests do not see /opt/lino or the executable
        // folder.
        SetProgramDir(QString());
    }

    // Backslashes in the request are matched as separators, and every folder part is matched
    // regardless of case. When any part cannot be found, the path comes back exactly as asked.
    void findFileNoCase_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // relative to the folder; empty: returned as asked
        QTest::newRow("exact") << "Intfaces/DEFAULT/800-600/PointFirst.Psd"
                               << "Intfaces/DEFAULT/800-600/PointFirst.Psd";
        QTest::newRow("file name case") << "Intfaces/DEFAULT/800-600/pointfirst.psd"
                                        << "Intfaces/DEFAULT/800-600/PointFirst.Psd";
        QTest::newRow("folder case") << "INTFACES/default/800-600/POINTFIRST.PSD"
                                     << "Intfaces/DEFAULT/800-600/PointFirst.Psd";
        QTest::newRow("backslashes") << "intfaces\\Default\\800-600\\PointFirst.psd"
                                     << "Intfaces/DEFAULT/800-600/PointFirst.Psd";
        QTest::newRow("folder itself") << "intfaces/default"
                                       << "Intfaces/DEFAULT";
        QTest::newRow("missing file") << "Intfaces/DEFAULT/800-600/Nothing.psd"
                                      << "";
        QTest::newRow("missing folder") << "Intfaces/NIGHT/800-600/PointFirst.Psd"
                                        << "";
    }
    // The tree is rebuilt for every row; mkpath and the truncating write accept what an earlier
    // row left behind.
    void findFileNoCase() {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        const QString base = tmp.path() + u'/';
        QVERIFY(QDir().mkpath(base + QStringLiteral("Intfaces/DEFAULT/800-600")));
        writeAll(base + QStringLiteral("Intfaces/DEFAULT/800-600/PointFirst.Psd"), "x");
        QCOMPARE(FindFileNoCase(base + asked), found.isEmpty() ? base + asked : base + found);
    }

    // A relative request is matched against the current folder and the result stays relative. The
    // current folder is restored before the compare, so a failed compare cannot leave the process
    // in the temporary folder.
    void findFileNoCaseRelative() {
        const QString old = QDir::currentPath();
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("Models"))));
        writeAll(tmp.filePath(QStringLiteral("Models/Hand1.JPG")), "x");
        QDir::setCurrent(tmp.path());
        const QString result = FindFileNoCase(QStringLiteral("models/hand1.jpg"));
        QDir::setCurrent(old);
        QCOMPARE(result, QString("Models/Hand1.JPG"));
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
