#pragma once

// Photographs drawn for tests: a synthetic hand scaled by two on a wall a phone would see
// (plain, a grey gradient, stripes, dark), turned about its wrist, perhaps with a sleeve,
// and where its middle fingertip and wrist are.

#include "SyntheticHand.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>
#include <QTransform>

#include <cmath>

namespace lino::test {

enum class Wall { Black, Grey, Stripes, Dark };

struct Scene {
    QImage photo;
    QPointF tip, wrist; // photograph pixels
    double length() const { return std::hypot(tip.x() - wrist.x(), tip.y() - wrist.y()); }
};

// The hand (as drawn for the fitted picture) scaled by two onto a 1200 x 1400 wall, turned by
// `tilt` degrees about its wrist; with `sleeve` a navy cuff covers the arm below the wrist.
inline Scene MakePhotoScene(const SyntheticHand& hand, Wall wall, double tilt, bool sleeve = false) {
    SyntheticHand h = hand;
    h.background = Qt::transparent;
    const QImage handPicture = DrawSyntheticHand(h);
    Scene s;
    s.photo = QImage(1200, 1400, QImage::Format_RGB32);
    QPainter p(&s.photo);
    switch (wall) {
    case Wall::Black:
        s.photo.fill(Qt::black);
        break;
    case Wall::Grey: {
        QLinearGradient g(0, 0, 0, 1400);
        g.setColorAt(0, QColor(214, 214, 208));
        g.setColorAt(1, QColor(176, 178, 174));
        p.fillRect(s.photo.rect(), g);
        break;
    }
    case Wall::Stripes:
        s.photo.fill(QColor(222, 208, 188));
        for (int x = 0; x < 1200; x += 60)
            p.fillRect(QRect(x, 0, 26, 1400), QColor(120, 150, 110));
        break;
    case Wall::Dark:
        s.photo.fill(QColor(38, 40, 46));
        break;
    }
    // The wrist: where the palm meets the bottom edge of the hand picture.
    const QPointF wristInHand(h.mirrored ? h.width - 1 - h.palmCentre.x() : h.palmCentre.x(), h.height - 40);
    const QPointF tipInHand = [&] {
        const QPointF t = SyntheticHand::Tip(h.middle);
        return QPointF(h.mirrored ? h.width - 1 - t.x() : t.x(), t.y());
    }();
    QTransform t;
    t.translate(600, 1200);
    t.rotate(tilt);
    t.scale(2, 2);
    t.translate(-wristInHand.x(), -wristInHand.y());
    p.setTransform(t);
    p.drawImage(0, 0, handPicture.copy(0, 0, h.width, h.height - 40));
    if (sleeve)
        p.fillRect(QRectF(wristInHand.x() - 110, h.height - 40, 220, 200), QColor(30, 40, 90));
    p.end();
    s.tip = t.map(tipInHand);
    s.wrist = t.map(wristInHand);
    return s;
}

} // namespace lino::test
