// The committed interfaces are the generator's output, and their outlines are
// cut cleanly along the key colour.

#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"
#include "tools/skingen/Generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lino;

namespace {

QString dataDir() {
    // qEnvironmentVariable returns an empty string when LINOSCOPE_DATA_DIR is unset.
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An empty result stands for both a missing file and an empty one, which is why callers test
    // for emptiness.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// These patterns choose which files are compared between fresh and committed output.
const QStringList SkinPatterns = {"*.psd", "*.fcc", "*.fll", "*.bmp", "INTFACE.TXT"};

bool isLime(QRgb c) {
    // Only the exact key colour counts; alpha is ignored.
    return qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 0;
}

// A colour that is almost the key colour: what an anti-aliased edge would leave.
bool nearLime(QRgb c) {
    // For example, (0,200,0) counts as near lime, while (100,200,0) does not because its red is
    // above 96, and (0,255,0) itself is excluded.
    return !isLime(c) && qGreen(c) >= 160 && qRed(c) <= 96 && qBlue(c) <= 96;
}

} // namespace

class TestSkingen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void committedArtIsReproducible();
    void outlinesAreCutCleanly_data();
    void outlinesAreCutCleanly();
    void descriptionsParse_data();
    void descriptionsParse();
};

// Generates only DEFAULT/800-600 into a temporary folder, without fixed pictures or cursors, then
// requires the committed folder to hold the same file names with byte-identical contents.
void TestSkingen::committedArtIsReproducible() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    skingen::GeneratorOptions options;
    options.dataDir = tmp.path();
    options.only = QStringList{"DEFAULT/800-600"};
    options.fixedPictures = options.cursors = false;
    QString error;
    QVERIFY2(skingen::generate(options, &error), qPrintable(error));

    const QDir fresh(tmp.path() + "/Intfaces/DEFAULT/800-600");
    const QDir committed(dataDir() + "/Intfaces/DEFAULT/800-600");
    // Sorting by name makes the two lists comparable whatever order the file system returns.
    const QStringList freshFiles = fresh.entryList(SkinPatterns, QDir::Files, QDir::Name);
    QVERIFY(freshFiles.contains("INTFACE.TXT"));
    QCOMPARE(committed.entryList(SkinPatterns, QDir::Files, QDir::Name), freshFiles);
    for (const QString& name : freshFiles) {
        const QByteArray a = readAll(fresh.filePath(name));
        // An empty fresh file would make the byte comparison meaningless, so it fails first.
        QVERIFY2(!a.isEmpty(), qPrintable(name));
        QVERIFY2(a == readAll(committed.filePath(name)),
                 qPrintable(name + " differs from the generator's output: run linoscope-skingen data"));
    }
}

void TestSkingen::outlinesAreCutCleanly_data() {
    QTest::addColumn<QString>("folder");
    for (const char* f : {"DEFAULT/800-600", "DEFAULT/1024-768", "DARK/800-600", "DARK/1024-768"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// In each skin folder, no window picture may contain an almost-lime pixel. A picture that has lime
// must be cut at its corner but not at the middle of its top or left edge, and .fll pictures must
// have no lime at all.
void TestSkingen::outlinesAreCutCleanly() {
    QFETCH(QString, folder);
    const QDir dir(dataDir() + "/Intfaces/" + folder);
    const QStringList windows = dir.entryList({"Form*.psd", "Form*.fcc", "Form*.fll"}, QDir::Files);
    QVERIFY(windows.size() >= 15);
    int cutWindows = 0;
    for (const QString& name : windows) {
        QImage img;
        LoadPsdBitmap(img, dir.filePath(name));
        QVERIFY2(!img.isNull(), qPrintable(name));
        bool anyLime = false;
        for (int y = 0; y < img.height(); ++y) {
            // Scan lines are read as 32-bit QRgb values, so LoadPsdBitmap must leave the image in
            // a 32-bit format.
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (nearLime(line[x]))
                    QFAIL(qPrintable(QString("%1: almost-lime pixel at %2,%3").arg(name).arg(x).arg(y)));
                anyLime = anyLime || isLime(line[x]);
            }
        }
        if (anyLime) {
            ++cutWindows;
            // rounded corners: the corner pixel is cut, the middle of each edge is not
            const QRgb corner = img.pixel(0, 0);
            QVERIFY2(isLime(corner), qPrintable(name));
            QVERIFY2(!isLime(img.pixel(img.width() / 2, 0)), qPrintable(name));
            QVERIFY2(!isLime(img.pixel(0, img.height() / 2)), qPrintable(name));
        }
        if (name.endsWith(".fll")) // JPEG colour cannot keep an exact key colour
            QVERIFY2(!anyLime, qPrintable(name));
    }
    // At least 14 of the at least 15 window pictures must have a cut outline.
    QVERIFY(cutWindows >= 14);
}

void TestSkingen::descriptionsParse_data() {
    // Uses the same four skin folders as the outline test.
    outlinesAreCutCleanly_data();
}

void TestSkingen::descriptionsParse() {
    QFETCH(QString, folder);
    const QByteArray text = readAll(dataDir() + "/Intfaces/" + folder + "/INTFACE.TXT");
    QVERIFY(!text.isEmpty());
    TZovInterfaceInfo info;
    info.CreateList();
    // Here a parse failure shows up as an EIntInfo exception, which is turned into a test failure
    // carrying its message.
    try {
        info.ParseText(text);
    } catch (const EIntInfo& e) {
        QFAIL(qPrintable(e.message()));
    }
    info.SetLoaded(true);
    // every window names a skin file that exists in the folder, and every strip key too
    const QDir dir(dataDir() + "/Intfaces/" + folder);
    // Every known skin key must map to a non-empty file name that exists in the folder.
    for (const SkinKey& k : KnownSkinKeys()) {
        const QString file = info.GetValue(QString::fromLatin1(k.key));
        QVERIFY2(!file.isEmpty(), k.key);
        QVERIFY2(dir.exists(file), qPrintable(QString::fromLatin1(k.key) + " -> " + file));
    }
}

QTEST_MAIN(TestSkingen)
#include "tst_skingen.moc"
