// Graphic buttons and sliders: cells under the mouse, the alpha hit test, the
// latched pressed state, blending and tint, fading, slider mapping and dragging.

#include "skin/widgets/GraphicSlider.h"
#include "tests/common/Mouse.h"
#include "tests/common/ShellFixtures.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QtTest>

using namespace lino;
using fixtures::Click;
using fixtures::SendMouse;

namespace {

// A shown host with a 10 x 10 button on the three-cell strip.
struct ButtonRig {
    // Owns the strip and the button as Qt children, so neither is deleted on its own; they go with
    // the rig.
    QWidget host;
    TImage* strip;
    TGraphicButton* button;
    // Counts OnClick calls, so a test can tell whether a press and release landed on the button.
    int clicks = 0;
    explicit ButtonRig(const QImage& picture = fixtures::ThreeCellStrip()) {
        host.resize(100, 100);
        strip = new TImage(&host, QStringLiteral("ImageButtons"));
        strip->SetPicture(picture);
        button = new TGraphicButton(&host, QStringLiteral("ButtonTest"));
        button->setGeometry(20, 20, 10, 10);
        TGraphicResource& r = button->Resource();
        // Three 10 x 10 cells side by side: normal and leave both use cell 0, hover uses cell 1
        // and pressed uses cell 2, which is what the tests compare Index() against.
        r.SetCols(3);
        r.SetAutoNormal(0);
        r.SetAutoEnter(1);
        r.SetAutoPressed(2);
        r.SetAutoLeave(0);
        r.SetWidth(10);
        r.SetHeight(10);
        r.SetImage(strip);
        button->OnClick = [this] { ++clicks; };
        host.show();
        // Keep the real pointer away from the button.
        QCursor::setPos(host.mapToGlobal(QPoint(90, 90)));
    }
};

} // namespace

// Each slot ending in _data adds rows that QtTest feeds, one row at a time, to the slot of the
// same name through QFETCH.
class TestGraphicButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hitTestFollowsAlpha_data();
    void hitTestFollowsAlpha();
    void hitTestAddressesCellsByResourceSize();
    void cellsFollowHoverPressAndLeave();
    void pressedLatches();
    void blending_data();
    void blending();
    void tintOnlyFromThreshold();
    void transparencyOutOfRange_data();
    void transparencyOutOfRange();
    void fadingRunsUpAndBack();
    void stateEffectStartsFade();
    void copyFromTakesLookNotHitAlpha();
    void missingStripNeverClicks();
    void onPaintAtEveryPaint();
    void sliderValuePix_data();
    void sliderValuePix();
    void sliderDragging();
    void sliderWithoutThumb();
};

void TestGraphicButton::hitTestFollowsAlpha_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("activeAlpha");
    QTest::addColumn<bool>("over");
    QTest::newRow("transparent corner, alpha 128") << QPoint(0, 0) << 128 << false;
    QTest::newRow("opaque pixel, alpha 128") << QPoint(5, 5) << 128 << true;
    // With active alpha 0, any point inside the control counts as over the image, transparent or
    // not.
    QTest::newRow("transparent corner, alpha 0 counts") << QPoint(0, 0) << 0 << true;
    // x = 10 is one past the last column of the 10-pixel-wide button, so it is outside the control
    // even with alpha 0.
    QTest::newRow("outside the control") << QPoint(10, 5) << 0 << false;
}

void TestGraphicButton::hitTestFollowsAlpha() {
    QFETCH(QPoint, point);
    QFETCH(int, activeAlpha);
    QFETCH(bool, over);
    ButtonRig rig;
    rig.button->SetActiveAlpha(activeAlpha);
    SendMouse(rig.button, QEvent::MouseMove, point);
    // Index 1 is the hover cell the rig set with SetAutoEnter, and 0 is the normal cell.
    QCOMPARE(rig.button->Resource().Index(), over ? 1 : 0);
    Click(rig.button, point);
    QCOMPARE(rig.clicks, over ? 1 : 0);
}

void TestGraphicButton::hitTestAddressesCellsByResourceSize() {
    // Cell 0 is transparent, cells 1 and 2 are opaque.
    QImage picture = fixtures::ThreeCellStrip();
    // Clears only x 0..9, so cell 0 becomes fully transparent while cells 1 and 2 keep their
    // pixels.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    ButtonRig rig(picture);
    rig.button->SetActiveAlpha(128);
    TGraphicResource& r = rig.button->Resource();
    // With cell 1 shown and a width of 10, the hit test at (5, 5) reads strip pixel (15, 5), which
    // is opaque.
    r.SetIndex(1);
    QVERIFY(rig.button->IsOverImageAt(QPoint(5, 5)));
    // The hit test steps from cell to cell by the resource's own width and height:
    // with 0 there it stays on the strip's first cell, whatever the control's size.
    r.SetWidth(0);
    r.SetHeight(0);
    QVERIFY(!rig.button->IsOverImageAt(QPoint(5, 5)));
}

void TestGraphicButton::cellsFollowHoverPressAndLeave() {
    ButtonRig rig;
    rig.button->SetActiveAlpha(128);
    TGraphicResource& r = rig.button->Resource();
    const QPoint opaque(5, 5);
    SendMouse(rig.button, QEvent::MouseMove, opaque);
    QCOMPARE(r.Index(), 1);
    // A left press over an opaque pixel switches to the pressed cell, 2.
    SendMouse(rig.button, QEvent::MouseButtonPress, opaque, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(r.Index(), 2);
    // While held, moving onto a transparent pixel keeps the pressed cell.
    SendMouse(rig.button, QEvent::MouseMove, QPoint(0, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(r.Index(), 2);
    // Releasing over an opaque pixel goes back to the hover cell and fires exactly one click.
    SendMouse(rig.button, QEvent::MouseButtonRelease, opaque, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(r.Index(), 1);
    QCOMPARE(rig.clicks, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.button, &leave);
    QCOMPARE(r.Index(), 0);
    // The composed picture shows the cell: red for the normal one.
    rig.button->SetTransparency(0);
    rig.button->RenderIfNeeded();
    QCOMPARE(rig.button->ComposedImage().pixel(5, 5), qRgb(255, 0, 0));
}

void TestGraphicButton::pressedLatches() {
    ButtonRig rig;
    TGraphicResource& r = rig.button->Resource();
    // SetPressed(true) shows cell 2 and holds it: neither the hover below nor the leave event may
    // move it.
    rig.button->SetPressed(true);
    QCOMPARE(r.Index(), 2);
    SendMouse(rig.button, QEvent::MouseMove, QPoint(5, 5));
    QCOMPARE(r.Index(), 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.button, &leave);
    QCOMPARE(r.Index(), 2);
    rig.button->SetPressed(false); // the pointer is elsewhere
    QCOMPARE(r.Index(), 0);
}

void TestGraphicButton::blending_data() {
    QTest::addColumn<QRgb>("cell");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("white over white at 50 stays white")
        << qRgba(255, 255, 255, 255) << qRgb(255, 255, 255) << 50 << qRgb(255, 255, 255);
    QTest::newRow("100 shows only the background")
        << qRgba(255, 0, 0, 255) << qRgb(10, 20, 30) << 100 << qRgb(10, 20, 30);
    // 0.5 x 1 = 0.5 and 0.5 x 3 = 1.5: halves go to the even neighbour.
    QTest::newRow("halves round to even") << qRgba(0, 0, 0, 255) << qRgb(1, 3, 5) << 50 << qRgb(0, 2, 2);
    QTest::newRow("transparent pixel keeps the background")
        << qRgba(255, 0, 0, 0) << qRgb(10, 20, 30) << 1 << qRgb(10, 20, 30);
    // Alpha 102 is 0.4 of 255, and transparency 1 scales it by 0.99; red is 255 x 0.396 = 100.98,
    // which gives 101, and blue is 200 x 0.604 = 120.8, which gives 121.
    QTest::newRow("half alpha at 1") << qRgba(255, 0, 0, 102) << qRgb(0, 0, 200)
                                     << 1
                                     // f = 0.4 x 0.99 = 0.396
                                     << qRgb(101, 0, 121);
}

void TestGraphicButton::blending() {
    QFETCH(QRgb, cell);
    QFETCH(QRgb, background);
    QFETCH(int, transparency);
    QFETCH(QRgb, expected);
    // Every pixel of the 30 x 10 strip gets the same colour, so the result does not depend on
    // which cell is shown.
    QImage strip(30, 10, BitmapFormat);
    strip.fill(cell);
    ButtonRig rig(strip);
    QImage bg(10, 10, BitmapFormat);
    bg.fill(background);
    rig.button->SetBackgroundImage(bg);
    rig.button->SetTransparency(transparency);
    rig.button->RenderIfNeeded();
    // Only the RGB bits are compared, because the alpha of the composed pixel is not what this
    // test checks.
    QCOMPARE(rig.button->ComposedImage().pixel(4, 4) & 0xFFFFFF, expected & 0xFFFFFF);
}

void TestGraphicButton::tintOnlyFromThreshold() {
    QImage strip(30, 10, BitmapFormat);
    strip.fill(qRgba(0, 255, 0, 255));
    strip.setPixel(1, 1, qRgba(0, 255, 0, 127));
    strip.setPixel(2, 2, qRgba(0, 255, 0, 128));
    ButtonRig rig(strip);
    QImage white(10, 10, BitmapFormat);
    white.fill(Qt::white);
    rig.button->SetBackgroundImage(white);
    rig.button->SetTransparency(0);
    rig.button->Resource().SetColor(0x800000FF); // threshold 128, red
    rig.button->RenderIfNeeded();
    const QImage& out = rig.button->ComposedImage();
    // A fully opaque pixel at or above the threshold is replaced by pure red.
    QCOMPARE(out.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    // Alpha 128 meets the threshold, so it is tinted red and then blended over white: green
    // becomes 255 x (1 - 128/255) = 127.
    QCOMPARE(out.pixel(2, 2) & 0xFFFFFF, qRgb(255, 127, 127) & 0xFFFFFF); // tinted, blended over white
    // Alpha 127 is untinted green over white: red becomes 255 x (1 - 127/255) = 128.
    QCOMPARE(out.pixel(1, 1) & 0xFFFFFF, qRgb(128, 255, 128) & 0xFFFFFF); // below the threshold: green
    // Transparency 0 without a tint copies the cell as it is, transparent pixels included.
    rig.button->Resource().SetColor(clNone);
    rig.button->RenderIfNeeded();
    QCOMPARE(rig.button->ComposedImage().pixel(1, 1), qRgba(0, 255, 0, 127));
}

void TestGraphicButton::transparencyOutOfRange_data() {
    QTest::addColumn<int>("value");
    QTest::newRow("101") << 101;
    QTest::newRow("-1") << -1;
}

// A rejected value must throw with a message naming that value and leave the earlier 40 in place.
void TestGraphicButton::transparencyOutOfRange() {
    QFETCH(int, value);
    TGraphicButton b;
    b.SetTransparency(40);
    try {
        b.SetTransparency(value);
        QFAIL("no exception");
    } catch (const ETransparencyOutOfRange& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Trasparency value (%1) is out of range [0..100]").arg(value));
    }
    QCOMPARE(b.Transparency(), 40);
}

void TestGraphicButton::fadingRunsUpAndBack() {
    ButtonRig rig;
    rig.button->SetTransparency(0);
    // StartFading keeps the current transparency, 0 here, and starts the fade at 1.
    rig.button->StartFading();
    QCOMPARE(rig.button->Transparency(), 1);
    QList<int> seen;
    // The 20-tick bound makes a fade that never ends fail the comparison instead of hanging the
    // test.
    for (int i = 0; i < 20 && rig.button->Fading(); ++i) {
        rig.button->FadeTick();
        seen << rig.button->Transparency();
    }
    // 11 ... 51 ... 11, then back at 1 the saved transparency returns.
    QCOMPARE(seen, (QList<int>{11, 21, 31, 41, 51, 41, 31, 21, 11, 0}));
    QVERIFY(!rig.button->Fading());
}

void TestGraphicButton::stateEffectStartsFade() {
    ButtonRig rig;
    // With seState1 set to seFading, entering the hover cell starts a fade at transparency 1.
    rig.button->StateEffects().seState1 = TStateEffect::seFading;
    SendMouse(rig.button, QEvent::MouseMove, QPoint(5, 5));
    QVERIFY(rig.button->Fading());
    QCOMPARE(rig.button->Transparency(), 1);
    // Leaving changes the cell, which asks the running fade to stop at its start.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.button, &leave);
    // Bounded for the same reason as in fadingRunsUpAndBack: a fade that never stops fails the
    // check instead of looping forever.
    for (int i = 0; i < 20 && rig.button->Fading(); ++i)
        rig.button->FadeTick();
    QVERIFY(!rig.button->Fading());
    QCOMPARE(rig.button->Transparency(), 1);
}

void TestGraphicButton::copyFromTakesLookNotHitAlpha() {
    ButtonRig rig;
    rig.button->SetActiveAlpha(200);
    // Left and transparency are set to values other than the defaults, so the checks below show
    // that CopyFrom carried them over.
    rig.button->Resource().SetLeft(7);
    rig.button->SetTransparency(30);
    TGraphicButton copy(&rig.host);
    copy.CopyFrom(*rig.button);
    QCOMPARE(copy.geometry(), rig.button->geometry());
    QCOMPARE(copy.Resource().Left(), 7);
    QCOMPARE(copy.Resource().Image(), rig.strip);
    QCOMPARE(copy.Resource().Cols(), 3);
    QCOMPARE(copy.Transparency(), 30);
    // Active alpha is not copied: the copy keeps the default 0 while the source has 200.
    QCOMPARE(copy.ActiveAlpha(), 0);
    copy.Resource().SetLeft(0);
    Click(&copy, QPoint(5, 5));
    // The copy's OnClick is the rig's lambda, so a click on the copy raises the rig's counter.
    QCOMPARE(rig.clicks, 1); // the click handler came along
}

void TestGraphicButton::missingStripNeverClicks() {
    ButtonRig rig;
    // The strip stays attached but has no picture; with active alpha at its default, a click at
    // (5, 5) still must not fire.
    rig.strip->ClearPicture();
    Click(rig.button, QPoint(5, 5));
    QCOMPARE(rig.clicks, 0);
    rig.button->RenderIfNeeded(); // composing without a strip must not fail
    // The composed image still takes the control's size, 10 x 10, when there is nothing to draw
    // from.
    QCOMPARE(rig.button->ComposedImage().size(), QSize(10, 10));
}

void TestGraphicButton::onPaintAtEveryPaint() {
    ButtonRig rig;
    int calls = 0;
    // The handler receives the button and a painter on its canvas, and it runs after the composed
    // picture is drawn.
    rig.button->SetOnPaint([&calls](TGraphicButton*, QPainter& canvas) {
        ++calls;
        canvas.fillRect(QRect(1, 1, 1, 1), QColor(255, 255, 0));
    });
    // Composed once, but the owner draws over the composed picture at every paint.
    QCOMPARE(rig.button->grab().toImage().pixel(1, 1), qRgb(255, 255, 0));
    // A second grab with no change in between still calls the handler, which makes two calls in
    // all.
    rig.button->grab();
    QCOMPARE(calls, 2);
}

void TestGraphicButton::sliderValuePix_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<int>("expected");
    // ResImageTop 5, cell 495, offsets 10 and 10: track 15 .. 490, length 475.
    QTest::newRow("15 of 0..30") << 0 << 30 << 15 << false << 5 + 248;
    // Reversed counts back from the track end: 490 - 238 = 252.
    QTest::newRow("15 of 0..30 reversed") << 0 << 30 << 15 << true << 490 - 238;
    QTest::newRow("minimum") << 0 << 30 << 0 << false << 15;
    QTest::newRow("maximum") << 0 << 30 << 30 << false << 490;
    // With an empty range the value maps to the track start, or to the track end when reversed.
    QTest::newRow("Min = Max") << 7 << 7 << 7 << false << 15;
    QTest::newRow("Min = Max reversed") << 7 << 7 << 7 << true << 490;
}

void TestGraphicButton::sliderValuePix() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(bool, reversed);
    QFETCH(int, expected);
    TGraphicSlider s;
    // The slider is 505 tall, which fits the 495-pixel cell placed 5 pixels down from the top.
    s.resize(20, 505);
    s.Resource().SetHeight(495);
    s.Resource().SetWidth(20);
    s.SetResImageTop(5);
    s.SetBeginOffset(10);
    s.SetEndOffset(10);
    s.SetReversed(reversed);
    // SetAllValues sets min, max and value in one call, so the range and the value never disagree
    // between calls.
    s.SetAllValues(min, max, value);
    QCOMPARE(s.ValuePix(), expected);
}

void TestGraphicButton::sliderDragging() {
    QWidget host;
    host.resize(100, 600);
    QImage track(20, 495, BitmapFormat);
    track.fill(qRgb(90, 90, 90));
    auto* strip = new TImage(&host, QStringLiteral("ImageSliders"));
    strip->SetPicture(track);
    auto* s = new TGraphicSlider(&host, QStringLiteral("SliderScale"));
    s->setGeometry(10, 10, 20, 505);
    s->Resource().SetImage(strip);
    s->Resource().SetWidth(20);
    s->Resource().SetHeight(495);
    s->SetResImageTop(5);
    s->SetBeginOffset(10);
    s->SetEndOffset(10);
    auto* thumb = new TGraphicButton(&host, QStringLiteral("SliderScaleButton"));
    thumb->resize(20, 10);
    thumb->Resource().SetImage(strip);
    s->SetSlideButton(thumb);
    s->SetAllValues(0, 30, 15);
    QList<int> changes;
    // OnChange records the value each time it fires, so the list shows both the order and the
    // number of changes.
    s->OnChange = [&] { changes << s->Value(); };
    host.show();

    // Pressing on the track jumps there; moving above the track start changes nothing.
    SendMouse(s, QEvent::MouseButtonPress, QPoint(10, 15), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(s->Dragging());
    QCOMPARE(s->Value(), 0);
    // y = 3 is above the track start and clamps to 0; the value does not change, so OnChange does
    // not fire.
    SendMouse(s, QEvent::MouseMove, QPoint(10, 3), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(s->Value(), 0);
    SendMouse(s, QEvent::MouseMove, QPoint(10, 490), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(s->Value(), 30);
    SendMouse(s, QEvent::MouseButtonRelease, QPoint(10, 490), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!s->Dragging());
    QCOMPARE(changes, (QList<int>{0, 30}));
    // The thumb is drawn centred on the value, kept inside the slider.
    s->RenderIfNeeded();
    // The thumb is 10 tall, so centring it on value pixel 490 gives a top of 490 - 10 / 2 = 485.
    QCOMPARE(s->SlideBtnTop(), 490 - 5);
    // The thumb widget itself stays hidden while the slider is used.
    QVERIFY(thumb->isHidden());

    // Pressing on the thumb grabs it without moving the value; only a move does.
    thumb->resize(20, 40);
    s->SetValue(15); // value pixel 253, thumb 233 .. 272
    s->RenderIfNeeded();
    QCOMPARE(s->SlideBtnTop(), 233);
    changes.clear();
    // y = 270 lies inside the thumb's 233..272 span, so the press grabs the thumb.
    SendMouse(s, QEvent::MouseButtonPress, QPoint(10, 270), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(s->Dragging());
    QCOMPARE(s->Value(), 15);
    // The move maps the absolute position: 271 - 15 = 256 pixels into the 475-pixel track, and 256
    // x 30 / 475 is about 16.2, which gives 16.
    SendMouse(s, QEvent::MouseMove, QPoint(10, 271), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(s->Value(), 16);
    SendMouse(s, QEvent::MouseButtonRelease, QPoint(10, 271), Qt::LeftButton, Qt::NoButton);
    // Only the move changed the value; grabbing the thumb added no entry.
    QCOMPARE(changes, (QList<int>{16}));
}

void TestGraphicButton::sliderWithoutThumb() {
    QWidget host;
    host.resize(100, 100);
    auto* s = new TGraphicSlider(&host, QStringLiteral("SliderVolume"));
    s->setGeometry(0, 0, 80, 20); // horizontal
    s->Resource().SetWidth(80);
    s->Resource().SetHeight(20);
    // No offsets are set, so the track covers all 80 pixels: 4 of 0..8 gives 80 x 4 / 8 = 40.
    s->SetAllValues(0, 8, 4);
    QCOMPARE(s->ValuePix(), 40);
    host.show();
    // No thumb and no strip: pressing on the track still moves the value and nothing fails.
    SendMouse(s, QEvent::MouseButtonPress, QPoint(70, 10), Qt::LeftButton, Qt::LeftButton);
    SendMouse(s, QEvent::MouseButtonRelease, QPoint(70, 10), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(s->Value(), 7);
    s->RenderIfNeeded();
    // Composing with no strip and no thumb still gives an image the size of the slider.
    QCOMPARE(s->ComposedImage().size(), QSize(80, 20));
}

// QTEST_MAIN creates the QApplication that the widgets, events and QCursor calls in these tests
// need.
QTEST_MAIN(TestGraphicButton)
#include "tst_graphicbutton.moc"
