// A file named on the program's command line opens through the load window's
// roads: a work file in the workspace, a picture in the adjustment window. A
// missing, unreadable or damaged file is told and opens nothing.
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/ImagingGui.h"
#include "palm/reading/WorkFile.h"
#include "tests/common/WorkspaceFixture.h"

#include <QTest>

using namespace lino;

class TestOpenFile : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Windows> w;
    // Holds the windows that CreateLoadWindow and CreateAdjustWindow add; clearing it destroys
    // them.
    std::vector<std::unique_ptr<QWidget>> imaging;
    TFormLoad* load = nullptr;
    TFormAdjustNew* adjust = nullptr;
    // Term keys of the notices shown, gathered by the handler set in initTestCase.
    QStringList notices;
    QTemporaryDir dir;
    QString startFolder;
    // Size of the palm picture after analysis, which a reopened work must restore.
    QSize workSize;

    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(data), data.size());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        w = std::make_unique<fixtures::Windows>();
        load = CreateLoadWindow(w->main.get(), w->workspace->Document(), imaging);
        adjust = CreateAdjustWindow(w->workspace->Document(), imaging);
        // Notices are recorded instead of shown, so rows can compare their keys.
        SetNoticeHandler([this](const QString& key) { notices << key; });

        // A work of a model hand under three names, and files that cannot be opened.
        const fixtures::FittedHand hand = fixtures::FitModelHand();
        QVERIFY(w->workspace->AnalyseHand(hand.image));
        workSize = w->workspace->Model.PalmImage.size();
        const QString work = dir.filePath(QStringLiteral("hand.lsw"));
        QVERIFY(SaveWorkFile(w->workspace->Model, work, hand.background).ok());
        // The same work under a capitalised extension and under a name with none, so opening must
        // not depend on the extension.
        QVERIFY(QFile::copy(work, dir.filePath(QStringLiteral("COPY.LSW"))));
        QVERIFY(QFile::copy(work, dir.filePath(QStringLiteral("hand-work"))));
        QVERIFY(QFile::copy(fixtures::DataDir() + QStringLiteral("Models/RightSpread.jpg"),
                            dir.filePath(QStringLiteral("photo.jpg"))));
        // Files that must fail: text in place of a work, a picture whose content cannot be
        // decoded, and a folder with a work file's name.
        writeFile(dir.filePath(QStringLiteral("damaged.lsw")), "no compound file");
        writeFile(dir.filePath(QStringLiteral("broken.png")), "\x89PNG broken");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.lsw")));
        // The command line names files relative to the folder the program starts in.
        startFolder = QDir::currentPath();
        // Relative names in opensByKind resolve against this folder.
        QDir::setCurrent(dir.path());
    }

    // Restores the starting folder, drops the handler that captures this object, and destroys the
    // imaging windows before the fixture.
    void cleanupTestCase() {
        QDir::setCurrent(startFolder);
        SetNoticeHandler({});
        imaging.clear();
        w.reset();
    }

    void init() {
        // Each row starts with no hand picture, no palm image and no remembered work folder, so
        // whatever a row finds afterwards was set by its own OpenFile.
        w->workspace->Document().beginAdjustment(); // the workspace steps aside
        adjust->hide();
        w->workspace->Document().setHandPicture(QImage());
        w->workspace->Model.PalmImage = QImage();
        LastWorkFolder().clear();
        notices.clear();
    }

    void opensByKind_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("outcome"); // "work", "picture" or the notice's term key
        QTest::newRow("work file") << "hand.lsw"
                                   << "work";
        QTest::newRow("work file, extension in capitals") << "COPY.LSW"
                                                          << "work";
        QTest::newRow("work file without extension") << "hand-work"
                                                     << "work";
        QTest::newRow("picture") << "photo.jpg"
                                 << "picture";
        QTest::newRow("missing") << "absent.lsw"
                                 << "MessageFileNotFound";
        QTest::newRow("folder") << "folder.lsw"
                                << "MessageFileUnreadable";
        QTest::newRow("damaged work file") << "damaged.lsw"
                                           << "MessageUnableLoadWork";
        QTest::newRow("damaged picture") << "broken.png"
                                         << "MessageUnableLoadImage";
    }
    void opensByKind() {
        QFETCH(QString, file);
        QFETCH(QString, outcome);
        const bool opened = load->OpenFile(file);
        const bool work = outcome == QLatin1String("work");
        const bool picture = outcome == QLatin1String("picture");
        QCOMPARE(opened, work || picture);
        // A successful open shows no notice; a failure shows exactly one, the one named in the
        // row.
        QCOMPARE(notices, work || picture ? QStringList() : QStringList{outcome});
        QCOMPARE(w->workspace->isVisible(), work);
        QCOMPARE(w->palmObjects->isVisible(), work);
        QCOMPARE(adjust->isVisible(), picture);
        // The load window is hidden after every open, whether it succeeded or not.
        QVERIFY(!load->isVisible());
        if (work) {
            QCOMPARE(w->workspace->Model.PalmImage.size(), workSize);
            // Opening a work remembers its folder as an absolute path.
            QCOMPARE(LastWorkFolder(), QDir(dir.path()).absolutePath());
        }
        if (picture) {
            QVERIFY(adjust->NewImage);
            // The hand picture keeps the size of the picture file itself.
            QCOMPARE(w->workspace->Document().handPicture().size(), QImage(dir.filePath(file)).size());
        } else {
            QVERIFY(w->workspace->Document().handPicture().isNull());
        }
    }
};

QTEST_MAIN(TestOpenFile)
#include "tst_openfile.moc"
