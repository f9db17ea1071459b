#pragma once

// Synthetic hand pictures for tests and benchmarks: a palm ellipse, a wrist and
// five finger capsules drawn with QPainter on a plain background, in the form the
// picture fitting delivers (upright, fingers up, 482 x 481, black background).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace lino::test {

struct SyntheticFinger {
    double angle = 0;  // degrees from straight up; positive leans right (on screen)
    double length = 0; // from the base centre to the tip centre
    double width = 0;  // capsule diameter
    QPointF base;      // base centre on the palm
};

struct SyntheticHand {
    int width = 482;
    int height = 481;
    QColor background = Qt::black;
    QColor skin = QColor(214, 160, 130);
    QPointF palmCentre = QPointF(241, 300);
    double palmRx = 105;
    double palmRy = 120;
    double wristWidth = 150; // the wrist runs from the palm to the bottom edge
    // Thumb on the left of the picture: index (left), middle, ring, little (right).
    // A right-thumb hand is this one mirrored (Mirrored()).
    SyntheticFinger thumb{-50, 105, 44, QPointF(160, 330)};
    SyntheticFinger index{-8, 135, 34, QPointF(178, 200)};
    SyntheticFinger middle{0, 150, 36, QPointF(225, 188)};
    SyntheticFinger ring{8, 138, 34, QPointF(272, 193)};
    SyntheticFinger little{18, 105, 30, QPointF(314, 212)};
    double scale = 1.0; // about palmCentre; the wrist still reaches the bottom edge
    bool mirrored = false;

    // The tip of a finger.
    static QPointF Tip(const SyntheticFinger& f) {
        const double a = f.angle * std::numbers::pi / 180.0;
        return f.base + QPointF(std::sin(a) * f.length, -std::cos(a) * f.length);
    }
};

// A finger as a polygon: straight sides of the given width, a root reaching into
// the palm and a pointed tip (a unique top-most pixel keeps the landmarks free of ties).
inline QPolygonF FingerPolygon(const SyntheticFinger& f) {
    const double a = f.angle * std::numbers::pi / 180.0;
    const QPointF u(std::sin(a), -std::cos(a)); // towards the tip
    const QPointF n(-u.y(), u.x());             // across the finger
    const double half = f.width / 2;
    const QPointF root = f.base - u * (0.45 * f.length);
    const QPointF shoulder = f.base + u * (f.length - 0.8 * f.width);
    return QPolygonF(
        {root - n * half, shoulder - n * half, f.base + u * f.length, shoulder + n * half, root + n * half});
}

// Renders the hand, without antialiasing, as a 32-bit picture.
inline QImage DrawSyntheticHand(const SyntheticHand& h) {
    QImage img(h.width, h.height, QImage::Format_ARGB32);
    img.fill(h.background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(h.skin);
    p.setPen(Qt::NoPen);
    p.translate(h.palmCentre);
    p.scale(h.scale, h.scale);
    p.translate(-h.palmCentre);
    p.drawEllipse(h.palmCentre, h.palmRx, h.palmRy);
    p.drawRect(QRectF(h.palmCentre.x() - h.wristWidth / 2, h.palmCentre.y(), h.wristWidth, 2.0 * h.height));
    for (const SyntheticFinger* f : {&h.thumb, &h.index, &h.middle, &h.ring, &h.little})
        p.drawPolygon(FingerPolygon(*f));
    p.end();
    if (h.mirrored)
        img = img.mirrored(true, false);
    return img;
}

// The same hand seen from the other side: thumb on the right.
inline SyntheticHand Mirrored(SyntheticHand h) {
    h.mirrored = !h.mirrored;
    return h;
}

// Fingers close together: spread flags (false, false, false).
inline SyntheticHand ClosedHand() {
    return SyntheticHand{};
}

// Index finger spread away from the middle finger: (false, false, true).
inline SyntheticHand IndexSpreadHand() {
    SyntheticHand h;
    h.index = {-45, 130, 34, QPointF(175, 210)};
    return h;
}

// A short ring finger, so the valleys on both its sides lie far apart for its
// length: (false, true, false).
inline SyntheticHand ShortRingHand() {
    SyntheticHand h;
    h.ring.length = 55;
    return h;
}

// Little finger spread far out: (true, true, false).
inline SyntheticHand LittleSpreadHand() {
    SyntheticHand h;
    h.little.angle = 57;
    h.little.length = 80;
    return h;
}

// Every finger spread wide (true, true, true); the little-finger walk of that
// rule runs past the wrist, so the analysis of this picture fails.
inline SyntheticHand WideSpreadHand() {
    SyntheticHand h;
    h.index = {-45, 130, 34, QPointF(175, 210)};
    h.middle = {-5, 145, 36, QPointF(225, 188)};
    h.ring = {25, 130, 34, QPointF(275, 195)};
    h.little = {80, 95, 30, QPointF(320, 225)};
    return h;
}

} // namespace lino::test
