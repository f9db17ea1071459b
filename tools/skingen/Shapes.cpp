/*
 * Builds a hand outline on a unit square from a rounded palm, four rounded finger bars and a
 * thumb, then maps it into the box. The pose only moves finger tops and swaps the thumb shape.
 */
#include "Shapes.h"

#include <QTransform>

namespace lino::skingen {

QPainterPath handPath(const QRectF& box, HandPose pose) {
    // Designed on a unit square; fingers are rounded bars that overlap the palm.
    QPainterPath hand;
    // Winding fill makes the overlapping pieces count as filled before they are merged.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(0.24, 0.44, 0.58, 0.54), 0.14, 0.14);
    struct Finger {
        double x, top;
    };
    const double w = 0.135;
    Finger fingers[4] = {{0.24, 0.13}, {0.385, 0.03}, {0.53, 0.09}, {0.675, 0.22}};
    if (pose == HandPose::Grab) {
        fingers[0].top = 0.36;
        fingers[1].top = 0.32;
        fingers[2].top = 0.34;
        fingers[3].top = 0.40;
    } else if (pose == HandPose::Point) {
        fingers[0].top = 0.02;
        fingers[1].top = 0.36;
        fingers[2].top = 0.38;
        fingers[3].top = 0.43;
    }
    for (const Finger& f : fingers)
        hand.addRoundedRect(QRectF(f.x, f.top, w, 0.62 - f.top), w / 2, w / 2);
    QPainterPath thumb;
    if (pose == HandPose::Grab) {
        thumb.addRoundedRect(QRectF(0.10, 0.50, 0.46, 0.15), 0.075, 0.075);
    } else {
        // The thumb is centred on the origin, so it rotates about its own middle before moving to
        // (0.16, 0.56).
        thumb.addRoundedRect(QRectF(-0.07, -0.21, 0.14, 0.42), 0.07, 0.07);
        QTransform t;
        t.translate(0.16, 0.56);
        t.rotate(-38);
        thumb = t.map(thumb);
    }
    hand.addPath(thumb);
    // Merges the overlapping pieces into one outline.
    hand = hand.simplified();
    QTransform toBox;
    toBox.translate(box.left(), box.top());
    // Width and height scale separately, so a non-square box stretches the hand.
    toBox.scale(box.width(), box.height());
    return toBox.map(hand);
}

} // namespace lino::skingen
