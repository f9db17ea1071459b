// The program folder of an installed program: each user's own folder holds a copy
// of the installed Linoscope.ini and links to the rest of the installed data.
#include "base/config/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestUserDir : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString installed, user;

private Q_SLOTS:
    // Runs before each test. It removes the whole temporary tree and builds a fresh installed
    // folder with a settings file, two data folders and a plain file, so every test starts without
    // a user folder.
    void init() {
        QVERIFY(tmp.isValid());
        installed = tmp.filePath(QStringLiteral("share/linoscope/"));
        user = tmp.filePath(QStringLiteral("home/.local/share/linoscope/"));
        // The mkpath calls below recreate the temporary folder itself.
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(installed + QStringLiteral("Intfaces/DEFAULT")));
        QVERIFY(QDir().mkpath(installed + QStringLiteral("Models")));
        writeAll(installed + QStringLiteral("Linoscope.ini"), "[FirstStart]\nFirstStart=YES\n");
        writeAll(installed + QStringLiteral("Intfaces/DEFAULT/INTFACE.TXT"), "x");
        writeAll(installed + QStringLiteral("logo.avi"), "video");
    }

    void firstStartCopiesTheSettingsAndLinksTheRest() {
        QString error;
        QVERIFY2(PrepareUserProgramDir(installed, user, &error), qPrintable(error));
        QCOMPARE(readAll(user + QStringLiteral("Linoscope.ini")),
                 readAll(installed + QStringLiteral("Linoscope.ini")));
        // The settings must be a copy, not a link, so writing them cannot reach the installed
        // file.
        QVERIFY(!QFileInfo(user + QStringLiteral("Linoscope.ini")).isSymLink());
        // Every other installed entry, folder or plain file, becomes a symbolic link to its
        // absolute installed path.
        for (const char* name : {"Intfaces", "Models", "logo.avi"}) {
            const QFileInfo link(user + QLatin1String(name));
            QVERIFY2(link.isSymLink(), name);
            QCOMPARE(link.symLinkTarget(), QFileInfo(installed + QLatin1String(name)).absoluteFilePath());
        }
        // Installed files are reachable through the linked folder.
        QVERIFY(QFile::exists(user + QStringLiteral("Intfaces/DEFAULT/INTFACE.TXT")));

        // The program writes its settings into the user's copy, not the installed file.
        SetConfig(std::make_unique<IniFile>(user + QStringLiteral("Linoscope.ini")));
        QVERIFY(Config()->writeString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart"),
                                      QStringLiteral("NO")));
        SetConfig(nullptr);
        QCOMPARE(readAll(installed + QStringLiteral("Linoscope.ini")),
                 QByteArray("[FirstStart]\nFirstStart=YES\n"));
    }

    void laterStartsKeepTheUsersOwnFiles() {
        QVERIFY(PrepareUserProgramDir(installed, user));
        writeAll(user + QStringLiteral("Linoscope.ini"), "[FirstStart]\nFirstStart=NO\n");
        // The user replaced the models by a folder of their own and removed a link.
        QVERIFY(QFile::remove(user + QStringLiteral("Models")));
        QVERIFY(QDir().mkpath(user + QStringLiteral("Models")));
        writeAll(user + QStringLiteral("Models/mine.jpg"), "own");
        QVERIFY(QFile::remove(user + QStringLiteral("logo.avi")));
        // A new part of the data arrived with an update.
        QVERIFY(QDir().mkpath(installed + QStringLiteral("Help")));

        // The second run keeps the user's settings and their own Models folder, restores the
        // removed link, and links the new Help folder.
        QVERIFY(PrepareUserProgramDir(installed, user));
        QCOMPARE(readAll(user + QStringLiteral("Linoscope.ini")),
                 QByteArray("[FirstStart]\nFirstStart=NO\n"));
        QVERIFY(!QFileInfo(user + QStringLiteral("Models")).isSymLink());
        QVERIFY(QFile::exists(user + QStringLiteral("Models/mine.jpg")));
        QVERIFY(QFileInfo(user + QStringLiteral("logo.avi")).isSymLink());
        QVERIFY(QFileInfo(user + QStringLiteral("Help")).isSymLink());
    }

    void linksFollowTheProgramToAnotherPlace() {
        QVERIFY(PrepareUserProgramDir(installed, user));
        const QString moved = tmp.filePath(QStringLiteral("opt/share/linoscope/"));
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("opt/share"))));
        QVERIFY(QDir().rename(installed, moved));
        // The link still exists, but its target has moved away.
        QVERIFY(!QFile::exists(user + QStringLiteral("Intfaces/DEFAULT/INTFACE.TXT")));

        // Running again with the new place points the links there.
        QVERIFY(PrepareUserProgramDir(moved, user));
        QCOMPARE(QFileInfo(user + QStringLiteral("Intfaces")).symLinkTarget(),
                 QFileInfo(moved + QStringLiteral("Intfaces")).absoluteFilePath());
        QVERIFY(QFile::exists(user + QStringLiteral("Intfaces/DEFAULT/INTFACE.TXT")));
    }

    void aFolderThatCannotBeMadeIsReported() {
        writeAll(tmp.filePath(QStringLiteral("plain")), "a file, not a folder");
        QString error;
        // The user folder would lie below a plain file, so it cannot be made; the error must name
        // that folder.
        QVERIFY(!PrepareUserProgramDir(installed, tmp.filePath(QStringLiteral("plain/linoscope")), &error));
        QVERIFY2(error.contains(tmp.filePath(QStringLiteral("plain/linoscope"))), qPrintable(error));
    }

    void aMissingInstalledConfigurationIsReported() {
        QVERIFY(QFile::remove(installed + QStringLiteral("Linoscope.ini")));
        QString error;
        // Without an installed Linoscope.ini, preparation fails and the error names the file.
        QVERIFY(!PrepareUserProgramDir(installed, user, &error));
        QVERIFY2(error.contains(QStringLiteral("Linoscope.ini")), qPrintable(error));
        // No empty file that would pass for the user's settings next time.
        QVERIFY(!QFile::exists(user + QStringLiteral("Linoscope.ini")));
    }

    void userFolderFollowsXdgDataHome_data() {
        QTest::addColumn<QByteArray>("xdgDataHome");
        QTest::addColumn<QString>("expected");
        // An absolute XDG_DATA_HOME is used as given, with linoscope/ appended.
        QTest::newRow("set") << QByteArray("/srv/people/ann/data")
                             << QStringLiteral("/srv/people/ann/data/linoscope/");
        // When unset, the folder falls back to .local/share in the home folder.
        QTest::newRow("unset") << QByteArray()
                               << QDir::homePath() + QStringLiteral("/.local/share/linoscope/");
        // XDG base directories must be absolute: a relative one is ignored.
        QTest::newRow("relative") << QByteArray("data")
                                  << QDir::homePath() + QStringLiteral("/.local/share/linoscope/");
    }
    void userFolderFollowsXdgDataHome() {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QString, expected);
        // The variable is restored before comparing, because a failing QCOMPARE returns at once
        // and would otherwise leave it changed for later tests. A variable that is set but empty
        // is restored as unset.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        if (xdgDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdgDataHome);
        const QString dir = UserProgramDir();
        if (saved.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(dir, expected);
    }
};

QTEST_GUILESS_MAIN(TestUserDir)
#include "tst_userdir.moc"
