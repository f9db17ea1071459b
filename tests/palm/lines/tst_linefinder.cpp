// The crease finder and the lines fitted to the creases, on synthetic hands with creases
// painted at known places: what is found, how close, how sure, and what is left alone.

#include "palm/lines/LineFinder.h"
#include "tests/common/CreasedHand.h"

#include <QTest>

using namespace lino;
using namespace lino::test;

namespace {

// The main lines' creases lie off their constructed courses: the heart line higher, the
// head line lower, the life line further out round the thumb.
std::vector<Crease> mainCreases(const PalmModel& constructed, bool thumbOnLeft) {
    const double out = thumbOnLeft ? -1 : 1;
    return {{Shifted(ToReal(constructed.Lines[HeartLine].Points), {0, -5})},
            {Shifted(ToReal(constructed.Lines[HeadLine].Points), {0, 7})},
            {Shifted(ToReal(constructed.Lines[LifeLine].Points), {7 * out, 0})}};
}

SyntheticHand handOnSide(bool thumbOnLeft) {
    return thumbOnLeft ? ClosedHand() : Mirrored(ClosedHand());
}

// The model of the creased picture (the same outline as without creases).
PalmModel creasedModel(const SyntheticHand& hand, const std::vector<Crease>& creases) {
    PalmModel model = AnalysedModel(DrawCreasedHand(hand, creases));
    return model;
}

} // namespace

class TestLineFinder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainLinesFollowTheirCreases_data() {
        QTest::addColumn<bool>("thumbOnLeft");
        QTest::newRow("thumb on the left") << true;
        QTest::newRow("thumb on the right") << false;
    }
    void mainLinesFollowTheirCreases() {
        QFETCH(bool, thumbOnLeft);
        const SyntheticHand hand = handOnSide(thumbOnLeft);
        const PalmModel constructed = AnalysedModel(DrawSyntheticHand(hand));
        QVERIFY(constructed.ContourCount() > 3);
        QCOMPARE(constructed.ThumbOnLeft, thumbOnLeft);
        const std::vector<Crease> creases = mainCreases(constructed, thumbOnLeft);
        const PalmModel model = creasedModel(hand, creases);
        for (int line = 0; line < 3; ++line)
            QCOMPARE(model.Lines[std::size_t(line)].Points, constructed.Lines[std::size_t(line)].Points);

        const LineFindResult found = FindPalmLines(model);
        QVERIFY2(found.ok(), qPrintable(found.text));
        const int order[3] = {HeartLine, HeadLine, LifeLine};
        for (int i = 0; i < 3; ++i) {
            const FoundLine& f = found.lines[std::size_t(order[i])];
            const double before = MeanCurveDistance(creases[std::size_t(i)].curve,
                                                    ToReal(constructed.Lines[std::size_t(order[i])].Points));
            const double after = MeanCurveDistance(creases[std::size_t(i)].curve, ToReal(f.points));
            QVERIFY2(f.applied && f.confidence >= LineFinderSettings{}.mainThreshold,
                     qPrintable(QStringLiteral("line %1: confidence %2").arg(order[i]).arg(f.confidence)));
            QVERIFY2(after <= 2.5 && after < before,
                     qPrintable(QStringLiteral("line %1: %2 px from its crease (constructed %3 px)")
                                    .arg(order[i])
                                    .arg(after)
                                    .arg(before)));
            QVERIFY(f.coverage > 0.6);
        }
        // No optional line has a crease here.
        for (int line = SunLine; line < LineCount; ++line) {
            QVERIFY2(!found.lines[std::size_t(line)].applied, qPrintable(QString::number(line)));
            QCOMPARE(found.lines[std::size_t(line)].points, model.Lines[std::size_t(line)].Points);
        }

        // The model changes only when the lines are applied: the three main lines move.
        PalmModel applied = model;
        const std::vector<int> changed = ApplyFoundLines(applied, found);
        QCOMPARE(changed, (std::vector<int>{LifeLine, HeadLine, HeartLine}));
        for (int line = 0; line < LineCount; ++line) {
            QCOMPARE(applied.Lines[std::size_t(line)].Points, found.lines[std::size_t(line)].points);
            QCOMPARE(applied.Lines[std::size_t(line)].Included, model.Lines[std::size_t(line)].Included);
        }
        // Applying the same result again changes nothing more.
        QVERIFY(ApplyFoundLines(applied, found).empty());
    }

    // A palm without creases, or with creases too faint or too short, keeps its
    // constructed lines; creases on the fingers are not the palm's.
    void nothingFoundWhereThereIsNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("bare palm") << 0;
        QTest::newRow("faint creases") << 1;
        QTest::newRow("creases on the fingers only") << 2;
    }
    void nothingFoundWhereThereIsNothing() {
        QFETCH(int, kind);
        const SyntheticHand hand = ClosedHand();
        const PalmModel constructed = AnalysedModel(DrawSyntheticHand(hand));
        std::vector<Crease> creases;
        if (kind == 1) {
            creases = mainCreases(constructed, true);
            for (Crease& c : creases) {
                c.darker = 3;
                c.width = 1.0;
            }
        } else if (kind == 2) {
            // Across every finger, below its tip.
            for (const QPoint tip :
                 {constructed.IndexTip, constructed.MiddleTip, constructed.RingTip, constructed.LittleTip}) {
                const QPointF c(tip.x(), tip.y() + 45);
                creases.push_back(
                    {{c + QPointF(-12, 0), c + QPointF(-4, 2), c + QPointF(4, 2), c + QPointF(12, 0)}});
            }
        }
        PalmModel model = creasedModel(hand, creases);
        const LineFindResult found = FindPalmLines(model);
        QVERIFY(found.ok());
        for (int line = 0; line < LineCount; ++line) {
            QVERIFY2(!found.lines[std::size_t(line)].applied,
                     qPrintable(QStringLiteral("line %1 with confidence %2")
                                    .arg(line)
                                    .arg(found.lines[std::size_t(line)].confidence)));
            QCOMPARE(found.lines[std::size_t(line)].points, model.Lines[std::size_t(line)].Points);
        }
        const PalmModel before = model;
        QVERIFY(ApplyFoundLines(model, found).empty());
        for (int line = 0; line < LineCount; ++line)
            QCOMPARE(model.Lines[std::size_t(line)].Points, before.Lines[std::size_t(line)].Points);
    }

    // An optional line is proposed only for a clear crease along most of its course.
    void optionalLineNeedsStrongEvidence_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("darker");
        QTest::addColumn<bool>("proposed");
        QTest::newRow("whole and clear") << 1.0 << 45 << true;
        QTest::newRow("a short piece") << 0.25 << 45 << false;
        QTest::newRow("whole but faint") << 1.0 << 4 << false;
    }
    void optionalLineNeedsStrongEvidence() {
        QFETCH(double, share);
        QFETCH(int, darker);
        QFETCH(bool, proposed);
        const SyntheticHand hand = ClosedHand();
        const PalmModel constructed = AnalysedModel(DrawSyntheticHand(hand));
        std::vector<Crease> creases = mainCreases(constructed, true);
        // The destiny crease 5 pixels beside its constructed course, over the given
        // share of its length (from its start).
        const RealCurve course = Shifted(ToReal(constructed.Lines[DestinyLine].Points), {5, 0});
        // A part of the course: a straight crease from its start to the point at `share`.
        const QPointF end = BezierPoint(course, share);
        const RealCurve part = share < 1 ? RealCurve{course[0], course[0] + (end - course[0]) / 3.0,
                                                     course[0] + (end - course[0]) * (2.0 / 3.0), end}
                                         : course;
        creases.push_back({part, 2.6, darker});
        PalmModel model = creasedModel(hand, creases);
        const LineFindResult found = FindPalmLines(model);
        QVERIFY(found.ok());
        const FoundLine& destiny = found.lines[DestinyLine];
        QVERIFY2(
            destiny.applied == proposed,
            qPrintable(
                QStringLiteral("confidence %1, coverage %2").arg(destiny.confidence).arg(destiny.coverage)));
        const std::vector<int> changed = ApplyFoundLines(model, found);
        QCOMPARE(model.Lines[DestinyLine].Included, proposed);
        QCOMPARE(std::find(changed.begin(), changed.end(), int(DestinyLine)) != changed.end(), proposed);
        if (proposed)
            QVERIFY(MeanCurveDistance(course, ToReal(model.Lines[DestinyLine].Points)) <= 2.5);
        // No other optional line takes the destiny crease.
        for (int line = SunLine; line < LineCount; ++line)
            if (line != DestinyLine)
                QVERIFY2(!found.lines[std::size_t(line)].applied, qPrintable(QString::number(line)));
    }

    void failuresLeaveTheModelAlone() {
        PalmModel empty;
        LineFindResult r = FindPalmLines(empty);
        QCOMPARE(r.error, LineFindResult::Error::NoPicture);
        QVERIFY(!r.text.isEmpty());
        QVERIFY(ApplyFoundLines(empty, r).empty());

        PalmModel noOutline;
        noOutline.PalmImage = DrawSyntheticHand(ClosedHand());
        r = FindPalmLines(noOutline);
        QCOMPARE(r.error, LineFindResult::Error::NoHand);
        for (int line = 0; line < LineCount; ++line)
            QCOMPARE(r.lines[std::size_t(line)].points, noOutline.Lines[std::size_t(line)].Points);

        // A crease map of another picture size is refused.
        const PalmModel model = AnalysedModel(DrawSyntheticHand(ClosedHand()));
        CreaseMap small = FindCreases(model.PalmImage.scaled(100, 100), model);
        r = FindPalmLines(model, small);
        QCOMPARE(r.error, LineFindResult::Error::NoPicture);
        QVERIFY(FindCreases(QImage(), model).empty());
    }

    void creaseMapMarksThePalmsCreasesOnly() {
        const SyntheticHand hand = ClosedHand();
        const PalmModel constructed = AnalysedModel(DrawSyntheticHand(hand));
        const std::vector<Crease> creases = mainCreases(constructed, true);
        const PalmModel model = creasedModel(hand, creases);
        const CreaseMap map = FindCreases(model.PalmImage, model);
        QCOMPARE(map.width, model.PalmImage.width());
        QVERIFY(map.pieceCount >= 1);
        // Along the heart crease's middle part, pieces lie within a pixel.
        int onPiece = 0, samples = 0;
        for (double t = 0.25; t <= 0.75; t += 0.05, ++samples) {
            const QPointF p = BezierPoint(creases[0].curve, t);
            bool hit = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    hit = hit || map.pieceAt(int(std::lround(p.x())) + dx, int(std::lround(p.y())) + dy) != 0;
            onPiece += hit;
        }
        QVERIFY2(onPiece >= samples - 1, qPrintable(QStringLiteral("%1 of %2").arg(onPiece).arg(samples)));
        // Nothing outside the palm: the background, the fingers, the outline's band.
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(map.width) + std::size_t(x);
                if (!map.palm[i]) {
                    QCOMPARE(map.piece[i], 0);
                    QCOMPARE(map.ridge[i], 0.0f);
                }
            }
        QVERIFY(!map.palm[std::size_t(constructed.MiddleTip.y() + 20) * std::size_t(map.width) +
                          std::size_t(constructed.MiddleTip.x())]);
        QVERIFY(!map.palm[std::size_t(5) * std::size_t(map.width) + 5]);
    }

    void meanCurveDistance() {
        const RealCurve a{QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0)};
        QCOMPARE(MeanCurveDistance(a, a), 0.0);
        // A parallel straight line 4 pixels away, either direction of travel.
        const RealCurve b = Shifted(a, {0, 4});
        QVERIFY(std::abs(MeanCurveDistance(a, b) - 4.0) < 1e-6);
        const RealCurve reversed{b[3], b[2], b[1], b[0]};
        QVERIFY(std::abs(MeanCurveDistance(a, reversed) - 4.0) < 1e-6);
        // Symmetric, and a shorter curve on the longer one is still some way off.
        const RealCurve half{QPointF(0, 0), QPointF(5, 0), QPointF(10, 0), QPointF(15, 0)};
        QCOMPARE(MeanCurveDistance(a, half), MeanCurveDistance(half, a));
        QVERIFY(MeanCurveDistance(a, half) > 1.5);
    }
};

QTEST_GUILESS_MAIN(TestLineFinder)
#include "tst_linefinder.moc"
