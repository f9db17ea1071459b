// The picture page: its layout from the device metrics and the margins, painted on an
// image and on a real PDF file (turned into a picture by pdftoppm).
#include "documents/print/PrintPage.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// A4 portrait at 100 pixels per inch: 827 x 1169 pixels, 210 x 297 mm.
DeviceMetrics A4At100() {
    DeviceMetrics d;
    d.HR = 827;
    d.VR = 1169;
    d.HS = 210;
    d.VS = 297;
    d.DX = d.DY = 100;
    return d;
}

QImage Filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

// The bounding box of the pixels near `color` (each channel within `tolerance`).
QRect BoxOf(const QImage& image, QColor color, int tolerance = 40) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) <= tolerance && qAbs(c.green() - color.green()) <= tolerance &&
                qAbs(c.blue() - color.blue()) <= tolerance)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

bool Near(int a, double b, double tolerance) {
    return qAbs(a - b) <= tolerance;
}

} // namespace

class TestPrintPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("leftRight");
        QTest::addColumn<int>("topBottom");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("LM");
        QTest::addColumn<int>("TM");
        // Margins 0: the content area is the printable area.
        QTest::newRow("margins 0, square")
            << QSize(400, 400) << 0 << 0 << QRect(0, (1169 - 827) / 2, 827, 827) << 0 << 0;
        // 5 % and 10 %: W' = 785, H' = 1052; LM = round(100/25.4 * (210*5 div 200 = 5)) = 20,
        // TM = round(100/25.4 * (297*10 div 200 = 14)) = 55.
        QTest::newRow("wide fills the width, centred down")
            << QSize(800, 200) << 5 << 10 << QRect(20, 55 + (1052 - 196) / 2, 785, 196) << 20 << 55;
        QTest::newRow("tall fills the height, centred across")
            << QSize(200, 800) << 5 << 10 << QRect(20 + (785 - 263) / 2, 55, 263, 1052) << 20 << 55;
    }

    void layout() {
        QFETCH(QSize, picture);
        QFETCH(int, leftRight);
        QFETCH(int, topBottom);
        QFETCH(QRect, expected);
        QFETCH(int, LM);
        QFETCH(int, TM);
        const PicturePageLayout l = LayOutPicturePage(A4At100(), picture, leftRight, topBottom);
        QCOMPARE(l.LM, LM);
        QCOMPARE(l.TM, TM);
        QCOMPARE(l.picture, expected);
        // The title: 30 pixels below the picture, 200 high, between the side margins.
        QCOMPARE(l.title, QRect(LM, expected.bottom() + 1 + TitleGap, 827 - 2 * LM, TitleHeight));
        QVERIFY(l.logo.isEmpty());
    }

    void logoIsATenthOfAMillimetreAPixel() {
        // 300 x 100 logo pixels print 30 x 10 mm: at 100 pixels per inch 118 x 39 pixels.
        const PicturePageLayout l = LayOutPicturePage(A4At100(), QSize(10, 10), 5, 10, QSize(300, 100));
        QCOMPARE(l.logo, QRect(20, 55, 118, 39));
        QCOMPARE(TenthsOfMillimetreRect(A4At100(), {}, QSize(254, 508)).size(), QSize(100, 200));
    }

    void titleStaysOnThePage() {
        // Margins 0 and a tall picture: the picture fills the height, and its title would
        // be printed below the paper. The picture gives up what the title needs.
        const PicturePageLayout plain = LayOutPicturePage(A4At100(), QSize(100, 400), 0, 0);
        QCOMPARE(plain.picture.height(), 1169);
        const PicturePageLayout titled = LayOutPicturePage(A4At100(), QSize(100, 400), 0, 0, {}, 20);
        QCOMPARE(titled.picture.bottom() + 1 + TitleGap + 20, 1169);
        // With room below the picture, a title changes nothing.
        const PicturePageLayout roomy = LayOutPicturePage(A4At100(), QSize(100, 400), 5, 10, {}, 20);
        QCOMPARE(roomy.picture, LayOutPicturePage(A4At100(), QSize(100, 400), 5, 10).picture);
    }

    void outOfRangeMarginsAndEmptyPictures() {
        const PicturePageLayout l = LayOutPicturePage(A4At100(), QSize(100, 100), -5, 150);
        QCOMPARE(l.LM, 0);
        QVERIFY(l.contentHeight > 0);
        QVERIFY(!LayOutPicturePage(A4At100(), QSize(), 5, 10).picture.isValid());
        QVERIFY(!LayOutPicturePage(DeviceMetrics{}, QSize(10, 10), 5, 10).picture.isValid());
    }

    void handOnBackground() {
        // The snapshot: white around a red hand; its bottom-left pixel (white) is left out.
        QImage hand = Filled(QSize(100, 60), Qt::white);
        for (int y = 20; y < 40; ++y)
            for (int x = 30; x < 70; ++x)
                hand.setPixelColor(x, y, Qt::red);
        const QImage background = Filled(QSize(640, 640), QColor(40, 60, 80));
        const QImage out = DrawHandToBackground(hand, background);
        QCOMPARE(out.size(), background.size());
        const int x0 = (640 - 100) / 2, y0 = (640 - 60) / 2;
        QCOMPARE(out.pixelColor(x0 + 50, y0 + 30), QColor(Qt::red));
        QCOMPARE(out.pixelColor(x0 + 2, y0 + 2), QColor(40, 60, 80)); // white left out
        QCOMPARE(out.pixelColor(0, 0), QColor(40, 60, 80));
        // A snapshot larger than the background is cut to the background's size.
        QCOMPARE(DrawHandToBackground(Filled(QSize(900, 900), Qt::red), background).size(), QSize(640, 640));
        // No background: the snapshot as it is.
        QCOMPARE(DrawHandToBackground(hand, QImage()).size(), hand.size());
    }

    void paintedOnAnImage() {
        QImage page(827, 1169, QImage::Format_RGB32);
        page.setDotsPerMeterX(3937); // 100 per inch
        page.setDotsPerMeterY(3937);
        page.fill(Qt::white);
        PicturePage content;
        content.picture = Filled(QSize(800, 200), QColor(0, 160, 0));
        content.logo = Filled(QSize(300, 100), QColor(0, 0, 200));
        content.title = QStringLiteral("Anna's left hand");
        QPainter painter(&page);
        const PicturePageLayout l = PaintPicturePage(painter, page, content);
        painter.end();
        QCOMPARE(DeviceMetrics::Of(page).DX, 100);
        QCOMPARE(BoxOf(page, QColor(0, 160, 0)), l.picture);
        QCOMPARE(BoxOf(page, QColor(0, 0, 200)), l.logo);
        // The title's text lies inside its rectangle, below the picture.
        const QRect ink = BoxOf(page, Qt::black, 90);
        QVERIFY(ink.isValid());
        QVERIFY2(l.title.contains(ink), qPrintable(QStringLiteral("ink outside the title rectangle")));
        QVERIFY(qAbs(ink.center().x() - l.title.center().x()) <= 3);
    }

    void printedToPdf_data() {
        QTest::addColumn<int>("leftRight");
        QTest::addColumn<int>("topBottom");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("margins 0, wide picture") << 0 << 0 << QSize(600, 200);
        QTest::newRow("default margins, tall picture") << 5 << 10 << QSize(200, 600);
    }

    void printedToPdf() {
        QFETCH(int, leftRight);
        QFETCH(int, topBottom);
        QFETCH(QSize, picture);
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QFAIL("pdftoppm (poppler-utils) is needed to look at the printed PDF");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        // A4 with a 10 mm unprintable border, as a printer has, at 300 dots per inch.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        PicturePage content;
        content.picture = Filled(picture, QColor(0, 160, 0));
        content.logo = Filled(QSize(300, 100), QColor(0, 0, 200));
        content.title = QStringLiteral("Title");
        content.leftRightMargin = leftRight;
        content.topBottomMargin = topBottom;
        QPainter painter(&writer);
        const PicturePageLayout l = PaintPicturePage(painter, writer, content);
        QVERIFY(painter.end());

        // The page at 50 pixels per inch: 413 x 585 pixels.
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QImage png(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!png.isNull());
        QVERIFY(qAbs(png.width() - 413) <= 1);
        const double scale = 50.0 / 300.0;
        const double border = 10 / 25.4 * 50; // the printable area starts 10 mm in
        const QRect green = BoxOf(png, QColor(0, 160, 0));
        // The picture outside the logo's corner: its right and bottom edges and width.
        QVERIFY2(Near(green.right() + 1, border + (l.picture.right() + 1) * scale, 2),
                 qPrintable(QStringLiteral("right edge %1").arg(green.right())));
        QVERIFY(Near(green.bottom() + 1, border + (l.picture.bottom() + 1) * scale, 2));
        // The logo: 30 x 10 mm at the top-left of the content area.
        const QRect blue = BoxOf(png, QColor(0, 0, 200));
        QVERIFY2(Near(blue.width(), 30 / 25.4 * 50, 2), qPrintable(QString::number(blue.width())));
        QVERIFY(Near(blue.height(), 10 / 25.4 * 50, 2));
        QVERIFY(Near(blue.left(), border + l.LM * scale, 2));
        QVERIFY(Near(blue.top(), border + l.TM * scale, 2));
        // The title below the picture, on the page.
        const QRect ink = BoxOf(png, Qt::black, 100);
        QVERIFY(ink.isValid());
        QVERIFY(ink.top() > green.bottom());
        QVERIFY(ink.bottom() < png.height());
    }
};

QTEST_MAIN(TestPrintPage)
#include "tst_printpage.moc"
