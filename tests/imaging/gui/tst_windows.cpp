// The load, adjustment and save windows driven as a person would: files chosen through
// the dialogs, markers dragged on the view, the buttons pressed.

#include "tests/common/ImagingFixtures.h"

#include "app/gui/FormMain.h"
#include "base/config/Terms.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/FormSave.h"
#include "imaging/gui/ImagingGui.h"
#include "imaging/gui/OpenPictureDialog.h"
#include "imaging/magick/Lead.h"
#include "palm/document/HandDocument.h"
#include "tests/common/Mouse.h"
#include "tests/common/PhotoScene.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace lino;
using fixtures::ClickCentre;
using fixtures::DragAlong;
using fixtures::SendMouse;

namespace {

// Marker positions are compared by their centres in view coordinates. For example, the first
// marker starts at (257, 58).
QPoint Centre(const AdjustElement* e) {
    return MarkerCentre(e->rect());
}

// Everything the windows need, in start-up order, with notices recorded.
struct Windows {
    // The program folder under test, with its Models and Works folders below root. As the first
    // member it is destroyed last, after the destructor has released the windows.
    fixtures::ImagingHome home;
    std::unique_ptr<HandDocument> hand;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormSave> save;
    std::unique_ptr<TFormLoad> load;
    std::unique_ptr<TFormAdjustNew> adjust;
    QStringList notices;
    // Every file dialog opened through the chooser below returns this path without being shown.
    QString chosen; // the file every dialog "chooses"
    // This lists the folder each dialog opened in, in order of opening, so tests can check where
    // dialogs start.
    QStringList dialogFolders;

    // markers decides whether marker pictures exist (Markers::None leaves the adjustment without
    // markers). steps turns the photograph steps on or off in the home's configuration.
    explicit Windows(fixtures::Markers markers = fixtures::Markers::Discs,
                     fixtures::PhotoSteps steps = fixtures::PhotoSteps::Off)
        : home(markers, steps) {
        hand = std::make_unique<HandDocument>();
        main = std::make_unique<TFormMain>();
        main->SetConfirmExit(false);
        save = std::make_unique<TFormSave>(*hand);
        load = std::make_unique<TFormLoad>(*hand);
        adjust = std::make_unique<TFormAdjustNew>(*hand);
        // Notices are recorded by key instead of shown, so tests compare keys and nothing waits
        // for a person.
        SetNoticeHandler([this](const QString& key) { notices << key; });
        // The chooser stands in for running the dialog: it records the folder the dialog would
        // open in and answers with chosen.
        SetFileChooser([this](QFileDialog& d) {
            dialogFolders << d.directory().absolutePath();
            return chosen;
        });
        main->show();
    }
    // The handlers are cleared first so that no callback can reach this after it is gone. The
    // windows are released before hand because they were built holding references to *hand.
    ~Windows() {
        SetNoticeHandler({});
        SetFileChooser({});
        adjust.reset();
        load.reset();
        save.reset();
        main.reset();
        hand.reset();
    }
    const QImage& HandPicture() const { return hand->handPicture(); }
    // A model hand fitted at the start markers and analysed, as after the second OK.
    void AnalyseModelHand() {
        // QVERIFY returns only from this helper, so a failed analysis does not stop the calling
        // test by itself.
        const QImage photo = ReadJpegFile(home.root + QStringLiteral("Models/RightSpread.jpg"));
        QVERIFY(hand->analyse(FitHandPictureAtStart(photo).image).ok());
    }
    // The tests that call this expect the adjustment window to be open in its new-image mode
    // afterwards.
    void StartWith(const QImage& photo) {
        hand->setHandPicture(photo);
        StartAdjustment();
        QVERIFY(adjust->isVisible());
        QVERIFY(adjust->NewImage);
    }
    // Moves a marker so that its centre lands on `to`.
    void MoveMarker(AdjustElement::Kind kind, QPoint to) {
        // The drag starts on the marker's current centre, so the press picks the marker rather
        // than the photograph or a quad handle.
        const QPoint from = Centre(adjust->Marker(kind));
        DragAlong(adjust->ResImage, {from, to});
    }
};

// The path is returned so the call can feed w.chosen directly. Whether the file opened is not
// checked; the tests then check what the windows do with the file.
QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

// Each slot builds its own Windows or dialog, so no test depends on the state another one left,
// apart from LastWorkFolder, which tests clear after setting it.
class TestImagingWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------------ adjustment

    void startPlacesPhotoAndMarkers() {
        // The 600 x 400 photograph shown in a view 482 wide scales by about 0.803 to 482 x 321. In
        // the 481-high view that leaves (481 - 321) / 2 = 80 above, so the quad's corners sit at y
        // 80 and 401.
        Windows w;
        w.StartWith(fixtures::Photo());
        TFormAdjustNew* a = w.adjust.get();
        // The landscape photograph fills the view's width, centred vertically.
        QCOMPARE(a->Quad.p[0], QPointF(0, 80));
        QCOMPARE(a->Quad.p[4], QPointF(482, 401));
        QCOMPARE(Centre(a->Marker(AdjustElement::FirstMarker)), QPoint(257, 58));
        QCOMPARE(Centre(a->Marker(AdjustElement::SecondMarker)), QPoint(257, 455));
        QVERIFY(a->ButtonEditImage->isHidden());
        QVERIFY(a->ImageBlanck->isHidden());
        // The view shows the photograph's corner colour around it and the marker on top.
        QCOMPARE(a->ResImage->Picture.pixel(5, 5), qRgb(90, 90, 90));
        QCOMPARE(a->ResImage->Picture.pixel(257, 58), qRgb(220, 30, 30));
        QCOMPARE(w.hand->backgroundColor(), qRgb(90, 90, 90));
    }

    // With the photograph steps on, the markers go onto the hand found in a new photograph,
    // the first OK clears the wall and the sleeve around it, and the check box is remembered.
    void photoStepsPlaceMarkersAndClear() {
        // The scene is a small spread hand on a striped wall, so finding the hand has to ignore
        // the stripes.
        Windows w(fixtures::Markers::Discs, fixtures::PhotoSteps::On);
        const test::Scene s = test::MakePhotoScene(test::LittleSpreadHand(), test::Wall::Stripes, 20, true);
        w.StartWith(s.photo.convertToFormat(BitmapFormat));
        TFormAdjustNew* a = w.adjust.get();
        QVERIFY(a->MarkersSuggested);
        QCOMPARE(a->LabelAdjustHint->text(), GetTerm(QStringLiteral("LabelMarkersSuggested")));
        // PhotoToView may give no point. Both tip and wrist must land in the view before any
        // distance is measured.
        const auto tip = PhotoToView(a->Quad, s.photo.size(), s.tip);
        const auto wrist = PhotoToView(a->Quad, s.photo.size(), s.wrist);
        QVERIFY(tip && wrist);
        const double length = QLineF(*tip, *wrist).length();
        // Tolerances are relative to the tip-to-wrist length in the view: within 6% for the first
        // marker at the tip, and a looser 20% for the second at the wrist.
        QVERIFY(QLineF(QPointF(Centre(a->Marker(AdjustElement::FirstMarker))), *tip).length() <
                0.06 * length);
        QVERIFY(QLineF(QPointF(Centre(a->Marker(AdjustElement::SecondMarker))), *wrist).length() <
                0.2 * length);
        QVERIFY(a->ClearBackgroundBox->isVisible() && a->ClearBackgroundBox->isChecked());

        // This is the first OK. It fits the picture and clears the background, since the check box
        // is on.
        ClickCentre(a->OkButton);
        QVERIFY(!a->NewImage);
        // Only the hand is left: the corners and the sides beside the palm are black, the palm is not.
        const QImage& fitted = w.HandPicture();
        // A point 70% of the way from the fitted first marker to the second lies on the palm, so
        // it must not have been cleared.
        const QPointF palm =
            a->LastFit.fittedFirst + 0.7 * (a->LastFit.fittedSecond - a->LastFit.fittedFirst);
        // The mask drops the alpha byte, so only the colour is tested against black.
        QVERIFY((fitted.pixel(palm.toPoint()) & 0xffffffu) != 0);
        for (const QPoint p : {QPoint(3, 3), QPoint(478, 3), QPoint(3, 300), QPoint(478, 300)})
            QCOMPARE(fitted.pixel(p) & 0xffffffu, 0u);
        // The fit context must show that clearing was asked for and did not fail, not merely that
        // the corners happen to be dark.
        QVERIFY(w.hand->fitContext() && w.hand->fitContext()->clearingAsked &&
                !w.hand->fitContext()->clearingFailed);

        // Unchecking is written to the configuration at once: Photo/ClearBackground reads 0, where
        // the read's own default is 1.
        a->ClearBackgroundBox->setChecked(false);
        QCOMPARE(Config()->readInteger(QStringLiteral("Photo"), QStringLiteral("ClearBackground"), 1), 0);
    }

    // No hand in the picture: the markers stay at their start places and the line says so.
    void noHandFoundLeavesTheStartPlaces() {
        Windows w(fixtures::Markers::Discs, fixtures::PhotoSteps::On);
        // A plain wall gives the hand finder nothing to find.
        QImage wall(600, 400, BitmapFormat);
        wall.fill(qRgb(200, 200, 196));
        w.StartWith(wall);
        TFormAdjustNew* a = w.adjust.get();
        QVERIFY(!a->MarkersSuggested);
        QCOMPARE(Centre(a->Marker(AdjustElement::FirstMarker)), QPoint(257, 58));
        QCOMPARE(a->LabelAdjustHint->text(), GetTerm(QStringLiteral("LabelNoHandFound")));
    }

    // One line tells where the markers go while they are placed, clear of the view
    // and the buttons; the confirmed mode does without it.
    void instructionLineWhileFitting() {
        // The default Windows has the photograph steps off, so the hint shows the fitting caption,
        // not a suggestion.
        Windows w;
        w.StartWith(fixtures::Photo());
        TFormAdjustNew* a = w.adjust.get();
        QLabel* hint = a->LabelAdjustHint;
        QVERIFY(hint->isVisible());
        QVERIFY(!hint->text().isEmpty());
        QCOMPARE(hint->text(), GetTerm(QStringLiteral("LabelAdjustHintCaption")));
        QVERIFY(a->rect().contains(hint->geometry()));
        // Each overlap failure names the widget the hint runs into.
        for (QWidget* other : std::initializer_list<QWidget*>{a->ResImage, a->OkButton, a->CancelButton})
            QVERIFY2(!hint->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
        // the whole text fits its rectangle
        const QRect needed = hint->fontMetrics().boundingRect(
            QRect(0, 0, hint->width(), 1000), Qt::TextWordWrap | Qt::AlignHCenter, hint->text());
        QVERIFY2(needed.height() <= hint->height(), qPrintable(QString::number(needed.height())));
        // OK leaves fitting mode. The hint belongs to fitting only and must disappear.
        a->OKButtonClick();
        QVERIFY(!a->NewImage);
        QVERIFY(!hint->isVisible());
    }

    // Theta is in degrees, going by the rows: the first marker above the second gives 0, to its
    // right 90, below 180, lower left -135, upper left -45. In the last row the first marker lies
    // 20 left of and 100 above the second: atan(20 / 100) is about 11.3 degrees, so -11.
    void firstConfirmationThetaAndCrop_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<int>("theta");
        QTest::addColumn<int>("halfSize");
        // With the start markers at y 58 and 455, the checks below require crop top = q.y - 219 =
        // 58 - 21 = 37, which places the fit centre at y 256.
        QTest::newRow("markers left at the start") << QPoint(257, 58) << QPoint(257, 455) << 0 << 219;
        QTest::newRow("first right of Q, level") << QPoint(357, 455) << QPoint(257, 455) << 90 << 66;
        QTest::newRow("first straight below Q") << QPoint(257, 300) << QPoint(257, 100) << 180 << 121;
        QTest::newRow("first lower left at 45") << QPoint(157, 300) << QPoint(257, 200) << -135 << 71;
        QTest::newRow("first upper left at 45") << QPoint(157, 100) << QPoint(257, 200) << -45 << 71;
        QTest::newRow("100 apart down, 20 across") << QPoint(257, 100) << QPoint(277, 200) << -11 << 71;
    }
    void firstConfirmationThetaAndCrop() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(int, theta);
        QFETCH(int, halfSize);
        Windows w;
        w.StartWith(fixtures::Photo());
        TFormAdjustNew* a = w.adjust.get();
        // Move the second marker first so that the first never lands on it on the way.
        w.MoveMarker(AdjustElement::SecondMarker, second);
        w.MoveMarker(AdjustElement::FirstMarker, first);
        // A move that ended off target would make the expected theta and crop meaningless, so both
        // centres are checked first.
        QCOMPARE(Centre(a->Marker(AdjustElement::FirstMarker)), first);
        QCOMPARE(Centre(a->Marker(AdjustElement::SecondMarker)), second);
        a->OKButtonClick();
        // No notice may come up for any of these placements, including markers far from the start.
        QVERIFY(w.notices.isEmpty());
        QVERIFY(!a->NewImage);
        QCOMPARE(a->LastFit.theta, theta);
        QCOMPARE(a->LastFit.halfSize, halfSize);
        const QPoint q = FitCentre(first, second);
        QCOMPARE(a->LastFit.centre, q);
        QCOMPARE(a->LastFit.crop.top(), std::max(q.y() - halfSize, 0));
        if (theta == 0) // the crop reaches 21 pixels beyond the two marker centres
            QCOMPARE(a->LastFit.crop.top(), first.y() - 21);
        // The hand picture is the fitted, opaque view-sized picture with a black top row.
        const QImage& hand = w.HandPicture();
        // Whatever the markers, the hand picture has the view's size, 482 x 481.
        QCOMPARE(hand.size(), QSize(482, 481));
        QVERIFY(AlphaChannelIs(hand, 255));
        QCOMPARE(hand.pixel(100, 0), qRgb(0, 0, 0));
        // The edit button and the blank image appear only in confirmed mode.
        QVERIFY(!a->ButtonEditImage->isHidden());
        QVERIFY(!a->ImageBlanck->isHidden());
        // Confirmed mode: the view ignores drags.
        const QImage shown = a->ResImage->Picture;
        DragAlong(a->ResImage, {QPoint(240, 240), QPoint(300, 300)});
        QCOMPARE(a->ResImage->Picture, shown);
    }

    void markerPickNeedsOpaquePixel() {
        Windows w;
        w.StartWith(fixtures::Photo());
        TFormAdjustNew* a = w.adjust.get();
        // The marker's rectangle is kept to show that the failed pick moved nothing.
        const QRect r = a->Marker(AdjustElement::FirstMarker)->rect();
        // Just inside the rectangle at the transparent corner: the photograph is hit instead.
        DragAlong(a->ResImage, {r.topLeft() + QPoint(2, 2), r.topLeft() + QPoint(60, 60)});
        QCOMPARE(a->Marker(AdjustElement::FirstMarker)->rect(), r);
        // The press at the transparent corner selected element 1 instead of the marker.
        QCOMPARE(a->Current, 1);
        // A marker dragged past the edge stops at the edge.
        DragAlong(a->ResImage, {r.center(), QPoint(-500, -500)});
        // The marker is clamped so its rectangle's top-left stays at the view's origin.
        QCOMPARE(a->Marker(AdjustElement::FirstMarker)->rect().topLeft(), QPoint(0, 0));
    }

    // The press at (241, 80) is on the top edge's middle handle, point 1 of the quad, whose top
    // edge lies at y 80 and bottom at y 401 from the start.
    void quadHandles_data() {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<double>("topY"); // point 1's y after the drag
        // Each row gives point 1's expected y after the drag. Refused drags and drags that grab no
        // handle leave it at 80.
        QTest::newRow("top edge down") << QPoint(241, 80) << QPoint(241, 200) << 200.0;
        QTest::newRow("top edge up") << QPoint(241, 80) << QPoint(241, 20) << 20.0;
        QTest::newRow("top edge onto the bottom is refused") << QPoint(241, 80) << QPoint(241, 380) << 80.0;
        QTest::newRow("top edge past the bottom is refused") << QPoint(241, 80) << QPoint(241, 470) << 80.0;
        QTest::newRow("corner does not move") << QPoint(0, 80) << QPoint(50, 150) << 80.0;
        QTest::newRow("inside does not move") << QPoint(300, 300) << QPoint(350, 250) << 80.0;
    }
    void quadHandles() {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(double, topY);
        Windows w;
        w.StartWith(fixtures::Photo());
        TFormAdjustNew* a = w.adjust.get();
        const HandQuad before = a->Quad;
        DragAlong(a->ResImage, {press, release});
        // Besides point 1's y, points 3 to 7 must not move, whichever handle was grabbed.
        QCOMPARE(a->Quad.p[1].y(), topY);
        for (int i = 3; i < 8; ++i) // the bottom and side middles never move
            QCOMPARE(a->Quad.p[i], before.p[i]);
    }

    void pointerShapes_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("shape");
        // (240, 20) lies above the quad's top at y 80, so no handle is hit.
        QTest::newRow("outside") << QPoint(240, 20) << int(Qt::ArrowCursor);
        QTest::newRow("top middle") << QPoint(241, 80) << int(Qt::SizeAllCursor);
        QTest::newRow("top left") << QPoint(1, 81) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom right") << QPoint(481, 400) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top right") << QPoint(481, 81) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom left") << QPoint(1, 400) << int(Qt::SizeBDiagCursor);
        // -1 means no cursor shape is expected. The test checks the handle code instead, in line
        // with quadHandles, where side middles never move.
        QTest::newRow("right middle is no handle") << QPoint(481, 240) << -1;
    }
    void pointerShapes() {
        QFETCH(QPoint, at);
        QFETCH(int, shape);
        Windows w;
        w.StartWith(fixtures::Photo());
        TFormAdjustNew* a = w.adjust.get();
        SendMouse(a->ResImage, QEvent::MouseMove, at);
        if (shape >= 0)
            QCOMPARE(int(a->ResImage->cursor().shape()), shape);
        else
            QCOMPARE(a->HandleCode, 10); // inside the quad: the flat hand
    }

    void missingMarkersGiveNotice() {
        // Without marker pictures the adjustment opens with no markers at all.
        Windows w(fixtures::Markers::None);
        const QImage photo = fixtures::Photo();
        w.StartWith(photo);
        TFormAdjustNew* a = w.adjust.get();
        QVERIFY(!a->Marker(AdjustElement::FirstMarker));
        // OK must refuse: it gives one notice, stays in new-image mode and leaves the hand picture
        // as loaded.
        a->OKButtonClick();
        QCOMPARE(w.notices, QStringList{QStringLiteral("MessageMarkersMissing")});
        QVERIFY(a->NewImage);
        QVERIFY(a->isVisible());
        QCOMPARE(w.HandPicture(), photo);
    }

    void secondConfirmationHandsOnTheFittedPicture() {
        Windows w;
        QStringList calls;
        bool signsLeft = true;
        // Each analysed signal adds one entry and records whether any sign was still set at that
        // moment, so the test can tell that clearing happened before the analysis ran.
        QObject::connect(w.hand.get(), &HandDocument::analysed, [&] {
            calls << QStringLiteral("analyse");
            signsLeft = w.hand->model().Signs.any();
        });
        w.StartWith(fixtures::Photo());
        w.adjust->OKButtonClick();
        // This is the fitted picture from the first OK. The second OK must analyse exactly this
        // picture.
        const QImage fitted = w.HandPicture();
        // Signs left from an earlier hand are cleared before the analysis.
        w.hand->model().Signs.R.fill(true);
        w.adjust->OKButtonClick();
        // Exactly one analysis, so the second OK does not analyse twice.
        QCOMPARE(calls, QStringList{QStringLiteral("analyse")});
        const QImage& analysed = w.hand->model().PalmImage;
        QCOMPARE(analysed, fitted);
        // The analysed picture must be in ARGB32.
        QCOMPARE(analysed.format(), QImage::Format_ARGB32);
        QVERIFY(!signsLeft);
        // The test photograph holds no hand: the person is back at the markers.
        QVERIFY(!w.hand->lastAnalysis().plausible);
        QVERIFY(w.adjust->isVisible());
        QVERIFY(w.adjust->NewImage);
    }

    // A new person's hand starts without what was declared or drawn for the previous
    // one; the display preferences stay.
    void newHandStartsFromItsDefaults() {
        Windows w;
        PalmModel& model = w.hand->model();
        // These settings mix what was declared for the last hand (Included, user lines) with
        // display preferences (Color, Visible). The checks below expect the first kind reset and
        // the second kept.
        model.Lines[SunLine].Included = true;
        model.Lines[SunLine].Color = QColor(Qt::magenta);
        model.Mounts[LunaMount].Visible = false;
        model.UserLines.push_back(TUserLine{});
        w.load->show();
        // This model photograph analyses as plausible, so the two OKs below take the window
        // through to closing.
        w.chosen = w.home.root + QStringLiteral("Models/RightSpread.jpg");
        w.load->ButtonLoadModelClick();
        w.adjust->OKButtonClick();
        w.adjust->OKButtonClick();
        QVERIFY(w.hand->lastAnalysis().plausible);
        QVERIFY(!w.adjust->isVisible());
        QVERIFY(w.adjust->NewImage); // closing sets the new-image flag again
        QVERIFY(!model.Lines[SunLine].Included);
        QVERIFY(model.UserLines.empty());
        QCOMPARE(model.Lines[SunLine].Color, QColor(Qt::magenta));
        QVERIFY(!model.Mounts[LunaMount].Visible);
    }

    void cancelKeepsHandPicture() {
        Windows w;
        const QImage photo = fixtures::Photo();
        w.StartWith(photo);
        // Cancel in new-image mode hides the window and leaves the hand picture as it was set.
        w.adjust->CancelButtonClick();
        QVERIFY(!w.adjust->isVisible());
        QCOMPARE(w.HandPicture(), photo);
    }

    // ------------------------------------------------------------ load

    void loadPictureFileByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("writer"); // Qt format, "psd0" for an all-transparent PSD, "raw" for junk
        QTest::addColumn<bool>("ok");
        // Every row starts from the 600 x 400 test photograph, so each successful load must give
        // that size.
        QTest::addColumn<int>("alpha"); // expected alpha of pixel (0, 0)
        QTest::newRow("upper-case JPG") << "a.JPG"
                                        << "JPEG" << true << 255;
        QTest::newRow("mixed-case Bmp") << "a.Bmp"
                                        << "BMP" << true << 255;
        QTest::newRow("png through the adapter") << "a.png"
                                                 << "PNG" << true << 255;
        QTest::newRow("psd without transparency") << "a.psd"
                                                  << "psd0" << true << 255;
        QTest::newRow("psd with transparency") << "b.psd"
                                               << "psd" << true << 0;
        QTest::newRow("corrupt jpg") << "c.jpg"
                                     << "raw" << false << 0;
        QTest::newRow("corrupt bmp") << "c.bmp"
                                     << "raw" << false << 0;
        QTest::newRow("corrupt psd") << "c.psd"
                                     << "raw" << false << 0;
        QTest::newRow("corrupt gif") << "c.gif"
                                     << "raw" << false << 0;
        QTest::newRow("missing tif") << "none.tif"
                                     << "" << false << 0;
    }
    void loadPictureFileByExtension() {
        QFETCH(QString, name);
        QFETCH(QString, writer);
        QFETCH(bool, ok);
        QFETCH(int, alpha);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QImage pic = fixtures::Photo();
        if (writer == QLatin1String("raw")) {
            WriteFile(path, QByteArray("not a picture at all"));
        } else if (writer == QLatin1String("psd0")) {
            // Although the whole PSD is transparent, the row expects it to load with alpha 255 at
            // (0, 0).
            SetAlphaChannel(pic, 0);
            QVERIFY(SavePsdBitmap(pic, path, false));
        } else if (writer == QLatin1String("psd")) {
            // Only (0, 0) is transparent, so an alpha of 0 there shows that transparency was kept.
            pic.setPixel(0, 0, qRgba(1, 2, 3, 0));
            QVERIFY(SavePsdBitmap(pic, path, false));
        } else if (!writer.isEmpty()) {
            QVERIFY(pic.save(path, writer.toLatin1().constData()));
        }
        // The target is a recognisable 7 x 7 picture, so a failed load can be shown to leave it
        // exactly as it was.
        QImage bitmap(7, 7, BitmapFormat);
        bitmap.fill(qRgb(1, 2, 3));
        const QImage before = bitmap;
        QCOMPARE(TFormLoad::LoadPictureFile(bitmap, path), ok);
        if (!ok) {
            QCOMPARE(bitmap, before);
            return;
        }
        QCOMPARE(bitmap.size(), QSize(600, 400));
        QCOMPARE(qAlpha(bitmap.pixel(0, 0)), alpha);
    }

    void loadFailureKeepsHandPictureAndWindow() {
        Windows w;
        const QImage previous = fixtures::Photo();
        w.hand->setHandPicture(previous);
        w.load->show();
        // The file starts like a PNG but is not one, so the load fails after the format looks
        // right.
        w.chosen = WriteFile(w.home.root + QStringLiteral("broken.png"), QByteArray("\x89PNG broken"));
        w.load->ButtonLoadImageClick();
        // The failed load gives exactly one notice, keeps the previous picture and the load
        // window, and never reaches the adjustment.
        QCOMPARE(w.notices, QStringList{QStringLiteral("MessageUnableLoadImage")});
        QCOMPARE(w.HandPicture(), previous);
        QVERIFY(w.load->isVisible());
        QVERIFY(!w.adjust->isVisible());
    }

    void loadImageOpensAdjustment() {
        Windows w;
        w.load->show();
        // The model button loads through the chooser like any picture and must lead straight to
        // the adjustment.
        w.chosen = w.home.root + QStringLiteral("Models/RightSpread.jpg");
        w.load->ButtonLoadModelClick();
        QVERIFY(w.notices.isEmpty());
        QVERIFY(!w.load->isVisible());
        QVERIFY(w.adjust->isVisible());
        QVERIFY(w.adjust->NewImage);
        QVERIFY(!w.HandPicture().isNull());
        // The adjustment's Source must have the hand picture's size.
        QCOMPARE(w.adjust->Source.size(), w.HandPicture().size());
    }

    // The file dialogs are made when their window is first shown, not at creation.
    void fileDialogsWaitForTheFirstShow() {
        Windows w;
        QVERIFY(w.load->findChildren<QFileDialog*>().isEmpty());
        QVERIFY(w.save->findChildren<QFileDialog*>().isEmpty());
        // Before the first show no dialog exists, neither as a child nor in the members.
        QVERIFY(!w.load->ImageOpenDialog && !w.save->WorkSaveDialog);
        w.load->show();
        w.load->hide();
        w.save->show();
        w.save->hide();
        // The load window makes three dialogs (image, work, model) and the save window two (image,
        // work).
        QCOMPARE(w.load->findChildren<QFileDialog*>().size(), 3);
        QCOMPARE(w.save->findChildren<QFileDialog*>().size(), 2);
        QCOMPARE(w.load->ImageOpenDialog->objectName(), QStringLiteral("ImageOpenDialog"));
        QCOMPARE(w.load->WorkOpenDialog->objectName(), QStringLiteral("WorkOpenDialog"));
        QCOMPARE(w.load->ModelOpenDialog->objectName(), QStringLiteral("ModelOpenDialog"));
        QCOMPARE(w.save->ImageSaveDialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(w.save->WorkSaveDialog->acceptMode(), QFileDialog::AcceptSave);
        // A second show keeps them.
        QFileDialog* first = w.load->ImageOpenDialog;
        w.load->show();
        w.load->hide();
        QCOMPARE(w.load->ImageOpenDialog, first);
    }

    // Six opens in a row give the six folders listed in expected, in the same order.
    void dialogsOpenWhereTheyShould() {
        Windows w;
        QTemporaryDir elsewhere;
        const QString picture = elsewhere.filePath(QStringLiteral("p.png"));
        QVERIFY(fixtures::Photo().save(picture));
        const QString programDir = QDir(w.home.root).absolutePath();
        // Image dialog: program folder first, then the folder of the last picture.
        w.chosen = picture;
        // The first image dialog opens in the program folder. Picking a picture elsewhere makes
        // the next one open in that picture's folder.
        w.load->ButtonLoadImageClick();
        w.chosen.clear();
        w.load->ButtonLoadImageClick();
        // Model dialog: always the models folder.
        w.load->ButtonLoadModelClick();
        w.load->ButtonLoadModelClick();
        // Work dialog: the works folder until a work file was opened or saved.
        w.load->ButtonLoadWorkClick();
        // The work dialog follows LastWorkFolder once it is set. It is cleared again so later
        // tests start from the works folder.
        LastWorkFolder() = elsewhere.path();
        w.load->ButtonLoadWorkClick();
        LastWorkFolder().clear();
        const QString models = QDir(w.home.root + QStringLiteral("Models")).absolutePath();
        const QStringList expected{programDir,
                                   QDir(elsewhere.path()).absolutePath(),
                                   models,
                                   models,
                                   QDir(w.home.root + QStringLiteral("Works")).absolutePath(),
                                   QDir(elsewhere.path()).absolutePath()};
        QCOMPARE(w.dialogFolders, expected);
        // Twelve filters, the same list as load in pictureFilters.
        QCOMPARE(w.load->ImageOpenDialog->nameFilters().size(), 12);
        // The first filter, covering all supported formats, must include the last two formats.
        QVERIFY(w.load->ImageOpenDialog->nameFilters().constFirst().contains(
            QStringLiteral("*.[eE][pP][sS] *.[wW][mM][fF]")));
        QCOMPARE(w.load->WorkOpenDialog->nameFilters().constFirst(),
                 GetTerm(QStringLiteral("WorkFilterName")) + QStringLiteral(" (*.lsw) (*.[lL][sS][wW])"));
    }

    // The picture filters of the load and save windows: captions from the terms (the term
    // registry's default where the configuration has no text), patterns of any case.
    void pictureFilters_data() {
        QTest::addColumn<QByteArray>("termins"); // [Termins] of the configuration
        QTest::addColumn<QString>("bitmaps");    // the bitmap filter's caption
        QTest::newRow("no term") << QByteArray() << "Bitmaps (*.bmp)";
        QTest::newRow("term") << QByteArray("BMP_GraphicFilterName=Windows bitmaps\n") << "Windows bitmaps";
        QTest::newRow("empty term") << QByteArray("BMP_GraphicFilterName=\n") << "Bitmaps (*.bmp)";
    }

    // Each row writes its own configuration with only a [Termins] section, so the bitmap caption
    // comes from the row or falls back to the registry's default.
    void pictureFilters() {
        QFETCH(QByteArray, termins);
        QFETCH(QString, bitmaps);
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("Linoscope.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Termins]\n" + termins);
        ini.close();
        SetConfig(std::make_unique<IniFile>(ini.fileName()));
        // The guard drops the temporary configuration even when a QCOMPARE returns early, so no
        // other test reads this ini file.
        const auto noConfig = qScopeGuard([] { SetConfig(nullptr); });
        // Each caption is followed by a pattern that takes either case of each letter, so for
        // example a.BMP matches as well as a.bmp.
        const QString bmp = bitmaps + QStringLiteral(" (*.[bB][mM][pP])");
        const QString psd = QStringLiteral("PhotoShop files (*.psd) (*.[pP][sS][dD])");
        const QString tif = QStringLiteral("Tag image files (*.tif) (*.[tT][iI][fF])");
        const QString pcx = QStringLiteral("PCX files (*.pcx) (*.[pP][cC][xX])");
        const QString tga = QStringLiteral("Targa images (*.tga) (*.[tT][gG][aA])");
        const QString png = QStringLiteral("Portable Network Graphics (*.png) (*.[pP][nN][gG])");
        const QStringList load{
            QStringLiteral(
                "All supported graphical formats (*.[bB][mM][pP] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] "
                "*.[pP][sS][dD] *.[gG][iI][fF] *.[tT][iI][fF] *.[pP][cC][xX] *.[tT][gG][aA] "
                "*.[pP][nN][gG] *.[eE][pP][sS] *.[wW][mM][fF])"),
            bmp,
            QStringLiteral("JPEG image files (*.jpg, *.jpeg) (*.[jJ][pP][gG] *.[jJ][pP][eE][gG])"),
            psd,
            QStringLiteral("CompuServe GIF images (*.gif) (*.[gG][iI][fF])"),
            tif,
            pcx,
            tga,
            png,
            QStringLiteral("Enapsulated PostScript files (*.eps) (*.[eE][pP][sS])"),
            QStringLiteral("Metafiles (*.wmf) (*.[wW][mM][fF])"),
            QStringLiteral("All files (*.*) (*)")};
        // The load list ends with a catch-all and covers EPS and WMF, which the save list does
        // not.
        QCOMPARE(LoadImageFilters(), load);
        // The save list has seven formats, and its JPEG pattern has no .jpeg alternative. Indexes
        // into this list are the filter numbers used in savePictureOfTheChosenType.
        const QStringList save{
            bmp, QStringLiteral("JPEG image files (*.jpg, *.jpeg) (*.[jJ][pP][gG])"), psd, tif, pcx, tga,
            png};
        QCOMPARE(SaveImageFilters(), save);
    }

    void clipboard() {
        Windows w;
        QGuiApplication::clipboard()->clear();
        w.load->show();
        w.load->ButtonLoadClipboardClick();
        QCOMPARE(w.notices, QStringList{QStringLiteral("MessageClipboardIsEmpty")});
        QVERIFY(w.load->isVisible());
        QGuiApplication::clipboard()->setImage(fixtures::Photo());
        // Some platforms keep no clipboard, and there nothing more can be checked.
        if (QGuiApplication::clipboard()->image().isNull())
            QSKIP("this platform keeps no clipboard");
        w.load->ButtonLoadClipboardClick();
        QVERIFY(!w.load->isVisible());
        QVERIFY(w.adjust->isVisible());
        QCOMPARE(w.HandPicture().size(), QSize(600, 400));
    }

    // The camera button waits for the camera window; the scanner needs none.
    void cameraWaitsForItsWindow() {
        Windows w;
        // This Windows never calls SetCameraWindow, so the camera button stays off while the
        // scanner and model buttons are on.
        QVERIFY(!w.load->ButtonLoadCamera->isEnabled());
        QVERIFY(w.load->ButtonLoadTwain->isEnabled());
        QVERIFY(w.load->ButtonLoadModel->isEnabled());
    }

    void workLoadFailureIsTold() {
        Windows w;
        // The junk file sits in the Works folder, so the remembered folder can be checked after
        // the failure.
        w.chosen = WriteFile(w.home.root + QStringLiteral("Works/bad.lsw"), QByteArray("junk"));
        w.load->ButtonLoadWorkClick();
        QCOMPARE(w.notices, QStringList{QStringLiteral("MessageUnableLoadWork")});
        // The folder is remembered even though the work did not load.
        QCOMPARE(LastWorkFolder(), QDir(w.home.root + QStringLiteral("Works")).absolutePath());
        LastWorkFolder().clear();
    }

    // ------------------------------------------------------------ picture open dialog

    void previewPane() {
        fixtures::ImagingHome home;
        TFenwoldOpenPictureDialog d;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("x.png"));
        QVERIFY(fixtures::Photo().save(png));
        d.SelectFile(png);
        // A readable picture shows its size in the label and enables the preview button.
        QCOMPARE(d.PictureLabel->text(), QStringLiteral(" (600x400)"));
        QVERIFY(d.PreviewButton->isEnabled());
        d.SelectFile(dir.filePath(QStringLiteral("gone.png")));
        // A missing file puts the label back to "Picture:" and turns preview off.
        QCOMPARE(d.PictureLabel->text(), QStringLiteral("Picture:"));
        QVERIFY(!d.PreviewButton->isEnabled());
        QVERIFY(d.Picture().isNull());
        // A file named as a work that is not a compound file gives no picture either.
        d.SelectFile(WriteFile(dir.filePath(QStringLiteral("bad.lsw")), QByteArray("not a compound file")));
        QVERIFY(d.Picture().isNull());
        // The preview window: the picture plus 10 pixels inside a border of 5 each way.
        TPreviewForm preview(fixtures::Photo());
        QCOMPARE(preview.objectName(), QStringLiteral("PreviewForm"));
        QCOMPARE(preview.windowTitle(), QStringLiteral("Preview"));
        // 600 + 20 by 400 + 20.
        QCOMPARE(preview.size(), QSize(620, 420));
    }

    void previewPlacement_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("expected");
        // A picture that fits is centred: (200 - 50) / 2 = 75 across and (200 - 20) / 2 = 90 down.
        // Scaled pictures instead sit at the box's origin.
        QTest::newRow("fits: centred") << QSize(50, 20) << QSize(200, 200) << QRect(75, 90, 50, 20);
        // 400 x 100 scaled by 200 / 400 gives 200 x 50.
        QTest::newRow("wide: box width") << QSize(400, 100) << QSize(200, 200) << QRect(0, 0, 200, 50);
        QTest::newRow("tall: box height") << QSize(100, 400) << QSize(200, 200) << QRect(0, 0, 50, 200);
        QTest::newRow("square too big") << QSize(300, 300) << QSize(200, 200) << QRect(0, 0, 200, 200);
        // A portrait photograph in a narrow box keeps inside the box.
        QTest::newRow("tall picture, narrow box")
            << QSize(960, 1280) << QSize(160, 400) << QRect(0, 0, 160, 213);
        // 1280 x 960 scaled by 100 / 960 gives 133.3 x 100, kept as 133.
        QTest::newRow("wide picture, flat box")
            << QSize(1280, 960) << QSize(400, 100) << QRect(0, 0, 133, 100);
    }
    void previewPlacement() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QRect, expected);
        const QRect r = TPreviewPaintBox::PictureRect(picture, box);
        QCOMPARE(r, expected);
        QVERIFY(QRect(QPoint(0, 0), box).contains(r));
    }

    // ------------------------------------------------------------ save

    void formatByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("magic");
        // An extension that is not handled, such as .gif, or no extension at all falls back to a
        // Windows bitmap.
        QTest::newRow(".jpeg is JPEG") << "h.jpeg" << FILE_JPEG << QByteArray("\xFF\xD8");
        QTest::newRow(".JPG") << "h.JPG" << FILE_JPEG << QByteArray("\xFF\xD8");
        QTest::newRow(".gif is a Windows bitmap") << "h.gif" << FILE_BMP << QByteArray("BM");
        QTest::newRow("no extension") << "hand" << FILE_BMP << QByteArray("BM");
        QTest::newRow(".psd") << "h.psd" << FILE_PSD << QByteArray("8BPS");
        QTest::newRow(".Png") << "h.Png" << FILE_PNG << QByteArray("\x89PNG");
        QTest::newRow(".tif") << "h.tif" << FILE_TIF << QByteArray("II*");
        QTest::newRow(".pcx") << "h.pcx" << FILE_PCX << QByteArray("\x0A");
        // The row's magic is empty and always matches, so this row checks only that TGA writes a
        // file.
        QTest::newRow(".tga") << "h.tga" << FILE_TGA << QByteArray();
    }
    void formatByExtension() {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QByteArray, magic);
        QCOMPARE(TFormSave::FormatCodeFor(name), code);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(TFormSave::WritePicture(fixtures::Photo(), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4).startsWith(magic));
    }

    void freeSpaceRule() {
        // The size equals 482 * 481 * 4 = 927368, which is four bytes per pixel.
        QCOMPARE(TFormSave::NeededSpace(QSize(482, 481)), qint64(927368));
        QTemporaryDir dir;
        QVERIFY(TFormSave::EnoughFreeSpace(dir.filePath(QStringLiteral("a.bmp")), 927368));
        // No disk offers 2 to the 62nd bytes, so the check must refuse.
        QVERIFY(!TFormSave::EnoughFreeSpace(dir.filePath(QStringLiteral("a.bmp")), qint64(1) << 62));
    }

    void saveImage_data() {
        QTest::addColumn<QString>("target"); // relative to the program folder
        QTest::addColumn<bool>("written");
        QTest::newRow("works folder") << "Works/hand.jpeg" << true;
        QTest::newRow("missing folder") << "no/such/folder/hand.png" << false;
    }
    void saveImage() {
        QFETCH(QString, target);
        QFETCH(bool, written);
        Windows w;
        // Saving needs an analysed hand.
        w.AnalyseModelHand();
        w.chosen = w.home.root + target;
        w.save->show();
        w.save->ButtonSaveImageClick();
        QVERIFY(!w.save->isVisible());
        // A missing folder is not created for a picture; the file simply is not written.
        QCOMPARE(QFile::exists(w.chosen), written);
        // A write that fails is told, never passed over.
        QCOMPARE(w.notices, written ? QStringList() : QStringList{QStringLiteral("MessageUnableSaveImage")});
        // The dialog opens in the Works folder in both rows.
        QCOMPARE(w.dialogFolders, QStringList{QDir(w.home.root + QStringLiteral("Works")).absolutePath()});
        if (written) {
            QImage back;
            // The file is read back as 32 bits per pixel, and its size must equal the snapshot's.
            QCOMPARE(LeadLoadToBitmap(back, w.chosen, 32), LeadSuccess);
            QCOMPARE(back.size(), w.hand->snapshot(true, true).size());
        }
    }

    // The picture type chosen in the save dialog decides the file: a name typed
    // without a picture extension gets the type's, and the file is of that type; a
    // name with a picture extension keeps it.
    void savePictureOfTheChosenType_data() {
        // The filter numbers follow the save list: 0 bitmap, 1 JPEG, 2 PhotoShop, 3 TIFF, 6 PNG.
        QTest::addColumn<int>("filter"); // index in the save filters
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("PNG, no extension") << 6 << "hand"
                                           << "hand.png" << QByteArray("\x89PNG");
        QTest::newRow("JPEG, no extension") << 1 << "hand"
                                            << "hand.jpg" << QByteArray("\xFF\xD8");
        QTest::newRow("PhotoShop, no extension") << 2 << "hand"
                                                 << "hand.psd" << QByteArray("8BPS");
        // A trailing dot takes the extension in its place, giving hand.png and not hand..png.
        QTest::newRow("PNG, ending in a dot") << 6 << "hand."
                                              << "hand.png" << QByteArray("\x89PNG");
        // "hand" is not a picture extension, so my.hand is treated as bare and gets .png.
        QTest::newRow("PNG, a dot in the name") << 6 << "my.hand"
                                                << "my.hand.png" << QByteArray("\x89PNG");
        QTest::newRow("bitmap, no extension") << 0 << "hand"
                                              << "hand.bmp" << QByteArray("BM");
        QTest::newRow("PNG, typed .JPG") << 6 << "hand.JPG"
                                         << "hand.JPG" << QByteArray("\xFF\xD8");
        QTest::newRow("TIFF, typed .png") << 3 << "hand.png"
                                          << "hand.png" << QByteArray("\x89PNG");
    }
    void savePictureOfTheChosenType() {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        Windows w;
        w.AnalyseModelHand();
        const QString works = w.home.root + QStringLiteral("Works/");
        // The chooser picks the row's type in the dialog before giving the name, as a person
        // would.
        SetFileChooser([&](QFileDialog& d) {
            // the person picks the type, then types the name
            d.selectNameFilter(d.nameFilters().at(filter));
            return works + typed;
        });
        w.save->show();
        w.save->ButtonSaveImageClick();
        QVERIFY(w.notices.isEmpty());
        // Exactly one file may appear in Works, under the expected name.
        QCOMPARE(QDir(works).entryList(QDir::Files), QStringList{written});
        QFile f(works + written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4).startsWith(magic));
    }

    // Choosing a type in the save dialog's list of types makes the dialog itself add that
    // type's extension to a bare name, so that it asks before replacing that file.
    void saveDialogAddsTheChosenTypesExtension_data() {
        QTest::addColumn<int>("steps"); // presses of the down key in the list of types
        QTest::addColumn<QString>("suffix");
        QTest::newRow("as opened") << 0 << "bmp";
        QTest::newRow("JPEG") << 1 << "jpg";
        QTest::newRow("PNG") << 6 << "png";
    }
    void saveDialogAddsTheChosenTypesExtension() {
        QFETCH(int, steps);
        QFETCH(QString, suffix);
        Windows w;
        w.AnalyseModelHand();
        QString seen;
        SetFileChooser([&](QFileDialog& d) {
            // "fileTypeCombo" is the list of types in Qt's own file dialog. If it is not found,
            // the chooser returns early, seen stays empty and the comparison fails.
            auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (!types)
                return QString();
            // Each Down press moves one entry through the save filters from the bitmap type the
            // dialog opens with, so six presses reach PNG.
            for (int i = 0; i < steps; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            seen = d.defaultSuffix();
            return QString(); // cancelled
        });
        w.save->show();
        w.save->ButtonSaveImageClick();
        QCOMPARE(seen, suffix);
    }

    void missingWorksFolder() {
        Windows w;
        const QString works = QDir(w.home.root + QStringLiteral("Works")).absolutePath();
        QVERIFY(QDir(works).removeRecursively());
        // Opening a work starts in the program folder; saving one makes the works folder.
        w.load->ButtonLoadWorkClick();
        QVERIFY(!QFileInfo::exists(works));
        // Saving a work creates the works folder before its dialog opens there.
        w.save->ButtonSaveWorkClick();
        QVERIFY(QFileInfo(works).isDir());
        QCOMPARE(w.dialogFolders, (QStringList{QDir(w.home.root).absolutePath(), works}));
    }

    void saveClipboardIsThePlainHand() {
        Windows w;
        w.AnalyseModelHand();
        w.save->ButtonSaveClipboardClick();
        const QImage got = QGuiApplication::clipboard()->image();
        if (got.isNull())
            QSKIP("this platform keeps no clipboard");
        // The clipboard must hold the analysed palm picture only, compared after conversion to
        // BitmapFormat.
        QCOMPARE(got.convertToFormat(BitmapFormat), w.hand->model().PalmImage);
    }

    void saveWorkRemembersFolderAndTellsFailure() {
        Windows w;
        w.AnalyseModelHand();
        QTemporaryDir elsewhere;
        w.chosen = elsewhere.filePath(QStringLiteral("one.lsw"));
        w.save->ButtonSaveWorkClick();
        // A folder that is not there cannot take the work.
        w.chosen = elsewhere.filePath(QStringLiteral("locked/two.lsw"));
        w.save->ButtonSaveWorkClick();
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QStringLiteral("one.lsw")});
        // A failed work save gives the same notice key as a failed picture save.
        QCOMPARE(w.notices, QStringList{QStringLiteral("MessageUnableSaveImage")});
        // The second dialog opens in the folder of the first saved work.
        QCOMPARE(w.dialogFolders, (QStringList{QDir(w.home.root + QStringLiteral("Works")).absolutePath(),
                                               QDir(elsewhere.path()).absolutePath()}));
        QCOMPARE(w.save->WorkSaveDialog->defaultSuffix(), QStringLiteral("lsw"));
        LastWorkFolder().clear();
    }
};

// QTEST_MAIN builds the application and runs every private slot in order, with the _data slots
// supplying the rows.
QTEST_MAIN(TestImagingWindows)
#include "tst_windows.moc"
