// Finger bases, principal lines and mounts built on hand-made outlines.

#include "OutlineFixtures.h"
#include "palm/core/PalmAnalysis.h"

#include <QTest>

using namespace lino;
using namespace lino::test;

Q_DECLARE_METATYPE(lino::PalmRect)

namespace {

constexpr int Width = 300; // fixtures are given for the thumb on the left and mirrored about x = Width / 2

// Places the landmarks of a hand on the outline of the rectangle (0, 0, r, b); the
// coordinates are those of a hand with the thumb on the left and are mirrored
// (x -> r - x, left and right valleys exchanged) for the thumb on the right.
struct Fixture {
    int r = Width, b = 400;
    QPoint littleTip, ringTip, middleTip, indexTip;
    QPoint littleTipOutline, indexTipOutline; // outline points whose indices the tips carry
    QPoint vim, vmr, vrl, vit;                // index-middle, middle-ring, ring-little, index-thumb valleys
    bool a = true, bb = true, c = true;

    PalmModel Build(bool thumbOnLeft) const {
        auto mx = [&](QPoint p) { return thumbOnLeft ? p : QPoint(r - p.x(), p.y()); };
        PalmModel m;
        m.HandContour = RectangleOutline(0, 0, r, b);
        m.ThumbOnLeft = thumbOnLeft;
        m.SpreadA = a;
        m.SpreadB = bb;
        m.SpreadC = c;
        m.LittleTip = mx(littleTip);
        m.RingTip = mx(ringTip);
        m.MiddleTip = mx(middleTip);
        m.IndexTip = mx(indexTip);
        // The start pixel (0, 0) is both index 0 and index N - 1; a walk leaving it
        // towards higher indices starts from N - 1.
        const QPoint lo = mx(littleTipOutline), io = mx(indexTipOutline);
        m.LittleTipIdx = lo == QPoint(0, 0) ? m.ContourCount() - 1 : IndexOf(m.HandContour, lo);
        m.IndexTipIdx = io == QPoint(0, 0) ? m.ContourCount() - 1 : IndexOf(m.HandContour, io);
        if (thumbOnLeft) {
            m.LeftValley1 = vim;
            m.RightValley1 = vmr;
            m.RightValley2 = vrl;
            m.LeftValley2 = vit;
        } else {
            m.RightValley1 = mx(vim);
            m.LeftValley1 = mx(vmr);
            m.LeftValley2 = mx(vrl);
            m.RightValley2 = mx(vit);
        }
        return m;
    }
};

// All three spread flags: d = Dist(little tip, index tip) = 95.
Fixture AllSpread() {
    Fixture f;
    f.littleTip = {286, 10};
    f.ringTip = {250, 5};
    f.middleTip = {220, 0};
    f.indexTip = {191, 10};
    f.littleTipOutline = {300, 0};
    f.indexTipOutline = {191, 0};
    f.vim = {205, 80};
    f.vmr = {235, 80};
    f.vrl = {268, 90};
    f.vit = {150, 150};
    return f;
}

// No spread flag, on the rectangle (0, 0, 200, 120).
Fixture NoSpread() {
    Fixture f;
    f.r = 200;
    f.b = 120;
    f.a = f.bb = f.c = false;
    f.littleTip = {171, 104};
    f.ringTip = {150, 5};
    f.middleTip = {100, 0};
    f.indexTip = {40, 5};
    f.littleTipOutline = {200, 0};
    f.indexTipOutline = {40, 0};
    f.vim = {60, 90};
    f.vmr = {167, 99};
    f.vrl = {155, 99};
    f.vit = {30, 110};
    return f;
}

PalmRect MirrorRect(const PalmRect& r, int width) {
    return {width - r.Right, r.Top, width - r.Left, r.Bottom};
}

} // namespace

class TestPalmGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrapContourIndex_data();
    void wrapContourIndex();
    void walksGoRoundTheClosedOutline();
    void allSpreadBasesStraightBelowTips_data();
    void allSpreadBasesStraightBelowTips();
    void noSpreadRule_data();
    void noSpreadRule();
    void mountHalfWidths_data();
    void mountHalfWidths();
    void everyRuleKeepsTheLineAndMountShapes_data();
    void everyRuleKeepsTheLineAndMountShapes();
    void walkThatFindsNothingFails();
};

void TestPalmGeometry::wrapContourIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << 0 << 10 << 0;
    QTest::newRow("last is kept") << 9 << 10 << 9;
    QTest::newRow("past the last goes on at 1") << 10 << 10 << 1;
    QTest::newRow("two past") << 11 << 10 << 2;
    QTest::newRow("a whole round") << 18 << 10 << 9;
    QTest::newRow("below 0 goes on at N-2") << -1 << 10 << 8;
    QTest::newRow("a round back") << -9 << 10 << 0;
    QTest::newRow("more than a round back") << -10 << 10 << 8;
}

void TestPalmGeometry::wrapContourIndex() {
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(WrapContourIndex(index, count), expected);
}

void TestPalmGeometry::walksGoRoundTheClosedOutline() {
    // Thumb on the right with the little finger's outline index on the start pixel:
    // the walk towards higher indices goes on at index 1, down the left edge.
    PalmModel m = AllSpread().Build(false);
    QCOMPARE(m.LittleTipIdx, m.ContourCount() - 1);
    const int j = LittleWalk(m, 50);
    QVERIFY(j > 0);
    QCOMPARE(m.HandContour[size_t(j)], QPoint(0, 51));

    // Thumb on the left: the index-finger walk runs along the top edge to the start
    // pixel and on down the left edge.
    PalmModel n = NoSpread().Build(true);
    const int k = IndexWalk(n, 90);
    QVERIFY(k > 0);
    QCOMPARE(n.HandContour[size_t(k)], QPoint(0, 91));

    // Nothing lies below the bottom edge: one round, then failure.
    QCOMPARE(LittleWalk(m, 400), -1);
    QCOMPARE(IndexWalk(n, 120), -1);
}

void TestPalmGeometry::allSpreadBasesStraightBelowTips_data() {
    QTest::addColumn<bool>("thumbOnLeft");
    QTest::newRow("thumb left") << true;
    QTest::newRow("thumb right") << false;
}

void TestPalmGeometry::allSpreadBasesStraightBelowTips() {
    QFETCH(bool, thumbOnLeft);
    PalmModel m = AllSpread().Build(thumbOnLeft);
    QVERIFY(ConstructPalmGeometry(m));
    auto mx = [&](int x) { return thumbOnLeft ? x : Width - x; };

    // d = 95: the ring base 1.2 d, the middle base 1.3 d and the index base 1.12 d below
    // their tips; 1.3 x 95 is just below 123.5 in extended precision (124 in double).
    QCOMPARE(m.RingBase, QPoint(mx(250), 5 + 114));
    QCOMPARE(m.MiddleBase, QPoint(mx(220), 0 + 123));
    QCOMPARE(m.IndexBase, QPoint(mx(191), 10 + 106));
    // The little base: d below its tip, rnd(0.15 d) = 14 in from the outline's edge.
    QCOMPARE(m.LittleBase, QPoint(mx(286), 105));

    // Luna: Dl = 95, b = rnd(0.3 x 95) = 29 (28 in double), a = 19.
    const PalmRect luna{252, 171, 290, 229};
    QCOMPARE(m.Mounts[LunaMount].Rect, thumbOnLeft ? luna : MirrorRect(luna, Width));

    // The Heart line starts 2 pixels inside the outline at hy = 105 + rnd(0.44 x 95).
    QCOMPARE(m.Lines[HeartLine].Points[0], QPoint(thumbOnLeft ? Width - 2 : 2, 148));
}

void TestPalmGeometry::noSpreadRule_data() {
    QTest::addColumn<bool>("thumbOnLeft");
    QTest::addColumn<QPoint>("littleBase");
    QTest::addColumn<QPoint>("indexBase");
    // Little base: k is rnd(0.7 x 45) = 32 indices past the walk (31.5 exactly in
    // extended precision, below it in double, which gives x 172 / 28).
    // Index base, thumb left: the step is half the way to the index-thumb valley
    // (15 indices down the left edge after the walk wrapped round the start pixel).
    QTest::newRow("thumb left") << true << QPoint(171, 109) << QPoint(30, 98);
    // Thumb right: the step is half the way to the index-middle valley (30 indices),
    // so the index base is not the mirror image of the left-hand one.
    QTest::newRow("thumb right") << false << QPoint(29, 109) << QPoint(169, 105);
}

void TestPalmGeometry::noSpreadRule() {
    QFETCH(bool, thumbOnLeft);
    QFETCH(QPoint, littleBase);
    QFETCH(QPoint, indexBase);
    PalmModel m = NoSpread().Build(thumbOnLeft);
    QVERIFY(ConstructPalmGeometry(m));
    QCOMPARE(m.LittleBase, littleBase);
    QCOMPARE(m.IndexBase, indexBase);
    // Ring base halfway between the ring-little and middle-ring valleys; middle base
    // halfway from VR1 to VL1 on both sides.
    QCOMPARE(m.RingBase, thumbOnLeft ? QPoint(161, 99) : QPoint(39, 99));
    QCOMPARE(m.MiddleBase, thumbOnLeft ? QPoint(114, 95) : QPoint(87, 94));
}

void TestPalmGeometry::mountHalfWidths_data() {
    QTest::addColumn<bool>("thumbOnLeft");
    QTest::addColumn<int>("ringTipX"); // thumb-left coordinates; little base x is 286
    QTest::addColumn<int>("h");
    QTest::newRow("0.4 x 5 = 2") << true << 281 << 2;
    QTest::newRow("0.4 x 7 = 2.8 -> 3") << true << 279 << 3;
    QTest::newRow("negative difference stays degenerate") << true << 291 << -2;
    QTest::newRow("thumb right 0.4 x 5") << false << 281 << 2;
    QTest::newRow("thumb right 0.4 x 7") << false << 279 << 3;
}

void TestPalmGeometry::mountHalfWidths() {
    QFETCH(bool, thumbOnLeft);
    QFETCH(int, ringTipX);
    QFETCH(int, h);
    Fixture f = AllSpread();
    f.ringTip.setX(ringTipX);
    PalmModel m = f.Build(thumbOnLeft);
    QVERIFY(ConstructPalmGeometry(m));
    const int x = thumbOnLeft ? 286 : Width - 286;
    QCOMPARE(m.LittleBase, QPoint(x, 105));
    // Mercury: a square 2h wide hanging 10 pixels below the little base; Left > Right
    // when h is negative.
    QCOMPARE(m.Mounts[MercuryMount].Rect, (PalmRect{x - h, 115, x + h, 115 + 2 * h}));
}

void TestPalmGeometry::everyRuleKeepsTheLineAndMountShapes_data() {
    QTest::addColumn<bool>("thumbOnLeft");
    QTest::addColumn<int>("rule"); // bits A, B, C
    // The finger bases of each rule, worked out from the rule on this fixture; the
    // two thumb sides are not mirror images in every rule.
    QTest::addColumn<QPoint>("littleBase");
    QTest::addColumn<QPoint>("ringBase");
    QTest::addColumn<QPoint>("middleBase");
    QTest::addColumn<QPoint>("indexBase");
    QTest::newRow("000 left") << true << 0 << QPoint(284, 101) << QPoint(252, 85) << QPoint(220, 80)
                              << QPoint(103, 118);
    QTest::newRow("000 right") << false << 0 << QPoint(16, 101) << QPoint(48, 85) << QPoint(80, 80)
                               << QPoint(197, 131);
    QTest::newRow("001 left") << true << 1 << QPoint(284, 98) << QPoint(252, 85) << QPoint(177, 80)
                              << QPoint(58, 21);
    QTest::newRow("001 right") << false << 1 << QPoint(16, 98) << QPoint(48, 85) << QPoint(123, 80)
                               << QPoint(242, 139);
    QTest::newRow("010 left") << true << 2 << QPoint(284, 98) << QPoint(253, 88) << QPoint(220, 82)
                              << QPoint(102, 80);
    QTest::newRow("010 right") << false << 2 << QPoint(16, 98) << QPoint(47, 88) << QPoint(80, 82)
                               << QPoint(198, 80);
    QTest::newRow("011 left") << true << 3 << QPoint(284, 98) << QPoint(252, 82) << QPoint(220, 82)
                              << QPoint(44, 90);
    QTest::newRow("011 right") << false << 3 << QPoint(16, 98) << QPoint(48, 82) << QPoint(80, 82)
                               << QPoint(256, 90);
    QTest::newRow("100 left") << true << 4 << QPoint(284, 97) << QPoint(251, 85) << QPoint(220, 80)
                              << QPoint(103, 119);
    QTest::newRow("100 right") << false << 4 << QPoint(16, 101) << QPoint(49, 84) << QPoint(80, 80)
                               << QPoint(197, 109);
    QTest::newRow("101 left") << true << 5 << QPoint(284, 93) << QPoint(251, 76) << QPoint(177, 66)
                              << QPoint(58, 23);
    QTest::newRow("101 right") << false << 5 << QPoint(16, 101) << QPoint(49, 84) << QPoint(123, 94)
                               << QPoint(242, 139);
    QTest::newRow("110 left") << true << 6 << QPoint(285, 73) << QPoint(252, 80) << QPoint(220, 87)
                              << QPoint(102, 131);
    QTest::newRow("110 right") << false << 6 << QPoint(15, 88) << QPoint(48, 80) << QPoint(80, 72)
                               << QPoint(198, 131);
    QTest::newRow("111 left") << true << 7 << QPoint(286, 105) << QPoint(250, 119) << QPoint(220, 123)
                              << QPoint(191, 116);
    QTest::newRow("111 right") << false << 7 << QPoint(14, 105) << QPoint(50, 119) << QPoint(80, 123)
                               << QPoint(109, 116);
}

void TestPalmGeometry::everyRuleKeepsTheLineAndMountShapes() {
    QFETCH(bool, thumbOnLeft);
    QFETCH(int, rule);
    QFETCH(QPoint, littleBase);
    QFETCH(QPoint, ringBase);
    QFETCH(QPoint, middleBase);
    QFETCH(QPoint, indexBase);
    Fixture f = AllSpread();
    f.a = rule & 4;
    f.bb = rule & 2;
    f.c = rule & 1;
    PalmModel m = f.Build(thumbOnLeft);
    QVERIFY(ConstructPalmGeometry(m));
    QCOMPARE(m.LittleBase, littleBase);
    QCOMPARE(m.RingBase, ringBase);
    QCOMPARE(m.MiddleBase, middleBase);
    QCOMPARE(m.IndexBase, indexBase);
    const int s = thumbOnLeft ? 1 : -1;

    const BezierPoints& diff = m.Lines[DifficultiesLine].Points;
    QCOMPARE(diff[1], diff[0]);
    QCOMPARE(diff[2], diff[3]);
    const BezierPoints& heart = m.Lines[HeartLine].Points;
    const BezierPoints& head = m.Lines[HeadLine].Points;
    QCOMPARE(diff[0], QPoint((heart[0].x() + heart[3].x()) / 2, (heart[0].y() + heart[3].y()) / 2));
    QCOMPARE(diff[3], QPoint((head[0].x() + head[3].x()) / 2, (head[0].y() + head[3].y()) / 2));
    QCOMPARE(head[0], m.Lines[LifeLine].Points[0] - QPoint(0, 10));
    const BezierPoints& belt = m.Lines[BeltVenusLine].Points;
    QCOMPARE(belt[1].y(), belt[0].y() + 20);
    QCOMPARE(belt[2].y(), belt[3].y() + 20);
    const BezierPoints& vol = m.Lines[VoluptuousnessLine].Points;
    QCOMPARE(vol[0].x(), m.LittleBase.x() - 10 * s);
    QCOMPARE(vol[3], QPoint(m.MiddleBase.x(), vol[0].y() + 50));

    // Mercury, Sun, Saturn and Jupiter hang 10 pixels below their bases; Saturn
    // uses the ring-middle spacing.
    const std::array<QPoint, 4> bases{m.LittleBase, m.RingBase, m.MiddleBase, m.IndexBase};
    for (int i = 0; i < 4; ++i) {
        const PalmRect& r = m.Mounts[size_t(i)].Rect;
        QCOMPARE(r.Left + r.Right, 2 * bases[size_t(i)].x());
        QCOMPARE(r.Top, bases[size_t(i)].y() + 10);
        QCOMPARE(r.Bottom - r.Top, r.Right - r.Left);
    }
    QCOMPARE(m.Mounts[SaturnMount].Rect.Right - m.Mounts[SaturnMount].Rect.Left,
             m.Mounts[SunMount].Rect.Right - m.Mounts[SunMount].Rect.Left);
    QCOMPARE(m.Mounts[MarsMount].Rect.Top, heart[0].y());
}

void TestPalmGeometry::walkThatFindsNothingFails() {
    // All spread flags with a little tip so low that d below it lies under the outline.
    Fixture f = AllSpread();
    f.b = 100;
    PalmModel m = f.Build(true);
    QVERIFY(!ConstructPalmGeometry(m));
    PalmModel r = f.Build(false);
    QVERIFY(!ConstructPalmGeometry(r));
}

QTEST_GUILESS_MAIN(TestPalmGeometry)
#include "tst_palmgeometry.moc"
