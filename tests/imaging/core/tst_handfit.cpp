// The fitting of a hand photograph into the adjustment view.

#include "imaging/core/HandFit.h"

#include <QTest>

#include <cmath>

using namespace lino;

// Registering these two types lets QTest::addColumn and QFETCH carry them as data columns, which
// the markerErrors rows need.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(lino::FitError)

namespace {

// Returns eight points in clockwise order from the top-left: each corner, with the midpoint of the
// edge that follows it. QRectF::right() is left plus width, so QRectF(100, 100, 200, 300) gives
// corners (100, 100) and (300, 400).
HandQuad quadOf(QRectF r) {
    HandQuad q;
    const double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    q.p = {QPointF(L, T), QPointF((L + R) / 2, T), QPointF(R, T), QPointF(R, (T + B) / 2),
           QPointF(R, B), QPointF((L + R) / 2, B), QPointF(L, B), QPointF(L, (T + B) / 2)};
    return q;
}

// A photograph with a one-pixel frame of `frame` and `inside` everywhere else.
QImage framedPhoto(QSize size, QRgb frame, QRgb inside) {
    // RGB32 keeps every pixel opaque. Pictures narrower or lower than 3 pixels are all frame,
    // because the inner loops never run.
    QImage img(size, QImage::Format_RGB32);
    img.fill(frame);
    for (int y = 1; y < size.height() - 1; ++y)
        for (int x = 1; x < size.width() - 1; ++x)
            img.setPixel(x, y, inside);
    return img;
}

} // namespace

// The first slots check the separate helpers with small numeric cases. The later slots run whole
// fits through FitHandPicture and its variants and check pixels of the result.
class TestHandFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected rectangles assume a 482 x 481 view. For 4000 x 3000 the width becomes 482 and
    // the height 482 * 3000 / 4000 = 361.5, giving 362. For 960 x 1280 the height becomes 481 and
    // the width 481 * 960 / 1280 = 360.75, giving 361.
    void fitRectangle_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        // Small pictures are enlarged: landscape to the width, anything else to the height.
        QTest::newRow("small landscape") << QSize(100, 50) << QRect(0, 120, 482, 241);
        QTest::newRow("small portrait") << QSize(50, 100) << QRect(121, 0, 240, 481);
        QTest::newRow("small square") << QSize(100, 100) << QRect(0, 0, 481, 481);
        QTest::newRow("view size") << QSize(482, 481) << QRect(0, 0, 482, 481);
        QTest::newRow("portrait photo") << QSize(960, 1280) << QRect(60, 0, 361, 481);
        QTest::newRow("landscape photo") << QSize(4000, 3000) << QRect(0, 60, 482, 362);
        QTest::newRow("same proportions as view") << QSize(964, 962) << QRect(0, 0, 482, 481);
        // Exact halves whose extended-precision quotient lies just off the half: double
        // precision rounds these the other way.
        QTest::newRow("492x123 half below") << QSize(492, 123) << QRect(0, 180, 482, 120);
        // Both 482 * 375 / 500 and 482 * 381 / 508 are exactly 361.5. They still expect 362 and
        // 361, so these rows depend on the precision of the division and not on a plain rounding
        // rule.
        QTest::newRow("500x375 half above") << QSize(500, 375) << QRect(0, 60, 482, 362);
        QTest::newRow("508x381 half below") << QSize(508, 381) << QRect(0, 60, 482, 361);
        QTest::newRow("245x490 half above") << QSize(245, 490) << QRect(120, 0, 241, 481);
        QTest::newRow("49x518 half below") << QSize(49, 518) << QRect(218, 0, 45, 481);
        // A zero width gives a default, null rectangle. It is compared as such, not just as an
        // empty one.
        QTest::newRow("empty") << QSize(0, 10) << QRect();
    }
    void fitRectangle() {
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(FitRectangle(picture, AdjustViewSize), expected);
    }

    void backgroundColour() {
        QImage img(3, 3, QImage::Format_ARGB32);
        img.fill(qRgb(255, 255, 255));
        img.setPixel(0, 0, qRgb(10, 20, 30));
        img.setPixel(2, 0, qRgb(20, 30, 40));
        img.setPixel(2, 2, qRgb(30, 40, 50));
        // The alpha of 7 on this corner checks that corner alpha never reaches the average. 10 +
        // 20 + 30 + 41 = 101 is the red sum.
        img.setPixel(0, 2, qRgba(41, 51, 61, 7));
        // (101, 141, 181) / 4 rounded down, fully opaque whatever the corners' alpha.
        QCOMPARE(AdjustmentBackgroundColor(img), qRgb(25, 35, 45));
        QCOMPARE(AdjustmentBackgroundColor(img.convertToFormat(QImage::Format_RGB32)), qRgb(25, 35, 45));
        // A null image gives opaque black rather than failing.
        QCOMPARE(AdjustmentBackgroundColor(QImage()), qRgb(0, 0, 0));
    }

    void initialQuadAndMarkers() {
        const HandQuad q = InitialHandQuad(QSize(960, 1280));
        // These are the fit rectangle (60, 0, 361, 481) of a 960 x 1280 picture. The right and
        // bottom edges are left plus width (421) and top plus height (481), not QRect::right() and
        // bottom(). The midpoints 240.5 drop to 240.
        const QPointF expected[8] = {{60, 0},    {240, 0},   {421, 0},  {421, 240},
                                     {421, 481}, {240, 481}, {60, 481}, {60, 240}};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(q.p[size_t(i)], expected[i]);
        // Markers start at the horizontal centre, 10 pixels plus a marker height from the edges.
        QCOMPARE(InitialFirstMarkerRect(AdjustViewSize, QSize(32, 32)), QRect(241, 42, 32, 32));
        QCOMPARE(InitialSecondMarkerRect(AdjustViewSize, QSize(32, 32)), QRect(241, 439, 32, 32));
        // The halves are dropped: 241 + 31 / 2 = 256 and 42 + 33 / 2 = 58.
        QCOMPARE(MarkerCentre(QRect(241, 42, 31, 33)), QPoint(256, 58));
        const MarkerCentres c = InitialMarkerCentres(AdjustViewSize, QSize(32, 32), QSize(32, 32));
        // With 32-pixel markers the centre is 16 pixels in: 241 + 16 = 257, 42 + 16 = 58 and 439 +
        // 16 = 455.
        QCOMPARE(c.first, QPoint(257, 58));
        QCOMPARE(c.second, QPoint(257, 455));
        // The delivered 31 x 31 marker pictures.
        QCOMPARE(InitialMarkerCentres().first, QPoint(256, 56));
        QCOMPARE(InitialMarkerCentres().second, QPoint(256, 455));
    }

    // Theta is in whole degrees, measured from straight up toward the right, with the first marker
    // seen from the markers' midpoint. For "slightly right of up" the midpoint is (205, 200) and
    // the first marker is 5 right and 100 up; atan(5 / 100) is 2.86 degrees, which rounds to 3.
    void turningAngle_data() {
        QTest::addColumn<QPoint>("c1");
        QTest::addColumn<QPoint>("c2");
        QTest::addColumn<int>("theta");
        QTest::newRow("straight up") << QPoint(200, 100) << QPoint(200, 300) << 0;
        QTest::newRow("right, level") << QPoint(300, 200) << QPoint(200, 200) << 90;
        QTest::newRow("straight below") << QPoint(200, 300) << QPoint(200, 100) << 180;
        QTest::newRow("lower left 45") << QPoint(100, 300) << QPoint(300, 100) << -135;
        QTest::newRow("upper left 45") << QPoint(100, 100) << QPoint(300, 300) << -45;
        QTest::newRow("upper right 45") << QPoint(300, 100) << QPoint(100, 300) << 45;
        QTest::newRow("lower right 45") << QPoint(300, 300) << QPoint(100, 100) << 135;
        QTest::newRow("left, level") << QPoint(100, 200) << QPoint(300, 200) << -90;
        QTest::newRow("slightly right of up") << QPoint(210, 100) << QPoint(200, 300) << 3;
        QTest::newRow("slightly left of up") << QPoint(190, 100) << QPoint(200, 300) << -3;
    }
    void turningAngle() {
        QFETCH(QPoint, c1);
        QFETCH(QPoint, c2);
        QFETCH(int, theta);
        const QPoint q = FitCentre(c1, c2);
        QCOMPARE(TurningAngle(q, c1), theta);
        // Turning the handles by theta brings the first marker straight above Q.
        HandQuad quad;
        // Every point starts at c1, so p[0] follows the first marker through the turn.
        quad.p.fill(QPointF(c1));
        const HandQuad turned = RotateHandQuad(quad, q, theta);
        // Since theta is rounded to whole degrees, the turned point may miss the vertical through
        // Q by a fraction of a pixel. The check allows 2.
        QVERIFY2(std::abs(turned.p[0].x() - q.x()) <= 2, qPrintable(QString::number(turned.p[0].x())));
        QVERIFY(turned.p[0].y() < q.y());
    }

    void centreAndHalfSize_data() {
        QTest::addColumn<QPoint>("c1");
        QTest::addColumn<QPoint>("c2");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<int>("halfSize");
        QTest::newRow("100 apart vertically, 20 horizontally")
            << QPoint(100, 100) << QPoint(120, 200) << QPoint(110, 150) << 71;
        QTest::newRow("wide apart horizontally") << QPoint(0, 0) << QPoint(200, 10) << QPoint(100, 5) << 116;
        // The centre halves are dropped: (15 + 10) / 2 = 12 and (17 + 10) / 2 = 13.
        QTest::newRow("odd distances round down") << QPoint(15, 17) << QPoint(10, 10) << QPoint(12, 13) << 24;
        // These are the 32-pixel start centres from initialQuadAndMarkers. (58 + 455) / 2 = 256.5
        // drops to 256.
        QTest::newRow("start positions") << QPoint(257, 58) << QPoint(257, 455) << QPoint(257, 256) << 219;
    }
    void centreAndHalfSize() {
        QFETCH(QPoint, c1);
        QFETCH(QPoint, c2);
        QFETCH(QPoint, centre);
        QFETCH(int, halfSize);
        QCOMPARE(FitCentre(c1, c2), centre);
        QCOMPARE(FitHalfSize(c1, c2), halfSize);
    }

    void cropRectangle_data() {
        QTest::addColumn<QPoint>("q");
        QTest::addColumn<int>("halfSize");
        QTest::addColumn<QRect>("crop");
        // R = 71: r = round(71 * 482 / 481) = 71.
        QTest::newRow("R 71") << QPoint(110, 150) << 71 << QRect(39, 79, 142, 142);
        // Around (10, 10) the square would run from -61 to 81, so it is cut to start at 0 and is
        // 81 wide.
        QTest::newRow("clipped at the top-left") << QPoint(10, 10) << 71 << QRect(0, 0, 81, 81);
        // From 399 the square would reach 541. It is cut at the view's 482 width (83 left) and 481
        // height (82 left).
        QTest::newRow("clipped at the bottom-right") << QPoint(470, 470) << 71 << QRect(399, 399, 83, 82);
        // r = round(219 * 482 / 481) = round(219.455) = 219.
        QTest::newRow("start positions") << QPoint(257, 256) << 219 << QRect(38, 37, 438, 438);
        QTest::newRow("outside the view") << QPoint(900, 900) << 71 << QRect();
    }
    void cropRectangle() {
        QFETCH(QPoint, q);
        QFETCH(int, halfSize);
        QFETCH(QRect, crop);
        const QRect r = CropRectangle(q, halfSize, AdjustViewSize);
        // In this data a null rectangle stands for any empty result, so only emptiness is checked.
        if (crop.isNull())
            QVERIFY(r.isEmpty());
        else
            QCOMPARE(r, crop);
    }

    // Corners of the 5 x 5 picture: top-left (100, 150, 200), top-right (30, 30, 30), bottom-right
    // (0, 0, 255), bottom-left (250, 0, 0) with alpha 200. The rows show that only the top-left
    // corner allows +-10 per channel, with 11 refused. A match with any other corner must be
    // exact, alpha included, since (31, 30, 30) is refused.
    void backgroundPixel_data() {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<bool>("background");
        QTest::newRow("top-left corner itself") << qRgb(100, 150, 200) << true;
        QTest::newRow("+10 in every channel") << qRgb(110, 160, 210) << true;
        QTest::newRow("-10 in every channel") << qRgb(90, 140, 190) << true;
        QTest::newRow("red +11") << qRgb(111, 150, 200) << false;
        QTest::newRow("blue -11") << qRgb(100, 150, 189) << false;
        QTest::newRow("equals the top-right corner") << qRgb(30, 30, 30) << true;
        QTest::newRow("one off the top-right corner") << qRgb(31, 30, 30) << false;
        QTest::newRow("bottom-right colour, other alpha") << qRgba(0, 0, 255, 128) << false;
        QTest::newRow("bottom-left corner with its alpha") << qRgba(250, 0, 0, 200) << true;
    }
    void backgroundPixel() {
        QFETCH(QRgb, pixel);
        QFETCH(bool, background);
        QImage img(5, 5, QImage::Format_ARGB32);
        img.fill(qRgb(0, 255, 0));
        img.setPixel(0, 0, qRgb(100, 150, 200));
        img.setPixel(4, 0, qRgb(30, 30, 30));
        img.setPixel(4, 4, qRgb(0, 0, 255));
        img.setPixel(0, 4, qRgba(250, 0, 0, 200));
        img.setPixel(2, 2, pixel);
        QCOMPARE(IsBackgroundPixel(pixel, CornerPixels(img)), background);
        // Every background pixel becomes opaque black even when it matched a half-transparent
        // corner. Others keep their exact value. The green fill matches no corner, and the corners
        // match themselves.
        RemoveBackground(img);
        QCOMPARE(img.pixel(2, 2), background ? qRgb(0, 0, 0) : pixel);
        QCOMPARE(img.pixel(1, 1), qRgb(0, 255, 0));
        QCOMPARE(img.pixel(4, 0), qRgb(0, 0, 0));
    }

    void projectiveMapping() {
        // A copy through a quad on the picture's own pixel grid is exact.
        QImage src(10, 7, QImage::Format_ARGB32);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x)
                src.setPixel(x, y, qRgb(x * 20, y * 30, 7));
        QImage dst(14, 11, QImage::Format_ARGB32);
        dst.fill(qRgb(1, 2, 3));
        // Corners (2, 3) and (11, 9) span 10 x 7 pixel positions, exactly the source size. Each
        // destination pixel therefore lands on one source pixel, and pixels outside the quad keep
        // the fill.
        DrawProjective(dst, src, quadOf(QRectF(2, 3, 9, 6)));
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 14; ++x) {
                const bool inside = x >= 2 && x <= 11 && y >= 3 && y <= 9;
                QCOMPARE(dst.pixel(x, y), inside ? src.pixel(x - 2, y - 3) : qRgb(1, 2, 3));
            }

        // A perspective quad: photograph and view points map back and forth.
        HandQuad q = quadOf(QRectF(100, 100, 200, 300));
        // Moving two top corners makes the quad non-affine, so the round trips below test a true
        // perspective mapping.
        q.p[0] = QPointF(140, 90);
        q.p[2] = QPointF(260, 110);
        const QSize photo(1000, 800);
        for (const QPointF p : {QPointF(0, 0), QPointF(999, 0), QPointF(500, 400), QPointF(123.5, 777)}) {
            const auto v = PhotoToView(q, photo, p);
            QVERIFY(v);
            const auto back = ViewToPhoto(q, photo, *v);
            QVERIFY(back);
            QVERIFY(std::abs(back->x() - p.x()) < 1e-6 && std::abs(back->y() - p.y()) < 1e-6);
        }
        // The photograph's last pixel (999, 799) maps to the bottom-right corner (300, 400). Pixel
        // positions 0 to size - 1 span the quad's corners.
        QCOMPARE(*PhotoToView(q, photo, QPointF(999, 799)), QPointF(300, 400));
        QCOMPARE(*PhotoToView(q, photo, QPointF(0, 0)), QPointF(140, 90));

        // Alpha: a half-transparent source pixel is blended over what is there.
        QImage half(2, 2, QImage::Format_ARGB32);
        half.fill(qRgba(200, 100, 0, 128));
        QImage over(2, 2, QImage::Format_ARGB32);
        over.fill(qRgb(0, 0, 0));
        DrawProjective(over, half, quadOf(QRectF(0, 0, 1, 1)));
        // 200 * 128 / 255 = 100.4 and 100 * 128 / 255 = 50.2 over black give 100 and 50.
        QCOMPARE(qRed(over.pixel(0, 0)), 100);
        QCOMPARE(qGreen(over.pixel(0, 0)), 50);
    }

    void markersAtStartOnlyCutAndScale() {
        // Left half red, right half blue inside a grey frame: nothing is turned, and the
        // crop reaches 21 view pixels above the first marker's centre.
        QImage photo = framedPhoto(AdjustViewSize, qRgb(128, 128, 128), qRgb(220, 0, 0));
        for (int y = 1; y < 480; ++y)
            for (int x = 241; x < 481; ++x)
                photo.setPixel(x, y, qRgb(0, 0, 220));
        const HandFitResult r = FitHandPictureAtStart(photo);
        QVERIFY(r.ok());
        QCOMPARE(r.theta, 0);
        QCOMPARE(r.crop.top(), InitialMarkerCentres().first.y() - 21);
        // With the 31-pixel start centres the crop's top is 56 - 21 = 35. Its 440 x 440 square is
        // scaled into the 481 x 481 target.
        QCOMPARE(r.crop, QRect(36, 35, 440, 440));
        // The target is 481 wide in a 482-wide view, which leaves the last column black.
        QCOMPARE(r.target, QRect(0, 0, 481, 481));
        QCOMPARE(r.image.pixel(100, 240), qRgb(220, 0, 0));
        QCOMPARE(r.image.pixel(300, 240), qRgb(0, 0, 220));
        QCOMPARE(r.image.pixel(100, 470), qRgb(220, 0, 0));
        // The column right of the fit rectangle stays black.
        QCOMPARE(r.image.pixel(481, 240), qRgb(0, 0, 0));
    }

    void resultIsViewSizedWithBlackTopRow() {
        QImage photo = framedPhoto(QSize(640, 480), qRgb(240, 240, 240), qRgb(200, 150, 120));
        // The markers sit slightly apart horizontally, so this result is turned by a small angle.
        const HandFitResult r = FitHandPicture(photo, QPoint(250, 150), QPoint(240, 350));
        QVERIFY(r.ok());
        QCOMPARE(r.image.size(), AdjustViewSize);
        QCOMPARE(r.image.format(), QImage::Format_ARGB32);
        for (int x = 0; x < r.image.width(); ++x)
            QCOMPARE(r.image.pixel(x, 0), qRgb(0, 0, 0));
        // Row 1 already holds the hand colour, so only row 0 is black here.
        QCOMPARE(r.image.pixel(240, 1), qRgb(200, 150, 120));
        for (int y = 0; y < r.image.height(); ++y)
            for (int x = 0; x < r.image.width(); ++x)
                QCOMPARE(qAlpha(r.image.pixel(x, y)), 255);
    }

    void backgroundRemovedInsideTheHand() {
        // A patch within +-10 of the top-left corner's colour in the middle of the "hand"
        // becomes black; the hand around it keeps its colour.
        QImage photo = framedPhoto(AdjustViewSize, qRgb(30, 200, 30), qRgb(200, 150, 120));
        for (int y = 226; y < 286; ++y)
            for (int x = 227; x < 287; ++x)
                photo.setPixel(x, y, qRgb(38, 192, 21));
        const HandFitResult r = FitHandPictureAtStart(photo);
        QVERIFY(r.ok());
        QCOMPARE(r.image.pixel(241, 240), qRgb(0, 0, 0));
        QCOMPARE(r.image.pixel(241, 160), qRgb(200, 150, 120));
    }

    void turnedPicture() {
        // Markers placed horizontally (first on the right): the picture is turned by 90
        // degrees, so what was right of the markers' centre ends up on top.
        QImage photo = framedPhoto(AdjustViewSize, qRgb(128, 128, 128), qRgb(220, 0, 0));
        for (int y = 1; y < 480; ++y)
            for (int x = 241; x < 481; ++x)
                photo.setPixel(x, y, qRgb(0, 0, 220));
        // The first marker is right of the second on a level line, which the turningAngle table
        // gives as 90 degrees.
        const HandFitResult r = FitHandPicture(photo, QPoint(340, 240), QPoint(140, 240));
        QVERIFY(r.ok());
        QCOMPARE(r.theta, 90);
        // Blue was right of the centre and now fills the upper half. Red was left and now fills
        // the lower half.
        QCOMPARE(r.image.pixel(240, 60), qRgb(0, 0, 220));
        QCOMPARE(r.image.pixel(240, 420), qRgb(220, 0, 0));
    }

    void markerErrors_data() {
        QTest::addColumn<std::optional<QPoint>>("first");
        QTest::addColumn<std::optional<QPoint>>("second");
        QTest::addColumn<FitError>("error");
        const std::optional<QPoint> none;
        QTest::newRow("first missing")
            << none << std::optional<QPoint>(QPoint(200, 400)) << FitError::MissingMarker;
        QTest::newRow("second missing")
            << std::optional<QPoint>(QPoint(200, 40)) << none << FitError::MissingMarker;
        QTest::newRow("both missing") << none << none << FitError::MissingMarker;
        QTest::newRow("coinciding") << std::optional<QPoint>(QPoint(100, 100))
                                    << std::optional<QPoint>(QPoint(100, 100)) << FitError::MarkersCoincide;
        // The rows show that order matters. (100, 100) then (101, 100) is refused as coinciding,
        // while the swapped pair in the last row fits.
        QTest::newRow("one pixel apart")
            << std::optional<QPoint>(QPoint(100, 100)) << std::optional<QPoint>(QPoint(101, 100))
            << FitError::MarkersCoincide;
        QTest::newRow("far outside the view")
            << std::optional<QPoint>(QPoint(5000, 5000)) << std::optional<QPoint>(QPoint(5000, 5400))
            << FitError::EmptyCrop;
        QTest::newRow("one pixel apart, first right")
            << std::optional<QPoint>(QPoint(101, 100)) << std::optional<QPoint>(QPoint(100, 100))
            << FitError::None;
    }
    void markerErrors() {
        QFETCH(std::optional<QPoint>, first);
        QFETCH(std::optional<QPoint>, second);
        QFETCH(FitError, error);
        const QImage photo = framedPhoto(QSize(300, 200), qRgb(240, 240, 240), qRgb(200, 150, 120));
        const HandFitResult r = FitHandPicture(photo, first, second);
        // The image is null exactly when the fit reports an error, and the error text is empty
        // only for FitError::None.
        QCOMPARE(r.error, error);
        QCOMPARE(r.image.isNull(), error != FitError::None);
        QCOMPARE(FitErrorText(r.error).isEmpty(), error == FitError::None);
    }

    void emptyPhotograph() {
        // A null photograph is refused as empty even when the markers passed with it are valid, as
        // the second call shows.
        const HandFitResult r = FitHandPictureAtStart(QImage());
        QCOMPARE(r.error, FitError::EmptyPhoto);
        QVERIFY(r.image.isNull());
        QCOMPARE(FitHandPictureAtPhotoPoints(QImage(), QPointF(1, 1), QPointF(1, 100)).error,
                 FitError::EmptyPhoto);
    }

    void photoPointsMapLikeTheView() {
        // Marker points given in the photograph's pixels land where the window shows them.
        QImage photo = framedPhoto(QSize(960, 1280), qRgb(240, 240, 240), qRgb(200, 150, 120));
        // At the fit rectangle's scale of about 481 / 1280 with its 60-pixel left offset, photo x
        // 523 lands near view x 257. Photo y 154 lands near 58 and 1211 near 455, the 32-pixel
        // start centres.
        const HandFitResult viaPhoto =
            FitHandPictureAtPhotoPoints(photo, QPointF(523, 154), QPointF(523, 1211));
        const HandFitResult viaView = FitHandPicture(photo, QPoint(257, 58), QPoint(257, 455));
        QVERIFY(viaPhoto.ok());
        QCOMPARE(viaPhoto.centre, viaView.centre);
        QCOMPARE(viaPhoto.crop, viaView.crop);
        QCOMPARE(viaPhoto.image, viaView.image);
    }

    void hitTest_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        // In this table a handle's code is its index in p plus 2: p[0] gives 2, p[1] gives 3, p[2]
        // gives 4, p[4] gives 6 and p[6] gives 8. Inside gives 10 and a miss gives 0.
        QTest::newRow("top-left") << QPoint(100, 100) << 2;
        // Two pixels off on each axis still counts, while 3 pixels off in one axis misses.
        QTest::newRow("near top-left") << QPoint(102, 98) << 2;
        QTest::newRow("top-middle") << QPoint(200, 100) << 3;
        QTest::newRow("top-right") << QPoint(300, 100) << 4;
        QTest::newRow("bottom-right") << QPoint(300, 400) << 6;
        QTest::newRow("bottom-left") << QPoint(100, 400) << 8;
        QTest::newRow("right middle does not count, outside") << QPoint(301, 250) << 0;
        QTest::newRow("bottom middle does not count, inside") << QPoint(200, 398) << 10;
        QTest::newRow("inside") << QPoint(200, 250) << 10;
        QTest::newRow("3 pixels off a corner") << QPoint(97, 100) << 0;
        QTest::newRow("outside") << QPoint(50, 50) << 0;
    }
    void hitTest() {
        QFETCH(QPoint, point);
        QFETCH(int, code);
        QCOMPARE(HitTestHandQuad(quadOf(QRectF(100, 100, 200, 300)), point), code);
    }

    void topEdgeDrag() {
        const HandQuad start = quadOf(QRectF(100, 100, 200, 300));
        // The drag is made from the starting quad. Each move takes the current quad and the
        // pointer, and returns either the moved quad or the given one's edge unchanged.
        TopEdgeDrag drag(start);
        // Up: the top edge follows the pointer's height only, parallel to the bottom edge.
        HandQuad q = drag.move(start, QPointF(230, 50));
        QCOMPARE(q.p[0], QPointF(100, 50));
        QCOMPARE(q.p[1], QPointF(200, 50));
        QCOMPARE(q.p[2], QPointF(300, 50));
        QCOMPARE(q.p[4], start.p[4]);
        // Too close to the bottom edge (50 pixels or less): the edge stops.
        QCOMPARE(drag.move(q, QPointF(200, 351)).p[1], QPointF(200, 50));
        // Folded over the bottom edge: refused as well.
        QCOMPARE(drag.move(q, QPointF(200, 600)).p[1], QPointF(200, 50));
        q = drag.move(q, QPointF(200, 349));
        QCOMPARE(q.p[1], QPointF(200, 349));
    }
};

// No GUI application is started, since the tests need only QImage and no widgets.
QTEST_GUILESS_MAIN(TestHandFit)
#include "tst_handfit.moc"
