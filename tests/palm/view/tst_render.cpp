// Workspace drawing on QImage: zoom and pan mapping, display rectangle, masked hand and
// the snapshot of hand, lines and mounts.

#include "palm/view/Render.h"

#include <QTest>

#include <cstdlib>

using namespace lino;

namespace {

// The closed 8-connected boundary of the diamond |x - cx| + |y - cy| = r, starting and
// ending on its left-most pixel.
std::vector<QPoint> diamond(QPoint c, int r) {
    std::vector<QPoint> pts;
    QPoint p(c.x() - r, c.y());
    const QPoint steps[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}; // down the left side first
    pts.push_back(p);
    for (const QPoint& s : steps)
        for (int i = 0; i < r; ++i) {
            p += s;
            pts.push_back(p);
        }
    return pts;
}

int countColour(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toScreen_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QPoint>("pan");
        QTest::addColumn<QPoint>("image");
        QTest::addColumn<QPoint>("screen");
        QTest::newRow("zoom 1") << 1.0f << QPoint() << QPoint(100, 37) << QPoint(100, 37);
        QTest::newRow("zoom 4, top-left") << 4.0f << QPoint() << QPoint(0, 0) << QPoint(-723, -720);
        QTest::newRow("zoom 4, bottom-right") << 4.0f << QPoint() << QPoint(481, 480) << QPoint(1201, 1200);
        // 1.5 -> 2 and 4.5 -> 4: halves go to the even neighbour.
        QTest::newRow("zoom 1.5, halves") << 1.5f << QPoint() << QPoint(242, 243) << QPoint(243, 244);
        QTest::newRow("zoom 1.5, panned") << 1.5f << QPoint(10, -5) << QPoint(244, 243) << QPoint(255, 239);
        // The zoom is a single: 1.1f is a little above 1.1, so 15 * zoom rounds up.
        QTest::newRow("zoom 1.1 single") << 1.1f << QPoint() << QPoint(256, 240) << QPoint(258, 240);
        // The factor is taken as it is: 0 draws everything at the centre, -1 mirrors.
        QTest::newRow("zoom 0") << 0.0f << QPoint(3, 4) << QPoint(100, 37) << QPoint(244, 244);
        QTest::newRow("zoom -1") << -1.0f << QPoint() << QPoint(100, 37) << QPoint(382, 443);
    }
    void toScreen() {
        QFETCH(float, zoom);
        QFETCH(QPoint, pan);
        QFETCH(QPoint, image);
        QFETCH(QPoint, screen);
        const ViewMapping v{QSize(482, 481), zoom, pan.x(), pan.y()};
        QCOMPARE(ToScreen(v, image), screen);
    }

    void toImage_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QPoint>("screen");
        QTest::addColumn<QPoint>("image");
        QTest::newRow("zoom 2, 241.5") << 2.0f << QPoint(242, 240) << QPoint(242, 240);
        QTest::newRow("zoom 2, 242.5") << 2.0f << QPoint(244, 240) << QPoint(242, 240);
        QTest::newRow("zoom 4, far left") << 4.0f << QPoint(-723, -720) << QPoint(0, 0);
    }
    void toImage() {
        QFETCH(float, zoom);
        QFETCH(QPoint, screen);
        QFETCH(QPoint, image);
        QCOMPARE(ToImage(ViewMapping{QSize(482, 481), zoom, 0, 0}, screen), image);
    }

    void roundTrip_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QPoint>("pan");
        for (float z : {1.0f, 1.1f, 1.5f, 2.0f, 2.7f, 4.0f}) {
            QTest::addRow("zoom %.1f", double(z)) << z << QPoint();
            QTest::addRow("zoom %.1f panned", double(z)) << z << QPoint(-37, 120);
        }
    }
    void roundTrip() {
        // Every picture pixel comes back from the screen to itself.
        QFETCH(float, zoom);
        QFETCH(QPoint, pan);
        const ViewMapping v{QSize(482, 481), zoom, pan.x(), pan.y()};
        for (int y = 0; y < 481; ++y)
            for (int x = 0; x < 482; ++x)
                if (ToImage(v, ToScreen(v, QPoint(x, y))) != QPoint(x, y))
                    QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
    }

    void displayRectangle_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QPoint>("pan");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("zoom 1") << 1.0f << QPoint() << QRect(0, 0, 482, 481);
        QTest::newRow("zoom 4") << 4.0f << QPoint() << QRect(-723, -720, 1928, 1924);
        QTest::newRow("zoom 1.5 panned") << 1.5f << QPoint(10, -20) << QRect(-111, -140, 724, 722);
        QTest::newRow("zoom 1.1 single") << 1.1f << QPoint() << QRect(-24, -24, 530, 529);
    }
    void displayRectangle() {
        QFETCH(float, zoom);
        QFETCH(QPoint, pan);
        QFETCH(QRect, rect);
        QCOMPARE(DisplayRectangle(QSize(482, 481), zoom, pan.x(), pan.y()), rect);
    }

    void maskedHand() {
        QImage pic(20, 20, QImage::Format_ARGB32);
        pic.fill(qRgb(200, 150, 120));
        const std::vector<QPoint> outline = diamond(QPoint(10, 10), 6);
        QImage masked;
        QVERIFY(BuildMaskedHand(pic, outline, masked));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = std::abs(x - 10) + std::abs(y - 10) <= 6;
                QCOMPARE(masked.pixel(x, y), inside ? qRgb(200, 150, 120) : qRgb(0, 0, 0));
            }
        // Fewer than four outline points: nothing is built, the old picture stays.
        QImage keep(3, 3, QImage::Format_ARGB32);
        keep.fill(qRgb(1, 2, 3));
        const std::vector<QPoint> three = {{1, 1}, {2, 1}, {1, 1}};
        QVERIFY(!BuildMaskedHand(pic, three, keep));
        QCOMPARE(keep.size(), QSize(3, 3));
        QCOMPARE(keep.pixel(1, 1), qRgb(1, 2, 3));
    }

    void windingRule() {
        // An outline that goes round twice: the nonzero winding rule keeps the inside
        // (the alternate rule would not).
        std::vector<QPoint> twice = diamond(QPoint(10, 10), 5);
        const std::vector<QPoint> again = twice;
        twice.insert(twice.end(), again.begin() + 1, again.end());
        const QImage mask = OutlineMask(QSize(20, 20), twice);
        QCOMPARE(qGray(mask.pixel(10, 10)), 255);
        QCOMPARE(qGray(mask.pixel(2, 2)), 0);
    }

    void snapshotCutOutOnWhite() {
        SnapshotScene scene;
        scene.palmImage = QImage(40, 40, QImage::Format_ARGB32);
        scene.palmImage.fill(qRgb(200, 150, 120));
        scene.outline = diamond(QPoint(20, 18), 8);
        const QImage snap = RenderSnapshot(scene, true, false);
        QCOMPARE(snap.format(), QImage::Format_RGB888);
        QCOMPARE(snap.size(), QSize(17, 17)); // bounding box of the outline
        QCOMPARE(snap.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(snap.pixel(16, 16), qRgb(255, 255, 255));
        QCOMPARE(snap.pixel(8, 8), qRgb(200, 150, 120));
        QCOMPARE(snap.pixel(0, 8), qRgb(200, 150, 120)); // the outline belongs to the hand
        QCOMPARE(countColour(snap, qRgb(200, 150, 120)), 2 * 8 * 9 + 1);

        // Without the picture: white with the outline in red.
        const QImage lines = RenderSnapshot(scene, false, true);
        QCOMPARE(lines.pixel(8, 8), qRgb(255, 255, 255));
        QCOMPARE(lines.pixel(0, 8), qRgb(255, 0, 0));
        QCOMPARE(countColour(lines, qRgb(255, 0, 0)), 32);

        QVERIFY(RenderSnapshot(SnapshotScene{}, true, true).isNull());
    }

    void snapshotOfModel() {
        PalmModel m;
        m.ResetModelDefaults();
        m.PalmImage = QImage(60, 60, QImage::Format_ARGB32);
        m.PalmImage.fill(qRgb(0, 0, 0));
        m.HandContour = diamond(QPoint(30, 30), 25);
        for (ModelLine& l : m.Lines)
            l.Points = {QPoint(30, 50), QPoint(30, 50), QPoint(30, 50), QPoint(30, 50)};
        // Heart line across the hand in its own colour; the optional Sun line not included.
        m.Lines[HeartLine].Points = {QPoint(15, 25), QPoint(25, 25), QPoint(35, 25), QPoint(45, 25)};
        m.Lines[HeartLine].Color = QColor(0, 255, 0);
        m.Lines[SunLine].Points = {QPoint(15, 35), QPoint(25, 35), QPoint(35, 35), QPoint(45, 35)};
        m.Lines[SunLine].Color = QColor(1, 2, 250);
        m.Lines[SunLine].Included = false;
        // An invisible user line is still drawn.
        TUserLine u;
        u.Points = {QPoint(20, 30), QPoint(25, 30), QPoint(35, 30), QPoint(40, 30)};
        u.Visible = false;
        u.Color = QColor(0, 0, 128);
        m.UserLines.push_back(u);
        for (ModelMount& mt : m.Mounts)
            mt.Visible = false;
        m.Mounts[VenusMount].Visible = true;
        m.Mounts[VenusMount].Rect = PalmRect{20, 36, 40, 52};
        m.Mounts[VenusMount].Color = QColor(250, 250, 5);
        const QImage snap = RenderSnapshot(m, false, true);
        QCOMPARE(snap.size(), QSize(51, 51));
        QCOMPARE(snap.pixel(30 - 5, 25 - 5), qRgb(0, 255, 0));
        QCOMPARE(snap.pixel(30 - 5, 30 - 5), qRgb(0, 0, 128));
        QCOMPARE(countColour(snap, qRgb(1, 2, 250)), 0);
        QVERIFY(countColour(snap, qRgb(250, 250, 5)) > 40); // three ellipses
        m.Mounts[VenusMount].Visible = false;
        QCOMPARE(countColour(RenderSnapshot(m, false, true), qRgb(250, 250, 5)), 0);
    }
};

QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
