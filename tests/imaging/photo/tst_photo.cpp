// The photograph steps on scenes drawn here: a synthetic hand on walls a phone would see
// (plain, striped, dark), tilted or not, cut at the wrist by a sleeve or by nothing.
#include "../../common/PhotoScene.h"

#include "imaging/core/HandFit.h"
#include "imaging/photo/BackgroundClearing.h"
#include "imaging/photo/HandFinder.h"
#include "imaging/photo/PhotoFit.h"
#include "imaging/photo/PhotoQuality.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"

#include <QPainter>
#include <QTest>

#include <cmath>

using namespace lino;
using namespace lino::test;

namespace {

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Share of pixels that agree on being black or not, over those not black in either.
double overlap(const QImage& a, const QImage& b) {
    // Only red, green and blue count, because alpha is masked off; e.g. 90 pixels lit in both
    // pictures and 10 lit in only one give 0.9, and two all-black pictures give 0.
    int both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool ha = (a.pixel(x, y) & 0xffffffu) != 0, hb = (b.pixel(x, y) & 0xffffffu) != 0;
            both += ha && hb;
            either += ha || hb;
        }
    return either ? double(both) / either : 0;
}

// Hand pixels on the left, top or right edge of a fitted picture.
int pixelsOnFrame(const QImage& fitted) {
    int n = 0;
    // The side columns and the top edge are read from row 1, so row 0 never counts and the bottom
    // edge is left out; a pixel lit at a corner of row 1 counts twice.
    for (int y = 1; y < fitted.height(); ++y)
        n += (fitted.pixel(0, y) & 0xffffffu) != 0 || (fitted.pixel(fitted.width() - 1, y) & 0xffffffu) != 0;
    for (int x = 0; x < fitted.width(); ++x)
        n += (fitted.pixel(x, 1) & 0xffffffu) != 0;
    return n;
}

} // namespace

class TestPhoto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void suggestsMarkersOnTheHand_data() {
        QTest::addColumn<int>("wall");
        QTest::addColumn<double>("tilt");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("sleeve");
        // Each row picks a wall, a tilt in degrees, whether the hand is mirrored and whether a
        // sleeve cuts it at the wrist.
        QTest::newRow("grey wall, upright") << int(Wall::Grey) << 0.0 << false << false;
        QTest::newRow("grey wall, right hand") << int(Wall::Grey) << 0.0 << true << false;
        QTest::newRow("striped wallpaper, sleeve") << int(Wall::Stripes) << 0.0 << false << true;
        QTest::newRow("dark wall, tilted 30 degrees") << int(Wall::Dark) << 30.0 << false << false;
        QTest::newRow("grey wall, tilted -35 degrees, sleeve") << int(Wall::Grey) << -35.0 << true << true;
    }
    void suggestsMarkersOnTheHand() {
        QFETCH(int, wall);
        QFETCH(double, tilt);
        QFETCH(bool, mirrored);
        QFETCH(bool, sleeve);
        // Mirroring the wide-spread hand gives the other hand.
        const SyntheticHand hand = mirrored ? Mirrored(WideSpreadHand()) : WideSpreadHand();
        const Scene s = MakePhotoScene(hand, Wall(wall), tilt, sleeve);
        // When nothing is found, the suggestion's reason becomes the check message.
        const MarkerSuggestion m = SuggestMarkers(s.photo);
        QVERIFY2(m.found, qPrintable(m.reason));
        // The tip must lie within 5% of the hand's length and the wrist within 20%: for a length
        // of 400 pixels, that is 20 and 80 pixels.
        QVERIFY2(distance(m.first, s.tip) < 0.05 * s.length(),
                 qPrintable(QStringLiteral("tip %1,%2 for %3,%4")
                                .arg(m.first.x())
                                .arg(m.first.y())
                                .arg(s.tip.x())
                                .arg(s.tip.y())));
        QVERIFY2(distance(m.second, s.wrist) < 0.2 * s.length(),
                 qPrintable(QStringLiteral("wrist %1,%2 for %3,%4")
                                .arg(m.second.x())
                                .arg(m.second.y())
                                .arg(s.wrist.x())
                                .arg(s.wrist.y())));
    }

    void findsNoHandWhereThereIsNone() {
        // A light grey wall, a null image, an even skin-coloured fill and a 3 x 3 picture with
        // uninitialised contents must each give no hand.
        QImage wall(800, 600, QImage::Format_RGB32);
        wall.fill(QColor(200, 200, 196));
        QVERIFY(!SuggestMarkers(wall).found);
        QVERIFY(!SuggestMarkers(QImage()).found);
        QImage skin(800, 600, QImage::Format_RGB32); // a close-up of skin only: no hand shape
        skin.fill(QColor(214, 160, 130));
        QVERIFY(!SuggestMarkers(skin).found);
        QVERIFY(!SuggestMarkers(QImage(3, 3, QImage::Format_RGB32)).found);
    }

    // Cleared on any wall, the fitted hand is the hand fitted from a black background.
    void clearingLeavesTheHandAlone_data() {
        QTest::addColumn<int>("wall");
        QTest::addColumn<bool>("sleeve");
        QTest::newRow("grey gradient") << int(Wall::Grey) << false;
        QTest::newRow("stripes and sleeve") << int(Wall::Stripes) << true;
        QTest::newRow("dark wall") << int(Wall::Dark) << false;
    }
    void clearingLeavesTheHandAlone() {
        QFETCH(int, wall);
        QFETCH(bool, sleeve);
        // Both scenes share the hand, tilt and sleeve and differ only in the wall; the black one
        // is the reference, fitted with the busy scene's markers.
        const Scene plain = MakePhotoScene(WideSpreadHand(), Wall::Black, 0, sleeve);
        const Scene busy = MakePhotoScene(WideSpreadHand(), Wall(wall), 0, sleeve);
        PhotoFitRequest r;
        r.first = busy.tip;
        r.second = busy.wrist;
        r.clearBackground = true;
        const PhotoFit cleared = FitPhotograph(busy.photo, r);
        QVERIFY(cleared.ok());
        // Clearing reports its own success and reason, apart from the fit.
        QVERIFY2(cleared.clearing.ok, qPrintable(cleared.clearing.reason));
        const PhotoFit reference = FitPhotograph(plain.photo, r);
        QVERIFY(reference.ok());
        // At least 95% of the lit pixels must agree with the reference.
        const double o = overlap(cleared.fit.image, reference.fit.image);
        QVERIFY2(o > 0.95, qPrintable(QString::number(o)));
        // Without clearing, much of the wall stays beside the hand.
        r.clearBackground = false;
        // Only the grey wall must show the wall's effect: without clearing, the overlap with the
        // reference must drop below 0.9.
        if (wall == int(Wall::Grey))
            QVERIFY(overlap(FitPhotograph(busy.photo, r).fit.image, reference.fit.image) < 0.9);
    }

    void clearingNeedsAPalmBetweenTheMarkers() {
        const Scene s = MakePhotoScene(WideSpreadHand(), Wall::Grey, 0);
        // The points given to ClearHandBackground below are in the fitted picture's coordinates,
        // not the photo's.
        HandFitResult fit = FitHandPictureAtPhotoPoints(s.photo, s.tip, s.wrist);
        const QImage before = fit.image;
        // Markers on the wall beside the hand: the palm's place is wall.
        const BackgroundClearing c = ClearHandBackground(fit.image, QPointF(5, 20), QPointF(5, 470));
        // When it fails, it gives a reason and leaves fit.image untouched.
        QVERIFY(!c.ok);
        QVERIFY(!c.reason.isEmpty());
        QCOMPARE(fit.image, before);
        // Markers one pixel apart also fail.
        QVERIFY(!ClearHandBackground(fit.image, QPointF(100, 100), QPointF(101, 101)).ok);
    }

    // The distance crop keeps a tilted hand whole; the window's crop cuts its fingers.
    void distanceCropKeepsATiltedHand() {
        const Scene s = MakePhotoScene(WideSpreadHand(), Wall::Black, 35);
        // The same photo and markers are fitted twice, once with the default crop and once with
        // the marker-distance crop.
        const HandFitResult axis = FitHandPictureAtPhotoPoints(s.photo, s.tip, s.wrist);
        const HandFitResult whole =
            FitHandPictureAtPhotoPoints(s.photo, s.tip, s.wrist, AdjustViewSize, FitCrop::MarkerDistance);
        QVERIFY(axis.ok() && whole.ok());
        // No hand pixel may touch the left, top or right edge of the distance crop.
        QCOMPARE(pixelsOnFrame(whole.image), 0);
        // The window's crop brings the fingertip to the top edge; the distance crop leaves room.
        const auto tipAxis = PhotoToFitted(axis, s.photo.size(), s.tip);
        const auto tipWhole = PhotoToFitted(whole, s.photo.size(), s.tip);
        QVERIFY(tipAxis && tipWhole);
        QVERIFY2(tipAxis->y() < 5 && tipWhole->y() > 10,
                 qPrintable(QStringLiteral("%1 %2").arg(tipAxis->y()).arg(tipWhole->y())));
        // For the 35-degree tilt, the fit must find a rotation of at least 30 degrees.
        QVERIFY(std::abs(axis.theta) >= 30);
        // The markers stand upright in the fitted picture, and points map back and forth.
        QVERIFY(std::abs(whole.fittedFirst.x() - whole.fittedSecond.x()) < 3);
        // Points near two corners and the middle go to photo coordinates and back again, and must
        // return within 0.01 pixel.
        for (const QPointF p : {QPointF(10, 10), QPointF(240, 300), QPointF(470, 460)}) {
            const auto photo = FittedToPhoto(whole, s.photo.size(), p);
            QVERIFY(photo);
            const auto back = PhotoToFitted(whole, s.photo.size(), *photo);
            QVERIFY(back && distance(*back, p) < 0.01);
        }
        const auto tipFitted = PhotoToFitted(whole, s.photo.size(), s.tip);
        // The photo tip must land on the fitted first marker, within 1.5 pixels.
        QVERIFY(tipFitted && distance(*tipFitted, whole.fittedFirst) < 1.5);
    }

    void qualityNamesWhatLooksWrong() {
        PalmModel spread;
        // A drawn hand with little spread must pass the model analysis and raise no warning when
        // there is no photo context.
        QVERIFY(AnalyseHandModel(DrawSyntheticHand(LittleSpreadHand()), spread).plausible);
        const QualityReport good = CheckHandQuality(spread, std::nullopt);
        QVERIFY2(good.ok(), qPrintable(good.names().join(',')));

        // Each context sets a single condition, so exactly one name is expected.
        PhotoFitContext tilted;
        tilted.theta = 25;
        QCOMPARE(CheckHandQuality(spread, tilted).names(), QStringList{"tilted"});
        // A tilt of -20 raises no warning, whereas 25 does.
        tilted.theta = -20;
        QVERIFY(CheckHandQuality(spread, tilted).ok());
        PhotoFitContext cut;
        cut.secondOnPhotoEdge = true;
        QCOMPARE(CheckHandQuality(spread, cut).names(), QStringList{"palm_cut"});
        PhotoFitContext notCleared;
        notCleared.clearingAsked = notCleared.clearingFailed = true;
        QCOMPARE(CheckHandQuality(spread, notCleared).names(), QStringList{"not_cleared"});

        // Four fingers upright side by side, touching.
        SyntheticHand together;
        together.index = {-2, 130, 36, QPointF(187, 200)};
        together.middle = {0, 145, 36, QPointF(222, 192)};
        together.ring = {2, 132, 36, QPointF(257, 196)};
        together.little = {4, 100, 34, QPointF(291, 212)};
        PalmModel closed;
        QVERIFY(AnalyseHandModel(DrawSyntheticHand(together), closed).ok);
        QVERIFY2(CheckHandQuality(closed, std::nullopt).has(QualityWarning::FingersClosed),
                 qPrintable(QString::number(MeasureHandQuality(closed).valleyDepth)));

        // The hand pushed against the left edge of the picture.
        SyntheticHand offside = LittleSpreadHand();
        const QImage drawn = DrawSyntheticHand(offside);
        QImage shifted(drawn.size(), QImage::Format_ARGB32);
        shifted.fill(Qt::black);
        QPainter p(&shifted);
        p.drawImage(-100, 0, drawn);
        p.end();
        PalmModel edge;
        QVERIFY(AnalyseHandModel(shifted, edge).ok);
        const QualityReport r = CheckHandQuality(edge, std::nullopt);
        QVERIFY2(r.has(QualityWarning::OutlineOnFrame) || r.has(QualityWarning::TipsOnFrame),
                 qPrintable(QString::number(MeasureHandQuality(edge).frameShare)));
    }
};

QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
