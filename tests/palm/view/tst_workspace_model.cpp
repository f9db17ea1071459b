// The workspace's hit testing, pointer shapes, drags and drawing, without a window.

#include "palm/view/Workspace.h"

#include <QPainter>
#include <QTest>

using namespace lino;

namespace {

// A hand of a rectangle outline with the finger key points spread along its top,
// one principal line and one mount with handles, and one user line.
PalmModel handModel() {
    // Builds the hand used by every test here, each call giving a fresh copy so that edits in one
    // test never reach another.
    PalmModel m;
    m.ResetModelDefaults();
    // The rectangle 100..400 by 100..450, closed by repeating its first point.
    m.HandContour = {{100, 100}, {400, 100}, {400, 450}, {100, 450}, {100, 100}};
    // Called after HandContour is set; the cursor rows below expect (250,420) to lie inside the
    // hand and (20,20) outside it.
    m.UpdateHandRegion();
    m.LittleTip = {120, 110};
    m.LittleBase = {120, 180};
    m.RingTip = {180, 105};
    m.RingBase = {180, 180};
    m.MiddleTip = {240, 100};
    m.MiddleBase = {240, 180};
    m.IndexTip = {300, 105};
    m.IndexBase = {300, 180};
    ModelLine& heart = m.Lines[HeartLine];
    heart.Points = {QPoint(120, 220), QPoint(200, 200), QPoint(280, 200), QPoint(380, 220)};
    // ControlsOn is set on the heart line, the Luna mount and the user line;
    // hiddenAndHandlelessObjectsAreNotHit shows that an object without it is not hit.
    heart.ControlsOn = true;
    heart.Color = QColor(250, 10, 10);
    ModelMount& luna = m.Mounts[LunaMount];
    luna.Rect = {300, 300, 380, 400};
    luna.ControlsOn = true;
    luna.Color = QColor(10, 10, 250);
    TUserLine user;
    // Its colour is left as constructed, and paintsTheModel looks for DefaultUserLineColor in the
    // drawing.
    user.Points = {QPoint(150, 300), QPoint(170, 290), QPoint(190, 290), QPoint(210, 300)};
    user.ControlsOn = true;
    m.UserLines.push_back(user);
    return m;
}

// Compares only the low 24 bits, so the alpha byte of neither the pixel nor the colour matters.
bool hasColour(const QImage& img, QRgb colour) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu))
                return true;
    return false;
}

} // namespace

class TestWorkspaceModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hitTestOrder_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        QTest::addColumn<QPoint>("offset"); // dx, dy after the hit (both start at -1)
        QTest::addColumn<int>("userLine");
        // Key point codes seen here are little tip 1 and index base 8; a point a pixel or two off,
        // such as (121,111) for (120,110), still hits it.
        QTest::newRow("little tip") << QPoint(121, 111) << 1 << QPoint(-1, -1) << -1;
        QTest::newRow("index base") << QPoint(298, 178) << 8 << QPoint(-1, -1) << -1;
        // the heart line's P1 is code 44 + 4 * line + 2, its P3 + 1
        QTest::newRow("heart P1") << QPoint(203, 202) << drag::FirstLinePoint + 4 * HeartLine + 2
                                  << QPoint(-1, -1) << -1;
        // (380,220) is exactly the heart line's last point.
        QTest::newRow("heart P3") << QPoint(380, 220) << drag::FirstLinePoint + 4 * HeartLine + 1
                                  << QPoint(-1, -1) << -1;
        // Offset +3 is the user line's P2 at (190,290); the hit also returns that line's index, 0,
        // through the last argument.
        QTest::newRow("user P2") << QPoint(190, 290) << drag::FirstUserPoint + 3 << QPoint(-1, -1) << 0;
        // For an edge only the offset along its axis is written: 303 - 300 = 3 into dx, while dy
        // keeps its -1.
        QTest::newRow("luna left edge")
            << QPoint(303, 350) << drag::FirstMountEdges + 4 * LunaMount << QPoint(3, -1) << -1;
        // The bottom edge lies at y 400, so dy = 397 - 400 = -3.
        QTest::newRow("luna bottom edge")
            << QPoint(340, 397) << drag::FirstMountEdges + 4 * LunaMount + 3 << QPoint(-1, -3) << -1;
        // Inside the mount both offsets are taken from its top-left corner: (340 - 300, 350 - 300)
        // = (40, 50).
        QTest::newRow("whole luna") << QPoint(340, 350) << drag::FirstWholeMount + LunaMount << QPoint(40, 50)
                                    << -1;
        // Inside the hand but on no handle or mount: drag::None, and all three outputs keep their
        // -1.
        QTest::newRow("nothing") << QPoint(250, 420) << drag::None << QPoint(-1, -1) << -1;
    }
    void hitTestOrder() {
        QFETCH(QPoint, point);
        QFETCH(int, code);
        QFETCH(QPoint, offset);
        QFETCH(int, userLine);
        const PalmModel m = handModel();
        // Offsets start at -1 so that each row can show which of them a hit leaves untouched.
        int dx = -1, dy = -1, line = -1;
        QCOMPARE(HitTestModel(m, point, &dx, &dy, &line), code);
        QCOMPARE(QPoint(dx, dy), offset);
        QCOMPARE(line, userLine);
    }

    // Hidden objects and objects without handles are not hit; a key point wins over
    // a line point on the same spot.
    void hiddenAndHandlelessObjectsAreNotHit() {
        PalmModel m = handModel();
        // The heart line's P1 now lies on the ring base, and the expected code is 4, the key
        // point, so key points are tested before line points.
        m.Lines[HeartLine].Points[1] = m.RingBase;
        int dx = 0, dy = 0, line = -1;
        QCOMPARE(HitTestModel(m, m.RingBase, &dx, &dy, &line), 4);
        m.Lines[HeartLine].Visible = false;
        // With the heart line hidden, even its exact last point is no longer hit.
        QCOMPARE(HitTestModel(m, QPoint(380, 220), &dx, &dy, &line), drag::None);
        m.Mounts[LunaMount].ControlsOn = false;
        // Luna is still visible but has no handles, so even its interior is not hit.
        QCOMPARE(HitTestModel(m, QPoint(340, 350), &dx, &dy, &line), drag::None);
        m.UserLines[0].ControlsOn = false;
        QCOMPARE(HitTestModel(m, QPoint(190, 290), &dx, &dy, &line), drag::None);
    }

    void cursorShapes_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("addMode");
        QTest::addColumn<int>("shape");
        QTest::newRow("key point") << QPoint(240, 100) << false << int(Qt::DragMoveCursor);
        QTest::newRow("line point") << QPoint(120, 220) << false << int(Qt::DragMoveCursor);
        // 378 is two pixels inside Luna's right edge at 380 and gives the horizontal split shape;
        // 302 near the top edge at 300 gives the vertical one.
        QTest::newRow("mount side") << QPoint(378, 350) << false << int(Qt::SplitHCursor);
        QTest::newRow("mount top") << QPoint(340, 302) << false << int(Qt::SplitVCursor);
        QTest::newRow("inside mount") << QPoint(340, 350) << false << int(Qt::DragMoveCursor);
        // In add mode the cross appears only over the hand; (20,20), outside the contour, keeps
        // the arrow.
        QTest::newRow("hand, adding a line") << QPoint(250, 420) << true << int(Qt::CrossCursor);
        QTest::newRow("hand") << QPoint(250, 420) << false << int(Qt::ArrowCursor);
        QTest::newRow("outside, adding a line") << QPoint(20, 20) << true << int(Qt::ArrowCursor);
    }
    void cursorShapes() {
        QFETCH(QPoint, point);
        QFETCH(bool, addMode);
        QFETCH(int, shape);
        QCOMPARE(int(ModelCursorAt(handModel(), point, addMode)), shape);
    }

    void dragsMoveWhatWasGrabbed() {
        PalmModel m = handModel();
        // A whole mount keeps its size and the grab offset.
        ApplyModelDrag(m, drag::FirstWholeMount + LunaMount, QPoint(250, 260), 40, 50, -1);
        QCOMPARE(m.Mounts[LunaMount].Rect, (PalmRect{210, 210, 290, 310}));
        // An edge moves alone.
        ApplyModelDrag(m, drag::FirstMountEdges + 4 * LunaMount + 2, QPoint(303, 0), 3, 0, -1);
        QCOMPARE(m.Mounts[LunaMount].Rect, (PalmRect{210, 210, 300, 310}));
        // Venus edge +1 is the top: 77 - 7 = 70.
        ApplyModelDrag(m, drag::VenusEdges + 1, QPoint(0, 77), 0, 7, -1);
        QCOMPARE(m.Mounts[VenusMount].Rect.Top, 70);
        // Key points and line points land where the pointer is.
        ApplyModelDrag(m, 5, QPoint(241, 95), 0, 0, -1);
        QCOMPARE(m.MiddleTip, QPoint(241, 95));
        // Line offset +3 writes Points[2]; user offset +1 below writes Points[3].
        ApplyModelDrag(m, drag::FirstLinePoint + 4 * HeartLine + 3, QPoint(260, 190), 0, 0, -1);
        QCOMPARE(m.Lines[HeartLine].Points[2], QPoint(260, 190));
        ApplyModelDrag(m, drag::FirstUserPoint + 1, QPoint(220, 310), 0, 0, 0);
        QCOMPARE(m.UserLines[0].Points[3], QPoint(220, 310));
        // A user line deleted meanwhile is not written to.
        const PalmModel before = m;
        // User line index 3 is past the only user line, so the drag leaves every user line as it
        // was.
        ApplyModelDrag(m, drag::FirstUserPoint, QPoint(1, 1), 0, 0, 3);
        QCOMPARE(m.UserLines, before.UserLines);
    }

    // The drawing on any painter: the background, a hand picture where the display
    // rectangle puts it, the visible lines and mounts in their colours, none of a hidden one.
    void paintsTheModel() {
        const PalmModel m = handModel();
        QImage hand(482, 481, QImage::Format_RGB32);
        hand.fill(qRgb(200, 180, 150));
        WorkspaceScene scene;
        scene.background = qRgb(1, 2, 3);
        scene.hand = &hand;
        // Covers x 50..431 of the 482-wide area: (10,240) lies left of it and must show only the
        // background, while (60,470) lies inside it and shows the hand picture.
        scene.displayRect = QRect(50, 0, 382, 481);
        QImage area(482, 481, QImage::Format_RGB32);
        QPainter p(&area);
        PaintWorkspaceModel(p, area.rect(), m, ViewMapping{}, scene);
        // Ending the painter finishes its drawing before the pixels are read.
        p.end();
        QCOMPARE(area.pixel(10, 240), qRgb(1, 2, 3));
        QCOMPARE(area.pixel(60, 470), qRgb(200, 180, 150));
        QVERIFY(hasColour(area, qRgb(250, 10, 10)));
        QVERIFY(hasColour(area, qRgb(10, 10, 250)));
        QVERIFY(hasColour(area, DefaultUserLineColor().rgb()));

        PalmModel hidden = m;
        hidden.Lines[HeartLine].Visible = false;
        hidden.Mounts[LunaMount].Visible = false;
        // Cleared so that colours left by the first drawing cannot satisfy the checks below.
        area.fill(Qt::black);
        QPainter q(&area);
        PaintWorkspaceModel(q, area.rect(), hidden, ViewMapping{}, scene);
        q.end();
        QVERIFY(!hasColour(area, qRgb(250, 10, 10)));
        QVERIFY(!hasColour(area, qRgb(10, 10, 250)));
    }

    void keyedMaskedHand() {
        QImage masked(4, 3, QImage::Format_RGB32);
        masked.fill(qRgb(0, 0, 0));
        masked.setPixel(1, 1, qRgb(9, 8, 7));
        // The black pixels become fully transparent and the one coloured pixel stays opaque; a
        // null image gives a null result.
        const QImage keyed = KeyedMaskedHand(masked);
        QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
        QCOMPARE(keyed.pixel(1, 1), qRgba(9, 8, 7, 255));
        QVERIFY(KeyedMaskedHand(QImage()).isNull());
    }
};

QTEST_MAIN(TestWorkspaceModel)
#include "tst_workspace_model.moc"
