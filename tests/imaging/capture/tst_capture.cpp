// Scanning from SANE's "test" backend, compared with what SANE's own scanimage
// delivers for the same settings, and the camera window's frame helpers.

#include "imaging/capture/Scanner.h"
#include "imaging/capture/VideoSource.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// A SANE configuration folder that names only the test backend. SANE reads
// SANE_CONFIG_DIR once per process: one folder serves every test.
struct SaneTestConfig {
    SaneTestConfig() {
        static QTemporaryDir dir;
        QFile f(dir.path() + QStringLiteral("/dll.conf"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("test\n");
        f.close();
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    }
};

// The picture scanimage makes with the same options (PNM, read by Qt), or a null
// image when it fails.
QImage ScanimageReference(const ScanOptions& options) {
    QStringList args{QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--format=pnm")};
    for (const auto& [name, value] : options)
        args << QStringLiteral("--") + name + QLatin1Char('=') + value;
    QProcess p;
    p.start(QStringLiteral("scanimage"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PNM");
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of any colour channel between two pictures of one size.
int MaxDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

ScanOptions Options(std::initializer_list<std::pair<const char*, const char*>> list) {
    ScanOptions o;
    for (const auto& [n, v] : list)
        o.emplace_back(QString::fromLatin1(n), QString::fromLatin1(v));
    return o;
}

} // namespace

Q_DECLARE_METATYPE(lino::ScanOptions)

class TestCapture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTestDevice() {
        SaneTestConfig config;
        const ScannerList list = ListScanners();
        QVERIFY2(list.ok(), qPrintable(list.error));
        QVERIFY(!list.devices.empty());
        QCOMPARE(list.devices.front().name, QStringLiteral("test:0"));
        QVERIFY(list.devices.front().label().contains(QStringLiteral("test:0")));
    }

    // Every frame kind and depth the reader handles gives scanimage's picture.
    void scanMatchesScanimage_data() {
        QTest::addColumn<ScanOptions>("options");
        QTest::newRow("colour pattern, 8 bits")
            << Options({{"mode", "Color"}, {"resolution", "50"}, {"test-picture", "Color pattern"}});
        QTest::newRow("colour grid, 16 bits")
            << Options({{"mode", "Color"}, {"depth", "16"}, {"resolution", "40"}, {"test-picture", "Grid"}});
        QTest::newRow("grey pattern")
            << Options({{"mode", "Gray"}, {"resolution", "50"}, {"test-picture", "Color pattern"}});
        QTest::newRow("line-art grid")
            << Options({{"mode", "Gray"}, {"depth", "1"}, {"resolution", "60"}, {"test-picture", "Grid"}});
        QTest::newRow("three passes") << Options({{"mode", "Color"},
                                                  {"three-pass", "yes"},
                                                  {"resolution", "30"},
                                                  {"test-picture", "Color pattern"}});
    }
    void scanMatchesScanimage() {
        QFETCH(ScanOptions, options);
        SaneTestConfig config;
        const QImage reference = ScanimageReference(options);
        QVERIFY(!reference.isNull());
        int last = -1;
        bool rising = true;
        const ScanResult r = ScanPicture(QStringLiteral("test:0"), options, [&](int percent) {
            rising = rising && percent >= last;
            last = percent;
            return true;
        });
        QVERIFY2(r.ok(), qPrintable(r.text));
        QCOMPARE(r.image.size(), reference.size());
        QCOMPARE(MaxDifference(r.image, reference), 0);
        QVERIFY(rising);
        QCOMPARE(last, 100);
    }

    // A hand scanner does not know the height beforehand: read to the end.
    void handScannerReadToEnd() {
        SaneTestConfig config;
        const ScanOptions options =
            Options({{"mode", "Color"}, {"hand-scanner", "yes"}, {"resolution", "30"}});
        const QImage reference = ScanimageReference(options);
        QVERIFY(!reference.isNull());
        QList<int> seen;
        const ScanResult r = ScanPicture(QStringLiteral("test:0"), options, [&](int percent) {
            seen << percent;
            return true;
        });
        QVERIFY2(r.ok(), qPrintable(r.text));
        QCOMPARE(r.image.size(), reference.size());
        QVERIFY(!seen.isEmpty());
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](int p) { return p == -1; }));
    }

    // The device's failure comes back with SANE's own text.
    void failuresCarryStatusText_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("jammed") << "test:0"
                                << "SANE_STATUS_JAMMED"
                                << "Document feeder jammed";
        QTest::newRow("i/o error") << "test:0"
                                   << "SANE_STATUS_IO_ERROR"
                                   << "Error during device I/O";
        QTest::newRow("cover open") << "test:0"
                                    << "SANE_STATUS_COVER_OPEN"
                                    << "Scanner cover is open";
        QTest::newRow("no such device") << "test:7"
                                        << ""
                                        << "Invalid argument";
    }
    void failuresCarryStatusText() {
        QFETCH(QString, device);
        QFETCH(QString, status);
        QFETCH(QString, text);
        SaneTestConfig config;
        ScanOptions options = Options({{"resolution", "30"}});
        if (!status.isEmpty())
            options.emplace_back(QStringLiteral("read-return-value"), status);
        const ScanResult r = ScanPicture(device, options);
        QVERIFY(!r.ok());
        QCOMPARE(r.error, ScanResult::Error::Failed);
        QCOMPARE(r.text, text);
        QVERIFY(r.image.isNull());
    }

    // The test device's reader blocks on a full pipe and its cancel then waits for it
    // for ever: the picture is kept smaller than a pipe holds, and read in small parts.
    void cancelStopsScan() {
        SaneTestConfig config;
        int calls = 0;
        const ScanResult r = ScanPicture(
            QStringLiteral("test:0"),
            Options(
                {{"mode", "Gray"}, {"resolution", "30"}, {"read-limit", "yes"}, {"read-limit-size", "1000"}}),
            [&](int) { return ++calls < 3; });
        QCOMPARE(r.error, ScanResult::Error::Cancelled);
        QCOMPARE(calls, 3);
        QVERIFY(r.image.isNull());
        // the device is free again
        QVERIFY(ScanPicture(QStringLiteral("test:0"), Options({{"resolution", "30"}})).ok());
    }

    // The snapshot is exactly the size asked for, the frame's middle kept.
    void fitFrame_data() {
        QTest::addColumn<QSize>("frame");
        QTest::newRow("same size") << QSize(640, 480);
        QTest::newRow("smaller, same shape") << QSize(320, 240);
        QTest::newRow("wide") << QSize(1280, 720);
        QTest::newRow("tall") << QSize(300, 600);
    }
    void fitFrame() {
        QFETCH(QSize, frame);
        QImage f(frame, QImage::Format_RGB32);
        f.fill(qRgb(10, 20, 30));
        // a marker in the middle
        for (int y = frame.height() / 2 - 4; y < frame.height() / 2 + 4; ++y)
            for (int x = frame.width() / 2 - 4; x < frame.width() / 2 + 4; ++x)
                f.setPixel(x, y, qRgb(250, 250, 250));
        const QImage out = FitFrame(f, QSize(640, 480));
        QCOMPARE(out.size(), QSize(640, 480));
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        QCOMPARE(qAlpha(out.pixel(0, 0)), 255);
        QVERIFY(qRed(out.pixel(320, 240)) > 200);
        QVERIFY(qRed(out.pixel(5, 5)) < 40);
        QVERIFY(FitFrame(QImage(), QSize(640, 480)).isNull());
    }

    // The clock is written at (0, 30) and leaves the rest of the frame alone.
    void clockStamp() {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(qRgb(0, 200, 0));
        const QImage before = frame;
        QVERIFY(StampClock(frame, QTime(13, 45, 7)));
        bool changedBand = false;
        for (int x = 0; x < 40; ++x)
            changedBand = changedBand || frame.pixel(x, 36) != before.pixel(x, 36);
        QVERIFY(changedBand);
        for (int x = 0; x < 320; ++x)
            QCOMPARE(frame.pixel(x, 20), before.pixel(x, 20)); // above the clock
        QCOMPARE(frame.pixel(300, 200), before.pixel(300, 200));
        QImage indexed(32, 32, QImage::Format_Indexed8);
        QVERIFY(!StampClock(indexed, QTime(1, 2, 3)));
    }
};

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
