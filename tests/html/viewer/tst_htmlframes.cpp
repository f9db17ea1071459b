// Framesets laid out by the viewer: sizes in pixels, per cent and shares, nested sets,
// <noframes>, links that target another frame, and stepping back over frame steps.
#include "html/viewer/HtmlViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using lino::THtmlViewer;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString Shown(THtmlViewer* v) {
    return v ? QFileInfo(v->CurrentFile()).fileName() : QString();
}

// Shows `viewer` at `size` and lets the frames lay themselves out.
void ShowAt(THtmlViewer& viewer, QSize size) {
    viewer.resize(size);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCoreApplication::processEvents();
}

} // namespace

class TestHtmlFrames : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        WriteFile(path("menu.htm"), "<html><body><a href=\"one.htm\" target=\"Main\">one</a> "
                                    "<a href=\"two.htm\" target=\"main\">two</a> "
                                    "<a href=\"whole.htm\" target=\"_top\">whole</a> "
                                    "<a href=\"own.htm\">own</a></body></html>");
        WriteFile(path("one.htm"), "<html><body><p>Page one</p></body></html>");
        WriteFile(path("two.htm"), "<html><body><p>Page two</p></body></html>");
        WriteFile(path("own.htm"), "<html><body><p>In the menu frame</p></body></html>");
        WriteFile(path("whole.htm"), "<html><body><p>The whole window</p></body></html>");
        WriteFile(path("top.htm"), "<html><body>top</body></html>");
    }

    void sizes_data() {
        QTest::addColumn<QByteArray>("frameset");
        QTest::addColumn<QList<QRect>>("geometries"); // of the frames, in document order
        QTest::newRow("pixels and a share") << QByteArray("<frameset cols=\"100,*\"><frame src=one.htm>"
                                                          "<frame src=two.htm></frameset>")
                                            << QList<QRect>{QRect(0, 0, 100, 300), QRect(100, 0, 300, 300)};
        QTest::newRow("per cent and shares")
            << QByteArray("<frameset rows=\"20%,*,2*\"><frame><frame><frame></frameset>")
            << QList<QRect>{QRect(0, 0, 400, 60), QRect(0, 60, 400, 80), QRect(0, 140, 400, 160)};
        QTest::newRow("nested set")
            << QByteArray(
                   "<frameset rows=\"50,*\"><frame src=top.htm>"
                   "<frameset cols=\"25%,75%\"><frame name=menu><frame name=main></frameset></frameset>")
            << QList<QRect>{QRect(0, 0, 400, 50), QRect(0, 0, 100, 250), QRect(100, 0, 300, 250)};
        QTest::newRow("pixels that do not add up are scaled")
            << QByteArray("<frameset cols=\"100,100\"><frame><frame></frameset>")
            << QList<QRect>{QRect(0, 0, 200, 300), QRect(200, 0, 200, 300)};
    }

    void sizes() {
        QFETCH(QByteArray, frameset);
        QFETCH(QList<QRect>, geometries);
        WriteFile(path("set.htm"), "<html><head><title>t</title></head>" + frameset +
                                       "<noframes><body>No frames here</body></noframes></html>");
        THtmlViewer viewer;
        QVERIFY(viewer.LoadFromFile(path("set.htm")));
        ShowAt(viewer, QSize(400, 300));
        const QList<THtmlViewer*> frames = viewer.Frames();
        QCOMPARE(frames.size(), geometries.size());
        for (int i = 0; i < frames.size(); ++i)
            QCOMPARE(frames[i]->geometry(), geometries[i]);
        // The frameset file is the page shown; the <noframes> text is shown nowhere.
        QCOMPARE(Shown(&viewer), QStringLiteral("set.htm"));
        QVERIFY(!viewer.Browser()->isVisible());
        for (THtmlViewer* f : frames)
            QVERIFY(!f->Browser()->toPlainText().contains(QStringLiteral("No frames here")));
    }

    void linksTargetFrames() {
        WriteFile(path("frames.htm"), "<html><frameset cols=\"30%,*\"><frame name=\"menu\" src=\"menu.htm\">"
                                      "<frame name=\"main\" src=\"one.htm\"></frameset></html>");
        THtmlViewer viewer;
        QStringList clicked;
        connect(&viewer, &THtmlViewer::HotSpotClick, &viewer,
                [&](const QString& link, bool*) { clicked << link; });
        QVERIFY(viewer.LoadFromFile(path("frames.htm")));
        ShowAt(viewer, QSize(400, 300));
        THtmlViewer* menu = viewer.Frame(QStringLiteral("MENU"));
        THtmlViewer* main = viewer.Frame(QStringLiteral("main"));
        QVERIFY(menu && main);
        QCOMPARE(Shown(main), QStringLiteral("one.htm"));
        QVERIFY(!viewer.CanGoBack());

        // A link with a target loads into that frame (the name's case does not matter);
        // the owner of the viewer sees the click.
        menu->FollowLink(QStringLiteral("two.htm"));
        QCOMPARE(clicked, QStringList{QStringLiteral("two.htm")});
        QCOMPARE(Shown(main), QStringLiteral("two.htm"));
        QCOMPARE(Shown(menu), QStringLiteral("menu.htm"));
        QCOMPARE(Shown(&viewer), QStringLiteral("frames.htm"));
        // A link without a target stays in its own frame.
        menu->FollowLink(QStringLiteral("own.htm"));
        QCOMPARE(Shown(menu), QStringLiteral("own.htm"));
        QCOMPARE(Shown(main), QStringLiteral("two.htm"));

        // Back undoes the frame steps, the newest first, then leaves the frameset alone.
        QVERIFY(viewer.CanGoBack());
        viewer.GoBack();
        QCOMPARE(Shown(menu), QStringLiteral("menu.htm"));
        viewer.GoBack();
        QCOMPARE(Shown(main), QStringLiteral("one.htm"));
        QVERIFY(!viewer.CanGoBack());

        // "_top" replaces the whole frameset.
        menu->FollowLink(QStringLiteral("whole.htm"));
        QCOMPARE(Shown(&viewer), QStringLiteral("whole.htm"));
        QVERIFY(viewer.Frames().isEmpty());
        QVERIFY(viewer.Browser()->isVisible());
        QVERIFY(viewer.Browser()->toPlainText().contains(QStringLiteral("The whole window")));
        // And back brings the frameset again.
        viewer.GoBack();
        QCOMPARE(Shown(&viewer), QStringLiteral("frames.htm"));
        QCOMPARE(viewer.Frames().size(), 2);
    }

    void ownerTakesFrameLinks() {
        WriteFile(path("frames2.htm"), "<frameset cols=\"*,*\"><frame name=\"menu\" src=\"menu.htm\">"
                                       "<frame name=\"main\" src=\"one.htm\"></frameset>");
        THtmlViewer viewer;
        QList<QUrl> opened;
        viewer.SetExternalOpener([&](const QUrl& u) { opened << u; });
        connect(&viewer, &THtmlViewer::HotSpotClick, &viewer, [](const QString& link, bool* handled) {
            if (link.startsWith(QLatin1String("taken")))
                *handled = true;
        });
        QVERIFY(viewer.LoadFromFile(path("frames2.htm")));
        ShowAt(viewer, QSize(400, 300));
        THtmlViewer* menu = viewer.Frame(QStringLiteral("menu"));
        QVERIFY(menu);
        menu->FollowLink(QStringLiteral("taken.htm"));
        QCOMPARE(Shown(menu), QStringLiteral("menu.htm"));
        // A web link in a frame goes to the viewer's opener.
        menu->FollowLink(QStringLiteral("http://example.invalid/"));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://example.invalid/"))});
    }

    void pageWithoutFramesShowsItself() {
        // <noframes> without a frameset, and text that only mentions frames.
        WriteFile(path("plain.htm"), "<html><body><p>frameset is a word here</p></body></html>");
        THtmlViewer viewer;
        QVERIFY(viewer.LoadFromFile(path("plain.htm")));
        QVERIFY(viewer.Frames().isEmpty());
        QVERIFY(viewer.Browser()->toPlainText().contains(QStringLiteral("frameset is a word")));
        // A frameset without any frame is no frameset: the page shows its text.
        WriteFile(path("empty.htm"), "<frameset cols=\"*\"></frameset><noframes>Fallback</noframes>");
        QVERIFY(viewer.LoadFromFile(path("empty.htm")));
        QVERIFY(viewer.Frames().isEmpty());
        QVERIFY(viewer.Browser()->toPlainText().contains(QStringLiteral("Fallback")));
    }
};

QTEST_MAIN(TestHtmlFrames)
#include "tst_htmlframes.moc"
