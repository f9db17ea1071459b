// Framesets whose frames would show the frameset again (found by fuzzing: the viewer
// built frames inside frames until it ran out of stack): such a frame stays empty,
// every other frame shows its page.
#include "html/viewer/HtmlViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using lino::THtmlViewer;

namespace {

// Gives the file name of the frame's current file, or the text "<no frame>" when the lookup
// returned null, so a missing frame compares differently from a frame that exists but shows no
// file (an empty string).
QString Shown(const THtmlViewer* v) {
    return v ? QFileInfo(v->CurrentFile()).fileName() : QStringLiteral("<no frame>");
}

} // namespace

class TestHtmlFrameLoops : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In the expected columns an empty string means the frame exists but shows no file, and "<no
    // frame>" means the frame named "inner" is not there at all.
    void framesThatWouldRepeat_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("shownInA");
        QTest::addColumn<QString>("shownInInner"); // the frame "inner" inside frame "a"

        QTest::newRow("a frame of its own page")
            << QByteArray(
                   "<frameset cols=\"*,*\"><frame name=a src=page.htm><frame name=b src=one.htm></frameset>")
            << QByteArray() << QString() << QStringLiteral("<no frame>");
        // The reference reaches page.htm through another folder, in other case and with a
        // fragment. The test creates the "sub" folder, so this path runs through a folder that
        // exists on disk.
        QTest::newRow("its own page under other spellings")
            << QByteArray("<frameset rows=\"*,*\"><frame name=a src=\"./sub/../PAGE.HTM#top\">"
                          "<frame name=b src=one.htm></frameset>")
            << QByteArray() << QString() << QStringLiteral("<no frame>");
        // page.htm shows part.htm in frame "a", and part.htm would show page.htm again in "inner".
        // So "a" shows part.htm while "inner" exists but stays empty.
        QTest::newRow("two pages showing each other")
            << QByteArray(
                   "<frameset cols=\"*,*\"><frame name=a src=part.htm><frame name=b src=one.htm></frameset>")
            << QByteArray(
                   "<frameset rows=\"*,*\"><frame name=inner src=page.htm><frame src=one.htm></frameset>")
            << QStringLiteral("part.htm") << QString();
        // one.htm appears in two sibling frames and in frame "b", but never inside itself, so
        // every frame shows its page, "inner" included.
        QTest::newRow("the same page twice beside each other is no loop")
            << QByteArray(
                   "<frameset cols=\"*,*\"><frame name=a src=part.htm><frame name=b src=one.htm></frameset>")
            << QByteArray(
                   "<frameset rows=\"*,*\"><frame name=inner src=one.htm><frame src=one.htm></frameset>")
            << QStringLiteral("part.htm") << QStringLiteral("one.htm");
    }
    // Each row gets a fresh folder holding page.htm, part.htm and one.htm. The test loads page.htm
    // and checks frames by name, one level deep and then inside frame "a".
    void framesThatWouldRepeat() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, part);
        QFETCH(QString, shownInA);
        QFETCH(QString, shownInInner);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // part.htm is written in every row, empty where the row gives no part, so a reference to
        // it always finds a file.
        for (const auto& [name, bytes] : {std::pair{"page.htm", page}, std::pair{"part.htm", part},
                                          std::pair{"one.htm", QByteArray("<p>one</p>")}}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        THtmlViewer viewer;
        viewer.resize(400, 300);
        QVERIFY(viewer.LoadFromFile(dir.filePath(QStringLiteral("page.htm"))));
        // Both frames are counted even when one of them is left empty.
        QCOMPARE(viewer.Frames().size(), 2);
        QCOMPARE(Shown(viewer.Frame(QStringLiteral("a"))), shownInA);
        QCOMPARE(Shown(viewer.Frame(QStringLiteral("b"))), QStringLiteral("one.htm"));
        const THtmlViewer* a = viewer.Frame(QStringLiteral("a"));
        // The null check on "a" sends nullptr to Shown, which then yields "<no frame>" instead of
        // dereferencing a missing frame.
        QCOMPARE(Shown(a ? a->Frame(QStringLiteral("inner")) : nullptr), shownInInner);
    }
};

QTEST_MAIN(TestHtmlFrameLoops)
#include "tst_htmlframes_loops.moc"
