// The whole analysis on synthetic hands: both thumb sides, several spread rules.

#include "palm/core/PalmAnalysis.h"
#include "tests/common/SyntheticHand.h"

#include <QTest>

using namespace lino;
using namespace lino::test;

Q_DECLARE_METATYPE(lino::test::SyntheticHand)

namespace {

int Chebyshev(QPoint a, QPoint b) {
    return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

QPoint MirrorX(QPoint p, int width) {
    return {width - 1 - p.x(), p.y()};
}

} // namespace

class TestPalmSynthetic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void analysis_data();
    void analysis();
    void mirroredHandGivesMirroredModel_data();
    void mirroredHandGivesMirroredModel();
    void secondAnalysisKeepsFlagsAndColours();
    void wideSpreadFailsInTheLittleFingerWalk();
};

void TestPalmSynthetic::analysis_data() {
    QTest::addColumn<SyntheticHand>("hand");
    QTest::addColumn<int>("rule"); // spread flags A, B, C as bits 4, 2, 1
    const std::pair<const char*, std::pair<SyntheticHand, int>> hands[] = {
        {"closed", {ClosedHand(), 0}},
        {"index spread", {IndexSpreadHand(), 1}},
        {"short ring", {ShortRingHand(), 2}},
        {"little spread", {LittleSpreadHand(), 6}},
    };
    for (const auto& [name, h] : hands) {
        QTest::addRow("%s, thumb left", name) << h.first << h.second;
        QTest::addRow("%s, thumb right", name) << Mirrored(h.first) << h.second;
        SyntheticHand small = h.first;
        small.scale = 0.8;
        QTest::addRow("%s, smaller, thumb left", name) << small << h.second;
    }
}

void TestPalmSynthetic::analysis() {
    QFETCH(SyntheticHand, hand);
    QFETCH(int, rule);
    PalmModel m;
    const HandAnalysis result = AnalyseHandModel(DrawSyntheticHand(hand), m);
    QVERIFY(result.ok);
    QVERIFY(result.plausible);
    QCOMPARE(m.ThumbOnLeft, !hand.mirrored);
    QCOMPARE(int(m.SpreadA) * 4 + int(m.SpreadB) * 2 + int(m.SpreadC), rule);

    // The outline is closed and lies inside the black frame; the wrist stops at the
    // frame (the rows next to it are darkened by the smoothing).
    QVERIFY(m.ContourCount() > 3);
    QCOMPARE(m.HandContour.front(), m.HandContour.back());
    QCOMPARE(m.BottomPoint.y(), hand.height - 5);
    for (const QPoint& p : m.HandContour)
        QVERIFY(p.x() >= 2 && p.y() >= 2 && p.x() < hand.width - 2 && p.y() < hand.height - 3);

    // Fingertips where the picture has them.
    const int w = hand.width;
    auto tipOf = [&](const SyntheticFinger& f) {
        const QPoint t = SyntheticHand::Tip(f).toPoint();
        const QPoint scaled = (hand.palmCentre + (QPointF(t) - hand.palmCentre) * hand.scale).toPoint();
        return hand.mirrored ? MirrorX(scaled, w) : scaled;
    };
    const std::pair<QPoint, const SyntheticFinger*> tips[] = {{m.IndexTip, &hand.index},
                                                              {m.MiddleTip, &hand.middle},
                                                              {m.RingTip, &hand.ring},
                                                              {m.LittleTip, &hand.little}};
    for (const auto& [found, finger] : tips)
        QVERIFY2(Chebyshev(found, tipOf(*finger)) <= int(finger->width * hand.scale),
                 qPrintable(QStringLiteral("tip (%1, %2)").arg(found.x()).arg(found.y())));
    QCOMPARE(m.MiddleTip, m.TopPoint);

    // Landmarks in order across the hand: index, middle, ring, little from the thumb side.
    const int s = m.ThumbOnLeft ? 1 : -1;
    QVERIFY(s * m.IndexTip.x() < s * m.MiddleTip.x());
    QVERIFY(s * m.MiddleTip.x() < s * m.RingTip.x());
    QVERIFY(s * m.RingTip.x() < s * m.LittleTip.x());
    const QPoint vim = m.ThumbOnLeft ? m.LeftValley1 : m.RightValley1;
    const QPoint vmr = m.ThumbOnLeft ? m.RightValley1 : m.LeftValley1;
    const QPoint vrl = m.ThumbOnLeft ? m.RightValley2 : m.LeftValley2;
    QVERIFY(s * vim.x() < s * vmr.x());
    QVERIFY(s * vmr.x() < s * vrl.x());
    for (const QPoint& v : {vim, vmr, vrl})
        QVERIFY(v.y() > m.TopPoint.y());
    QVERIFY(m.LeftPoint.x() <= m.BottomPoint.x() && m.BottomPoint.x() <= m.RightPoint.x());

    // Finger bases below their tips; the palm mounts (Mars, Luna, Venus) on the hand.
    for (const FingerPair& f : m.BuildFingerList())
        QVERIFY(f.Base.y() > f.Tip.y());
    for (int mount : {MarsMount, LunaMount, VenusMount}) {
        const PalmRect& r = m.Mounts[size_t(mount)].Rect;
        QVERIFY2(m.IsInsideHand((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2),
                 qPrintable(QString::number(mount)));
    }
    const BezierPoints& diff = m.Lines[DifficultiesLine].Points;
    QCOMPARE(diff[1], diff[0]);
    QCOMPARE(diff[2], diff[3]);
}

void TestPalmSynthetic::mirroredHandGivesMirroredModel_data() {
    QTest::addColumn<SyntheticHand>("hand");
    QTest::addColumn<int>("tipTolerance");
    QTest::addColumn<int>("comparedBases"); // bits of little, ring, middle, index
    // Points found by index steps along the outline are counted along different
    // pixel paths on the two sides, and some rules treat the sides differently: the
    // index base of the closed hand steps towards another valley, the rules of the
    // spread index and little fingers step by outline indices.
    QTest::newRow("closed") << ClosedHand() << 1 << 0b0111;
    QTest::newRow("index spread") << IndexSpreadHand() << 1 << 0b0111;
    QTest::newRow("short ring") << ShortRingHand() << 1 << 0b1111;
    // The tilted little tip is found by different tie rules on the two sides.
    QTest::newRow("little spread") << LittleSpreadHand() << 2 << 0b0000;
}

void TestPalmSynthetic::mirroredHandGivesMirroredModel() {
    QFETCH(SyntheticHand, hand);
    QFETCH(int, tipTolerance);
    QFETCH(int, comparedBases);
    PalmModel a, b;
    QVERIFY(AnalyseHandModel(DrawSyntheticHand(hand), a).plausible);
    QVERIFY(AnalyseHandModel(DrawSyntheticHand(Mirrored(hand)), b).plausible);
    const int w = hand.width;
    QCOMPARE(b.ThumbOnLeft, !a.ThumbOnLeft);
    QCOMPARE(b.SpreadA, a.SpreadA);
    QCOMPARE(b.SpreadB, a.SpreadB);
    QCOMPARE(b.SpreadC, a.SpreadC);
    QVERIFY(std::abs(a.ContourCount() - b.ContourCount()) <= 2);
    QCOMPARE(b.TopPoint.y(), a.TopPoint.y());
    QCOMPARE(b.LeftPoint.x(), w - 1 - a.RightPoint.x());
    QCOMPARE(b.RightPoint.x(), w - 1 - a.LeftPoint.x());

    // Tips within the tolerance, valleys within two pixels (the forward walk takes the lowest point, the
    // backward walk the first point past it).
    const auto fa = a.BuildFingerList(), fb = b.BuildFingerList();
    for (size_t i = 0; i < fa.size(); ++i)
        QVERIFY2(Chebyshev(fb[i].Tip, MirrorX(fa[i].Tip, w)) <= tipTolerance, qPrintable(QString::number(i)));
    const std::pair<QPoint, QPoint> valleys[] = {{a.LeftValley1, b.RightValley1},
                                                 {a.RightValley1, b.LeftValley1},
                                                 {a.RightValley2, b.LeftValley2},
                                                 {a.LeftValley2, b.RightValley2}};
    for (const auto& [va, vb] : valleys)
        QVERIFY(Chebyshev(vb, MirrorX(va, w)) <= 2);
    for (size_t i = 0; i < fa.size(); ++i)
        if (comparedBases & (1 << i))
            QVERIFY2(Chebyshev(fb[i].Base, MirrorX(fa[i].Base, w)) <= 3, qPrintable(QString::number(i)));
}

void TestPalmSynthetic::secondAnalysisKeepsFlagsAndColours() {
    PalmModel m;
    QVERIFY(AnalyseHandModel(DrawSyntheticHand(ClosedHand()), m).plausible);
    m.Lines[DestinyLine].Included = true;
    m.Lines[HeadLine].Visible = false;
    m.Mounts[LunaMount].Color = Qt::blue;
    m.UserLines.push_back(TUserLine{});
    const BezierPoints before = m.Lines[LifeLine].Points;

    QVERIFY(AnalyseHandModel(DrawSyntheticHand(Mirrored(ClosedHand())), m).plausible);
    QVERIFY(m.Lines[DestinyLine].Included);
    QVERIFY(!m.Lines[HeadLine].Visible);
    QCOMPARE(m.Mounts[LunaMount].Color, QColor(Qt::blue));
    QVERIFY(m.UserLines.empty());
    QVERIFY(m.Lines[LifeLine].Points != before);
    QVERIFY(!m.ThumbOnLeft);
}

void TestPalmSynthetic::wideSpreadFailsInTheLittleFingerWalk() {
    for (bool mirrored : {false, true}) {
        PalmModel m;
        SyntheticHand h = WideSpreadHand();
        h.mirrored = mirrored;
        const HandAnalysis r = AnalyseHandModel(DrawSyntheticHand(h), m);
        QVERIFY(m.SpreadA && m.SpreadB && m.SpreadC);
        QVERIFY(!r.ok);
        QVERIFY(!r.plausible);
    }
}

QTEST_GUILESS_MAIN(TestPalmSynthetic)
#include "tst_palmsynthetic.moc"
