#pragma once

// Synthetic hand pictures for tests and benchmarks: a palm ellipse, a wrist and
// five finger capsules drawn with QPainter on a plain background, in the form the
// picture fitting delivers (upright, fingers up, 482 x 481, black background).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace lino::test {

struct SyntheticFinger {
    double angle = 0;   // degrees from straight up; positive leans right (on screen)
    double length = 0;  // from the base centre to the tip centre
    double width = 0;   // capsule diameter
    QPointF base;       // base centre on the palm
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
    SyntheticFinger thumb{-55, 105, 44, QPointF(160, 330)};
    SyntheticFinger index{-8, 135, 34, QPointF(178, 200)};
    SyntheticFinger middle{0, 150, 36, QPointF(225, 188)};
    SyntheticFinger ring{8, 138, 34, QPointF(272, 193)};
    SyntheticFinger little{18, 105, 30, QPointF(314, 212)};
    bool mirrored = false;

    // Tip centre of a finger.
    static QPointF Tip(const SyntheticFinger& f) {
        const double a = f.angle * std::numbers::pi / 180.0;
        return f.base + QPointF(std::sin(a) * f.length, -std::cos(a) * f.length);
    }
};

inline void DrawCapsule(QPainter& p, QPointF from, QPointF to, double width) {
    QPen pen(p.brush().color(), width, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
}

// Renders the hand, without antialiasing, as a 32-bit picture.
inline QImage DrawSyntheticHand(const SyntheticHand& h) {
    QImage img(h.width, h.height, QImage::Format_ARGB32);
    img.fill(h.background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(h.skin);
    p.setPen(Qt::NoPen);
    p.drawEllipse(h.palmCentre, h.palmRx, h.palmRy);
    p.drawRect(QRectF(h.palmCentre.x() - h.wristWidth / 2, h.palmCentre.y(), h.wristWidth,
                      h.height - h.palmCentre.y() + 1));
    for (const SyntheticFinger* f : {&h.thumb, &h.index, &h.middle, &h.ring, &h.little}) {
        DrawCapsule(p, f->base, SyntheticHand::Tip(*f), f->width);
        // Join the finger's root to the palm.
        DrawCapsule(p, f->base, f->base + (h.palmCentre - f->base) * 0.3, f->width);
    }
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

// Fingers close together (small gaps), the usual picture.
inline SyntheticHand ClosedHand() { return SyntheticHand{}; }

// Index finger spread away from the middle finger.
inline SyntheticHand IndexSpreadHand() {
    SyntheticHand h;
    h.index = {-45, 130, 34, QPointF(175, 210)};
    return h;
}

// Every finger spread wide.
inline SyntheticHand WideSpreadHand() {
    SyntheticHand h;
    h.index = {-45, 130, 34, QPointF(175, 210)};
    h.middle = {-5, 145, 36, QPointF(225, 188)};
    h.ring = {25, 130, 34, QPointF(275, 195)};
    h.little = {80, 95, 30, QPointF(320, 225)};
    return h;
}

} // namespace lino::test
