// The notice over the hand picture after an analysis whose hand looks doubtful: shown with
// the advice of each warning, put away by a click, gone for a good hand or a new fitting.

#include "imaging/photo/PhotoQuality.h"
#include "palm/document/HandDocument.h"
#include "palm/gui/QualityBanner.h"
#include "tests/common/SyntheticHand.h"
#include "tests/common/WorkspaceFixture.h"

#include <QTest>

using namespace lino;

class TestQualityBanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsWhatLooksWrong() {
        fixtures::Windows w;
        TFormLinoscope* ws = w.workspace.get();
        auto* banner = ws->findChild<TQualityBanner*>(QStringLiteral("QualityBanner"));
        QVERIFY(banner);
        ws->show();

        // A good hand, fitted upright: no notice.
        const QImage hand = test::DrawSyntheticHand(test::LittleSpreadHand());
        QVERIFY(ws->AnalyseHand(hand));
        QVERIFY(banner->isHidden());

        // The same hand from a photograph turned 30 degrees and cut at the wrist marker.
        PhotoFitContext fit;
        fit.theta = 30;
        fit.secondOnPhotoEdge = true;
        ws->Document().setFitContext(fit);
        QVERIFY(ws->AnalyseHand(hand));
        QVERIFY(banner->isVisible());
        QVERIFY(banner->text().startsWith(GetTerm(QStringLiteral("MessageQuality"))));
        QVERIFY(banner->text().contains(GetTerm(QStringLiteral("QualityTilted"))));
        QVERIFY(banner->text().contains(GetTerm(QStringLiteral("QualityPalmCut"))));
        QVERIFY(!banner->text().contains(GetTerm(QStringLiteral("QualityFingersClosed"))));
        // It lies over the top of the picture, whole, and every line of it can be read.
        QVERIFY(ws->WorkArea->rect().contains(banner->geometry()));
        QVERIFY(banner->height() >= banner->heightForWidth(banner->width()));

        QTest::mouseClick(banner, Qt::LeftButton);
        QVERIFY(banner->isHidden());

        // Shown again by the next doubtful analysis, taken down when a new picture is fitted.
        QVERIFY(ws->AnalyseHand(hand));
        QVERIFY(banner->isVisible());
        ws->Document().beginAdjustment();
        QVERIFY(banner->isHidden());

        ws->Document().setFitContext(std::nullopt);
        QVERIFY(ws->AnalyseHand(hand));
        QVERIFY(banner->isHidden());
    }
};

QTEST_MAIN(TestQualityBanner)
#include "tst_quality_banner.moc"
