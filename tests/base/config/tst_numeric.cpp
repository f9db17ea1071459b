// Rounding in extended precision, distances, integer division, the alpha
// helpers and the 0x00BBGGRR colour form.
#include "base/config/Bitmap.h"
#include "base/config/Numeric.h"

#include <QColor>
#include <QTest>

#include <climits>

using namespace lino;

// Lets Real serve as a QTest data column.
Q_DECLARE_METATYPE(lino::Real)

class TestNumeric : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ties round to the even neighbour (2.5 to 2, 3.5 to 4, -0.5 to 0); all other values go to the
    // nearest integer.
    void rounding_data() {
        QTest::addColumn<Real>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("2.5 to even") << Real(2.5L) << 2;
        QTest::newRow("-2.5 to even") << Real(-2.5L) << -2;
        QTest::newRow("3.5 to even") << Real(3.5L) << 4;
        QTest::newRow("0.5 to even") << Real(0.5L) << 0;
        QTest::newRow("-0.5 to even") << Real(-0.5L) << 0;
        QTest::newRow("1.5 to even") << Real(1.5L) << 2;
        QTest::newRow("below a half") << Real(2.4999L) << 2;
        QTest::newRow("above a half") << Real(2.5001L) << 3;
        QTest::newRow("negative") << Real(-7.6L) << -8;
        // Extended precision: the decimal factors are the nearest long double values.
        QTest::newRow("0.3 x 95 extended") << Real(0.3L * 95) << 29;
        QTest::newRow("0.7 x 45 extended") << Real(0.7L * 45) << 32;
        // The same products in double round the other way.
        QTest::newRow("0.3 x 95 double") << Real(0.3 * 95) << 28;
        QTest::newRow("0.7 x 45 double") << Real(0.7 * 45) << 31;
        // Values beyond the int range saturate at INT_MAX or INT_MIN.
        QTest::newRow("huge clamps") << Real(1e30L) << INT_MAX;
        QTest::newRow("huge negative clamps") << Real(-1e30L) << INT_MIN;
    }
    void rounding() {
        QFETCH(Real, value);
        QFETCH(int, expected);
        QCOMPARE(rnd(value), expected);
    }

    // The distance is the Euclidean one, rounded to nearest: (1,1) gives 1.414, so 1; (3,3) gives
    // 4.243, so 4. 46341 squared twice sums to 4294976562, past 2^32, so the sum needs a wider
    // type; its root, 65536.07, rounds to 65536.
    void distance_data() {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("3-4-5") << QPoint(1, 2) << QPoint(4, 6) << 5;
        QTest::newRow("same point") << QPoint(7, 7) << QPoint(7, 7) << 0;
        QTest::newRow("diagonal rounds down") << QPoint(0, 0) << QPoint(1, 1) << 1;
        QTest::newRow("rounds up") << QPoint(0, 0) << QPoint(3, 3) << 4;
        QTest::newRow("sum of squares beyond 32 bits") << QPoint(0, 0) << QPoint(46341, 46341) << 65536;
        QTest::newRow("negative coordinates") << QPoint(-3, -4) << QPoint(0, 0) << 5;
    }
    void distance() {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(int, expected);
        // Swapping the points must not change the result.
        QCOMPARE(Dist(a, b), expected);
        QCOMPARE(Dist(b, a), expected);
    }

    // Division truncates toward zero: -7/2 is -3, not -4; the static_assert also requires div to
    // be usable at compile time.
    void integerDivision() {
        QCOMPARE(lino::div(7, 2), 3);
        QCOMPARE(lino::div(-7, 2), -3);
        QCOMPARE(lino::div(7, -2), -3);
        static_assert(lino::div(-1, 2) == 0);
    }

    // Alpha is clamped to 0..255 before it is stored, and every input format must end as
    // BitmapFormat.
    void setAlphaChannel_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("stored");
        QTest::newRow("24-bit to 32-bit") << int(QImage::Format_RGB888) << 128 << 128;
        QTest::newRow("32-bit opaque") << int(QImage::Format_ARGB32) << 255 << 255;
        QTest::newRow("transparent") << int(QImage::Format_RGB32) << 0 << 0;
        QTest::newRow("above range clamps") << int(QImage::Format_ARGB32) << 300 << 255;
        QTest::newRow("below range clamps") << int(QImage::Format_ARGB32) << -5 << 0;
    }
    void setAlphaChannel() {
        QFETCH(int, format);
        QFETCH(int, alpha);
        QFETCH(int, stored);
        // Every pixel shares one colour except (2,1), so any change to colour bits shows up.
        QImage img(3, 2, QImage::Format(format));
        img.fill(QColor(10, 20, 30));
        img.setPixelColor(2, 1, QColor(200, 100, 50));
        SetAlphaChannel(img, alpha);
        QCOMPARE(img.format(), BitmapFormat);
        QVERIFY(AlphaChannelIs(img, stored));
        // Colours are unchanged, whatever the alpha.
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(1));
        // In 0xAARRGGBB order, (200,100,50) is C8 64 32 with the clamped alpha in the top byte.
        QCOMPARE(row[2], (quint32(stored) << 24) | 0x00C86432u);
        QCOMPARE(row[0] & 0x00FFFFFFu, 0x000A141Eu);
    }

    // A null image stays null and is not converted.
    void setAlphaChannelLeavesEmptyBitmap() {
        QImage empty;
        SetAlphaChannel(empty, 255);
        QVERIFY(empty.isNull());
    }

    // A null image matches any value, even out of range; on a real image, values outside 0..255
    // never match (456 does not wrap to 200), one differing pixel fails, and a format without
    // alpha counts as 255.
    void alphaChannelIs() {
        QVERIFY(AlphaChannelIs(QImage(), 17));
        QVERIFY(AlphaChannelIs(QImage(), -1));
        QImage img(4, 4, BitmapFormat);
        img.fill(qRgba(1, 2, 3, 200));
        QVERIFY(AlphaChannelIs(img, 200));
        QVERIFY(!AlphaChannelIs(img, 255));
        QVERIFY(!AlphaChannelIs(img, -1));
        QVERIFY(!AlphaChannelIs(img, 200 + 256));
        img.setPixel(3, 3, qRgba(1, 2, 3, 199));
        QVERIFY(!AlphaChannelIs(img, 200));
        QImage rgb(2, 2, QImage::Format_RGB888);
        rgb.fill(Qt::red);
        QVERIFY(AlphaChannelIs(rgb, 255));
    }

    // Red sits in the low byte: 10197835 is 0x9B9B4B, giving red 0x4B (75), green 0x9B (155) and
    // blue 0x9B (155).
    void colours_data() {
        QTest::addColumn<quint32>("bgr");
        QTest::addColumn<QColor>("color");
        QTest::newRow("hint background") << quint32(10197835) << QColor(75, 155, 155);
        QTest::newRow("red") << quint32(0x000000FF) << QColor(255, 0, 0);
        QTest::newRow("blue") << quint32(0x00FF0000) << QColor(0, 0, 255);
        QTest::newRow("mixed") << quint32(0x00332211) << QColor(0x11, 0x22, 0x33);
        QTest::newRow("none") << clNone << QColor();
    }
    // Both directions are checked, so clNone and an invalid QColor must map to each other.
    void colours() {
        QFETCH(quint32, bgr);
        QFETCH(QColor, color);
        QCOMPARE(colorFromBgr(bgr), color);
        QCOMPARE(bgrFromColor(color), bgr);
    }
};

QTEST_GUILESS_MAIN(TestNumeric)
#include "tst_numeric.moc"
