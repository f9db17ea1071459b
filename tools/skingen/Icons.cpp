/*
 * Draws each Icon value as vector art on a 24 x 24 design grid scaled into the given box,
 * outlining with the main colour and filling with it or the accent colour. drawIcon saves the
 * painter, maps the box to the grid, switches on the icon and restores the painter at the end, so
 * the caller's pen, brush and transform come back unchanged. Within a case, fill and stroke flip
 * the painter between solid shapes and outlines, and the order of those flips decides which parts
 * are solid. Small helpers build inline polygons, toothed gears with holes, open arcs and
 * arrowheads.
 */
#include "Icons.h"

#include "Shapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace lino::skingen {

namespace {

// Lets a shape be written inline as a braced list of points.
QPolygonF poly(std::initializer_list<QPointF> pts) {
    return QPolygonF(QList<QPointF>(pts));
}

// A gear of `teeth` teeth as a closed path with a hole (odd-even fill).
QPainterPath gearPath(QPointF c, double rOuter, double rInner, int teeth, double hole) {
    QPainterPath path;
    QPolygonF pts;
    // Four vertices per tooth, the first two on the outer radius and the next two on the inner,
    // giving a flat tip, a slanted flank, a flat gap and a flank back up; 8 teeth give 32 vertices
    // 11.25 degrees apart.
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const double r = (i % 4 == 0 || i % 4 == 1) ? rOuter : rInner;
        pts << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    // Repeating the first point closes the outline explicitly.
    pts << pts.first();
    path.addPolygon(pts);
    // With the odd-even rule the centre circle lies inside two subpaths and stays unfilled,
    // leaving a hole.
    path.addEllipse(c, hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// Builds only an open arc, no head: arcMoveTo starts the path on the circle, so no line runs from
// the centre. Angles are in degrees, 0 at three o'clock and counter-clockwise positive on screen.
QPainterPath arcArrow(QPointF c, double r, double startDeg, double spanDeg) {
    QPainterPath path;
    QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, spanDeg);
    return path;
}

// angleDeg uses the arc convention, 0 pointing right and 90 up, hence the negated sine. The base
// lies size behind the tip with half-width 0.7 x size; at 36.87 degrees dir is (0.8, -0.6), so a
// tip at (16.8, 8.4) with size 3.2 gets its base centre at (14.24, 10.32).
void arrowHead(QPainter& p, QPointF tip, double angleDeg, double size) {
    const double a = qDegreesToRadians(angleDeg);
    const QPointF dir(std::cos(a), -std::sin(a));
    const QPointF nrm(-dir.y(), dir.x());
    const QPointF base = tip - dir * size;
    p.drawPolygon(poly({tip, base + nrm * size * 0.7, base - nrm * size * 0.7}));
}

} // namespace

void drawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& c, const QColor& accent) {
    // None returns before save, leaving the painter untouched.
    if (icon == Icon::None)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(box.topLeft());
    // The grid scales with the box, pen widths included: in a 48 x 48 box the 2-unit pen draws 4
    // pixels wide, and a box that is not square stretches the icon.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen thick(c, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // fill switches to solid shapes with no outline, stroke back to outlines with no fill; each
    // case flips between them as it goes.
    auto fill = [&](const QColor& col) {
        p.setPen(Qt::NoPen);
        p.setBrush(col);
    };
    // A pen whose style is NoPen falls back to the 2-unit pen.
    auto stroke = [&](const QPen& pn = QPen()) {
        p.setPen(pn.style() == Qt::NoPen ? pen : pn);
        p.setBrush(Qt::NoBrush);
    };
    // Each case starts in outline mode with the 2-unit pen, so shapes drawn before any switch are
    // outlines.
    stroke(pen);

    switch (icon) {
    case Icon::None:
        break;
    case Icon::Folder:
        // Back of the folder outlined, then the front flap drawn over it solid.
        p.drawPolygon(poly({{2.5, 5}, {9, 5}, {11, 7.5}, {21, 7.5}, {21, 19.5}, {2.5, 19.5}}));
        fill(c);
        p.drawPolygon(poly({{5.5, 11}, {23, 11}, {20.5, 19.5}, {2.5, 19.5}}));
        break;
    case Icon::Disk: {
        // Body with a cut top-right corner and a small bevel top-left, then a solid shutter, an
        // outlined label and an accent slot on the shutter.
        QPainterPath path;
        path.moveTo(4, 3);
        path.lineTo(17, 3);
        path.lineTo(21, 7);
        path.lineTo(21, 21);
        path.lineTo(3, 21);
        path.lineTo(3, 4);
        path.closeSubpath();
        p.drawPath(path);
        fill(c);
        p.drawRect(QRectF(7, 3, 8, 6));
        stroke(pen);
        p.drawRoundedRect(QRectF(6.5, 13, 11, 8), 1, 1);
        fill(accent);
        p.drawRect(QRectF(12, 4.2, 2, 3.6));
        break;
    }
    case Icon::Globe:
        // A meridian ellipse 4.5 wide inside the 9.5 circle, the two axes, and parallels at y 7
        // and 17.
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawEllipse(QPointF(12, 12), 4.5, 9.5);
        p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
        p.drawLine(QPointF(4.2, 7), QPointF(19.8, 7));
        p.drawLine(QPointF(4.2, 17), QPointF(19.8, 17));
        break;
    case Icon::Printer:
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRoundedRect(QRectF(2.5, 8, 19, 9), 2, 2);
        fill(c);
        p.drawRect(QRectF(6, 14, 12, 8));
        fill(accent);
        p.drawRect(QRectF(8, 16.5, 8, 1.2));
        p.drawRect(QRectF(8, 19, 6, 1.2));
        fill(c);
        p.drawEllipse(QPointF(18.2, 10.8), 1.1, 1.1);
        break;
    case Icon::Gears:
        // Centres 11.3 apart against outer radii summing to 12.2, so the tips of the 8-tooth and
        // 6-tooth gears overlap slightly.
        fill(c);
        p.drawPath(gearPath({9.5, 9.5}, 7.2, 5.2, 8, 2.4));
        p.drawPath(gearPath({17.5, 17.5}, 5.0, 3.5, 6, 1.6));
        break;
    case Icon::Power:
        stroke(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
        // The arc runs from 125 degrees through 290 to 55, leaving a 70-degree gap centred on 90,
        // the top, which the vertical line passes through.
        p.drawPath(arcArrow({12, 13}, 8, 125, 290));
        p.drawLine(QPointF(12, 2.5), QPointF(12, 11.5));
        break;
    case Icon::Close:
        // Same cross as Icon::Cross with a 3.2-unit pen instead of 3.4.
        stroke(QPen(c, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case Icon::Minimize:
        stroke(QPen(c, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, 16.5), QPointF(17.5, 16.5));
        break;
    case Icon::Question: {
        stroke(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Hook of the question mark as two curves ending at y 15.5, then a filled dot below.
        QPainterPath path;
        path.moveTo(7.5, 8.5);
        path.cubicTo(7.5, 3, 16.5, 3, 16.5, 8.5);
        path.cubicTo(16.5, 12, 12, 12, 12, 15.5);
        p.drawPath(path);
        fill(c);
        p.drawEllipse(QPointF(12, 20), 1.8, 1.8);
        break;
    }
    case Icon::Book: {
        QPainterPath left, right;
        left.moveTo(12, 6.5);
        left.cubicTo(9, 4, 5, 4, 2.5, 5);
        left.lineTo(2.5, 19);
        left.cubicTo(5, 18, 9, 18, 12, 20.5);
        left.closeSubpath();
        right.moveTo(12, 6.5);
        right.cubicTo(15, 4, 19, 4, 21.5, 5);
        right.lineTo(21.5, 19);
        right.cubicTo(19, 18, 15, 18, 12, 20.5);
        right.closeSubpath();
        // Left page outlined, right page filled, then three text lines on the left page, each
        // falling 0.6 across to follow its curve.
        p.drawPath(left);
        fill(c);
        p.drawPath(right);
        stroke(QPen(c, 1.2));
        p.drawLine(QPointF(5, 9), QPointF(9.5, 9.6));
        p.drawLine(QPointF(5, 12), QPointF(9.5, 12.6));
        p.drawLine(QPointF(5, 15), QPointF(9.5, 15.6));
        break;
    }
    case Icon::Check:
        stroke(QPen(c, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(poly({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}}));
        break;
    case Icon::Cross:
        stroke(QPen(c, 3.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case Icon::Picture:
    case Icon::PictureSave: {
        // PictureSave uses a smaller frame, leaving the lower right for its down arrow at x 19.
        const bool save = icon == Icon::PictureSave;
        const QRectF fr = save ? QRectF(2.5, 3, 15, 13) : QRectF(2.5, 4.5, 19, 15);
        p.drawRoundedRect(fr, 1.5, 1.5);
        fill(c);
        // The mountain sits 2 units inside the frame's bottom and sides, its peaks at set
        // fractions of the frame: for the save frame b is 14, l is 4.5 and w is 11.
        const double b = fr.bottom() - 2;
        const double l = fr.left() + 2, w = fr.width() - 4;
        p.drawPolygon(poly({{l, b},
                            {l + w * 0.35, b - fr.height() * 0.5},
                            {l + w * 0.55, b - fr.height() * 0.25},
                            {l + w * 0.72, b - fr.height() * 0.42},
                            {l + w, b}}));
        p.drawEllipse(QPointF(fr.left() + fr.width() * 0.3, fr.top() + fr.height() * 0.3), 1.6, 1.6);
        if (save) {
            stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(19, 12), QPointF(19, 21));
            p.drawPolyline(poly({{15.5, 17.5}, {19, 21}, {22.5, 17.5}}));
        }
        break;
    }
    case Icon::Document: {
        QPainterPath path;
        path.moveTo(5, 2.5);
        path.lineTo(14, 2.5);
        path.lineTo(19.5, 8);
        path.lineTo(19.5, 21.5);
        path.lineTo(5, 21.5);
        path.closeSubpath();
        p.drawPath(path);
        // The folded corner is an extra polyline over the outline, then a flat hand fills the
        // page.
        p.drawPolyline(poly({{14, 2.5}, {14, 8}, {19.5, 8}}));
        fill(c);
        p.drawPath(handPath(QRectF(7.5, 9.5, 9.5, 10.5), HandPose::Flat));
        break;
    }
    case Icon::Clipboard:
        p.drawRoundedRect(QRectF(4.5, 4.5, 15, 17), 1.5, 1.5);
        fill(c);
        p.drawRoundedRect(QRectF(8.5, 2.5, 7, 4), 1, 1);
        stroke(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 11), QPointF(16, 11));
        p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
        p.drawLine(QPointF(8, 18), QPointF(13, 18));
        break;
    case Icon::Camera:
        p.drawRoundedRect(QRectF(2.5, 7.5, 19, 12.5), 2, 2);
        fill(c);
        p.drawPolygon(poly({{8, 7.5}, {9.5, 4.5}, {14.5, 4.5}, {16, 7.5}}));
        // Back to outline mode for the lens ring, then solid again for the pupil and the flash
        // dot.
        stroke(pen);
        p.drawEllipse(QPointF(12, 13.8), 3.8, 3.8);
        fill(c);
        p.drawEllipse(QPointF(12, 13.8), 1.6, 1.6);
        p.drawEllipse(QPointF(18.3, 10.3), 1.0, 1.0);
        break;
    case Icon::Scanner:
        p.drawRoundedRect(QRectF(2.5, 11.5, 19, 8), 1.5, 1.5);
        // Lid line raised at an angle over the body, then an accent bar for the glass and a light
        // dot.
        p.drawLine(QPointF(3.5, 9), QPointF(19.5, 4));
        fill(accent);
        p.drawRect(QRectF(5.5, 14.5, 13, 2));
        fill(c);
        p.drawEllipse(QPointF(18.5, 17.8), 0.9, 0.9);
        break;
    case Icon::Hand:
        fill(c);
        // A flat hand filling nearly the whole grid.
        p.drawPath(handPath(QRectF(3.5, 1.5, 17, 21), HandPose::Flat));
        break;
    case Icon::Note:
    case Icon::NotePlus: {
        // NotePlus moves the whole note 2.5 left to leave room for the plus centred at (19.5, 17).
        const double dx = icon == Icon::NotePlus ? -2.5 : 0;
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(14 + dx, 4), QPointF(14 + dx, 17));
        QPainterPath flag;
        flag.moveTo(14 + dx, 4);
        flag.cubicTo(17 + dx, 5, 20 + dx, 7, 18.5 + dx, 11.5);
        p.drawPath(flag);
        fill(c);
        p.save();
        // The head is a rotated ellipse; save and restore keep the rotation off the plus drawn
        // after it.
        p.translate(11 + dx, 17.5);
        p.rotate(-25);
        p.drawEllipse(QPointF(0, 0), 3.6, 2.6);
        p.restore();
        if (icon == Icon::NotePlus) {
            stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(19.5, 13), QPointF(19.5, 21));
            p.drawLine(QPointF(15.5, 17), QPointF(23.5, 17));
        }
        break;
    }
    case Icon::Resolution:
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Four corner brackets, then a diagonal from (8, 15) to (16, 9) with a head beyond each
        // end.
        p.drawPolyline(poly({{3, 8}, {3, 4}, {7, 4}}));
        p.drawPolyline(poly({{17, 4}, {21, 4}, {21, 8}}));
        p.drawPolyline(poly({{21, 16}, {21, 20}, {17, 20}}));
        p.drawPolyline(poly({{7, 20}, {3, 20}, {3, 16}}));
        p.drawLine(QPointF(8, 15), QPointF(16, 9));
        fill(c);
        // Each tip sits one unit past its line end along the line: (16, 9) + (0.8, -0.6) = (16.8,
        // 8.4), and 216.87 degrees gives (8, 15) + (-0.8, 0.6) = (7.2, 15.6).
        arrowHead(p, {16.8, 8.4}, 36.87, 3.2);
        arrowHead(p, {7.2, 15.6}, 216.87, 3.2);
        break;
    case Icon::Monitor:
        p.drawRoundedRect(QRectF(2.5, 3.5, 19, 13), 1.5, 1.5);
        // The screen is filled with the accent inside the outlined frame, then stand and foot are
        // stroked.
        fill(accent);
        p.drawRect(QRectF(5, 6, 14, 8));
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 16.5), QPointF(12, 20));
        p.drawLine(QPointF(7.5, 20.5), QPointF(16.5, 20.5));
        break;
    case Icon::Shutter: {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        stroke(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Six blades: each step draws from a point on a radius-4 hexagon out to the rim 1.2
        // radians further round, and joins that point to the next, closing an inner hexagon;
        // angles start at 15 degrees, 60 apart.
        for (int i = 0; i < 6; ++i) {
            const double a = qDegreesToRadians(60.0 * i + 15);
            const double b = qDegreesToRadians(60.0 * i + 15 + 60);
            const QPointF inner(12 + 4 * std::cos(a), 12 + 4 * std::sin(a));
            const QPointF inner2(12 + 4 * std::cos(b), 12 + 4 * std::sin(b));
            const QPointF outer(12 + 9.5 * std::cos(a + 1.2), 12 + 9.5 * std::sin(a + 1.2));
            p.drawLine(inner, outer);
            p.drawLine(inner, inner2);
        }
        break;
    }
    case Icon::Brush: {
        stroke(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap));
        // Handle, solid ferrule, then a curved tip ending at the lower left.
        p.drawLine(QPointF(20.5, 3.5), QPointF(12.5, 11.5));
        fill(c);
        p.drawPolygon(poly({{10, 11}, {13, 14}, {11.5, 15.5}, {8.5, 12.5}}));
        QPainterPath tip;
        tip.moveTo(8.2, 13.2);
        tip.cubicTo(4.5, 13, 5, 18, 2.5, 21.5);
        tip.cubicTo(7, 21, 11.5, 19.5, 10.8, 15.8);
        tip.closeSubpath();
        p.drawPath(tip);
        break;
    }
    case Icon::Magnifier:
    case Icon::Search:
        stroke(QPen(c, 2.4));
        // Lens and handle are shared; Search adds two text lines inside the lens, Magnifier a
        // plus.
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        stroke(QPen(c, 3.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        if (icon == Icon::Search) {
            stroke(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(7, 8.5), QPointF(13, 8.5));
            p.drawLine(QPointF(7, 11.5), QPointF(11.5, 11.5));
        } else {
            stroke(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        }
        break;
    case Icon::Crosshair:
        p.drawEllipse(QPointF(12, 12), 7, 7);
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Four ticks cross the radius-7 ring from outside and stop 4.5 from the centre dot.
        p.drawLine(QPointF(12, 1.5), QPointF(12, 7.5));
        p.drawLine(QPointF(12, 16.5), QPointF(12, 22.5));
        p.drawLine(QPointF(1.5, 12), QPointF(7.5, 12));
        p.drawLine(QPointF(16.5, 12), QPointF(22.5, 12));
        fill(c);
        p.drawEllipse(QPointF(12, 12), 1.8, 1.8);
        break;
    case Icon::Wand: {
        stroke(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 20.5), QPointF(13.5, 10.5));
        fill(c);
        // Eight-point star: tips at distance r on the axes and inner vertices at 0.28 r along each
        // diagonal, so r 5.5 puts them 1.54 out.
        auto sparkle = [&](QPointF m, double r) {
            p.drawPolygon(poly({{m.x(), m.y() - r},
                                {m.x() + r * 0.28, m.y() - r * 0.28},
                                {m.x() + r, m.y()},
                                {m.x() + r * 0.28, m.y() + r * 0.28},
                                {m.x(), m.y() + r},
                                {m.x() - r * 0.28, m.y() + r * 0.28},
                                {m.x() - r, m.y()},
                                {m.x() - r * 0.28, m.y() - r * 0.28}}));
        };
        sparkle({17, 7}, 5.5);
        sparkle({8, 5}, 2.6);
        sparkle({20, 16}, 2.6);
        break;
    }
    case Icon::PalmLines: {
        // The palm's three main lines, a spark where they were found.
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        QPainterPath heart(QPointF(21, 7.5));
        heart.cubicTo(QPointF(15, 8.5), QPointF(9, 8), QPointF(5, 4.5));
        p.drawPath(heart);
        QPainterPath head(QPointF(3.5, 11));
        head.cubicTo(QPointF(9, 11.5), QPointF(15, 13), QPointF(20.5, 16.5));
        p.drawPath(head);
        QPainterPath life(QPointF(3.5, 11));
        life.cubicTo(QPointF(9.5, 13), QPointF(10.5, 18.5), QPointF(9, 22));
        p.drawPath(life);
        fill(accent);
        // The same star shape as the wand's sparkle with a fuller 0.3 ratio, in the accent colour.
        const QPointF m(17.5, 21);
        const double r = 3.4;
        p.drawPolygon(poly({{m.x(), m.y() - r},
                            {m.x() + r * 0.3, m.y() - r * 0.3},
                            {m.x() + r, m.y()},
                            {m.x() + r * 0.3, m.y() + r * 0.3},
                            {m.x(), m.y() + r},
                            {m.x() - r * 0.3, m.y() + r * 0.3},
                            {m.x() - r, m.y()},
                            {m.x() - r * 0.3, m.y() - r * 0.3}}));
        break;
    }
    case Icon::Layers:
        fill(c);
        // A solid top diamond, then two outlined chevrons 4.5 apart below it.
        p.drawPolygon(poly({{12, 2.5}, {21.5, 7.5}, {12, 12.5}, {2.5, 7.5}}));
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(poly({{2.5, 12}, {12, 17}, {21.5, 12}}));
        p.drawPolyline(poly({{2.5, 16.5}, {12, 21.5}, {21.5, 16.5}}));
        break;
    case Icon::ArrowLeft:
        fill(c);
        // Seven-point arrow: the head spans y 3.5 to 20.5 and the shaft y 8.5 to 15.5; ArrowRight
        // mirrors it about x 12.
        p.drawPolygon(poly({{3, 12}, {12, 3.5}, {12, 8.5}, {21, 8.5}, {21, 15.5}, {12, 15.5}, {12, 20.5}}));
        break;
    case Icon::ArrowRight:
        fill(c);
        p.drawPolygon(poly({{21, 12}, {12, 3.5}, {12, 8.5}, {3, 8.5}, {3, 15.5}, {12, 15.5}, {12, 20.5}}));
        break;
    case Icon::Refresh:
        stroke(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
        // The arc runs 280 degrees from 60 to 340, leaving its gap at the upper right. The head
        // sits at the arc's start: x = 12 + 7.5 cos 60 + 1.2 = 16.95, y = 12 - 7.5 sin 60, about
        // 5.5, the minus because screen y grows downward; -20 degrees points it right and a little
        // down.
        p.drawPath(arcArrow({12, 12}, 7.5, 60, 280));
        fill(c);
        arrowHead(p,
                  {12 + 7.5 * std::cos(qDegreesToRadians(60.0)) + 1.2,
                   12 - 7.5 * std::sin(qDegreesToRadians(60.0))},
                  -20, 5.0);
        break;
    case Icon::Handles: {
        QPainterPath curve;
        curve.moveTo(4, 19);
        curve.cubicTo(6, 6, 18, 18, 20, 5);
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curve);
        // Dotted lines join each end of the Bezier to its control point; large squares mark the
        // ends and small ones the controls.
        stroke(QPen(c, 1.2, Qt::DotLine, Qt::FlatCap));
        p.drawLine(QPointF(4, 19), QPointF(6, 6));
        p.drawLine(QPointF(20, 5), QPointF(18, 18));
        fill(c);
        p.drawRect(QRectF(1.5, 16.5, 5, 5));
        p.drawRect(QRectF(17.5, 2.5, 5, 5));
        p.drawRect(QRectF(4.5, 4.5, 3, 3));
        p.drawRect(QRectF(16.5, 16.5, 3, 3));
        break;
    }
    case Icon::PenPlus:
        fill(c);
        // Solid pen body, then a plus at the upper left and a base line.
        p.drawPolygon(poly({{19, 3}, {22, 6}, {10, 18}, {5.5, 19.5}, {7, 15}}));
        stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 2.5), QPointF(6, 10.5));
        p.drawLine(QPointF(2, 6.5), QPointF(10, 6.5));
        p.drawLine(QPointF(4, 22), QPointF(20, 22));
        break;
    case Icon::Trash:
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Lid line and handle, a tapering can, then two ribs leaning inward towards the bottom.
        p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
        p.drawPolyline(poly({{9, 6}, {9.5, 3}, {14.5, 3}, {15, 6}}));
        p.drawPolygon(poly({{5.5, 6}, {7, 21.5}, {17, 21.5}, {18.5, 6}}));
        stroke(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(10.3, 18));
        p.drawLine(QPointF(14, 10), QPointF(13.7, 18));
        break;
    case Icon::Eye: {
        QPainterPath path;
        // Two quadratic curves between (1.5, 12) and (22.5, 12), bulging up and down, make the
        // almond; the filled iris carries an accent glint up and to the right.
        path.moveTo(1.5, 12);
        path.quadTo(12, 1.5, 22.5, 12);
        path.quadTo(12, 22.5, 1.5, 12);
        p.drawPath(path);
        fill(c);
        p.drawEllipse(QPointF(12, 12), 4, 4);
        fill(accent);
        p.drawEllipse(QPointF(13.2, 10.8), 1.3, 1.3);
        break;
    }
    case Icon::PlusMinus:
        stroke(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
        // Plus at the upper left, minus at the lower right, split by a thinner diagonal.
        p.drawLine(QPointF(7.5, 3), QPointF(7.5, 12));
        p.drawLine(QPointF(3, 7.5), QPointF(12, 7.5));
        p.drawLine(QPointF(12.5, 17), QPointF(21.5, 17));
        stroke(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 4), QPointF(5, 20));
        break;
    case Icon::Palette: {
        QPainterPath path;
        path.moveTo(12, 2.5);
        path.cubicTo(5, 2.5, 1.5, 8, 2.5, 13.5);
        path.cubicTo(3.5, 19, 9, 22, 13, 21);
        path.cubicTo(15.5, 20.5, 14, 17.5, 15.5, 16);
        path.cubicTo(17, 14.5, 21.5, 16.5, 21.5, 11);
        path.cubicTo(21.5, 6, 17, 2.5, 12, 2.5);
        path.closeSubpath();
        // The thumb hole is a second subpath that the odd-even rule leaves unfilled; the accent
        // dots are the paints.
        path.addEllipse(QPointF(7.5, 15.5), 2.0, 2.0);
        path.setFillRule(Qt::OddEvenFill);
        fill(c);
        p.drawPath(path);
        fill(accent);
        p.drawEllipse(QPointF(7.5, 9.5), 1.7, 1.7);
        p.drawEllipse(QPointF(12, 6.8), 1.7, 1.7);
        p.drawEllipse(QPointF(16.6, 9.3), 1.7, 1.7);
        break;
    }
    case Icon::List:
        fill(c);
        // Three rows 5.5 apart, at y 6.5, 12 and 17.5.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(5, 6.5 + 5.5 * i), 1.8, 1.8);
        stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(9.5, 6.5 + 5.5 * i), QPointF(20.5, 6.5 + 5.5 * i));
        break;
    case Icon::Back: {
        stroke(QPen(c, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        // A U-turn from the arrow's point round to the bottom, then the arrowhead as an open
        // chevron at its start.
        path.moveTo(5, 10);
        path.lineTo(14, 10);
        path.cubicTo(21, 10, 21, 20, 14, 20);
        path.lineTo(10, 20);
        p.drawPath(path);
        p.drawPolyline(poly({{9.5, 5}, {4.5, 10}, {9.5, 15}}));
        break;
    }
    case Icon::Info:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        fill(c);
        // The dot ends at y 8.9 and the stem starts at 11, leaving a 2.1 gap.
        p.drawEllipse(QPointF(12, 7.2), 1.7, 1.7);
        stroke(QPen(c, 2.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 11), QPointF(12, 17.5));
        break;
    case Icon::Bulb: {
        QPainterPath path;
        // Outlined glass closed across its neck at y 16, then two base lines, the lower one
        // shorter.
        path.moveTo(9, 16);
        path.cubicTo(9, 13, 5, 12, 5, 8.5);
        path.cubicTo(5, 4.5, 8.5, 2, 12, 2);
        path.cubicTo(15.5, 2, 19, 4.5, 19, 8.5);
        path.cubicTo(19, 12, 15, 13, 15, 16);
        path.closeSubpath();
        p.drawPath(path);
        stroke(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 18.8), QPointF(15, 18.8));
        p.drawLine(QPointF(10, 21.8), QPointF(14, 21.8));
        break;
    }
    case Icon::PageSetup:
        p.drawRect(QRectF(3.5, 2.5, 12, 18));
        stroke(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 7), QPointF(13, 7));
        p.drawLine(QPointF(6, 10), QPointF(11, 10));
        fill(c);
        // A 7-tooth gear overlaps the lower right corner of the outlined page.
        p.drawPath(gearPath({17.5, 17}, 5.6, 4.0, 7, 1.8));
        break;
    case Icon::Send:
        // Paper-plane outline with its fold line, then the right half filled.
        p.drawPolygon(poly({{2, 11}, {22, 3}, {15, 21.5}, {11, 14}}));
        p.drawLine(QPointF(22, 3), QPointF(11, 14));
        fill(c);
        p.drawPolygon(poly({{11, 14}, {22, 3}, {15, 21.5}}));
        break;
    case Icon::Newspaper:
        p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 1.5, 1.5);
        fill(c);
        // Solid headline bar over two columns of two lines.
        p.drawRect(QRectF(5.5, 6.5, 13, 3.5));
        stroke(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 13), QPointF(11, 13));
        p.drawLine(QPointF(5.5, 16), QPointF(11, 16));
        p.drawLine(QPointF(13.5, 13), QPointF(18.5, 13));
        p.drawLine(QPointF(13.5, 16), QPointF(18.5, 16));
        break;
    case Icon::Envelope:
        p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 1.5, 1.5);
        // Outline and a flap line meeting at (12, 13).
        p.drawPolyline(poly({{3, 6.5}, {12, 13}, {21, 6.5}}));
        break;
    case Icon::Upload:
    case Icon::Download: {
        stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(poly({{3.5, 15}, {3.5, 20.5}, {20.5, 20.5}, {20.5, 15}}));
        p.drawLine(QPointF(12, 3.5), QPointF(12, 16));
        // Tray and shaft are shared; only the chevron differs, at the shaft's top for Upload and
        // its bottom for Download.
        if (icon == Icon::Upload)
            p.drawPolyline(poly({{7, 8.5}, {12, 3.5}, {17, 8.5}}));
        else
            p.drawPolyline(poly({{7, 11}, {12, 16}, {17, 11}}));
        break;
    }
    case Icon::Lock:
    case Icon::Unlock: {
        stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
        QPainterPath shackle;
        // Unlock moves the shackle 6.5 right and leaves off its right leg, so it stands open
        // beside the body.
        const double dx = icon == Icon::Unlock ? 6.5 : 0;
        shackle.moveTo(7.5 + dx, 11);
        shackle.lineTo(7.5 + dx, 7.5);
        shackle.cubicTo(7.5 + dx, 2, 16.5 + dx, 2, 16.5 + dx, 7.5);
        if (icon == Icon::Lock)
            shackle.lineTo(16.5, 11);
        p.drawPath(shackle);
        fill(c);
        p.drawRoundedRect(QRectF(4.5, 10.5, 15, 11), 2, 2);
        // Keyhole in the accent colour: a round head and a stem below it.
        fill(accent);
        p.drawEllipse(QPointF(12, 15), 1.6, 1.6);
        p.drawRect(QRectF(11.3, 15, 1.4, 3.5));
        break;
    }
    case Icon::Stop:
        fill(c);
        p.drawRoundedRect(QRectF(5.5, 5.5, 13, 13), 2, 2);
        break;
    case Icon::Tree:
        fill(c);
        // One parent box and two child boxes joined by an elbow line and a branch.
        p.drawRect(QRectF(2.5, 2.5, 6, 5));
        p.drawRect(QRectF(12.5, 9.5, 9, 4));
        p.drawRect(QRectF(12.5, 17, 9, 4));
        stroke(QPen(c, 1.8));
        p.drawPolyline(poly({{5.5, 7.5}, {5.5, 19}, {12.5, 19}}));
        p.drawLine(QPointF(5.5, 11.5), QPointF(12.5, 11.5));
        break;
    case Icon::Thumbs:
        fill(c);
        // Four 8-unit tiles with 2-unit gaps.
        p.drawRoundedRect(QRectF(3, 3, 8, 8), 1, 1);
        p.drawRoundedRect(QRectF(13, 3, 8, 8), 1, 1);
        p.drawRoundedRect(QRectF(3, 13, 8, 8), 1, 1);
        p.drawRoundedRect(QRectF(13, 13, 8, 8), 1, 1);
        break;
    case Icon::Wrench: {
        stroke(QPen(c, 3.6, Qt::SolidLine, Qt::RoundCap));
        // Handle, then an open 280-degree arc for the jaw whose gap, centred on 210 degrees, faces
        // lower left towards the handle.
        p.drawLine(QPointF(4.5, 19.5), QPointF(13, 11));
        stroke(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arcArrow({16, 8}, 5, 250, 280));
        break;
    }
    case Icon::Bucket: {
        fill(c);
        p.save();
        // The body is a rounded square turned -35 degrees about (11, 12); save and restore keep
        // the turn off the drop and handle.
        p.translate(11, 12);
        p.rotate(-35);
        p.drawRoundedRect(QRectF(-6, -5, 12, 12), 1.5, 1.5);
        p.restore();
        QPainterPath drop;
        drop.moveTo(20, 13);
        drop.cubicTo(22.5, 17, 22.5, 20.5, 20, 20.5);
        drop.cubicTo(17.5, 20.5, 17.5, 17, 20, 13);
        p.setBrush(accent.isValid() ? c : c);
        p.drawPath(drop);
        stroke(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
        // An open arc from 20 to 220 degrees over the body forms the handle.
        p.drawPath(arcArrow({9, 6}, 3.5, 20, 200));
        break;
    }
    case Icon::Plug:
        stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
        // Two prongs, solid head and tapering neck, then the cable down from its centre.
        p.drawLine(QPointF(9, 2.5), QPointF(9, 7));
        p.drawLine(QPointF(15, 2.5), QPointF(15, 7));
        fill(c);
        p.drawRoundedRect(QRectF(5, 7, 14, 7), 2, 2);
        p.drawPolygon(poly({{8, 14}, {16, 14}, {13.5, 17.5}, {10.5, 17.5}}));
        stroke(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 17.5), QPointF(12, 22));
        break;
    }
    // Undoes the save at entry; every case ends in break, so each drawn icon reaches here.
    p.restore();
}

} // namespace lino::skingen
