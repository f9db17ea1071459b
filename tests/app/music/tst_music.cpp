// The play list, its storage and the choice of tracks, with short real WAV and MP3
// files (made by sox and lame) played by the program's media player.

#include "app/music/MusicBox.h"
#include "base/config/Config.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A tone of `seconds` at `hz` as a WAV file.
QString MakeWav(const QString& path, double seconds = 0.25, int hz = 440) {
    const bool ok =
        Run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                    QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"),
                                    QString::number(seconds), QStringLiteral("sine"), QString::number(hz)});
    return ok ? path : QString();
}

QString MakeMp3(const QString& path) {
    const QString wav = path + QStringLiteral(".src.wav");
    if (MakeWav(wav).isEmpty())
        return {};
    const bool ok = Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path});
    QFile::remove(wav);
    return ok ? path : QString();
}

QString WriteText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A program folder with a music folder and a configuration file.
struct Home {
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<IniFile> ini;
    explicit Home(const QByteArray& music = {}) {
        root = dir.path() + QLatin1Char('/');
        QDir().mkpath(root + QStringLiteral("Music"));
        WriteText(root + QStringLiteral("Linoscope.ini"), "[MUSIC]\nPlayMusic=NO\n" + music);
        ini = std::make_unique<IniFile>(root + QStringLiteral("Linoscope.ini"));
    }
    void Setup(TMusicBox& box) const {
        box.SetFolders(root, QStringLiteral("Music/"));
        // The test machine may have no sound card; the player plays to nothing then,
        // and the rules under test are the same.
        box.SetWaveDevices([] { return 1; });
    }
    QString Music(const QString& name) const { return root + QStringLiteral("Music/") + name; }
};

// The bare names of the tracks as they start (entries may be freed later).
QStringList* RecordStarts(TMusicBox& box) {
    auto* names = new QStringList;
    QObject::connect(&box, &TMusicBox::trackStarted, &box,
                     [names](TMusicFileInfo* e) { names->append(QFileInfo(e->FileName).fileName()); });
    QObject::connect(&box, &QObject::destroyed, [names] { delete names; });
    return names;
}

} // namespace

Q_DECLARE_METATYPE(lino::TMusicFileInfo*)

class TestMusic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<TMusicFileInfo*>(); }

    // The placeholder stands for the music folder when read and is written back.
    void playListStorage() {
        Home home("File1=$musicpath$one.wav;1;\n"
                  "File2=/elsewhere/two.wav;\n"
                  "File3=/elsewhere/three.wav; x ;\n"
                  "Other=/not/a/track.wav;1;\n"
                  "File4=   \n");
        TMusicBox box;
        home.Setup(box);
        box.ReadPlayList(*home.ini);
        QCOMPARE(int(box.PlayList.size()), 3);
        QCOMPARE(box.PlayList[0]->FileName, home.Music(QStringLiteral("one.wav")));
        QVERIFY(box.PlayList[0]->Ticked);
        QVERIFY(!box.PlayList[1]->Ticked); // the value ends after the path and one semicolon
        QVERIFY(!box.PlayList[2]->Ticked); // no number
        QVERIFY(box.WritePlayList(*home.ini));
        QCOMPARE(home.ini->readString(QStringLiteral("MUSIC"), QStringLiteral("File1")),
                 QStringLiteral("$MUSICPATH$one.wav;1;"));
        QCOMPARE(home.ini->readString(QStringLiteral("MUSIC"), QStringLiteral("File2")),
                 QStringLiteral("/elsewhere/two.wav;0;"));
        QCOMPARE(home.ini->readString(QStringLiteral("MUSIC"), QStringLiteral("PlayMusic")),
                 QStringLiteral("NO"));
        QVERIFY(!home.ini->valueExists(QStringLiteral("MUSIC"), QStringLiteral("Other")));
        QVERIFY(!home.ini->valueExists(QStringLiteral("MUSIC"), QStringLiteral("File4")));
    }

    // Without the music folder in the program folder the setting stands alone.
    void musicPathWithoutFolder() {
        Home home;
        QDir(home.root + QStringLiteral("Music")).removeRecursively();
        TMusicBox box;
        home.Setup(box);
        QCOMPARE(box.MusicPath(), QStringLiteral("Music/"));
        QDir().mkpath(home.root + QStringLiteral("Music"));
        QCOMPARE(box.MusicPath(), home.root + QStringLiteral("Music/"));
    }

    void nextTrack_data() {
        QTest::addColumn<QString>("ticks"); // per entry: t ticked, u unticked, x unplayable
        QTest::addColumn<int>("after");     // -1 for none
        QTest::addColumn<int>("expected");  // -1 for none
        QTest::newRow("first from none") << "ttt" << -1 << 0;
        QTest::newRow("after the first") << "ttt" << 0 << 1;
        QTest::newRow("wraps round") << "ttt" << 2 << 0;
        QTest::newRow("skips unticked and unplayable") << "tux" << 0 << 0;
        QTest::newRow("itself when alone") << "utu" << 1 << 1;
        QTest::newRow("none ticked") << "uux" << -1 << -1;
        QTest::newRow("empty list") << "" << -1 << -1;
    }
    void nextTrack() {
        QFETCH(QString, ticks);
        QFETCH(int, after);
        QFETCH(int, expected);
        TMusicBox box;
        for (QChar c : ticks) {
            auto e = std::make_unique<TMusicFileInfo>();
            e->Ticked = c != u'u';
            e->Playable = c != u'x';
            box.PlayList.push_back(std::move(e));
        }
        const TMusicFileInfo* from = after < 0 ? nullptr : box.PlayList[after].get();
        const TMusicFileInfo* next = box.NextTrack(from);
        QCOMPARE(next ? box.IndexOf(next) : -1, expected);
    }

    // Three ticked entries, the second no music: the first, the third, the first
    // again; the second is shown disabled and unticked.
    void loopSkipsFailingTrack() {
        Home home;
        QVERIFY(!MakeWav(home.Music(QStringLiteral("a.wav")), 0.2, 440).isEmpty());
        WriteText(home.Music(QStringLiteral("b.wav")), "this is no sound file at all");
        QVERIFY(!MakeWav(home.Music(QStringLiteral("c.wav")), 0.2, 660).isEmpty());
        home.ini->writeString(QStringLiteral("MUSIC"), QStringLiteral("File1"),
                              QStringLiteral("$MUSICPATH$a.wav;1;"));
        home.ini->writeString(QStringLiteral("MUSIC"), QStringLiteral("File2"),
                              QStringLiteral("$MUSICPATH$b.wav;1;"));
        home.ini->writeString(QStringLiteral("MUSIC"), QStringLiteral("File3"),
                              QStringLiteral("$MUSICPATH$c.wav;1;"));
        TMusicBox box;
        home.Setup(box);
        QStringList& started = *RecordStarts(box);
        QSignalSpy changed(&box, &TMusicBox::entryChanged);
        box.PlayMusicOn = true;
        box.ReadPlayList(*home.ini);
        QVERIFY(box.PlayMusicOn);
        QTRY_VERIFY_WITH_TIMEOUT(started.size() >= 3, 30000);
        QCOMPARE(started.mid(0, 3), (QStringList{"a.wav", "c.wav", "a.wav"}));
        TMusicFileInfo* b = box.PlayList[1].get();
        QVERIFY(!b->Playable);
        QVERIFY(!b->Ticked);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<TMusicFileInfo*>(), b);
        // saved unticked
        box.WritePlayList(*home.ini);
        QCOMPARE(home.ini->readString(QStringLiteral("MUSIC"), QStringLiteral("File2")),
                 QStringLiteral("$MUSICPATH$b.wav;0;"));
        QCOMPARE(home.ini->readString(QStringLiteral("MUSIC"), QStringLiteral("PlayMusic")),
                 QStringLiteral("YES"));
        box.StopMusic();
    }

    // Deleting the track that plays moves to the next ticked one; deleting the last
    // entry stops the music.
    void deletePlayingTrack() {
        Home home;
        const QString a = MakeWav(home.Music(QStringLiteral("a.wav")), 2.0);
        const QString b = MakeWav(home.Music(QStringLiteral("b.wav")), 2.0);
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        TMusicBox box;
        home.Setup(box);
        box.AddFiles({a, b});
        QStringList& started = *RecordStarts(box);
        box.StartMusic(box.PlayList[0].get());
        QVERIFY(box.PlayMusicOn);
        QCOMPARE(box.CurrentTrack, box.PlayList[0].get());
        box.DeleteEntry(box.PlayList[0].get());
        QCOMPARE(int(box.PlayList.size()), 1);
        QCOMPARE(box.CurrentTrack, box.PlayList[0].get());
        QCOMPARE(started, (QStringList{"a.wav", "b.wav"}));
        QVERIFY(box.Player().Playing());
        box.DeleteEntry(box.PlayList[0].get());
        QVERIFY(box.PlayList.empty());
        QVERIFY(!box.PlayMusicOn);
        QVERIFY(!box.Player().Playing());
        QCOMPARE(box.CurrentTrack, nullptr);
    }

    // A bare name already listed (from another folder, in another case) selects the
    // listed entry and adds nothing.
    void addDuplicateBareName() {
        TMusicBox box;
        TMusicFileInfo* first = box.AddFiles({QStringLiteral("/music/Song.wav")});
        TMusicFileInfo* again = box.AddFiles({QStringLiteral("/other/folder/SONG.WAV")});
        QCOMPARE(again, first);
        QCOMPARE(int(box.PlayList.size()), 1);
        TMusicFileInfo* last =
            box.AddFiles({QStringLiteral("/a/new.wav"), QStringLiteral("/b/song.wav")}); // new, then listed
        QCOMPARE(int(box.PlayList.size()), 2);
        QCOMPARE(last, first);
        QVERIFY(box.PlayList[1]->Ticked && box.PlayList[1]->Playable);
    }

    // Music cannot start without a sound output: the play button does nothing.
    void noSoundOutput() {
        Home home;
        const QString a = MakeWav(home.Music(QStringLiteral("a.wav")));
        TMusicBox box;
        box.SetWaveDevices([] { return 0; });
        box.AddFiles({a});
        QVERIFY(!box.TogglePlay(nullptr));
        QVERIFY(!box.Player().Playing());
        box.PlayMusicOn = true;
        box.CurrentTrack = box.PlayList[0].get();
        QVERIFY(!box.PlayTrack());
    }

    // The MP3 probe: found only with the probe file, which ends under its ".dat" name.
    void mp3Probe() {
        Home home;
        TMusicBox box;
        home.Setup(box);
        box.ProbeMp3();
        QVERIFY(!box.Mp3Supported);
        QVERIFY(!MakeMp3(home.root + QStringLiteral("mp3ex.dat")).isEmpty());
        box.ProbeMp3();
        QVERIFY(box.Mp3Supported);
        QVERIFY(QFile::exists(home.root + QStringLiteral("mp3ex.dat")));
        QVERIFY(!QFile::exists(home.root + QStringLiteral("mp3ex.mp3")));
        // left under the ".mp3" name by an earlier start that failed
        QFile::rename(home.root + QStringLiteral("mp3ex.dat"), home.root + QStringLiteral("mp3ex.mp3"));
        box.ProbeMp3();
        QVERIFY(box.Mp3Supported);
        QVERIFY(QFile::exists(home.root + QStringLiteral("mp3ex.dat")));
        // a probe that cannot be renamed (here: a folder stands in the way) is
        // probed where it is
        QVERIFY(QDir().mkpath(home.root + QStringLiteral("mp3ex.mp3/keep")));
        box.ProbeMp3();
        QVERIFY(box.Mp3Supported);
        QVERIFY(QFile::exists(home.root + QStringLiteral("mp3ex.dat")));
        QDir(home.root + QStringLiteral("mp3ex.mp3")).removeRecursively();
        // a probe that is no MP3
        WriteText(home.root + QStringLiteral("mp3ex.dat"), "not music");
        box.ProbeMp3();
        QVERIFY(!box.Mp3Supported);
    }

    // An entry deleted while it is the current track, with the music off, leaves
    // nothing pointing at it.
    void deleteCurrentWhileOff() {
        TMusicBox box;
        box.AddFiles({QStringLiteral("/m/a.wav"), QStringLiteral("/m/b.wav")});
        box.CurrentTrack = box.PlayList[0].get();
        box.DeleteEntry(box.PlayList[0].get());
        QCOMPARE(box.CurrentTrack, nullptr);
        QCOMPARE(int(box.PlayList.size()), 1);
        QVERIFY(!box.PlayMusicOn);
    }

    // An MP3 track plays through to its end and the list goes on.
    void mp3TrackPlays() {
        Home home;
        const QString m = MakeMp3(home.Music(QStringLiteral("m.mp3")));
        QVERIFY(!m.isEmpty());
        TMusicBox box;
        home.Setup(box);
        box.AddFiles({m});
        QStringList& started = *RecordStarts(box);
        box.StartMusic(box.PlayList[0].get());
        QTRY_VERIFY_WITH_TIMEOUT(started.size() >= 2, 30000); // looped round
        QVERIFY(box.PlayList[0]->Playable);
        box.StopMusic();
    }
};

QTEST_GUILESS_MAIN(TestMusic)
#include "tst_music.moc"
