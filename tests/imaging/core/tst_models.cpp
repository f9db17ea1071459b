// Every delivered model hand, fitted as the adjustment window would fit it, must give a
// recognised and plausible hand: once with the markers left at their start positions
// and once with the markers on the reference points the help describes.

#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/view/Render.h"

#include <QDir>
#include <QTest>

using namespace lino;

class TestModels : public QObject {
    Q_OBJECT

private:
    static QString modelsDir() {
        return qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/Models/");
    }

private Q_SLOTS:
    void everyModelIsListed() {
        // The table below covers every picture of the folder.
        const QStringList files = QDir(modelsDir()).entryList({"*.jpg"}, QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"LeftClosed.jpg", "LeftSpread.jpg", "LeftWide.jpg", "RightClosed.jpg",
                                     "RightSpread.jpg", "RightWide.jpg"}));
    }

    void fitAndAnalyse_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QPoint>("middleTip");
        QTest::addColumn<QPoint>("wrist");
        QTest::addColumn<bool>("thumbOnLeft");
        QTest::addColumn<int>("markerSize");
        struct Model {
            const char* file;
            QPoint tip, wrist;
            bool thumbOnLeft;
        };
        // Reference points in the photographs' own pixels: the tip of the middle finger
        // and the centre of the wrist (printed by linoscope-handgen).
        const Model models[] = {
            {"LeftSpread.jpg", {453, 154}, {461, 1211}, true},
            {"LeftClosed.jpg", {526, 155}, {480, 1211}, true},
            {"RightSpread.jpg", {452, 155}, {499, 1211}, false},
            {"RightClosed.jpg", {517, 155}, {490, 1211}, false},
            {"RightWide.jpg", {550, 157}, {480, 1211}, false},
            {"LeftWide.jpg", {419, 157}, {480, 1211}, true},
        };
        for (const Model& m : models) {
            QTest::addRow("%s start", m.file)
                << m.file << true << m.tip << m.wrist << m.thumbOnLeft << DefaultMarkerSize.width();
            QTest::addRow("%s reference", m.file)
                << m.file << false << m.tip << m.wrist << m.thumbOnLeft << DefaultMarkerSize.width();
            // Markers placed roughly, a few millimetres off the reference points.
            QTest::addRow("%s roughly placed, apart", m.file)
                << m.file << false << m.tip + QPoint(-25, -40) << m.wrist + QPoint(25, 40) << m.thumbOnLeft
                << DefaultMarkerSize.width();
            QTest::addRow("%s roughly placed, closer", m.file)
                << m.file << false << m.tip + QPoint(30, 20) << m.wrist + QPoint(-30, -20) << m.thumbOnLeft
                << DefaultMarkerSize.width();
            // Marker pictures of other sizes start a little higher or lower.
            for (int size : {24, 32, 48})
                QTest::addRow("%s start, %d-pixel markers", m.file, size)
                    << m.file << true << m.tip << m.wrist << m.thumbOnLeft << size;
        }
    }

    void fitAndAnalyse() {
        QFETCH(QString, file);
        QFETCH(bool, atStart);
        QFETCH(QPoint, middleTip);
        QFETCH(QPoint, wrist);
        QFETCH(bool, thumbOnLeft);
        QFETCH(int, markerSize);
        QString why;
        const QImage photo = ReadJpegFile(modelsDir() + file, &why);
        QVERIFY2(!photo.isNull(), qPrintable(why));
        const HandFitResult fit =
            atStart ? FitHandPictureAtStart(photo) : FitHandPictureAtPhotoPoints(photo, middleTip, wrist);
        QVERIFY2(fit.ok(), qPrintable(FitErrorText(fit.error)));
        if (!qEnvironmentVariableIsEmpty("LINO_FIT_DUMP"))
            fit.image.save(
                QStringLiteral("%1/%2-%3.png")
                    .arg(qEnvironmentVariable("LINO_FIT_DUMP"), file,
                         atStart ? QStringLiteral("start%1").arg(markerSize) : QStringLiteral("ref")));
        PalmModel model;
        const HandAnalysis a = AnalyseHandModel(fit.image, model);
        if (!qEnvironmentVariableIsEmpty("LINO_FIT_DUMP"))
            RenderSnapshot(model, true, true)
                .save(QStringLiteral("%1/%2-%3-snapshot.png")
                          .arg(qEnvironmentVariable("LINO_FIT_DUMP"), file,
                               atStart ? QStringLiteral("start%1").arg(markerSize) : QStringLiteral("ref")));
        QVERIFY(a.ok);
        QVERIFY(a.plausible);
        QCOMPARE(model.ThumbOnLeft, thumbOnLeft);
        // Outline and fingertips of a whole hand, not a fragment of one.
        QVERIFY(model.ContourCount() > 800);
        QVERIFY(model.IndexTip.y() < model.IndexBase.y());
        QVERIFY(model.LittleTip.y() < model.LittleBase.y());
    }
};

QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
