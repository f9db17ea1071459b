// Pictures that are no hand: the analysis either fails or yields a model whose
// indices and points stay on the outline; it never reads outside it.

#include "palm/core/PalmAnalysis.h"
#include "tests/common/SyntheticHand.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lino;
using namespace lino::test;

namespace {

// Random skin-coloured blobs on black, the palm-seed area usually covered.
QImage RandomBlobs(quint32 seed) {
    QRandomGenerator rng(seed);
    QImage img(482, 481, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 160, 130));
    const int n = 1 + int(rng.bounded(12));
    for (int i = 0; i < n; ++i) {
        QPolygon poly;
        const int corners = 3 + int(rng.bounded(6));
        const QPoint c(int(rng.bounded(482)), int(rng.bounded(481)));
        for (int k = 0; k < corners; ++k)
            poly << c + QPoint(int(rng.bounded(300)) - 150, int(rng.bounded(300)) - 150);
        p.drawPolygon(poly);
    }
    if (rng.bounded(2))
        p.drawEllipse(QPoint(241, 310), 60 + int(rng.bounded(80)), 60 + int(rng.bounded(80)));
    return img;
}

// What a plausible analysis promises, stated apart from the model's own check: the hand
// has a height and a width, and every line the model keeps (the main lines and the
// included optional ones) starts and ends within the hand's left, right and top bounds.
bool LinesWithinHand(const PalmModel& m) {
    if (m.BottomPoint.y() <= m.TopPoint.y() || m.RightPoint.x() <= m.LeftPoint.x())
        return false;
    for (int i = 0; i < LineCount; ++i) {
        const ModelLine& line = m.Lines[size_t(i)];
        if (LineIsOptional(i) && !line.Included)
            continue;
        for (const QPoint& end : {line.Points[0], line.Points[3]})
            if (end.x() < m.LeftPoint.x() || end.x() > m.RightPoint.x() || end.y() < m.TopPoint.y())
                return false;
    }
    return true;
}

void CheckModel(const PalmModel& m, bool ok) {
    const int n = m.ContourCount();
    QVERIFY(n >= 1 && n <= PalmModel::ContourCapacity);
    if (!ok)
        return;
    QCOMPARE(m.HandContour.front(), m.HandContour.back());
    for (int idx : {m.TopPointIdx, m.LeftPointIdx, m.BottomPointIdx, m.RightPointIdx, m.LeftValley1Idx,
                    m.LeftTip1Idx, m.LeftValley2Idx, m.LeftTip2Idx, m.RightValley1Idx, m.RightTip1Idx,
                    m.RightValley2Idx, m.RightTip2Idx, m.IndexTipIdx, m.RingTipIdx, m.LittleTipIdx})
        QVERIFY(idx >= 0 && idx < n);
}

} // namespace

class TestPalmRobustness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomBlobs_data();
    void randomBlobs();
    void noise();
    void hugeOutlineFails();
};

void TestPalmRobustness::randomBlobs_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 s = 1; s <= 40; ++s)
        QTest::addRow("blobs %u", s) << s;
}

void TestPalmRobustness::randomBlobs() {
    QFETCH(quint32, seed);
    PalmModel m;
    const HandAnalysis r = AnalyseHandModel(RandomBlobs(seed), m);
    // A finished detection is called plausible exactly when its lines lie within the hand.
    QCOMPARE(r.plausible, r.ok && LinesWithinHand(m));
    CheckModel(m, r.ok);
}

void TestPalmRobustness::noise() {
    QRandomGenerator rng(11);
    for (int i = 0; i < 3; ++i) {
        QImage img(200 + i * 50, 300, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, rng.generate() | 0xff000000u);
        PalmModel m;
        const HandAnalysis r = AnalyseHandModel(img, m);
        CheckModel(m, r.ok);
    }
}

void TestPalmRobustness::hugeOutlineFails() {
    // A comb of thin teeth: its outline is longer than the model can hold.
    QImage img(482, 481, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.fillRect(0, 300, 482, 150, QColor(214, 160, 130));
    for (int x = 4; x < 478; x += 6)
        p.fillRect(x, 2, 3, 300, QColor(214, 160, 130));
    p.end();
    PalmModel m;
    const HandAnalysis r = AnalyseHandModel(img, m);
    QVERIFY(!r.ok);
    QVERIFY(!r.plausible);
}

QTEST_GUILESS_MAIN(TestPalmRobustness)
#include "tst_palmrobustness.moc"
