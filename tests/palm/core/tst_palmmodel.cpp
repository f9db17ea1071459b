// The palm model: defaults, derived lists, plausibility, inside-the-hand and mount ellipse tests.

#include "OutlineFixtures.h"
#include "palm/core/PalmModel.h"

#include <QTest>

using namespace lino;
using namespace lino::test;

// Registers PalmRect with Qt's metatype system so mountEllipse_data can use it as a typed column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(lino::PalmRect)

namespace {

// A model whose outline extremes are Left x 100, Right x 300, Top y 50, Bottom y 400
// and whose present lines all lie well inside.
PalmModel PlausibleModel() {
    // The four outline extremes set the bounds the plausibility check uses: x from 100 to 300, and
    // y no less than 50.
    PalmModel m;
    m.LeftPoint = {100, 200};
    m.RightPoint = {300, 220};
    m.TopPoint = {200, 50};
    m.BottomPoint = {210, 400};
    // Every line gets the same four points. The ends, (150, 150) and (250, 300), lie inside the
    // bounds, so any failure in a test row comes from the one point that row moves.
    for (ModelLine& l : m.Lines)
        l.Points = {QPoint(150, 150), QPoint(160, 160), QPoint(170, 170), QPoint(250, 300)};
    return m;
}

} // namespace

class TestPalmModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void derivedLists();
    void userLineNamesFollowPosition();
    void readingSigns();
    // Qt Test calls plausibility_data first to build the rows, then runs plausibility once for
    // each row.
    void plausibility_data();
    void plausibility();
    void plausibilityNeedsAnExtent_data();
    void plausibilityNeedsAnExtent();
    void insideHand_data();
    void insideHand();
    void smallOutlineHasNoInside();
    void mountEllipse_data();
    void mountEllipse();
};

// Flags, colours, a user line and a contour are set away from their defaults first, so each check
// after ResetModelDefaults shows the reset restored that value.
void TestPalmModel::defaults() {
    PalmModel m;
    m.Lines[SunLine].Included = true;
    m.Lines[LifeLine].Color = Qt::black;
    m.Mounts[VenusMount].Visible = false;
    m.UserLines.push_back(TUserLine{});
    // A non-empty contour makes ContourCount() == 0 after the reset evidence that the reset clears
    // HandContour.
    m.HandContour = RectangleOutline(0, 0, 10, 10);
    m.ResetModelDefaults();

    QCOMPARE(m.Lines[LifeLine].Color, QColor(0, 255, 255));
    QCOMPARE(m.Lines[BeltVenusLine].Color, QColor(128, 128, 0));
    QCOMPARE(m.Lines[VoluptuousnessLine].Color, QColor(0, 128, 128));
    QCOMPARE(m.Mounts[LunaMount].Color, QColor(192, 192, 192));
    QCOMPARE(m.Mounts[MercuryMount].Color, QColor(128, 0, 128));
    for (const ModelLine& l : m.Lines) {
        QVERIFY(l.Visible);
        QVERIFY(!l.ControlsOn);
        QVERIFY(!l.Included);
    }
    for (const ModelMount& mt : m.Mounts) {
        QVERIFY(mt.Visible);
        QVERIFY(!mt.ControlsOn);
    }
    QVERIFY(m.UserLines.empty());
    QCOMPARE(m.ContourCount(), 0);
    // The user-line colour is checked on a freshly built TUserLine, so it does not depend on the
    // reset.
    QCOMPARE(TUserLine{}.Color, QColor(0, 0, 128));
}

// Main lines are present and not optional. Optional lines are present only when Included, as
// MercuryLine shows against SunLine.
void TestPalmModel::derivedLists() {
    PalmModel m;
    m.LittleTip = {1, 1};
    m.LittleBase = {1, 2};
    m.IndexTip = {4, 1};
    m.IndexBase = {4, 2};
    m.Lines[MercuryLine].Included = true;
    m.Mounts[SaturnMount].Rect = {1, 2, 3, 4};

    const auto lines = m.BuildLineList();
    QVERIFY(lines[LifeLine].Present && !lines[LifeLine].Optional);
    QVERIFY(lines[HeartLine].Present && !lines[HeartLine].Optional);
    QVERIFY(!lines[SunLine].Present && lines[SunLine].Optional);
    QVERIFY(lines[MercuryLine].Present && lines[MercuryLine].Optional);
    QVERIFY(!lines[VoluptuousnessLine].Present);
    QVERIFY(!lines[DestinyLine].Name.isEmpty());
    QCOMPARE(m.BuildMountList()[SaturnMount].Rect, (PalmRect{1, 2, 3, 4}));

    // Slot 0 holds the little finger and slot 3 the index finger, so the tip and base set above
    // must land in those slots.
    const auto fingers = m.BuildFingerList(); // little, ring, middle, index
    QCOMPARE(fingers[0].Tip, QPoint(1, 1));
    QCOMPARE(fingers[0].Base, QPoint(1, 2));
    QCOMPARE(fingers[3].Tip, QPoint(4, 1));

    // Each landmark gets a distinct y so its slot can be identified: slot 0 TopPoint, 1 LeftPoint,
    // 7 LeftTip2, 8 RightValley1 and 11 RightTip2.
    m.TopPoint = {0, 1};
    m.LeftPoint = {0, 2};
    m.RightTip2 = {0, 12};
    m.LeftTip2 = {0, 8};
    m.RightValley1 = {0, 9};
    const auto lm = m.BuildLandmarks();
    QCOMPARE(lm[0], QPoint(0, 1));
    QCOMPARE(lm[1], QPoint(0, 2));
    QCOMPARE(lm[7], QPoint(0, 8));
    QCOMPARE(lm[8], QPoint(0, 9));
    QCOMPARE(lm[11], QPoint(0, 12));
}

// Index n yields the number n + 1, so index 0 ends in " 1" and index 2 in " 3".
void TestPalmModel::userLineNamesFollowPosition() {
    // Without a configuration the default term is used; the number is the 1-based position.
    QVERIFY(UserLineName(0).endsWith(QLatin1String(" 1")));
    QVERIFY(UserLineName(2).endsWith(QLatin1String(" 3")));
}

// Valid sign indices run from 1 to 47. Writes to 0 and 48 are dropped, and reads of them return
// false.
void TestPalmModel::readingSigns() {
    ReadingSigns s;
    QVERIFY(!s.any());
    s.set(1, true);
    s.set(47, true);
    s.set(0, true);  // ignored
    s.set(48, true); // ignored
    QVERIFY(s.get(1) && s.get(47) && !s.get(2));
    QVERIFY(!s.get(0) && !s.get(48));
    // Exactly two true entries in R show that the out-of-range writes stored nothing.
    QCOMPARE(int(std::count(s.R.begin(), s.R.end(), true)), 2);
    // A copy compares equal. reset() clears every entry, which also ends the equality with the
    // original.
    ReadingSigns t = s;
    QVERIFY(t == s);
    t.reset();
    QVERIFY(!t.any());
    QVERIFY(!(t == s));
}

// The bounds are inclusive (x = 100 and x = 300 pass, y = 50 passes). BottomPoint sets no limit,
// so y = 900 passes. Only Points[0] and Points[3] are tested. An optional line is tested only when
// Included.
void TestPalmModel::plausibility_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("included");
    QTest::addColumn<int>("point");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<bool>("plausible");
    QTest::newRow("inside") << int(LifeLine) << false << 0 << QPoint(150, 150) << true;
    QTest::newRow("start on the left bound") << int(LifeLine) << false << 0 << QPoint(100, 200) << true;
    QTest::newRow("end on the right bound") << int(HeadLine) << false << 3 << QPoint(300, 200) << true;
    QTest::newRow("end on the top bound") << int(HeartLine) << false << 3 << QPoint(200, 50) << true;
    QTest::newRow("start left of LeftPoint") << int(LifeLine) << false << 0 << QPoint(99, 200) << false;
    QTest::newRow("end right of RightPoint") << int(HeadLine) << false << 3 << QPoint(301, 200) << false;
    QTest::newRow("end above TopPoint") << int(HeartLine) << false << 3 << QPoint(200, 49) << false;
    QTest::newRow("below BottomPoint passes") << int(HeartLine) << false << 3 << QPoint(200, 900) << true;
    QTest::newRow("P1 outside is not tested") << int(LifeLine) << false << 1 << QPoint(-50, -50) << true;
    QTest::newRow("P2 outside is not tested") << int(LifeLine) << false << 2 << QPoint(999, 0) << true;
    QTest::newRow("excluded optional line") << int(SunLine) << false << 0 << QPoint(0, 0) << true;
    // Once SunLine is included, its start (0, 0) is left of x = 100 and above y = 50, so the model
    // fails.
    QTest::newRow("included optional line") << int(SunLine) << true << 0 << QPoint(0, 0) << false;
    // DestinyLine's end (300, 50) sits on the right and top bounds together and still passes.
    QTest::newRow("included optional line on bounds")
        << int(DestinyLine) << true << 3 << QPoint(300, 50) << true;
}

// Each row changes one point of one line in the plausible model and compares the verdict.
void TestPalmModel::plausibility() {
    QFETCH(int, line);
    QFETCH(bool, included);
    QFETCH(int, point);
    QFETCH(QPoint, where);
    QFETCH(bool, plausible);
    PalmModel m = PlausibleModel();
    m.Lines[size_t(line)].Included = included;
    m.Lines[size_t(line)].Points[size_t(point)] = where;
    // Mounts take no part in the check, wherever they lie.
    m.Mounts[MarsMount].Rect = {-100, -100, 1000, 1000};
    QCOMPARE(m.ModelIsPlausible(), plausible);
    // For an untested optional line, the point stays as written, so the check did not move it.
    if (!included && LineIsOptional(line))
        QCOMPARE(m.Lines[size_t(line)].Points[size_t(point)], where); // kept although not tested
}

// Height and width must both be strictly positive. A difference of one pixel is enough, while
// equal or inverted bounds fail.
void TestPalmModel::plausibilityNeedsAnExtent_data() {
    QTest::addColumn<int>("topY");
    QTest::addColumn<int>("bottomY");
    QTest::addColumn<int>("leftX");
    QTest::addColumn<int>("rightX");
    QTest::addColumn<bool>("plausible");
    QTest::newRow("one pixel high and wide") << 50 << 51 << 100 << 101 << true;
    QTest::newRow("bottom level with top") << 50 << 50 << 100 << 300 << false;
    QTest::newRow("bottom above top") << 50 << 49 << 100 << 300 << false;
    QTest::newRow("left level with right") << 50 << 400 << 100 << 100 << false;
}

void TestPalmModel::plausibilityNeedsAnExtent() {
    QFETCH(int, topY);
    QFETCH(int, bottomY);
    QFETCH(int, leftX);
    QFETCH(int, rightX);
    QFETCH(bool, plausible);
    PalmModel m = PlausibleModel();
    // Top and Right share (rightX, topY), and Bottom and Left share (leftX, bottomY), so the row's
    // four numbers alone decide the extent.
    m.TopPoint = {rightX, topY};
    m.BottomPoint = {leftX, bottomY};
    m.LeftPoint = {leftX, bottomY};
    m.RightPoint = {rightX, topY};
    // Every line starts and ends on the top-right corner of the bounds, which passes
    // the line test whenever the bounds themselves are sound.
    for (ModelLine& l : m.Lines)
        l.Points = {QPoint(rightX, topY), QPoint(rightX, topY), QPoint(rightX, topY), QPoint(rightX, topY)};
    QCOMPARE(m.ModelIsPlausible(), plausible);
}

// The outline traces a square from 10 to 20 on each side and then a pentagram, which tests the
// fill rule on self-crossing outlines.
void TestPalmModel::insideHand_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("centre of the square") << QPoint(15, 15) << true;
    QTest::newRow("outside") << QPoint(5, 90) << false;
    // (50, 75) sits in the notch between the two lower star points, outside the star.
    QTest::newRow("between two star points") << QPoint(50, 75) << false;
    QTest::newRow("left of everything") << QPoint(-1, 15) << false;
    // The centre of the star is covered twice: inside under the winding rule
    // (it would be outside under the alternate rule).
    QTest::newRow("star centre, wound twice") << QPoint(50, 50) << true;
    // (50, 12) lies inside the star's top tip, near its apex at (50, 5).
    QTest::newRow("star point") << QPoint(50, 12) << true;
}

void TestPalmModel::insideHand() {
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    PalmModel m;
    // A square and a pentagram drawn in one outline.
    m.HandContour = PolylineOutline({{10, 10},
                                     {10, 20},
                                     {20, 20},
                                     {20, 10},
                                     {10, 10},
                                     {50, 5},
                                     {74, 80},
                                     {12, 34},
                                     {88, 34},
                                     {26, 80},
                                     {50, 5},
                                     {10, 10}});
    // The region is built here from HandContour, and IsInsideHand is queried after that.
    m.UpdateHandRegion();
    QCOMPARE(m.IsInsideHand(point.x(), point.y()), inside);
}

// A three-point outline that runs out and back encloses no area, so nothing is inside it.
void TestPalmModel::smallOutlineHasNoInside() {
    PalmModel m;
    m.HandContour = RectangleOutline(0, 0, 100, 100); // an earlier hand
    m.UpdateHandRegion();
    QVERIFY(m.IsInsideHand(50, 50));
    m.HandContour = {QPoint(1, 0), QPoint(2, 0), QPoint(1, 0)};
    // Even before the region is rebuilt, the degenerate outline makes IsInsideHand reject a point
    // the earlier square region covered.
    QVERIFY(!m.IsInsideHand(50, 50));
    m.UpdateHandRegion();
    // Rebuilding from the degenerate outline leaves an empty region.
    QVERIFY(m.HandRegion().isEmpty());
    QVERIFY(!m.IsInsideHand(1, 0));
    QVERIFY(!m.IsInsideHand(50, 50));
}

void TestPalmModel::mountEllipse_data() {
    QTest::addColumn<PalmRect>("rect");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    // Rectangle fields are Left, Top, Right, Bottom. The rows show the left and top edge pixels
    // are inside, while the Right column is outside.
    const PalmRect r{10, 20, 30, 60}; // centre (20, 40), a = 10, b = 20
    QTest::newRow("centre") << r << QPoint(20, 40) << true;
    QTest::newRow("left edge pixel on the axis") << r << QPoint(10, 39) << true;
    QTest::newRow("right edge is outside") << r << QPoint(30, 39) << false;
    QTest::newRow("last column inside") << r << QPoint(29, 39) << true;
    QTest::newRow("top pixel") << r << QPoint(19, 20) << true;
    QTest::newRow("corner of the rectangle") << r << QPoint(10, 20) << false;
    // (12, 24) lies inside the rectangle but outside the ellipse, which cuts off the corners.
    QTest::newRow("near the corner") << r << QPoint(12, 24) << false;
    // A rectangle from 5 to 6 holds only pixel (5, 5), which counts as inside, consistent with
    // Right and Bottom being excluded.
    QTest::newRow("one pixel rectangle") << PalmRect{5, 5, 6, 6} << QPoint(5, 5) << true;
    // Rectangles with no width, or with inverted bounds, contain no point.
    QTest::newRow("Right equals Left") << PalmRect{5, 5, 5, 9} << QPoint(5, 6) << false;
    QTest::newRow("Right below Left") << PalmRect{9, 5, 5, 9} << QPoint(7, 7) << false;
    QTest::newRow("Bottom above Top") << PalmRect{5, 9, 9, 5} << QPoint(7, 7) << false;
}

void TestPalmModel::mountEllipse() {
    QFETCH(PalmRect, rect);
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    QCOMPARE(PointInMountEllipse(rect, point.x(), point.y()), inside);
    // Any point inside the ellipse must also be inside its rectangle.
    if (inside)
        QVERIFY(PointInMountRect(rect, point.x(), point.y()));
}

// Runs all slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestPalmModel)
#include "tst_palmmodel.moc"
