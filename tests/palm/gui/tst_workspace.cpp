// The workspace window on a fitted model hand: analysis, painting, zoom and
// pan, the reading pages, and the editing with the mouse on the work area.

#include "html/viewer/HtmlViewer.h"
#include "palm/reading/Reading.h"
#include "palm/reading/WorkFile.h"
#include "tests/common/WorkspaceFixture.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lino;
using fixtures::Click;
using fixtures::Drag;
using fixtures::SendMouse;

// One set of windows is shared by every case: initTestCase builds it and fits the model hand, the
// first case analyses that hand and keeps the result in analysed, and init copies it back before
// each later case, so the cases rely on QTest running slots in declaration order.
class TestWorkspace : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Windows> w;
    // Points into the windows owned by w; valid from initTestCase until cleanupTestCase resets w.
    TFormLinoscope* ws = nullptr;
    TFormPalmObjects* po = nullptr;
    // Empty until the first analysis; init tests its contour to know whether there is anything to
    // restore.
    PalmModel analysed;
    // The fitted picture and its background colour; the background is compared with the panned-out
    // strip in zoomAndPan and written into the work file.
    fixtures::FittedHand hand;

    // Every handle off and the key points parked in a row along the bottom, so a
    // case switches on only what it tests.
    void quietModel() {
        // Works on the live model, so changes last until init copies analysed back before the next
        // case.
        PalmModel& m = ws->Model;
        QPoint* keys[8] = {&m.LittleTip, &m.LittleBase, &m.RingTip,  &m.RingBase,
                           &m.MiddleTip, &m.MiddleBase, &m.IndexTip, &m.IndexBase};
        // Key point i goes to (20 + 20 * i, 470): LittleTip to (20, 470) and IndexTip, the
        // seventh, to (140, 470), which cursors and dragMountsAndPoints aim at.
        for (int i = 0; i < 8; ++i)
            *keys[i] = QPoint(20 + 20 * i, 470);
        // Only the handles are switched off; lines and mounts keep their Visible flags, so they
        // are still painted.
        for (auto& l : m.Lines)
            l.ControlsOn = false;
        for (auto& mt : m.Mounts)
            mt.ControlsOn = false;
        m.UserLines.clear();
    }

    // An outline that holds the whole work area, so every point is inside the hand.
    void wholeAreaHand() {
        // The last point repeats the first to close the outline; x runs 0..481 and y 0..480, the
        // same span as the 482 by 481 display.
        ws->Model.HandContour = {QPoint(0, 0), QPoint(481, 0), QPoint(481, 480), QPoint(0, 480),
                                 QPoint(0, 0)};
        // Called after every contour change in these cases, before any click or move is checked
        // against the hand.
        ws->Model.UpdateHandRegion();
    }

private Q_SLOTS:
    // Runs once, before the first case; the workspace is built but not shown.
    void initTestCase() {
        w = std::make_unique<fixtures::Windows>();
        ws = w->workspace.get();
        po = w->palmObjects.get();
        hand = fixtures::FitModelHand();
        QVERIFY(!hand.image.isNull());
        // Set before any painting, so a strip left bare by panning shows this colour.
        ws->SetBackgroundColor(hand.background);
        // The skin and the button strip wait for the first show.
        QVERIFY(!ws->isVisible());
        QVERIFY(ws->SkinBitmap().isNull());
        QVERIFY(ws->ImageButtons->Picture().isNull());
    }

    // Destroys the windows; ws and po dangle after this.
    void cleanupTestCase() { w.reset(); }

    // Runs before every case, including the first, when analysed is still empty and nothing is
    // restored.
    void init() {
        if (!analysed.HandContour.empty()) {
            ws->Model = analysed;
            ws->Reading.resetSigns();
            ws->RefreshReading();
            // One timer tick, as in analyseShowsHandAndFirstPage, closes the pop-up that the
            // refresh may have opened and stops the timer.
            ws->TimerTimer();
        }
        // A case may leave the add button pressed; releasing it keeps a later click from placing a
        // line.
        if (po->AddPressed())
            po->ReleaseAdd();
        // Drops a half-placed user line and any selection, so hit tests start clean.
        ws->AddLineFirstPlaced = false;
        ws->SelectedUserLine = -1;
    }

    // First, because the other cases start from its result.
    void analyseShowsHandAndFirstPage() {
        // Both buttons get empty actions, so enabling or pressing them during the cases runs
        // nothing else.
        w->main->SetButtonAction(w->main->ButtonSave, [] {});
        w->main->SetButtonAction(w->main->ButtonPrint, [] {});
        // Before any analysis there is nothing to save.
        QVERIFY(!w->main->ButtonSave->isEnabled());
        // Clears the signs so the first reading is worked out afresh.
        ws->ResetReadingSigns();
        QVERIFY(ws->AnalyseHand(hand.image));
        // Every later case starts from this copy, by way of init.
        analysed = ws->Model;
        QVERIFY(ws->isVisible());
        QVERIFY(po->isVisible());
        // Sixteen entries with no user lines; adding one makes 17 in userLineByTwoClicks.
        QCOMPARE(po->EntryCount(), 16);
        QCOMPARE(ws->Zoom, 1.0f);
        // At zoom 1 with no pan the display rectangle is the whole 482 by 481 picture at the
        // origin.
        QCOMPARE(ws->DisplayRect, QRect(0, 0, 482, 481));
        // The main window's save and print buttons follow the workspace.
        QVERIFY(w->main->ButtonSave->isEnabled());
        QVERIFY(w->main->ButtonPrint->isEnabled());
        // The first selected page is shown inside the frame page, with the pop-up.
        QVERIFY(!ws->Reading.resultPages().isEmpty());
        QCOMPARE(ws->Reading.currentPage(), 0);
        // The first text line of the first page, trimmed, must appear in the viewer's source.
        const QStringList page = ReadingState::readLines(ws->Reading.resultPages().first());
        QVERIFY(ws->HTMLViewer->DocumentSource().contains(page.first().trimmed()));
        QVERIFY(w->popup->isVisible());
        QVERIFY(ws->Timer.isActive());
        QVERIFY(ws->ButtonResPrev->isHidden());
        // Next is shown exactly when there is more than one page.
        QCOMPARE(!ws->ButtonResNext->isHidden(), ws->Reading.resultPages().size() > 1);
        // The timer's first tick closes the pop-up (a loaded machine may take its time).
        QTRY_VERIFY_WITH_TIMEOUT(!w->popup->isVisible(), 30000);
        QVERIFY(!ws->Timer.isActive());
        // The work area shows the outline in red (a few points lie under landmarks and fingers).
        int red = 0;
        for (const QPoint& c : analysed.HandContour)
            red += ws->WorkArea->Picture.pixel(ToScreen(ws->View(), c)) == qRgb(255, 0, 0);
        // More than nine tenths of the outline points must be red: with 200 points, at least 181.
        QVERIFY(red > int(analysed.HandContour.size()) * 9 / 10);
    }

    void previousAndNext() {
        const int count = int(ws->Reading.resultPages().size());
        QVERIFY(count >= 2);
        // One handler serves both page buttons; the sender passed decides the direction.
        ws->ButtonResPrevClick(ws->ButtonResPrev); // at the first page: nothing
        QCOMPARE(ws->Reading.currentPage(), 0);
        // count - 1 steps forward from page 0 reach the last page, count - 1.
        for (int i = 1; i < count; ++i)
            ws->ButtonResPrevClick(ws->ButtonResNext);
        QCOMPARE(ws->Reading.currentPage(), count - 1);
        QVERIFY(ws->ButtonResNext->isHidden());
        QVERIFY(!ws->ButtonResPrev->isHidden());
        const QString shown = ws->HTMLViewer->DocumentSource();
        // At the last page, forward leaves the shown source unchanged.
        ws->ButtonResPrevClick(ws->ButtonResNext); // at the last page: nothing
        QCOMPARE(ws->HTMLViewer->DocumentSource(), shown);
        ws->ButtonResPrevClick(ws->ButtonResPrev);
        QCOMPARE(ws->Reading.currentPage(), count - 2);
        QVERIFY(!ws->ButtonResNext->isHidden());
    }

    // Beside the page buttons the workspace tells which page of how many is shown; the
    // workspace shown afresh shows the frame page alone, without a position.
    void pagePosition() {
        auto* label = ws->findChild<QLabel*>(QStringLiteral("LabelPagePosition"));
        QVERIFY(label);
        // a fresh reading starts at its first page
        ws->ResetReadingSigns();
        QVERIFY(ws->RefreshReading());
        // Closes the pop-up the refresh opened, as in init.
        ws->TimerTimer();
        const int count = int(ws->Reading.resultPages().size());
        QVERIFY(count >= 2);
        const QString term = GetTerm(QStringLiteral("PageOfPages"));
        // The term carries two placeholders: the page shown, then the page count.
        QVERIFY(term.contains(QLatin1String("%1")) && term.contains(QLatin1String("%2")));
        // The label counts from 1 while currentPage counts from 0: with 5 pages the first reads as
        // arg(1).arg(5).
        const auto position = [&](int page) { return term.arg(page).arg(count); };
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), position(1));
        for (int page = 2; page <= count; ++page) {
            fixtures::ClickCentre(ws->ButtonResNext);
            QCOMPARE(label->text(), position(page));
        }
        // One step back from the last page leaves page count - 1 shown.
        fixtures::ClickCentre(ws->ButtonResPrev);
        QCOMPARE(label->text(), position(count - 1));
        // beside the buttons, clear of every other control, the longest text fits
        for (QWidget* other : ws->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != label && other->isVisible())
                QVERIFY2(!label->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
        // The label's vertical centre lies within 40 pixels of the Next button's.
        QVERIFY(std::abs(label->geometry().center().y() - ws->ButtonResNext->geometry().center().y()) <= 40);
        // The widest text, the last page of count, must fit the label's width.
        QVERIFY(label->fontMetrics().horizontalAdvance(position(count)) <= label->width());
        ws->hide();
        ws->show();
        // Hiding and showing the workspace takes the position away.
        QVERIFY(label->isHidden());
    }

    void unrecognisedHandGivesNotice() {
        // An all-black picture of the workspace's size, in which no hand can be found.
        QImage black(482, 481, QImage::Format_ARGB32);
        black.fill(Qt::black);
        QString shownText;
        bool shown = false;
        // Queued with a zero delay, the lambda records whether the message is on screen and its
        // text, then closes it; shown is checked only after AnalyseHand returns, so the message
        // must have been up while the call ran.
        QTimer::singleShot(0, this, [&] {
            shown = w->message->isVisible();
            shownText = w->message->LabelMessage->text();
            w->message->close();
        });
        QVERIFY(!ws->AnalyseHand(black));
        QVERIFY(shown);
        // The message shows the term as passed through DisplayText, not the raw term.
        QCOMPARE(shownText, DisplayText(GetTerm(QStringLiteral("MessageInvalidCalculate"))));
        // A failed analysis hides the workspace and disables saving again.
        QVERIFY(!ws->isVisible());
        QVERIFY(!w->main->ButtonSave->isEnabled());
        // The next hand brings the window back.
        ws->ResetReadingSigns();
        QVERIFY(ws->AnalyseHand(hand.image));
        QVERIFY(ws->isVisible());
        QVERIFY(w->main->ButtonSave->isEnabled());
    }

    void zoomAndPan() {
        // Slider value 30 gives zoom 4.
        ws->SliderScale->SetValue(30);
        QCOMPARE(ws->Zoom, 4.0f);
        QCOMPARE(ws->DisplayRect, DisplayRectangle(QSize(482, 481), 4.0f));
        // Pan is set after zoom; the rectangle is built from both.
        ws->SliderHPos->SetValue(100);
        ws->SliderVPos->SetValue(-50);
        QCOMPARE(ws->PanX, 100);
        QCOMPARE(ws->PanY, -50);
        QCOMPARE(ws->DisplayRect, DisplayRectangle(QSize(482, 481), 4.0f, 100, -50));
        // The picture is stretched about the work-area centre, then panned.
        const QPoint centre(241, 240);
        // The work-area centre (241, 240) is the fixed point of the zoom, so only the pan (100,
        // -50) moves it.
        QCOMPARE(ToScreen(ws->View(), centre), centre + QPoint(100, -50));
        // The scale button sets zoom back to 1 but keeps the pan, so the rectangle starts at (100,
        // -50).
        ws->ScaleButtonClick();
        QCOMPARE(ws->Zoom, 1.0f);
        QCOMPARE(ws->DisplayRect, QRect(100, -50, 482, 481));
        // Panned right by 100: the left strip shows the background colour.
        QCOMPARE(ws->WorkArea->Picture.pixel(20, 240), hand.background | 0xff000000u);
        // Centring resets both pans to 0.
        ws->CenterButtonClick();
        QCOMPARE(ws->DisplayRect, QRect(0, 0, 482, 481));
        // Both pan sliders at 0 already: nothing changes and nothing is repainted.
        const int paints = ws->PaintCount();
        ws->CenterButtonClick();
        QCOMPARE(ws->PaintCount(), paints);
    }

    void wallpaperMode() {
        ws->SetShowBackground(true);
        // Outside the hand the wallpaper shows through; inside, the hand.
        const QImage& pic = ws->WorkArea->Picture;
        // (2, 470) lies outside the outline, so the wallpaper pixel shows there.
        QCOMPARE(pic.pixel(2, 470), ws->Model.Wallpaper.pixel(2, 470));
        const QPoint palm(241, 330);
        QVERIFY(ws->Model.IsInsideHand(palm.x(), palm.y()));
        // The palm pixel is compared with its alpha set to 255, as the work area is opaque.
        QCOMPARE(pic.pixel(palm), ws->Model.PalmImage.pixel(palm) | 0xff000000u);
        // An outline of fewer than 4 points builds no new masked hand.
        const QImage masked = ws->Model.MaskedHand;
        // Three points are too few for a masked hand; the contour stays cut until init restores
        // the model.
        ws->Model.HandContour.resize(3);
        ws->PaintWorkspace();
        // The masked hand from before the cut is kept.
        QCOMPARE(ws->Model.MaskedHand, masked);
        // Without the background option the picture is drawn whole, unmasked.
        ws->SetShowBackground(false);
        QCOMPARE(ws->WorkArea->Picture.pixel(palm), ws->Model.PalmImage.pixel(palm) | 0xff000000u);
        // With the background off, the same outside point shows the palm picture.
        QCOMPARE(ws->WorkArea->Picture.pixel(2, 470), ws->Model.PalmImage.pixel(2, 470) | 0xff000000u);
    }

    void snapshotDrawsHiddenUserLine() {
        TUserLine u;
        u.Points = {QPoint(200, 300), QPoint(210, 300), QPoint(230, 300), QPoint(240, 300)};
        // Hidden on the work area, yet the snapshot must still draw it.
        u.Visible = false;
        u.Color = QColor(0, 0, 128);
        ws->Model.UserLines.push_back(u);
        const QImage snap = ws->Document().snapshot(true, true);
        // The snapshot has no alpha channel.
        QCOMPARE(snap.format(), QImage::Format_RGB888);
        // The lowest contour coordinates are the snapshot's origin: image point (x, y) sits at (x
        // - minX, y - minY).
        int minX = 10000, minY = 10000;
        for (const QPoint& p : ws->Model.HandContour) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
        }
        // (220, 300) lies on the horizontal line halfway between its two middle control points.
        QCOMPARE(snap.pixel(220 - minX, 300 - minY), qRgb(0, 0, 128));
    }

    void paintsEveryObject() {
        quietModel();
        // With every line and mount hidden, only the mount, line and user line set up below put
        // their colours on the picture.
        PalmModel& m = ws->Model;
        for (auto& l : m.Lines)
            l.Visible = false;
        for (auto& mt : m.Mounts)
            mt.Visible = false;
        const QColor mountColour(10, 200, 30), lineColour(200, 20, 180), userColour(20, 40, 220);
        ModelMount& mars = m.Mounts[MarsMount];
        // Mars gets a box from (100, 100) to (200, 160): 100 wide, 60 high, centred on x = 150.
        mars.Rect = PalmRect{100, 100, 200, 160};
        mars.Visible = true;
        mars.ControlsOn = true;
        mars.Color = mountColour;
        ModelLine& head = m.Lines[HeadLine];
        head.Points = {QPoint(250, 100), QPoint(300, 100), QPoint(350, 100), QPoint(400, 100)};
        head.Visible = true;
        head.ControlsOn = true;
        head.Color = lineColour;
        TUserLine hidden;
        hidden.Points = {QPoint(250, 300), QPoint(300, 300), QPoint(350, 300), QPoint(400, 300)};
        hidden.Visible = false;
        hidden.ControlsOn = true;
        hidden.Color = userColour;
        m.UserLines = {hidden};
        ws->PaintWorkspace();
        const QImage& pic = ws->WorkArea->Picture;
        // Lists, top to bottom, the rows between y0 and y1 where column x has exactly colour c.
        auto column = [&](int x, int y0, int y1, const QColor& c) {
            QList<int> rows;
            for (int y = y0; y <= y1; ++y)
                if (pic.pixel(x, y) == c.rgb())
                    rows << y;
            return rows;
        };
        // Three ellipses: the rectangle's, then shrunk by a tenth of 60 (6) and of 48 (4).
        QCOMPARE(column(150, 95, 115, mountColour), (QList<int>{100, 106, 110}));
        // Handles on: the dotted rectangle along the left edge.
        QVERIFY(column(100, 100, 159, mountColour).size() >= 20);
        // A solid edge would colour all 60 rows from 100 to 159, so between 20 and 59 matches
        // means a dotted edge.
        QVERIFY(column(100, 100, 159, mountColour).size() < 60);
        // A line with handles: squares around its control points, the curve through them.
        QCOMPARE(pic.pixel(300 - 4, 100), lineColour.rgb());
        QCOMPARE(pic.pixel(300 + 3, 97), lineColour.rgb());
        // (325, 100) lies between two control points, on the curve only.
        QCOMPARE(pic.pixel(325, 100), lineColour.rgb());
        // A hidden user line: neither handles nor curve.
        QVERIFY(column(300, 290, 310, userColour).isEmpty());
        // Handles on, but Visible off: nothing of the user line is drawn.
        QVERIFY(column(325, 290, 310, userColour).isEmpty());
        // Fingers in yellow from tip to base with circles at both ends; landmarks as squares.
        const QPoint tip = ToScreen(ws->View(), m.IndexTip);
        // Three pixels right of the index tip falls on its yellow circle.
        QCOMPARE(pic.pixel(tip + QPoint(3, 0)), QColor(Qt::yellow).rgb());
        // The green square at the top point and the white square at the first left valley.
        QCOMPARE(pic.pixel(ToScreen(ws->View(), m.TopPoint) + QPoint(2, 2)), qRgb(0, 255, 0));
        QCOMPARE(pic.pixel(ToScreen(ws->View(), m.LeftValley1) + QPoint(-2, 2)), qRgb(255, 255, 255));
        // Hidden, the mount and the line leave the picture.
        mars.Visible = false;
        head.Visible = false;
        ws->PaintWorkspace();
        QVERIFY(column(150, 95, 115, mountColour).isEmpty());
        // The head line stops being drawn; other objects may still colour the spot, so only the
        // line colour is ruled out.
        QVERIFY(pic.pixel(325, 100) != lineColour.rgb());
    }

    // Each click flips the palm-objects window between shown and hidden.
    void paletteButtonTogglesTheWindow() {
        QVERIFY(po->isVisible());
        ws->ButtonPalmObjectsClick();
        QVERIFY(!po->isVisible());
        ws->ButtonPalmObjectsClick();
        QVERIFY(po->isVisible());
    }

    // Each row names a setup, a press point and the DragKind expected after the press; 0 means
    // nothing was hit.
    void hitOrder_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("code");
        QTest::newRow("key point before mount") << "tipInJupiter" << QPoint(150, 150) << 7;
        QTest::newRow("Venus before Jupiter") << "venusJupiter" << QPoint(150, 150) << 15;
        QTest::newRow("Jupiter before Saturn") << "jupiterSaturn" << QPoint(150, 150) << 12;
        QTest::newRow("Sun before Mercury") << "sunMercury" << QPoint(150, 150) << 10;
        QTest::newRow("Mars before Luna") << "marsLuna" << QPoint(150, 150) << 13;
        // Luna's box starts at x = 120 inside Venus's, so (120, 150) is on Luna's left edge and
        // inside Venus; the edge wins.
        QTest::newRow("edge of a later mount before a whole mount")
            << "lunaEdgeInVenus" << QPoint(120, 150) << 40;
        // Pressing 4 pixels outside the box, at 96 or 204, still counts as an edge.
        QTest::newRow("Venus left edge") << "venusJupiter" << QPoint(96, 150) << 16;
        QTest::newRow("Venus bottom edge") << "venusJupiter" << QPoint(150, 204) << 19;
        QTest::newRow("Mercury top edge") << "mercuryOnly" << QPoint(150, 96) << 21;
        // x = 105 is past the edge zone, so the whole of Mercury is hit.
        QTest::newRow("edge zone ends before Left + 5") << "mercuryOnly" << QPoint(105, 150) << 9;
        QTest::newRow("line point before mount") << "headInVenus" << QPoint(150, 150) << 44 + 4 * 1 + 1;
        QTest::newRow("line P1 code") << "headInVenus" << QPoint(170, 150) << 44 + 4 * 1 + 2;
        // With the head line hidden its points are not hit, and the press reaches Venus beneath
        // them.
        QTest::newRow("hidden line falls through to the mount") << "hiddenHead" << QPoint(150, 150) << 15;
        // Unlike principal lines, a user line with Visible off is still hit when its handles are
        // on.
        QTest::newRow("user line with Visible off") << "hiddenUserLine" << QPoint(150, 150) << 80;
        QTest::newRow("user line P2") << "hiddenUserLine" << QPoint(180, 150) << 83;
        QTest::newRow("mount with handles off") << "handlesOff" << QPoint(150, 150) << 0;
        QTest::newRow("hidden mount") << "hiddenMount" << QPoint(150, 150) << 0;
        QTest::newRow("nothing") << "venusJupiter" << QPoint(300, 300) << 0;
    }

    // Each case starts from a quiet model, so only the objects its setup switches on can be hit.
    void hitOrder() {
        QFETCH(QString, setup);
        QFETCH(QPoint, at);
        QFETCH(int, code);
        quietModel();
        PalmModel& m = ws->Model;
        // Writes fields of a fixed mount, so the order of the calls below has no effect on which
        // mount wins.
        auto handle = [&](int mount, PalmRect r) {
            m.Mounts[size_t(mount)].Rect = r;
            m.Mounts[size_t(mount)].Visible = true;
            m.Mounts[size_t(mount)].ControlsOn = true;
        };
        const PalmRect box{100, 100, 200, 200};
        if (setup == "tipInJupiter") {
            handle(JupiterMount, box);
            m.IndexTip = QPoint(150, 150);
        } else if (setup == "venusJupiter") {
            handle(JupiterMount, box);
            handle(VenusMount, box);
        } else if (setup == "jupiterSaturn") {
            handle(SaturnMount, box);
            handle(JupiterMount, box);
        } else if (setup == "sunMercury") {
            handle(MercuryMount, box);
            handle(SunMount, box);
        } else if (setup == "marsLuna") {
            handle(LunaMount, box);
            handle(MarsMount, box);
        } else if (setup == "lunaEdgeInVenus") {
            handle(VenusMount, box);
            handle(LunaMount, PalmRect{120, 100, 300, 200});
        } else if (setup == "mercuryOnly") {
            handle(MercuryMount, box);
        } else if (setup == "headInVenus" || setup == "hiddenHead") {
            handle(VenusMount, box);
            m.Lines[HeadLine].Points = {QPoint(20, 20), QPoint(170, 150), QPoint(60, 60), QPoint(150, 150)};
            m.Lines[HeadLine].ControlsOn = true;
            m.Lines[HeadLine].Visible = setup == "headInVenus";
        } else if (setup == "hiddenUserLine") {
            TUserLine u;
            u.Points = {QPoint(150, 150), QPoint(160, 150), QPoint(180, 150), QPoint(190, 150)};
            u.Visible = false;
            u.ControlsOn = true;
            // The first user line sits far off at (5, 5), so a hit on the second shows in
            // SelectedUserLine as 1.
            m.UserLines = {TUserLine{}, u};
            m.UserLines[0].Points = {QPoint(5, 5), QPoint(6, 6), QPoint(7, 7), QPoint(8, 8)};
        } else if (setup == "handlesOff") {
            handle(VenusMount, box);
            m.Mounts[VenusMount].ControlsOn = false;
        } else if (setup == "hiddenMount") {
            handle(VenusMount, box);
            m.Mounts[VenusMount].Visible = false;
        }
        // The press alone sets DragKind.
        SendMouse(ws->WorkArea, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(ws->DragKind, code);
        if (setup == "hiddenUserLine")
            QCOMPARE(ws->SelectedUserLine, 1);
        SendMouse(ws->WorkArea, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // The release ends the drag.
        QCOMPARE(ws->DragKind, 0);
    }

    void hitsUseImageCoordinates() {
        // At zoom 2 the screen point (241 + 2 * 50, 240) is image point (291, 240).
        quietModel();
        ws->Model.IndexTip = QPoint(291, 240);
        // Slider value 10 gives zoom 2.
        ws->SliderScale->SetValue(10);
        SendMouse(ws->WorkArea, QEvent::MouseButtonPress, QPoint(341, 240), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(ws->DragKind, 7);
        SendMouse(ws->WorkArea, QEvent::MouseButtonRelease, QPoint(341, 240), Qt::LeftButton, Qt::NoButton);
        // Back to zoom 1, so later cases use screen points as image points.
        ws->SliderScale->SetValue(0);
    }

    // Points around Jupiter's box from (100, 100) to (200, 200): 98 and 203 are on the side edges
    // and 97 on the top edge.
    void cursors_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("shape");
        // (20, 470) is where quietModel parks LittleTip.
        QTest::newRow("key point") << QPoint(20, 470) << false << int(Qt::DragMoveCursor);
        QTest::newRow("left edge") << QPoint(98, 150) << false << int(Qt::SplitHCursor);
        QTest::newRow("right edge") << QPoint(203, 150) << false << int(Qt::SplitHCursor);
        QTest::newRow("top edge") << QPoint(150, 97) << false << int(Qt::SplitVCursor);
        QTest::newRow("inside mount") << QPoint(150, 150) << false << int(Qt::DragMoveCursor);
        // While adding, the cross shows over a mount inside the hand, instead of the move cursor.
        QTest::newRow("adding inside the hand over a mount")
            << QPoint(150, 150) << true << int(Qt::CrossCursor);
        QTest::newRow("elsewhere") << QPoint(300, 300) << false << int(Qt::ArrowCursor);
    }

    void cursors() {
        QFETCH(QPoint, at);
        QFETCH(bool, adding);
        QFETCH(int, shape);
        quietModel();
        // The whole area is inside the hand, so the adding cross is not turned down for lying
        // outside it.
        wholeAreaHand();
        ws->Model.Mounts[JupiterMount].Rect = PalmRect{100, 100, 200, 200};
        ws->Model.Mounts[JupiterMount].ControlsOn = true;
        ws->Model.Mounts[JupiterMount].Visible = true;
        if (adding)
            po->ButtonPalmObjectsAddClick();
        SendMouse(ws->WorkArea, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        // The workspace's chosen cursor and the work area's actual cursor must agree.
        QCOMPARE(int(ws->CurrentCursor()), shape);
        QCOMPARE(int(ws->WorkArea->cursor().shape()), shape);
    }

    void dragMountsAndPoints() {
        quietModel();
        PalmModel& m = ws->Model;
        m.Mounts[MarsMount].Rect = PalmRect{100, 100, 200, 160};
        m.Mounts[MarsMount].ControlsOn = true;
        // Whole mount: moved by the mouse, size kept, grab offset kept.
        Drag(ws->WorkArea, QPoint(130, 120), QPoint(180, 150));
        QCOMPARE(m.Mounts[MarsMount].Rect, (PalmRect{150, 130, 250, 190}));
        // Left edge dragged past the right edge: stored as it is.
        Drag(ws->WorkArea, QPoint(152, 160), QPoint(300, 160));
        QCOMPARE(m.Mounts[MarsMount].Rect, (PalmRect{298, 130, 250, 190}));
        // A key point follows the mouse.
        Drag(ws->WorkArea, QPoint(141, 471), QPoint(330, 60));
        QCOMPARE(m.IndexTip, QPoint(330, 60));
        // A line's end point follows the mouse.
        m.Lines[LifeLine].ControlsOn = true;
        const QPoint p3 = m.Lines[LifeLine].Points[3];
        Drag(ws->WorkArea, p3, p3 + QPoint(7, -5));
        QCOMPARE(m.Lines[LifeLine].Points[3], p3 + QPoint(7, -5));
    }

    void userLineByTwoClicks() {
        quietModel();
        wholeAreaHand();
        // Adding starts with the first click inside the hand.
        po->ButtonPalmObjectsAddClick();
        QVERIFY(po->AddPressed());
        Click(ws->WorkArea, QPoint(100, 100));
        // The first click only records the start; no line exists yet.
        QVERIFY(ws->AddLineFirstPlaced);
        QVERIFY(ws->Model.UserLines.empty());
        // The preview line follows the mouse inside the hand.
        SendMouse(ws->WorkArea, QEvent::MouseMove, QPoint(140, 60), Qt::NoButton, Qt::NoButton);
        int navy = 0;
        // The preview runs diagonally from (100, 100) to (140, 60); at least 31 of those 41 pixels
        // must be navy.
        for (int i = 0; i <= 40; ++i)
            navy += ws->WorkArea->Picture.pixel(100 + i, 100 - i) == qRgb(0, 0, 128);
        QVERIFY(navy > 30);
        Click(ws->WorkArea, QPoint(140, 60));
        QCOMPARE(ws->Model.UserLines.size(), size_t(1));
        const TUserLine& u = ws->Model.UserLines[0];
        QCOMPARE(u.Points[0], QPoint(100, 100));
        // The control points are the ends shifted by (dx div 4, -(dy div 4)); here dx = 40 and dy
        // = -40 give (10, 10), so (110, 110) and (150, 70).
        QCOMPARE(u.Points[1], QPoint(110, 110));
        QCOMPARE(u.Points[2], QPoint(150, 70));
        QCOMPARE(u.Points[3], QPoint(140, 60));
        QVERIFY(u.Visible && u.ControlsOn);
        QCOMPARE(u.Color, QColor(0, 0, 128));
        QVERIFY(!po->AddPressed());
        QVERIFY(!ws->AddLineFirstPlaced);
        // The new line adds the seventeenth entry and selects it, entry 16.
        QCOMPARE(po->EntryCount(), 17);
        QCOMPARE(po->SelectedEntry(), 16);
    }

    void addingIgnoresClicksOutsideTheHand() {
        quietModel();
        // A hand of only the square from (200, 200) to (300, 300).
        ws->Model.HandContour = {QPoint(200, 200), QPoint(300, 200), QPoint(300, 300), QPoint(200, 300),
                                 QPoint(200, 200)};
        ws->Model.UpdateHandRegion();
        po->ButtonPalmObjectsAddClick();
        // Outside the hand the first click is ignored.
        Click(ws->WorkArea, QPoint(50, 50));
        QVERIFY(!ws->AddLineFirstPlaced);
        Click(ws->WorkArea, QPoint(220, 220));
        QVERIFY(ws->AddLineFirstPlaced);
        // A second click outside is ignored too; the recorded start stays.
        Click(ws->WorkArea, QPoint(400, 400));
        QVERIFY(ws->Model.UserLines.empty());
        Click(ws->WorkArea, QPoint(250, 213));
        QCOMPARE(ws->Model.UserLines.size(), size_t(1));
        // -7 div 4 truncates toward zero: g = -1.
        QCOMPARE(ws->Model.UserLines[0].Points[1], QPoint(227, 221));
        QCOMPARE(ws->Model.UserLines[0].Points[2], QPoint(257, 214));
    }

    void rightButtonDeletes_data() {
        QTest::addColumn<bool>("onUserLine");
        QTest::newRow("user line handle") << true;
        QTest::newRow("principal line handle") << false;
    }

    // A right click on a user line's handle removes that line; on a principal line's handle it
    // removes nothing.
    void rightButtonDeletes() {
        QFETCH(bool, onUserLine);
        quietModel();
        TUserLine a, b;
        a.Points = {QPoint(10, 10), QPoint(20, 20), QPoint(30, 30), QPoint(40, 40)};
        b.Points = {QPoint(300, 100), QPoint(310, 110), QPoint(320, 120), QPoint(330, 130)};
        a.ControlsOn = b.ControlsOn = true;
        ws->Model.UserLines = {a, b};
        ws->Model.Lines[HeartLine].ControlsOn = true;
        // The heart line's first point moved to (400, 400), away from both user lines.
        ws->Model.Lines[HeartLine].Points[0] = QPoint(400, 400);
        // The list is rebuilt with entry 17 selected, one of the two user-line entries among 18.
        po->SelectedListItem = 17;
        po->RebuildObjectList();
        Click(ws->WorkArea, onUserLine ? QPoint(320, 120) : QPoint(400, 400), Qt::RightButton);
        // A right click never leaves a drag running.
        QCOMPARE(ws->DragKind, 0);
        if (onUserLine) {
            QCOMPARE(ws->Model.UserLines, std::vector<TUserLine>{a});
            QCOMPARE(ws->SelectedUserLine, -1);
            QCOMPARE(po->EntryCount(), 17);
            // After the delete the list has 17 entries and the selection goes back to entry 0.
            QCOMPARE(po->SelectedEntry(), 0);
        } else {
            QCOMPARE(ws->Model.UserLines.size(), size_t(2));
            // Nothing deleted: still 16 + 2 entries.
            QCOMPARE(po->EntryCount(), 18);
        }
    }

    void workFileRoundTrip() {
        // An edited hand: a moved line end, an included optional line, a user line.
        PalmModel& m = ws->Model;
        m.Lines[HeadLine].Points[3] += QPoint(6, -4);
        m.Lines[DestinyLine].Included = true;
        TUserLine u;
        u.Points = {QPoint(100, 100), QPoint(110, 110), QPoint(150, 70), QPoint(140, 60)};
        u.ControlsOn = true;
        m.UserLines = {u};
        ws->RefreshReading();
        ws->TimerTimer();
        // A copy of the edited model and its pages, to compare after the reload.
        const PalmModel saved = m;
        const QStringList pages = ws->Reading.resultPages();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hand.lwf"));
        QVERIFY(SaveWorkFile(m, path, hand.background).ok());
        // Another hand in between.
        m.Lines[HeadLine].Points[3] = QPoint(1, 1);
        m.Lines[DestinyLine].Included = false;
        m.UserLines.clear();
        ws->ResetReadingSigns();
        QVERIFY(LoadWorkFile(m, path).ok());
        // Shows the loaded work; the pages and page position are checked next.
        ws->ShowLoadedWork();
        QVERIFY(ws->isVisible());
        QCOMPARE(m.IndexTip, saved.IndexTip);
        QCOMPARE(m.LittleBase, saved.LittleBase);
        for (int i = 0; i < MountCount; ++i)
            QCOMPARE(m.Mounts[size_t(i)].Rect, saved.Mounts[size_t(i)].Rect);
        for (int i = 0; i < LineCount; ++i) {
            QCOMPARE(m.Lines[size_t(i)].Points, saved.Lines[size_t(i)].Points);
            QCOMPARE(m.Lines[size_t(i)].Included, saved.Lines[size_t(i)].Included);
        }
        QCOMPARE(m.UserLines.size(), size_t(1));
        QCOMPARE(m.UserLines[0].Points, u.Points);
        QVERIFY(!m.UserLines[0].ControlsOn); // user lines come back without handles
        // The reading worked out from the loaded model matches the one saved.
        QCOMPARE(ws->Reading.resultPages(), pages);
        QCOMPARE(ws->Reading.currentPage(), 0);
        QCOMPARE(po->EntryCount(), 17);
        // Closes the pop-up left open by the reload.
        ws->TimerTimer();
    }

    void filterButton() {
        // Without an image editor the button is out of use and does nothing.
        QVERIFY(!ws->FilterButton->isEnabled());
        const QImage shown = ws->Model.PalmImage;
        ws->FilterButtonClick();
        QVERIFY(!ws->FilterButton->Pressed());
        // Pressing the disabled button leaves the picture alone.
        QCOMPARE(ws->Model.PalmImage, shown);
        int editorRuns = 0;
        // Setting an editor enables the button.
        ws->SetImageEditor([&] { ++editorRuns; });
        QVERIFY(ws->FilterButton->isEnabled());
        QVERIFY(!ws->FilterButton->Pressed());
        const QImage before = ws->Model.PalmImage;
        // Not pressed: the image editor opens; the button stays pressed afterwards.
        ws->FilterButtonClick();
        QCOMPARE(editorRuns, 1);
        QVERIFY(ws->FilterButton->Pressed());
        QCOMPARE(ws->Model.PalmImage, before);
        // Pressed: the picture goes back to the smoothed copy of the analysis.
        ws->FilterButtonClick();
        QCOMPARE(editorRuns, 1);
        QVERIFY(!ws->FilterButton->Pressed());
        const QImage& smoothed = ws->Model.SmoothedImage;
        const QPoint centre(smoothed.width() / 2, smoothed.height() / 2);
        QCOMPARE(ws->Model.PalmImage.size(), smoothed.size());
        // The smoothed centre pixel, compared with its alpha set to 255.
        QCOMPARE(ws->Model.PalmImage.pixel(centre), smoothed.pixel(centre) | 0xff000000u);
        // ... and stays on the screen: the work area shows the picture, not the background.
        QCOMPARE(ws->WorkArea->Picture.pixel(ws->DisplayRect.center()) & 0xffffffu,
                 smoothed.pixel(centre) & 0xffffffu);
        // An empty editor disables the button again.
        ws->SetImageEditor({});
        QVERIFY(!ws->FilterButton->isEnabled());
    }

    void dragThatChangesASignShowsThePopup() {
        // R1 and R2 compare the starts of the life and head lines: 10 apart holds neither.
        PalmModel& m = ws->Model;
        quietModel();
        const QPoint life = m.Lines[LifeLine].Points[0];
        // The head line starts 60 right of and 10 below the life line's start.
        m.Lines[HeadLine].Points[0] = QPoint(life.x() + 60, life.y() + 10);
        m.Lines[HeadLine].ControlsOn = true;
        ws->RefreshReading();
        ws->TimerTimer();
        // The first two signs are off at the 10-pixel gap.
        QVERIFY(!ws->Reading.signs()[0] && !ws->Reading.signs()[1]);
        const QStringList pagesBefore = ws->Reading.resultPages();
        // Released without moving: repainted and refreshed, no sign changed, no pop-up.
        const int paints = ws->PaintCount();
        Click(ws->WorkArea, m.Lines[HeadLine].Points[0]);
        // A click without movement still repaints.
        QVERIFY(ws->PaintCount() > paints);
        QVERIFY(!w->popup->isVisible());
        // Dragged 30 pixels down: R1 holds, the pages change and the pop-up shows.
        const QPoint from = m.Lines[HeadLine].Points[0];
        // 30 down makes the gap 40, enough for R1.
        Drag(ws->WorkArea, from, from + QPoint(0, 30));
        QVERIFY(ws->Reading.signs()[0]);
        QVERIFY(ws->Reading.resultPages() != pagesBefore);
        QVERIFY(w->popup->isVisible());
        // A changed reading goes back to its first page.
        QCOMPARE(ws->Reading.currentPage(), 0);
        QVERIFY(ws->HTMLViewer->DocumentSource().contains(
            ReadingState::readLines(ws->Reading.resultPages().first()).first().trimmed()));
        // The pop-up is left to close on its own before the next drag.
        QTRY_VERIFY_WITH_TIMEOUT(!w->popup->isVisible(), 30000);
        // A small move that crosses no rule leaves the pop-up closed.
        Drag(ws->WorkArea, from + QPoint(0, 30), from + QPoint(0, 32));
        QVERIFY(!w->popup->isVisible());
    }

    // Shown by the analysis: skin and strip are there and stay, unread again, while
    // the workspace is hidden and shown.
    void skinKeptOnceShown() {
        // Analyses again only when an earlier case has left the workspace hidden.
        if (!ws->isVisible())
            QVERIFY(ws->AnalyseHand(hand.image));
        QVERIFY(!ws->SkinBitmap().isNull());
        QVERIFY(!ws->ImageButtons->Picture().isNull());
        // The cache keys name the image data; equal keys after hide and show mean neither image
        // was read again.
        const qint64 skin = ws->SkinBitmap().cacheKey();
        const qint64 strip = ws->ImageButtons->Picture().cacheKey();
        ws->hide();
        QVERIFY(!ws->SkinBitmap().isNull());
        QVERIFY(!ws->ImageButtons->Picture().isNull());
        ws->show();
        QCOMPARE(ws->SkinBitmap().cacheKey(), skin);
        QCOMPARE(ws->ImageButtons->Picture().cacheKey(), strip);
    }

    // A font that the interface description gives the workspace's viewer reaches it;
    // the delivered description gives none, and the viewer keeps its own.
    void descriptionFontsReachTheViewer() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        // A program directory of its own, holding an interface description for the 800-600 layout.
        QVERIFY(QDir().mkpath(root + QStringLiteral("Intfaces/DEFAULT/800-600")));
        // The reading results are shared with the fixture's data by a link.
        QVERIFY(QFile::link(fixtures::DataDir() + QStringLiteral("LinoscopeResults"),
                            root + QStringLiteral("LinoscopeResults")));
        {
            QFile f(root + QStringLiteral("Intfaces/DEFAULT/800-600/INTFACE.TXT"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Gives the workspace's viewer a font name, size and colour.
            f.write("SECTION FormLinoscope TFormLinoscope\n"
                    "  OBJECT HTMLViewer THTMLViewer\n"
                    "    FontName = 'DejaVu Serif'; FontSize = 15; FontColor = $000000FF;\n"
                    "  END\n"
                    "END\n");
        }
        SetProgramDir(root);
        // Read while the temporary directory is the program directory; an empty warning means the
        // description was accepted.
        const QString warning = InitInterfaceInfo();
        // Made while that description is in force, so it takes the fonts given.
        auto other = std::make_unique<TFormLinoscope>();
        // The home directory comes back before any check runs, so a failed check leaves it in
        // place.
        SetProgramDir(w->home.root);
        InitInterfaceInfo();
        QCOMPARE(warning, QString());
        QCOMPARE(other->HTMLViewer->DefFontName(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(other->HTMLViewer->DefFontSize(), qreal(15));
        // The colour written as $000000FF is expected as red (255, 0, 0).
        QCOMPARE(other->HTMLViewer->DefFontColor(), QColor(255, 0, 0));
        // The workspace made earlier keeps its own Arial and green.
        QCOMPARE(ws->HTMLViewer->DefFontName(), QStringLiteral("Arial"));
        QCOMPARE(ws->HTMLViewer->DefFontColor(), QColor(0, 128, 0));
    }
};

// Builds the main that runs these cases in order.
QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
