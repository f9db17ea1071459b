// Flood fill, outline tracing, landmarks, thumb side and finger spread.

#include "OutlineFixtures.h"
#include "palm/core/PalmAnalysis.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lino;
using namespace lino::test;

namespace {

// A black bitmap with the listed pixels white.
QImage Shape(int w, int h, const QList<QPoint>& white) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgb(0, 0, 0));
    for (const QPoint& p : white)
        img.setPixel(p, qRgb(255, 255, 255));
    return img;
}

// A thumb-left hand outline with pointed tips, its vertices listed from the start
// pixel (thumb tip) down the left side, along the wrist, up the right side and back
// along the fingertips.
std::vector<QPoint> HandOutline(QPoint thumbTip = {10, 120}, bool flatTop = false,
                                bool littleTipRightMost = false) {
    // The vertices run counter-clockwise on screen from the thumb tip: down to the wrist corner
    // (60, 300), along the wrist to (200, 300), then up the right side through the little tip, the
    // valleys and tips to the thumb again, which gives the outline its zig-zag of tips (small Y)
    // and valleys (large Y).
    std::vector<QPoint> v{thumbTip, {60, 200}, {60, 300}, {200, 300}};
    // With this flag the single vertex (225, 60) replaces (220, 100) and (215, 60), so the little
    // tip becomes the right-most point of the outline.
    if (littleTipRightMost) {
        v.push_back({225, 60});
    } else {
        v.push_back({220, 100});
        v.push_back({215, 60});
    }
    v.insert(v.end(), {{190, 110}, {180, 30}, {160, 100}});
    // Two vertices at the same height make a flat middle tip, so the smallest Y is shared by every
    // pixel from (145, 10) to (135, 10).
    if (flatTop) {
        v.push_back({145, 10});
        v.push_back({135, 10});
    } else {
        v.push_back({140, 10});
    }
    // Ending on thumbTip closes the outline, so the first pixel is also the last one, as in a
    // traced outline.
    v.insert(v.end(), {{120, 100}, {100, 30}, {80, 130}, thumbTip});
    // Each segment is drawn with PolylineOutline and its first pixel is dropped, because that
    // pixel is the end of the previous segment and would otherwise appear twice.
    std::vector<QPoint> out{v.front()};
    for (size_t i = 1; i < v.size(); ++i) {
        const std::vector<QPoint> seg = PolylineOutline({out.back(), v[i]});
        out.insert(out.end(), seg.begin() + 1, seg.end());
    }
    return out;
}

// The fill and the trace done the plain way, cell by cell with the queue: the mask
// (indexed [y][x] over the fill bitmap) and the outline, or nothing when the queue
// overflows.
struct PlainFill {
    bool ok = false;
    std::vector<std::vector<bool>> mask;
    std::vector<QPoint> outline;
};

// The fill bitmap is the picture widened by margin columns on the right and margin rows at the
// bottom. The fill is a breadth-first search over 4-neighbours from the seed, and the trace is a
// boundary walk from the top of the left-most marked column. It returns ok false when the queue
// grows past its capacity.
PlainFill FillPlainly(const QImage& img, int margin, QPoint seed, int tolerance) {
    const int bw = img.width() + margin, bh = img.height() + margin;
    // Cells in the margin read as 0, so their RGB channels count as black against the seed colour.
    auto pixel = [&](int x, int y) { return x < img.width() && y < img.height() ? img.pixel(x, y) : 0u; };
    // A seed in the margin takes the colour 0 as its reference.
    const QRgb cs = pixel(seed.x(), seed.y());
    // Each channel is checked on its own against the tolerance, so a tolerance of -1 lets no pixel
    // in, not even one of the seed's own colour.
    auto within = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(cs)) <= tolerance && std::abs(qGreen(p) - qGreen(cs)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(cs)) <= tolerance;
    };
    PlainFill r;
    r.mask.assign(size_t(bh), std::vector<bool>(size_t(bw), false));
    // The seed is queued but not marked: it is marked only if a neighbour within tolerance adds it
    // back, so a seed with no such neighbour leaves the mask empty.
    std::vector<QPoint> queue{seed};
    queue.reserve(FillQueueCapacity);
    size_t taken = 0;
    while (taken < queue.size()) {
        // The check comes before each element is taken, so a fill stops with ok false as soon as
        // more than FillQueueCapacity - 4 entries sit in the queue since the last compaction.
        if (queue.size() > size_t(FillQueueCapacity - 4))
            return r;
        const QPoint e = queue[taken++];
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = e + d;
            if (n.x() < 0 || n.y() < 0 || n.x() >= bw || n.y() >= bh ||
                r.mask[size_t(n.y())][size_t(n.x())] || !within(pixel(n.x(), n.y())))
                continue;
            r.mask[size_t(n.y())][size_t(n.x())] = true;
            queue.push_back(n);
        }
        // Entries already taken are dropped from the front once the queue passes
        // FillQueueCompaction, and the read position restarts at 0; without this the queue would
        // hold every cell of a large fill.
        if (queue.size() > size_t(FillQueueCompaction)) {
            queue.erase(queue.begin(), queue.begin() + qsizetype(taken));
            taken = 0;
        }
    }
    auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < bw && y < bh && r.mask[size_t(y)][size_t(x)];
    };
    QPoint start(0, 0);
    bool found = false;
    // Columns are scanned outside and rows inside, so the start is the top-most marked cell of the
    // left-most column that holds one.
    for (int x = 0; x < bw && !found; ++x)
        for (int y = 0; y < bh && !found; ++y)
            if (set(x, y)) {
                start = QPoint(x, y);
                found = true;
            }
    // An empty mask leaves (0, 0) unmarked, and the start becomes (1, 0); the trace below then
    // finds no neighbour and the outline is that one point.
    if (!found)
        start.rx() += 1;
    // Directions in turning order with Y growing downwards: 0 right, 2 up, 4 left, 6 down, and the
    // odd entries are the diagonals between them.
    static const QPoint dirs[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    QPoint c = start;
    // The walk begins heading down (direction 6), which is why a square is traced down its left
    // side first.
    int d = 6;
    r.outline.push_back(start);
    do {
        // Each try looks at the left-forward diagonal, straight ahead and the right-forward
        // diagonal of the heading, in that order. After four failed tries (an isolated cell) c
        // stays on start and the do-while ends.
        for (int tries = 0; tries < 4; ++tries) {
            const QPoint a = c + dirs[(d + 7) & 7], b = c + dirs[d & 7], e = c + dirs[(d + 1) & 7];
            if (set(a.x(), a.y())) {
                c = a;
                // Taking the outer diagonal turns the heading two steps back in the list, e.g.
                // from down (6) to left (4).
                d = (d + 6) & 7;
            } else if (set(b.x(), b.y())) {
                c = b;
            } else if (set(e.x(), e.y())) {
                c = e;
            } else {
                // With all three cells empty the heading turns two steps on (down 6 to right 0)
                // and the same cell tries again.
                d = (d + 2) & 7;
                continue;
            }
            r.outline.push_back(c);
            break;
        }
    } while (c != start);
    r.ok = true;
    return r;
}

// Only the contour is set; every landmark and flag keeps the default of PalmModel.
PalmModel ModelWith(std::vector<QPoint> outline) {
    PalmModel m;
    m.HandContour = std::move(outline);
    return m;
}

} // namespace

class TestPalmDetection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillTolerance_data();
    void fillTolerance();
    void seedMarkedOnlyThroughNeighbours();
    void isolatedSeedGivesSinglePointOutline();
    void largeRegionFillsCompletely();
    void fillMatchesThePlainFill_data();
    void fillMatchesThePlainFill();
    void traceOrder_data();
    void traceOrder();
    void blackPictureOutlineIsTheFillBorder();
    void unusablePicturesFailCleanly_data();
    void unusablePicturesFailCleanly();
    void landmarks_data();
    void landmarks();
    void searchesThatFindNothingFail_data();
    void searchesThatFindNothingFail();
    void spreadThresholds_data();
    void spreadThresholds();
};

void TestPalmDetection::fillTolerance_data() {
    QTest::addColumn<int>("channel"); // 16 red, 8 green, 0 blue
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("inside");
    QTest::newRow("red +90") << 16 << 90 << true;
    QTest::newRow("red +91") << 16 << 91 << false;
    QTest::newRow("green -90") << 8 << -90 << true;
    QTest::newRow("green -91") << 8 << -91 << false;
    QTest::newRow("blue +90") << 0 << 90 << true;
    QTest::newRow("blue -91") << 0 << -91 << false;
}

void TestPalmDetection::fillTolerance() {
    QFETCH(int, channel);
    QFETCH(int, delta);
    QFETCH(bool, inside);
    QImage img(20, 10, QImage::Format_ARGB32);
    img.fill(qRgb(100, 100, 100));
    // A wall across the bitmap at x = 10 whose one channel differs by delta.
    const QRgb wall = qRgb(100, 100, 100) + (uint(100 + delta) << channel) - (100u << channel);
    // The wall replaces one channel's value of 100 with 100 + delta: for "red +90" it is qRgb(190,
    // 100, 100), and for "blue -91" it is qRgb(100, 100, 9).
    for (int y = 0; y < 10; ++y)
        img.setPixel(10, y, wall);
    TMagicBrush brush(HandFillTolerance);
    QVERIFY(brush.SelectRegion(img, QPoint(2, 5)));
    // The wall fills every row, so the right half is reached only through the wall; the rows
    // expect a difference of 90 to pass and 91 to stop the fill.
    QCOMPARE(brush.Mask(10, 5), inside);
    QCOMPARE(brush.Mask(15, 5), inside);
    QVERIFY(brush.Mask(9, 5));
    // The 20 x 10 picture gives a 25 x 15 mask, so SelectRegion with this signature adds 5 columns
    // and 5 rows.
    QCOMPARE(brush.MaskWidth(), 25);
    QCOMPARE(brush.MaskHeight(), 15);
    QCOMPARE(brush.Outlines.size(), size_t(1));
}

void TestPalmDetection::seedMarkedOnlyThroughNeighbours() {
    // Only the seed and its right neighbour are white: the neighbour adds the seed back.
    TMagicBrush brush(HandFillTolerance);
    QVERIFY(brush.SelectRegion(Shape(8, 8, {{3, 3}, {4, 3}, {5, 4}}), QPoint(3, 3)));
    QVERIFY(brush.Mask(3, 3));
    QVERIFY(brush.Mask(4, 3));
    QVERIFY(!brush.Mask(5, 4)); // touches only diagonally
    // The start (3, 3) is the top of the left-most column, and the walk comes back to it, so it
    // appears at both ends.
    QCOMPARE(brush.Outlines.front(), (std::vector<QPoint>{{3, 3}, {4, 3}, {3, 3}}));
}

void TestPalmDetection::isolatedSeedGivesSinglePointOutline() {
    TMagicBrush brush(HandFillTolerance);
    // (4, 4) is only a diagonal neighbour of the seed, so nothing is added back to the queue and
    // the mask stays empty.
    QVERIFY(brush.SelectRegion(Shape(8, 8, {{3, 3}, {4, 4}}), QPoint(3, 3)));
    for (int x = 0; x < brush.MaskWidth(); ++x)
        for (int y = 0; y < brush.MaskHeight(); ++y)
            QVERIFY(!brush.Mask(x, y));
    // With no marked cell the outline is the single fallback point (1, 0), as in FillPlainly.
    QCOMPARE(brush.Outlines.front(), std::vector<QPoint>{QPoint(1, 0)});

    // A one-point contour gives an empty hand region and no landmarks, so the model is not
    // plausible.
    PalmModel m = ModelWith(brush.Outlines.front());
    m.UpdateHandRegion();
    QVERIFY(m.HandRegion().isEmpty());
    QVERIFY(!FindLandmarks(m));
    QVERIFY(!m.ModelIsPlausible());
}

void TestPalmDetection::largeRegionFillsCompletely() {
    // 600 x 400 pixels pass through the queue, which is compacted on the way.
    QImage img(600, 400, QImage::Format_ARGB32);
    img.fill(qRgb(50, 60, 70));
    TMagicBrush brush(HandFillTolerance);
    QVERIFY(brush.SelectRegion(img, QPoint(300, 200), 100000));
    for (int x = 0; x < 600; x += 7)
        for (int y = 0; y < 400; y += 3)
            QVERIFY(brush.Mask(x, y));
    // Column 600 is the first margin column, which this fill does not reach.
    QVERIFY(!brush.Mask(600, 0));
    // The outline is the 600 x 400 border: 2 x 600 + 2 x 400 - 4 = 1996 cells, plus the start once
    // more at the end.
    QCOMPARE(brush.Outlines.front().size(), size_t(2 * 599 + 2 * 399 + 1));
}

void TestPalmDetection::fillMatchesThePlainFill_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("blobs");
    QTest::addColumn<uint>("randomSeed");
    // Widths around the 64-cell words of the rows, fills from tiny to larger than
    // the queue, tolerances that let black in or keep everything out.
    QTest::newRow("small, many blobs") << 13 << 9 << 0 << 90 << 12 << 1u;
    QTest::newRow("one word wide") << 62 << 40 << 0 << 90 << 30 << 2u;
    QTest::newRow("border on a word edge") << 63 << 17 << 0 << 60 << 40 << 3u;
    QTest::newRow("two words, margin") << 120 << 70 << 5 << 90 << 60 << 4u;
    QTest::newRow("black within tolerance") << 97 << 50 << 5 << 200 << 80 << 5u;
    QTest::newRow("nothing within") << 40 << 30 << 0 << -1 << 10 << 6u;
    QTest::newRow("fill larger than the queue") << 330 << 260 << 5 << 90 << 150 << 7u;
}

void TestPalmDetection::fillMatchesThePlainFill() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, margin);
    QFETCH(int, tolerance);
    QFETCH(int, blobs);
    QFETCH(uint, randomSeed);
    // Random discs and bars of a few colours (some within the tolerance of each
    // other) give holes, bays, diagonal contacts and one-pixel bridges.
    QRandomGenerator rng(randomSeed);
    const QRgb colours[] = {qRgb(200, 150, 120), qRgb(230, 170, 100), qRgb(30, 40, 50), qRgb(120, 200, 40)};
    // The background alternates between the first two colours, which lie within 90 of each other
    // on every channel.
    for (int round = 0; round < 12; ++round) {
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(colours[round % 2]);
        for (int i = 0; i < blobs; ++i) {
            const QRgb c = colours[rng.bounded(4)];
            const int cx = rng.bounded(width), cy = rng.bounded(height), r = rng.bounded(1, 12);
            // About one blob in three is a plus of one-pixel lines through the centre instead of a
            // disc, which gives thin bridges and diagonal contacts.
            const bool bar = rng.bounded(3) == 0;
            for (int y = std::max(0, cy - r); y < std::min(height, cy + r + 1); ++y)
                for (int x = std::max(0, cx - r); x < std::min(width, cx + r + 1); ++x)
                    if (bar ? (x == cx || y == cy) : (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        img.setPixel(x, y, c);
        }
        // The seed may fall in the margin, where the reference colour is 0.
        const QPoint seed(rng.bounded(width + margin), rng.bounded(height + margin));
        const PlainFill want = FillPlainly(img, margin, seed, tolerance);
        TMagicBrush brush(tolerance);
        // Both fills must agree on failure as well; when the plain fill overflows the queue no
        // mask or outline is compared.
        QCOMPARE(brush.SelectRegion(img, margin, seed, 1 << 30), want.ok);
        if (!want.ok)
            continue;
        for (int y = 0; y < height + margin; ++y)
            for (int x = 0; x < width + margin; ++x)
                if (brush.Mask(x, y) != want.mask[size_t(y)][size_t(x)])
                    QFAIL(qPrintable(
                        QStringLiteral("round %1: mask differs at (%2, %3)").arg(round).arg(x).arg(y)));
        QCOMPARE(brush.Outlines.front(), want.outline);
    }
}

void TestPalmDetection::traceOrder_data() {
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<QPoint>("seed");
    QTest::addColumn<QList<QPoint>>("outline");
    QTest::newRow("square: down the left side first")
        << QList<QPoint>{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}
        << QPoint(3, 3)
        << QList<QPoint>{{2, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {3, 2}, {2, 2}};
    // From (2, 2) heading down: (2, 3) is straight ahead, then (3, 3) is the left-forward diagonal
    // of down, then the walk climbs back to (2, 2).
    QTest::newRow("L shape") << QList<QPoint>{{2, 2}, {2, 3}, {3, 3}} << QPoint(2, 2)
                             << QList<QPoint>{{2, 2}, {2, 3}, {3, 3}, {2, 2}};
    // A diagonal neighbour on the outer side is taken first and turns the direction.
    QTest::newRow("outer diagonal first")
        << QList<QPoint>{{2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 4}} << QPoint(3, 3)
        << QList<QPoint>{{2, 2}, {2, 3}, {3, 3}, {4, 4}, {4, 3}, {3, 3}, {2, 2}};
    // The start (2, 3) is the top of column 2, not the seed; from (2, 4) nothing lies ahead, the
    // heading turns right and the diagonal (3, 3) is taken.
    QTest::newRow("start is the top of the left-most column")
        << QList<QPoint>{{3, 2}, {3, 3}, {2, 3}, {2, 4}} << QPoint(3, 2)
        << QList<QPoint>{{2, 3}, {2, 4}, {3, 3}, {3, 2}, {2, 3}};
}

void TestPalmDetection::traceOrder() {
    QFETCH(QList<QPoint>, pixels);
    QFETCH(QPoint, seed);
    QFETCH(QList<QPoint>, outline);
    TMagicBrush brush(HandFillTolerance);
    QVERIFY(brush.SelectRegion(Shape(8, 8, pixels), seed));
    const std::vector<QPoint>& got = brush.Outlines.front();
    QCOMPARE(QList<QPoint>(got.begin(), got.end()), outline);
}

void TestPalmDetection::blackPictureOutlineIsTheFillBorder() {
    QImage black(100, 200, QImage::Format_ARGB32);
    black.fill(qRgb(0, 0, 0));
    PalmModel m;
    // The whole black picture and its black margin match the seed, so the contour is the border of
    // the fill bitmap.
    QVERIFY(!PrepareAndDetect(m, black)); // the first valley walk runs off the outline

    // The fill covers the whole 105 x 205 fill bitmap, margin included.
    const std::vector<QPoint>& c = m.HandContour;
    // 2 x 105 + 2 x 205 - 4 border cells plus the repeated start, i.e. 2 x 104 + 2 x 204 + 1.
    QCOMPARE(m.ContourCount(), 2 * 104 + 2 * 204 + 1);
    QCOMPARE(c.front(), QPoint(0, 0));
    QCOMPARE(c.back(), QPoint(0, 0));
    QCOMPARE(c[1], QPoint(0, 1)); // down the left edge first
    for (const QPoint& p : c)
        QVERIFY(p.x() == 0 || p.y() == 0 || p.x() == 104 || p.y() == 204);
    // Every cell of the top row has Y 0, and the highest index among them is the repeated start at
    // the end.
    QCOMPARE(m.TopPointIdx, m.ContourCount() - 1); // ties go to the last index
    QCOMPARE(m.BottomPoint.y(), 204);
    QCOMPARE(m.RightPoint.x(), 104);
    QVERIFY(m.IsInsideHand(50, 100));
}

void TestPalmDetection::unusablePicturesFailCleanly_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("white");
    QTest::newRow("empty") << QSize(0, 0) << true;
    QTest::newRow("3x3") << QSize(3, 3) << true;
    // A seed 70 rows below the centre, as the fuzz entry says, lies at row 60 + 70 = 130, past the
    // 125 rows of the fill bitmap.
    QTest::newRow("seed below the fill bitmap") << QSize(300, 120) << true;
    QTest::newRow("uniform white") << QSize(300, 300) << true;
}

void TestPalmDetection::unusablePicturesFailCleanly() {
    QFETCH(QSize, size);
    QFETCH(bool, white);
    QImage img(size, QImage::Format_ARGB32);
    img.fill(white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    PalmModel m;
    // A user line is added first so the test can see that the analysis clears it even when it
    // fails.
    m.UserLines.push_back(TUserLine{});
    const HandAnalysis result = AnalyseHandModel(img, m);
    QVERIFY(!result.ok);
    QVERIFY(!result.plausible);
    QVERIFY(m.UserLines.empty());
}

void TestPalmDetection::landmarks_data() {
    QTest::addColumn<QPoint>("thumbTip");
    QTest::addColumn<bool>("flatTop");
    QTest::addColumn<QPoint>("top");
    QTest::addColumn<bool>("thumbOnLeft");
    // The rows expect the thumb on the left while the left outer tip is at least as low as the
    // little tip (60): Y 120 and 60 give true, Y 50 gives false.
    QTest::newRow("thumb lower than the little tip") << QPoint(10, 120) << false << QPoint(140, 10) << true;
    // Equal smallest Y: the point with the higher index (the left end) is the top.
    QTest::newRow("flat middle tip") << QPoint(10, 120) << true << QPoint(135, 10) << true;
    QTest::newRow("outer tips at the same height") << QPoint(10, 60) << false << QPoint(140, 10) << true;
    QTest::newRow("right outer tip lower") << QPoint(10, 50) << false << QPoint(140, 10) << false;
}

void TestPalmDetection::landmarks() {
    QFETCH(QPoint, thumbTip);
    QFETCH(bool, flatTop);
    QFETCH(QPoint, top);
    QFETCH(bool, thumbOnLeft);
    PalmModel m = ModelWith(HandOutline(thumbTip, flatTop));
    QVERIFY(FindLandmarks(m));
    QCOMPARE(m.TopPoint, top);
    QCOMPARE(m.MiddleTip, top);
    QCOMPARE(m.HandContour[size_t(m.TopPointIdx)], top);
    QCOMPARE(m.RightPoint, QPoint(220, 100));
    QCOMPARE(m.BottomPoint, QPoint(200, 300)); // last of the flat wrist
    // Forward walks give the lowest point before the rise, backward walks the first
    // point past the lowest one.
    QCOMPARE(m.LeftValley1, QPoint(120, 100));
    QCOMPARE(m.LeftTip1, QPoint(100, 30));
    QCOMPARE(m.LeftValley2, QPoint(80, 130));
    QCOMPARE(m.LeftTip2, thumbTip.y() == 120 ? QPoint(10, 120) : thumbTip);
    // The vertex is (160, 100); the expected point one pixel up on the rising side is the first
    // point past the lowest one, which a backward walk returns.
    QCOMPARE(m.RightValley1, QPoint(160, 99));
    QCOMPARE(m.RightTip1, QPoint(180, 31));
    QCOMPARE(m.RightValley2, QPoint(190, 109));
    QCOMPARE(m.RightTip2, QPoint(215, 60));
    // Each index must point at the same outline pixel as the matching landmark.
    for (const auto& [p, i] : {std::pair{m.LeftValley1, m.LeftValley1Idx},
                               {m.LeftTip2, m.LeftTip2Idx},
                               {m.RightValley2, m.RightValley2Idx},
                               {m.RightTip2, m.RightTip2Idx}})
        QCOMPARE(m.HandContour[size_t(i)], p);

    QCOMPARE(m.ThumbOnLeft, thumbOnLeft);
    if (thumbOnLeft) {
        QCOMPARE(m.IndexTip, m.LeftTip1);
        QCOMPARE(m.RingTip, m.RightTip1);
        QCOMPARE(m.LittleTip, m.RightTip2);
        QCOMPARE(m.LittleTipIdx, m.RightTip2Idx);
    } else {
        QCOMPARE(m.IndexTip, m.RightTip1);
        QCOMPARE(m.RingTip, m.LeftTip1);
        QCOMPARE(m.LittleTip, m.LeftTip2);
        QCOMPARE(m.LittleTipIdx, m.LeftTip2Idx);
    }
}

void TestPalmDetection::searchesThatFindNothingFail_data() {
    QTest::addColumn<QList<QPoint>>("outline");
    // Without the (220, 100) to (215, 60) rise no point right of the ring finger rises to a tip.
    const std::vector<QPoint> noRightTip = HandOutline({10, 120}, false, true);
    QTest::newRow("little tip is the right-most point: no RightTip2 candidate")
        << QList<QPoint>(noRightTip.begin(), noRightTip.end());
    // A diamond has one top and no dips, so the walk from the top never finds a valley before
    // leaving the outline.
    const std::vector<QPoint> hill = PolylineOutline({{0, 50}, {50, 100}, {100, 50}, {50, 0}, {0, 50}});
    QTest::newRow("no valleys: the walk leaves the outline") << QList<QPoint>(hill.begin(), hill.end());
    const std::vector<QPoint> rect = RectangleOutline(0, 0, 50, 50);
    QTest::newRow("top point is the last point") << QList<QPoint>(rect.begin(), rect.end());
    QTest::newRow("single point") << QList<QPoint>{{1, 0}};
    QTest::newRow("empty") << QList<QPoint>{};
}

void TestPalmDetection::searchesThatFindNothingFail() {
    QFETCH(QList<QPoint>, outline);
    PalmModel m = ModelWith(std::vector<QPoint>(outline.begin(), outline.end()));
    QVERIFY(!FindLandmarks(m));
}

void TestPalmDetection::spreadThresholds_data() {
    QTest::addColumn<QPoint>("ringTip");
    QTest::addColumn<QPoint>("vmr");
    QTest::addColumn<QPoint>("indexTip");
    QTest::addColumn<bool>("okExpected");
    QTest::addColumn<int>("flags"); // A, B, C as bits 4, 2, 1
    // Little tip (-15, 20) and ring-little valley (0, 0) throughout; middle tip
    // (-15, 20) and index-middle valley (0, 0).
    // A: 29 / 50 = 0.58 is not above 0.58; 30 / 51 is.
    // B without A: 15 / 50 = 0.3 holds, 14 / 50 does not. B with A takes the
    // little-ring tips against the middle-ring valley: 30 / 63 holds where the
    // ring-tip form would give 15 / 51.
    // C: 20 / 50 = 0.4 holds, 19 / 50 does not.
    QTest::newRow("A at 0.58, B at 0.3, C at 0.4")
        << QPoint(14, 21) << QPoint(14, -4) << QPoint(4, 25) << true << 3;
    QTest::newRow("B below 0.3, C below 0.4")
        << QPoint(14, 21) << QPoint(13, -4) << QPoint(3, 25) << true << 0;
    QTest::newRow("A above 0.58") << QPoint(15, 21) << QPoint(14, -4) << QPoint(4, 25) << true << 7;
    QTest::newRow("tips on their valley") << QPoint(0, 0) << QPoint(14, -4) << QPoint(0, 0) << false << 0;
}

void TestPalmDetection::spreadThresholds() {
    QFETCH(QPoint, ringTip);
    QFETCH(QPoint, vmr);
    QFETCH(QPoint, indexTip);
    QFETCH(bool, okExpected);
    QFETCH(int, flags);
    PalmModel m;
    m.ThumbOnLeft = true;
    // In the failing row every tip sits on the valleys at the origin; the row expects
    // ComputeSpreadFlags to return false, and the flags go unchecked.
    m.LittleTip = okExpected ? QPoint(-15, 20) : QPoint(0, 0);
    m.RingTip = ringTip;
    m.RightValley2 = {0, 0};
    m.RightValley1 = vmr;
    m.MiddleTip = {-15, 20};
    m.IndexTip = indexTip;
    m.LeftValley1 = {0, 0};
    QCOMPARE(ComputeSpreadFlags(m), okExpected);
    if (!okExpected)
        return;
    QCOMPARE(m.SpreadA, bool(flags & 4));
    QCOMPARE(m.SpreadB, bool(flags & 2));
    QCOMPARE(m.SpreadC, bool(flags & 1));

    // The same hand mirrored with the thumb on the right gives the same flags.
    PalmModel r;
    // Mirroring negates X and keeps Y, which turns the thumb-left hand into a thumb-right one.
    auto mx = [](QPoint p) { return QPoint(-p.x(), p.y()); };
    r.ThumbOnLeft = false;
    r.LittleTip = mx(m.LittleTip);
    r.RingTip = mx(m.RingTip);
    // With the thumb on the right the little finger's side is the left, so each right valley of m
    // becomes the left valley of r and the other way round.
    r.LeftValley2 = mx(m.RightValley2);
    r.LeftValley1 = mx(m.RightValley1);
    r.MiddleTip = mx(m.MiddleTip);
    r.IndexTip = mx(m.IndexTip);
    r.RightValley1 = mx(m.LeftValley1);
    QVERIFY(ComputeSpreadFlags(r));
    QCOMPARE(r.SpreadA, m.SpreadA);
    QCOMPARE(r.SpreadB, m.SpreadB);
    QCOMPARE(r.SpreadC, m.SpreadC);
}

// The tests use QImage but no window, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestPalmDetection)
#include "tst_palmdetection.moc"
