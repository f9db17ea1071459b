// The smoothing pass: row shift, in-place reading, frame, small pictures.

#include "palm/core/PalmAnalysis.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lino;

// Lets PalmRect serve as a typed data column for matchesPixelByPixelPass.
Q_DECLARE_METATYPE(lino::PalmRect)

namespace {

// A fixed seed makes each image reproducible. All 32 bits, alpha included, are random.
QImage RandomImage(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng.generate());
    return img;
}

// The pass written out pixel by pixel, reading each pixel when it is needed.
void NaiveSmooth(const QImage* source, QImage& dest, const PalmRect& r, const std::array<int, 9>& k, int d,
                 QPoint o) {
    // A null source means the pass reads dest itself, so pixels already written in this pass feed
    // later windows. This is the in-place behaviour SmoothFilter must reproduce.
    const QImage& src = source ? *source : dest;
    // Centres run from rows Top+1 to Bottom-2 and columns Left+1 to Right-2. For {0, 0, 19, 19}
    // that is rows 1..17 and columns 1..17.
    for (int y = r.Top + 1; y <= r.Bottom - 2; ++y)
        for (int i = 1; i <= r.Right - r.Left - 2; ++i) {
            const int x = r.Left + i;
            int out = 0;
            // The three low bytes (blue, green, red in ARGB32) are convolved separately. Alpha is
            // never written, so output alpha is 0.
            for (int c = 0; c < 3; ++c) {
                long long s = 0;
                for (int n = 0; n < 9; ++n)
                    s += k[size_t(n)] * int((src.pixel(x - 1 + n % 3, y - 1 + n / 3) >> (8 * c)) & 0xff);
                // The sum is divided first, with truncation toward zero, then clamped to 0..255.
                // The clamp catches negative sums and sums over 255.
                out |= int(std::clamp<long long>(s / d, 0, 255)) << (8 * c);
            }
            // The output goes to column o.x + i and row y - Top - 1 + o.y, one row above the
            // centre. With origin (0, 0) and Top 0, centre row 1 writes row 0.
            dest.setPixel(o.x() + i, y - r.Top - 1 + o.y(), uint(out));
        }
}

} // namespace

class TestPalmSmoothing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesPixelByPixelPass_data();
    void matchesPixelByPixelPass();
    void resultLandsOneRowAboveTheCentre();
    void secondPassInPlaceDiffersFromCopy();
    void frameAndUnwrittenPixels();
    void tinyPicturesStayBlack_data();
    void tinyPicturesStayBlack();
};

// Each geometry runs both copying and in place. The last two rows move the output origin away from
// the rectangle.
void TestPalmSmoothing::matchesPixelByPixelPass_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("kernelKind"); // 0: smoothing kernel, 1: with negative weights, 2: binomial
    QTest::addColumn<PalmRect>("rect");
    QTest::addColumn<QPoint>("origin");
    for (bool inPlace : {false, true}) {
        const char* mode = inPlace ? "in place" : "copy";
        QTest::addRow("4x4 %s", mode) << 4 << 4 << inPlace << 0 << PalmRect{0, 0, 3, 3} << QPoint(0, 0);
        QTest::addRow("5x7 %s", mode) << 5 << 7 << inPlace << 0 << PalmRect{0, 0, 4, 6} << QPoint(0, 0);
        QTest::addRow("61x37 %s", mode) << 61 << 37 << inPlace << 0 << PalmRect{0, 0, 60, 36} << QPoint(0, 0);
        QTest::addRow("482x481 %s", mode)
            << 482 << 481 << inPlace << 0 << PalmRect{0, 0, 481, 480} << QPoint(0, 0);
        QTest::addRow("inner rectangle %s", mode)
            << 40 << 30 << inPlace << 0 << PalmRect{5, 3, 30, 25} << QPoint(5, 3);
        QTest::addRow("binomial %s", mode)
            << 45 << 28 << inPlace << 2 << PalmRect{0, 0, 44, 27} << QPoint(0, 0);
        QTest::addRow("negative weights %s", mode)
            << 33 << 21 << inPlace << 1 << PalmRect{0, 0, 32, 20} << QPoint(0, 0);
    }
    QTest::newRow("shifted origin copy") << 40 << 30 << false << 0 << PalmRect{2, 2, 30, 20} << QPoint(7, 1);
    QTest::newRow("shifted origin in place")
        << 40 << 30 << true << 0 << PalmRect{2, 2, 30, 20} << QPoint(0, 9);
}

void TestPalmSmoothing::matchesPixelByPixelPass() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, inPlace);
    QFETCH(int, kernelKind);
    QFETCH(PalmRect, rect);
    QFETCH(QPoint, origin);
    // The negative kernel's weights sum to 15 against a divisor of 7, so results go above 255 or
    // below 0 and exercise the clamp.
    const std::array<int, 9> kernel = kernelKind == 0   ? SmoothKernel
                                      : kernelKind == 1 ? std::array<int, 9>{-1, 2, -1, 3, 9, 3, -1, 2, -1}
                                                        : std::array<int, 9>{1, 2, 1, 2, 4, 2, 1, 2, 1};
    // The binomial divisor 16 equals the sum of its weights, 1+2+1+2+4+2+1+2+1.
    const int divisor = kernelKind == 0 ? SmoothDivisor : kernelKind == 1 ? 7 : 16;

    // When copying, expected starts as an unrelated random image, so pixels the pass does not
    // write must keep their values.
    QImage source = RandomImage(w, h, quint32(w * 1000 + h));
    QImage expected = inPlace ? source.copy() : RandomImage(w, h, 7);
    QImage actual = expected.copy();
    if (inPlace) {
        NaiveSmooth(nullptr, expected, rect, kernel, divisor, origin);
        // Passing one image as both source and dest must give the same result as the naive pass's
        // sequential reads.
        SmoothFilter(actual, actual, rect, kernel, divisor, origin);
    } else {
        NaiveSmooth(&source, expected, rect, kernel, divisor, origin);
        SmoothFilter(source, actual, rect, kernel, divisor, origin);
    }
    QCOMPARE(actual, expected);
}

void TestPalmSmoothing::resultLandsOneRowAboveTheCentre() {
    QImage source(20, 20, QImage::Format_ARGB32);
    source.fill(0);
    source.setPixel(10, 10, 0xffffffffu);
    QImage dest(20, 20, QImage::Format_ARGB32);
    dest.fill(0xff123456u);
    SmoothFilter(source, dest, {0, 0, 19, 19}, SmoothKernel, SmoothDivisor, QPoint(0, 0));
    // Centre (10, 10) sees the white pixel with weight 8: 255 * 8 / 32 = 63, written
    // one row up; its neighbours' centres see it with weight 3: 255 * 3 / 32 = 23.
    QCOMPARE(dest.pixel(10, 9), 0x003f3f3fu);
    // (10, 10) is the output for centre (10, 11), which sees the white pixel one row up at weight
    // 3.
    QCOMPARE(dest.pixel(10, 10), 0x00171717u);
    // (10, 8) is the output for centre (10, 9), which sees the white pixel one row down.
    QCOMPARE(dest.pixel(10, 8), 0x00171717u);
    QCOMPARE(dest.pixel(9, 9), 0x00171717u);
    // (10, 11) belongs to centre (10, 12), two rows away from the white pixel, so its sum is 0.
    QCOMPARE(dest.pixel(10, 11), 0x00000000u);
    // Outside the written rows (0 .. 16) and columns (1 .. 17) the destination keeps its pixels.
    QCOMPARE(dest.pixel(0, 5), 0xff123456u);
    QCOMPARE(dest.pixel(18, 5), 0xff123456u);
    QCOMPARE(dest.pixel(5, 17), 0xff123456u);
    // Row 16 is the last written row, so its old pixels are overwritten with black.
    QCOMPARE(dest.pixel(5, 16), 0x00000000u);
}

// Two versions of the two passes are built. A second pass that reads an untouched copy must differ
// from SmoothPalmImage, and an in-place second pass must match it.
void TestPalmSmoothing::secondPassInPlaceDiffersFromCopy() {
    const QImage palm = RandomImage(50, 40, 3);
    QImage smoothed;
    SmoothPalmImage(palm, smoothed);

    // The same two passes, the second one reading an untouched copy.
    QImage first(50, 40, QImage::Format_ARGB32);
    first.fill(0);
    QImage src = palm;
    SmoothFilter(src, first, {0, 0, 49, 39}, SmoothKernel, SmoothDivisor, QPoint(0, 0));
    // A two-pixel black frame is zeroed between the passes, matching the frame SmoothPalmImage
    // leaves.
    QImage framed = first;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            if (x < 2 || y < 2 || x > 47 || y > 37)
                framed.setPixel(x, y, 0);
    QImage copy = framed.copy();
    QImage second = framed.copy();
    SmoothFilter(copy, second, {0, 0, 49, 39}, SmoothKernel, SmoothDivisor, QPoint(0, 0));
    QVERIFY(second != smoothed);

    QImage inPlace = framed.copy();
    NaiveSmooth(nullptr, inPlace, {0, 0, 49, 39}, SmoothKernel, SmoothDivisor, QPoint(0, 0));
    // The in-place pass writes into frame pixels (row 0, column 1), so the frame is cleared again
    // before comparing.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            if (x < 2 || y < 2 || x > 47 || y > 37)
                inPlace.setPixel(x, y, 0);
    QCOMPARE(smoothed, inPlace);
}

void TestPalmSmoothing::frameAndUnwrittenPixels() {
    QImage white(30, 20, QImage::Format_ARGB32);
    white.fill(0xffffffffu);
    QImage smoothed;
    SmoothPalmImage(white, smoothed);
    QCOMPARE(smoothed.size(), QSize(30, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const QRgb p = smoothed.pixel(x, y);
            // Every pixel has alpha 0, including the frame and the unwritten row.
            QCOMPARE(qAlpha(p), 0);
            // Two-pixel frame, and row H - 3, which no pass writes.
            const bool black = x < 2 || x > 27 || y < 2 || y > 16;
            if (black)
                QCOMPARE(p & 0xffffffu, 0u);
            else
                QVERIFY2(p != 0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
}

// Each size has a side of 3 or less, so the two-pixel frame covers every pixel.
void TestPalmSmoothing::tinyPicturesStayBlack_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1x1") << QSize(1, 1);
    QTest::newRow("3x3") << QSize(3, 3);
    QTest::newRow("3x40") << QSize(3, 40);
    QTest::newRow("40x3") << QSize(40, 3);
}

void TestPalmSmoothing::tinyPicturesStayBlack() {
    QFETCH(QSize, size);
    QImage white(size, QImage::Format_ARGB32);
    white.fill(0xffffffffu);
    QImage smoothed;
    SmoothPalmImage(white, smoothed);
    // The output keeps the input size, and every pixel is 0, alpha included.
    QCOMPARE(smoothed.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(smoothed.pixel(x, y), 0u);
}

// Runs the smoothing slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestPalmSmoothing)
#include "tst_palmsmoothing.moc"
