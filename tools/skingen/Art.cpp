/*
 * Paints the skin's pictures with QPainter: window backgrounds drawn from a Window description and
 * its controls, side-by-side state strips for buttons, slider tracks and thumbs, fixed pictures
 * such as the wallpaper, markers, logo and print background, and the 32-pixel cursors.
 * paintWindowSkin hands the main window to its own painter; every other window gets a panel
 * gradient, a caption band, a gold trim and a background under each control chosen by its kind.
 * Both paths end in cutOutline, which settles the outline, the three-pixel frame and opacity. In
 * the strip painters each cell's index is also the state it shows. Colours come from the Theme
 * passed in, from defaultTheme(), or are fixed for the markers and cursors.
 */
#include "Art.h"

#include "Shapes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <vector>

namespace lino::skingen {

namespace {

// The colour is taken by value, so the caller's colour keeps its alpha; a runs 0..255.
QColor withAlpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}

// Interpolates each channel, alpha included, in floating point: f = 0 gives a, f = 1 gives b, and
// mix(black, white, 0.25) gives a grey at a quarter of full intensity.
QColor mix(const QColor& a, const QColor& b, double f) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                            a.blueF() + (b.blueF() - a.blueF()) * f,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * f);
}

// The stops follow r's own top and bottom edges, not the image's, so the same pair of colours
// spans any rectangle it is used on.
QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Pixel-exact rounded outline: a pixel belongs to the window when its centre
// lies inside the rounded rectangle. Computed without anti-aliasing so that the
// cut along the key colour is hard.
bool insideOutline(int x, int y, int w, int h, int rTop, int rBottom) {
    // px, py count pixels in from the corner's two edges; dx, dy is the pixel centre's offset from
    // the corner circle's centre at (r, r). With r = 12, pixel (3,3) gives 8.5² + 8.5² = 144.5 >
    // 144 and is cut, while (4,3) gives 7.5² + 8.5² = 128.5 and stays. Pixels past the circle's
    // centre on either axis always stay.
    auto corner = [](int px, int py, int r) {
        const double dx = r - (px + 0.5);
        const double dy = r - (py + 0.5);
        return dx <= 0 || dy <= 0 || dx * dx + dy * dy <= double(r) * r;
    };
    // Only the top rTop rows can meet a top corner; the right-hand corners are tested by mirroring
    // x to w-1-x. With a radius of 0 no row matches, so the rectangle stays whole.
    if (y < rTop) {
        if (x < rTop && !corner(x, y, rTop))
            return false;
        if (x >= w - rTop && !corner(w - 1 - x, y, rTop))
            return false;
    }
    // The bottom corners are mirrored as well, through h-1-y, so the same corner test serves all
    // four corners.
    if (y >= h - rBottom) {
        if (x < rBottom && !corner(x, h - 1 - y, rBottom))
            return false;
        if (x >= w - rBottom && !corner(w - 1 - x, h - 1 - y, rBottom))
            return false;
    }
    return true;
}

// Cuts the outline: outside pixels become lime, the three pixel rings along
// the edge become the frame (dark, middle, gold).
void cutOutline(QImage& img, const Theme& t, int rTop, int rBottom, bool cut) {
    const int w = img.width(), h = img.height();
    // 1000 marks a pixel inside the window and 0 one outside. With cut false every pixel is
    // inside, so the rings are measured from the image border alone.
    std::vector<int> dist(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dist[size_t(y) * w + x] = (!cut || insideOutline(x, y, w, h, rTop, rBottom)) ? 1000 : 0;
    // Coordinates off the image read as 0, so the image border always counts as an outside edge.
    auto at = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : dist[size_t(y) * w + x];
    };
    // Pass k gives ring k to each still-unmarked inside pixel that has a 4-neighbour of value k-1.
    // A pixel marked during a pass holds k, not k-1, so a pass cannot chain across the image and
    // each pass widens the frame by exactly one pixel.
    for (int ring = 1; ring <= 3; ++ring)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int& d = dist[size_t(y) * w + x];
                if (d != 1000)
                    continue;
                if (at(x - 1, y) == ring - 1 || at(x + 1, y) == ring - 1 || at(x, y - 1) == ring - 1 ||
                    at(x, y + 1) == ring - 1)
                    d = ring;
            }
    // Indexed by dist: 0 for outside pixels, then the outermost to innermost frame ring.
    const QRgb ringColour[4] = {Lime, t.frameDark.rgb(), t.frameMid.rgb(), t.trim.rgb()};
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int d = dist[size_t(y) * w + x];
            // Pixels at distance 3 or less are overwritten in full, alpha included; deeper pixels
            // keep their painted colour.
            if (d <= 3)
                line[x] = ringColour[d];
            else
                line[x] |= 0xFF000000; // every window pixel is opaque
        }
    }
}

// Vertices lie r from c on the axes, so the shape spans 2r each way; the painter is left with no
// pen and this brush.
void diamond(QPainter& p, QPointF c, double r, const QColor& col) {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    QPolygonF d;
    d << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y()) << QPointF(c.x(), c.y() + r)
      << QPointF(c.x() - r, c.y());
    p.drawPolygon(d);
}

// Paints three layers: a rounded gradient rim reaching 3 px outside r, a 1-px dark line just
// around r, then the well colour filling r exactly.
void paintWell(QPainter& p, const Theme& t, const QRect& r) {
    const QRectF outer = QRectF(r).adjusted(-3, -3, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(outer, t.wellShadow, t.wellLight));
    p.drawRoundedRect(outer, 3, 3);
    p.setBrush(mix(t.wellShadow, t.frameDark, 0.5));
    p.drawRect(QRectF(r).adjusted(-1, -1, 1, 1));
    p.setBrush(t.well);
    p.drawRect(r);
}

// The rim reaches only 1 px outside r, and the fill is inset 1 px inside it, which makes it
// thinner than paintWell.
void paintGroove(QPainter& p, const Theme& t, const QRect& r) {
    const QRectF outer = QRectF(r).adjusted(-1, -1, 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(outer, t.wellShadow, t.wellLight));
    p.drawRoundedRect(outer, 3, 3);
    p.setBrush(t.well);
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 2, 2);
}

// The half-pixel insets put the 1-px pens on pixel centres so the lines stay sharp; the glow line
// sits one pixel inside the trim line, with a radius smaller by one.
void paintPanelArea(QPainter& p, const Theme& t, const QRect& r) {
    p.setPen(QPen(withAlpha(t.trim, 170), 1));
    p.setBrush(withAlpha(mix(t.panelBottom, t.frameMid, 0.08), 255));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(QPen(withAlpha(t.panelGlow, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}

// A horizontal band of gold filigree with a medallion holding an open hand.
void paintOrnament(QPainter& p, const Theme& t, const QRect& r) {
    // The medallion's radius is 0.42 of the band height; for a 40-px band it is 16.8.
    const QPointF c = QRectF(r).center();
    const double rad = r.height() * 0.42;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(withAlpha(t.trim, 200), 1.2));
    // The two filigree lines sit 3 px above and below the middle and stop 6 px short of the
    // medallion and of the band's ends.
    for (double dy : {-3.0, 3.0}) {
        p.drawLine(QPointF(r.left() + 6, c.y() + dy), QPointF(c.x() - rad - 6, c.y() + dy));
        p.drawLine(QPointF(c.x() + rad + 6, c.y() + dy), QPointF(r.right() - 6, c.y() + dy));
    }
    // Diamonds start 24 px out from the medallion and repeat every 28 px while they stay more than
    // 10 px from the band's end.
    for (double x = c.x() - rad - 24; x > r.left() + 10; x -= 28)
        diamond(p, QPointF(x, c.y()), 4, t.trim);
    for (double x = c.x() + rad + 24; x < r.right() - 10; x += 28)
        diamond(p, QPointF(x, c.y()), 4, t.trim);
    p.setBrush(vertical(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), t.captionTop, t.captionBottom));
    p.setPen(QPen(t.trim, 2));
    p.drawEllipse(c, rad, rad);
    p.setPen(QPen(withAlpha(t.trimLight, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, rad - 3.5, rad - 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(t.trimLight);
    // The hand is 1.1 times the radius wide, so its fingertips may reach past the inner ring.
    const double hs = rad * 1.1;
    p.drawPath(handPath(QRectF(c.x() - hs / 2, c.y() - hs / 2, hs, hs), HandPose::Flat));
}

void paintMarkersLegend(QPainter& p, const Theme& t, const QRect& r) {
    paintPanelArea(p, t, r);
    // the lower 64 pixels hold the line of instruction
    const double hs = std::min(r.width() - 30, r.height() - 30 - 64);
    const QRectF box(r.center().x() - hs / 2, r.top() + 14, hs, hs * 1.05);
    p.setPen(QPen(withAlpha(t.frameMid, 200), 1.5));
    p.setBrush(withAlpha(t.panelGlow, 255));
    p.drawPath(handPath(box, HandPose::Flat));
    // where the two markers go: on the tip of the middle finger (the fitting keeps
    // only a little above the first marker) and on the middle of the wrist
    const QPointF m1(box.left() + box.width() * 0.4525, box.top() + box.height() * 0.065);
    const QPointF m2(box.left() + box.width() * 0.53, box.top() + box.height() * 0.95);
    p.setPen(QPen(withAlpha(t.frameMid, 200), 1.2, Qt::DashLine));
    p.drawLine(m1, m2);
    // The 31-px markers are scaled to 19 px and placed with a 9.5-px offset, so each marker's
    // centre falls on its point.
    const QImage one = paintMarker(1).scaled(19, 19, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage two = paintMarker(2).scaled(19, 19, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPointF(m1.x() - 9.5, m1.y() - 9.5), one);
    p.drawImage(QPointF(m2.x() - 9.5, m2.y() - 9.5), two);
}

void paintHourglass(QPainter& p, const Theme& t, const QRect& r) {
    // The glass box is 20% narrower on each side and 4 px shorter at the top and bottom than r;
    // the two round-capped bars are the hourglass's ends.
    const QRectF b = QRectF(r).adjusted(r.width() * 0.2, 4, -r.width() * 0.2, -4);
    p.setPen(QPen(t.frameMid, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(b.topLeft(), b.topRight());
    p.drawLine(b.bottomLeft(), b.bottomRight());
    QPainterPath glass;
    // The glass outline is mirrored about cx, and its neck is 6 px wide (cx ± 3) at cy.
    const double cx = b.center().x(), cy = b.center().y();
    glass.moveTo(b.left() + 4, b.top() + 3);
    glass.lineTo(b.right() - 4, b.top() + 3);
    glass.cubicTo(b.right() - 4, cy - 10, cx + 3, cy - 4, cx + 3, cy);
    glass.cubicTo(cx + 3, cy + 4, b.right() - 4, cy + 10, b.right() - 4, b.bottom() - 3);
    glass.lineTo(b.left() + 4, b.bottom() - 3);
    glass.cubicTo(b.left() + 4, cy + 10, cx - 3, cy + 4, cx - 3, cy);
    glass.cubicTo(cx - 3, cy - 4, b.left() + 4, cy - 10, b.left() + 4, b.top() + 3);
    p.setBrush(withAlpha(t.panelGlow, 230));
    p.setPen(QPen(t.frameMid, 1.6));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(t.trim);
    QPainterPath sandTop, sandBottom;
    // The upper sand is a triangle from 14 px above the neck down to a point just above it; the
    // lower sand is a heap on the bottom; a 1.5-px rect joins the two as the falling stream.
    sandTop.moveTo(b.left() + 9, cy - 14);
    sandTop.lineTo(b.right() - 9, cy - 14);
    sandTop.lineTo(cx, cy - 1);
    sandTop.closeSubpath();
    sandBottom.moveTo(cx, b.bottom() - 14);
    sandBottom.quadTo(b.right() - 6, b.bottom() - 4, b.right() - 6, b.bottom() - 4);
    sandBottom.lineTo(b.left() + 6, b.bottom() - 4);
    sandBottom.closeSubpath();
    p.drawPath(sandTop);
    p.drawPath(sandBottom);
    p.drawRect(QRectF(cx - 0.75, cy, 1.5, b.bottom() - 14 - cy));
}

void paintEmblem(QPainter& p, const Theme& t, const Control& c) {
    // None, Palm, Hand and Globe paint nothing on a normal window; paintMainWindow paints Palm
    // itself.
    switch (c.emblem) {
    case EmblemKind::None:
        break;
    case EmblemKind::Ornament:
        paintOrnament(p, t, c.r);
        break;
    case EmblemKind::Markers:
        paintMarkersLegend(p, t, c.r);
        break;
    case EmblemKind::Hourglass:
        paintHourglass(p, t, c.r);
        break;
    case EmblemKind::Lock: {
        // The lock is a square of the area's shorter side, placed at the left and centred
        // vertically.
        const int s = std::min(c.r.width(), c.r.height());
        drawIcon(p, Icon::Lock, QRectF(c.r.left(), c.r.top() + (c.r.height() - s) / 2.0, s, s), t.frameMid,
                 t.panelTop);
        break;
    }
    case EmblemKind::Palm:
    case EmblemKind::Hand:
    case EmblemKind::Globe:
        break;
    }
}

void paintCaptionBand(QPainter& p, const Theme& t, int w, int ch) {
    // Windows without a caption (height 0 or less) get no band.
    if (ch <= 0)
        return;
    const QRectF band(0, 0, w, ch);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(band, t.captionTop, t.captionBottom));
    p.drawRect(band);
    // A faint white highlight row at y = 3; the band's last two rows are a gold line over a dark
    // line.
    p.setBrush(withAlpha(Qt::white, 40));
    p.drawRect(QRectF(0, 3, w, 1));
    p.setBrush(t.trim);
    p.drawRect(QRectF(0, ch - 2, w, 1));
    p.setBrush(t.frameDark);
    p.drawRect(QRectF(0, ch - 1, w, 1));
    // gold studs at both ends of the band
    diamond(p, QPointF(14, ch / 2.0), 3.5, t.trim);
    // A short faint bar, 22 px long in the caption-text colour, runs from x = 24 at the band's
    // middle height.
    p.setBrush(withAlpha(t.captionText, 90));
    p.drawRect(QRectF(24, ch / 2.0 - 0.5, 22, 1));
}

QImage paintMainWindow(const Theme& t, const Window& w) {
    const int W = w.size.width(), H = w.size.height();
    QImage img(W, H, QImage::Format_ARGB32);
    // The fill is covered by the full-size gradient and glow painted next.
    img.fill(t.deepBottom);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(0, 0, W, H), t.deepTop, t.deepBottom));
    p.drawRect(QRectF(0, 0, W, H));
    // The glow is centred at 45% of the height with a radius of 0.7 of the width, and fades to
    // transparent.
    QRadialGradient glow(QPointF(W / 2.0, H * 0.45), W * 0.7);
    glow.setColorAt(0, withAlpha(t.frameMid, 90));
    glow.setColorAt(1, withAlpha(t.frameMid, 0));
    p.setBrush(glow);
    p.drawRect(QRectF(0, 0, W, H));

    // tool band under the caption
    int bandBottom = w.captionHeight;
    for (const Control& c : w.controls)
        if (c.kind == Kind::Button && c.style == ButtonStyle::Tile)
            bandBottom = std::max(bandBottom, c.r.bottom() + 6);
    const QRectF band(0, w.captionHeight, W, bandBottom - w.captionHeight);
    p.setBrush(vertical(band, t.panelTop, t.panelBottom));
    p.drawRect(band);
    p.setBrush(withAlpha(t.panelGlow, 200));
    p.drawRect(QRectF(0, band.top(), W, 1));
    p.setBrush(t.trim);
    p.drawRect(QRectF(0, band.bottom() - 2, W, 1));
    p.setBrush(t.frameDark);
    p.drawRect(QRectF(0, band.bottom() - 1, W, 1));
    // An 8-px shadow fading downwards lies under the band's lower edge.
    QLinearGradient shade(QPointF(0, band.bottom()), QPointF(0, band.bottom() + 8));
    shade.setColorAt(0, withAlpha(Qt::black, 90));
    shade.setColorAt(1, withAlpha(Qt::black, 0));
    p.setBrush(shade);
    p.drawRect(QRectF(0, band.bottom(), W, 8));
    // The caption is painted after the band, so its lower lines lie over the band's top.
    paintCaptionBand(p, t, W, w.captionHeight);

    // engraved separators between the button groups
    const Control* prev = nullptr;
    // Tile buttons are taken in list order; a gap wider than 14 px from the previous tile gets a
    // separator at the gap's midpoint. For example, a right edge at 100 and a left edge at 120
    // give x = 110. The dark line and the light line beside it make the engraved look.
    for (const Control& c : w.controls) {
        if (c.kind != Kind::Button || c.style != ButtonStyle::Tile)
            continue;
        // The separator is inset 8 px from the band's top and bottom.
        if (prev && c.r.left() - prev->r.right() > 14) {
            const double x = (c.r.left() + prev->r.right()) / 2.0;
            p.setBrush(withAlpha(t.frameMid, 120));
            p.drawRect(QRectF(x, band.top() + 8, 1, band.height() - 16));
            p.setBrush(withAlpha(t.panelGlow, 200));
            p.drawRect(QRectF(x + 1, band.top() + 8, 1, band.height() - 16));
        }
        // prev is updated only for tiles, so other controls between two tiles do not break up a
        // group.
        prev = &c;
    }
    // Only Ornament and Palm emblems are painted on the main window; other kinds of control add
    // nothing to its background.
    for (const Control& c : w.controls) {
        if (c.kind == Kind::Emblem && c.emblem == EmblemKind::Ornament) {
            paintOrnament(p, t, c.r);
        } else if (c.kind == Kind::Emblem && c.emblem == EmblemKind::Palm) {
            // a soft shadow and a gold hairline around the working area
            for (int i = 6; i >= 1; --i) {
                p.setPen(QPen(withAlpha(Qt::black, 18 * (7 - i)), 1));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(QRectF(c.r).adjusted(-i - 0.5, -i - 0.5, i + 0.5, i + 0.5), 12, 12);
            }
            p.setPen(QPen(withAlpha(t.trim, 160), 1));
            p.drawRoundedRect(QRectF(c.r).adjusted(-2.5, -2.5, 2.5, 2.5), 11, 11);
            // the empty working area: a faint palm in a ring
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(t.deepBottom, 150));
            p.drawRoundedRect(QRectF(c.r), 10, 10);
            const QPointF m = QRectF(c.r).center();
            const double rad = std::min(c.r.width(), c.r.height()) * 0.34;
            p.setPen(QPen(withAlpha(t.ornament, 70), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(m, rad, rad);
            p.drawEllipse(m, rad - 8, rad - 8);
            // Twelve diamonds at rad−4, between the two rings at rad and rad−8.
            for (int k = 0; k < 12; ++k) {
                const double a = 2 * M_PI * k / 12;
                diamond(p, QPointF(m.x() + (rad - 4) * std::cos(a), m.y() + (rad - 4) * std::sin(a)), 3,
                        withAlpha(t.ornament, 90));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(t.ornament, 45));
            const double hs = rad * 1.35;
            p.drawPath(handPath(QRectF(m.x() - hs / 2, m.y() - hs / 2, hs, hs), HandPose::Flat));
        }
    }
    p.end();
    // No corners are cut on the main window, but the three frame rings still run along the image
    // border and every pixel is made opaque.
    cutOutline(img, t, 0, 0, false);
    return img;
}

} // namespace

QImage paintWindowSkin(const Theme& t, const Window& w) {
    // The main window has its own layout and never reaches the code below.
    if (w.section == "FormMain")
        return paintMainWindow(t, w);
    const int W = w.size.width(), H = w.size.height();
    const int ch = w.captionHeight;
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(t.panelBottom);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(0, 0, W, H), t.panelTop, t.panelBottom));
    p.drawRect(QRectF(0, 0, W, H));
    // The glow is centred near the caption's lower edge, with a radius of 0.75 of the larger side.
    QRadialGradient glow(QPointF(W / 2.0, ch + 10), std::max(W, H) * 0.75);
    glow.setColorAt(0, withAlpha(t.panelGlow, 150));
    glow.setColorAt(1, withAlpha(t.panelGlow, 0));
    p.setBrush(glow);
    p.drawRect(QRectF(0, 0, W, H));
    paintCaptionBand(p, t, W, ch);

    // inner gold trim with a small diamond in the middle of its lower edge
    // (windows without a caption use their whole edge for controls)
    if (ch > 0) {
        // Half-pixel coordinates keep the 1-px trim sharp; it sits 6.5 px in from the sides and
        // 5.5 px below the caption.
        const QRectF trim(6.5, ch + 5.5, W - 13, H - ch - 12);
        p.setPen(QPen(withAlpha(t.trim, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(trim, 7, 7);
        diamond(p, QPointF(W / 2.0, trim.bottom()), 3.5, withAlpha(t.trim, 200));
    }

    // The kinds listed together get a well only when sunken; Well paints a raised panel otherwise;
    // a sunken CheckBox gets a groove 1 px larger than its rect; buttons, sliders, labels and
    // captions add nothing to the background.
    for (const Control& c : w.controls) {
        switch (c.kind) {
        case Kind::Edit:
        case Kind::ListBox:
        case Kind::CheckListBox:
        case Kind::ComboBox:
        case Kind::ScrollBox:
        case Kind::Html:
        case Kind::Image:
        case Kind::Tree:
        case Kind::Memo:
        case Kind::Grid:
            if (c.sunken)
                paintWell(p, t, c.r);
            break;
        case Kind::Well:
            if (c.sunken)
                paintWell(p, t, c.r);
            else
                paintPanelArea(p, t, c.r);
            break;
        case Kind::Progress:
            paintGroove(p, t, c.r);
            break;
        case Kind::CheckBox:
            if (c.sunken)
                paintGroove(p, t, c.r.adjusted(-1, -1, 1, 1));
            break;
        case Kind::Emblem:
            paintEmblem(p, t, c);
            break;
        case Kind::Button:
        case Kind::Slider:
        case Kind::Label:
        case Kind::Caption:
            break;
        }
    }
    p.end();
    // The corner radius is 12 with a caption and 10 without; w.cutOutline decides whether corners
    // are cut at all.
    const int r = ch > 0 ? 12 : 10;
    cutOutline(img, t, r, r, w.cutOutline);
    return img;
}

// ------------------------------------------------------------------ buttons

namespace {

// Paints one button in one state into cell. The style picks the shape and icon size, the state
// adjusts colours, and save/restore keeps this cell's painter settings out of the next cell.
void paintButtonCell(QPainter& p, const Theme& t, ButtonStyle style, Icon icon, QRectF cell, int state) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool toggle = style == ButtonStyle::Toggle;
    // Toggles take panel colours, so they read as part of the panel rather than as raised buttons.
    QColor top = toggle ? t.panelTop : t.buttonTop;
    QColor bottom = toggle ? mix(t.panelBottom, t.wellShadow, 0.25) : t.buttonBottom;
    QColor rim = toggle ? mix(t.trim, t.frameMid, 0.4) : t.buttonRim;
    QColor ink = toggle ? t.frameMid : t.buttonIcon;
    // In the theme named "DARK" a toggle's icon uses the button icon colour instead of frameMid.
    if (toggle && t.name == "DARK")
        ink = t.buttonIcon;
    QPointF shift(0, 0);
    switch (state) {
    case Hover:
        // Toggles brighten only 4% on hover, other buttons about 20%.
        top = top.lighter(toggle ? 104 : 122);
        bottom = bottom.lighter(toggle ? 104 : 118);
        rim = t.trimLight;
        ink = toggle ? ink : ink.lighter(108);
        break;
    case Pressed:
        top = t.pressedTop;
        bottom = t.pressedBottom;
        rim = t.trim;
        ink = t.trimLight;
        // The pressed icon moves 0.8 px right and 1 px down, so the button looks pushed in.
        shift = QPointF(0.8, 1.0);
        break;
    case Disabled:
        top = t.disabledTop;
        bottom = t.disabledBottom;
        rim = mix(t.disabledBottom, t.disabledIcon, 0.4);
        ink = t.disabledIcon;
        break;
    default:
        break;
    }

    QPainterPath body;
    // The body is inset 2 px at the sides, 1.5 at the top and 3 at the bottom, which leaves room
    // for the 1.6-px drop shadow.
    const QRectF b = cell.adjusted(2, 1.5, -2, -3);
    double iconSide = 0;
    switch (style) {
    case ButtonStyle::Round: {
        const double d = std::min(b.width(), b.height());
        body.addEllipse(QRectF(b.center().x() - d / 2, b.center().y() - d / 2, d, d));
        iconSide = d * 0.56;
        break;
    }
    case ButtonStyle::Small: {
        // Small buttons use a tighter inset and get no drop shadow.
        const QRectF s = cell.adjusted(1, 0.5, -1, -1.5);
        const double d = std::min(s.width(), s.height());
        body.addEllipse(QRectF(s.center().x() - d / 2, s.center().y() - d / 2, d, d));
        iconSide = d * 0.62;
        break;
    }
    case ButtonStyle::Pill:
        // For a 40×30 cell, b is 36×25.5; the half height 12.75 is capped to a radius of 12, and
        // the icon is 25.5 × 0.62 ≈ 15.8 px.
        body.addRoundedRect(b, std::min(b.height() / 2.0, 12.0), std::min(b.height() / 2.0, 12.0));
        iconSide = std::min(b.width(), b.height()) * 0.62;
        break;
    case ButtonStyle::Toggle:
        body.addRoundedRect(b, 6, 6);
        iconSide = std::min(b.width(), b.height()) * 0.64;
        break;
    case ButtonStyle::Tile:
        body.addRoundedRect(b, 9, 9);
        iconSide = std::min(b.width(), b.height()) * 0.6;
        break;
    }

    // drop shadow (faint, below the hit-test threshold)
    if (state != Pressed && style != ButtonStyle::Small) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Qt::black, 55));
        p.drawPath(body.translated(0, 1.6));
    }
    // The 3-px glow stroke is drawn before the body, so the fill covers its inner half and only an
    // outer halo shows.
    if (state == Hover) {
        p.setPen(QPen(withAlpha(t.buttonGlow, 110), 3.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(body.boundingRect(), top, bottom));
    p.drawPath(body);
    // glossy upper half
    if (state != Pressed && state != Disabled) {
        // The gloss fades from white at the top to nearly clear at half height, then stops hard at
        // 0.51, so only the upper half shines.
        QLinearGradient gloss(body.boundingRect().topLeft(), body.boundingRect().bottomLeft());
        gloss.setColorAt(0, withAlpha(Qt::white, toggle ? 90 : 70));
        gloss.setColorAt(0.5, withAlpha(Qt::white, 8));
        gloss.setColorAt(0.51, withAlpha(Qt::white, 0));
        p.setBrush(gloss);
        p.drawPath(body);
    } else if (state == Pressed) {
        // When pressed, a dark shade over the top 30% stands in for the gloss, for an inner
        // shadow.
        QLinearGradient inner(body.boundingRect().topLeft(), body.boundingRect().bottomLeft());
        inner.setColorAt(0, withAlpha(Qt::black, 90));
        inner.setColorAt(0.3, withAlpha(Qt::black, 0));
        p.setBrush(inner);
        p.drawPath(body);
    }
    // The rim is drawn last so no fill covers it; Small buttons get a thinner rim.
    p.setPen(QPen(rim, style == ButtonStyle::Small ? 1.0 : 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // The icon is centred on the body, not the cell, plus the pressed shift.
    const QPointF c = body.boundingRect().center() + shift;
    const QRectF iconBox(c.x() - iconSide / 2, c.y() - iconSide / 2, iconSide, iconSide);
    // a soft dark halo keeps light icons crisp on the gradient
    if (!toggle || state == Pressed)
        drawIcon(p, icon, iconBox.translated(0, 0.8), withAlpha(Qt::black, 70), withAlpha(Qt::black, 0));
    // The icon is drawn after the halo, 0.8 px above it, so the halo shows as a soft dark edge
    // below.
    drawIcon(p, icon, iconBox, ink, state == Pressed ? top : bottom);
    p.restore();
}

} // namespace

QImage paintButtonRow(const Theme& t, ButtonStyle style, Icon icon, QSize cell) {
    // Cells sit side by side, and cell s is painted in state s, so the enum's order of states is
    // the order of cells.
    QImage row(cell.width() * CellCount, cell.height(), QImage::Format_ARGB32);
    row.fill(Qt::transparent);
    QPainter p(&row);
    for (int s = 0; s < CellCount; ++s)
        paintButtonCell(p, t, style, icon, QRectF(s * cell.width(), 0, cell.width(), cell.height()), s);
    return row;
}

QImage paintTrackRow(const Theme& t, QSize size) {
    // A track taller than it is wide is vertical.
    const bool vertical = size.height() > size.width();
    QImage row(size.width() * TrackCellCount, size.height(), QImage::Format_ARGB32);
    row.fill(Qt::transparent);
    QPainter p(&row);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int s = 0; s < TrackCellCount; ++s) {
        // cell 1 is shown while the slider is held: it lights up like a hovered control
        const QRectF cell(s * size.width(), 0, size.width(), size.height());
        // The groove is 6 px wide, centred across the cell and inset 4 px at both ends.
        const double gw = 6;
        QRectF groove = vertical ? QRectF(cell.center().x() - gw / 2, cell.top() + 4, gw, cell.height() - 8)
                                 : QRectF(cell.left() + 4, cell.center().y() - gw / 2, cell.width() - 8, gw);
        // tick marks every 24 pixels along the track
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(t.trim, s == Hover ? 220 : 160));
        const int len = vertical ? size.height() : size.width();
        // Ticks go on both sides of the track, every 24 px from 10 to len−10: a 200-px track gets
        // eight, at 10, 34, …, 178.
        for (int k = 10; k <= len - 10; k += 24) {
            if (vertical) {
                p.drawRect(QRectF(cell.left() + 1, k, 2.5, 1));
                p.drawRect(QRectF(cell.right() - 3.5, k, 2.5, 1));
            } else {
                p.drawRect(QRectF(cell.left() + k, cell.top() + 1, 1, 2.5));
                p.drawRect(QRectF(cell.left() + k, cell.bottom() - 3.5, 1, 2.5));
            }
        }
        // The gradient runs across the groove, dark to light, and ends in trim on the held cell;
        // an inset well-coloured fill gives it depth.
        QLinearGradient g = vertical ? QLinearGradient(groove.topLeft(), groove.topRight())
                                     : QLinearGradient(groove.topLeft(), groove.bottomLeft());
        g.setColorAt(0, t.frameDark);
        g.setColorAt(1, s == Hover ? t.trim : t.wellShadow);
        p.setBrush(g);
        p.drawRoundedRect(groove, 3, 3);
        p.setBrush(mix(t.well, t.wellShadow, 0.35));
        p.drawRoundedRect(groove.adjusted(1.5, 1.5, -1.5, -1.5), 1.5, 1.5);
    }
    return row;
}

// Thumb cells use button colours in CellCount states; vertical decides both the direction of the
// gradient and the direction of the grip lines.
QImage paintThumbRow(const Theme& t, QSize size, bool vertical) {
    QImage row(size.width() * CellCount, size.height(), QImage::Format_ARGB32);
    row.fill(Qt::transparent);
    QPainter p(&row);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int s = 0; s < CellCount; ++s) {
        const QRectF cell(s * size.width(), 0, size.width(), size.height());
        const QRectF b = cell.adjusted(1, 1, -1, -1.5);
        QColor top = t.buttonTop, bottom = t.buttonBottom, rim = t.buttonRim;
        // Pressed keeps the button rim; only hover lights the rim.
        if (s == Hover) {
            top = top.lighter(125);
            bottom = bottom.lighter(120);
            rim = t.trimLight;
        } else if (s == Pressed) {
            top = t.pressedTop;
            bottom = t.pressedBottom;
        } else if (s == Disabled) {
            top = t.disabledTop;
            bottom = t.disabledBottom;
        }
        p.setPen(QPen(rim, 1.2));
        p.setBrush(vertical ? QBrush(QLinearGradient(b.topLeft(), b.topRight()))
                            : QBrush(QLinearGradient(b.topLeft(), b.bottomLeft())));
        QLinearGradient g = vertical ? QLinearGradient(b.topLeft(), b.topRight())
                                     : QLinearGradient(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.drawRoundedRect(b, 4, 4);
        p.setPen(QPen(withAlpha(t.trimLight, 200), 1));
        const QPointF c = b.center();
        for (int k = -1; k <= 1; ++k) {
            if (vertical)
                p.drawLine(QPointF(b.left() + 4, c.y() + 3 * k), QPointF(b.right() - 4, c.y() + 3 * k));
            else
                p.drawLine(QPointF(c.x() + 3 * k, b.top() + 4), QPointF(c.x() + 3 * k, b.bottom() - 4));
        }
    }
    return row;
}

// ------------------------------------------------------------------ fixed pictures

QImage paintWallpaper(const Theme& t, QSize size) {
    // The wheel's sizes are fixed pixels around the centre, so a large wallpaper shows it small
    // and a small one crops it.
    QImage img(size, QImage::Format_ARGB32);
    img.fill(t.deepBottom);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    QRadialGradient g(c, size.width() * 0.75);
    g.setColorAt(0, t.deepTop.lighter(135));
    g.setColorAt(0.6, t.deepTop);
    g.setColorAt(1, t.deepBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(QPointF(0, 0), QSizeF(size)));
    // a faint zodiac-like wheel behind the hand
    p.setBrush(Qt::NoBrush);
    // Rings of radius 200, 172 and 144 fade inwards (alpha 60, 48, 36).
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(withAlpha(t.ornament, 60 - i * 12), 1.5));
        p.drawEllipse(c, 200.0 - i * 28, 200.0 - i * 28);
    }
    p.setPen(QPen(withAlpha(t.ornament, 40), 1));
    // 24 spokes, one every 15°, run from the inner ring to the outer one.
    for (int k = 0; k < 24; ++k) {
        const double a = 2 * M_PI * k / 24;
        p.drawLine(QPointF(c.x() + 144 * std::cos(a), c.y() + 144 * std::sin(a)),
                   QPointF(c.x() + 200 * std::cos(a), c.y() + 200 * std::sin(a)));
    }
    for (int k = 0; k < 12; ++k) {
        // The angles 30k + 15° fall on every other spoke, at radius 186.
        const double a = 2 * M_PI * (k + 0.5) / 12;
        diamond(p, QPointF(c.x() + 186 * std::cos(a), c.y() + 186 * std::sin(a)), 4,
                withAlpha(t.ornament, 80));
    }
    return img;
}

QImage paintMarker(int number) {
    // At 31 px there is a middle pixel, and its centre is (15.5, 15.5).
    const int s = 31;
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Number 1 gets a red ring; any other number gets the teal ring and two dots.
    const QColor ring = number == 1 ? QColor(196, 52, 36) : QColor(20, 132, 150);
    const QPointF c(15.5, 15.5);
    // translucent disc: the hand shows through, yet the whole disc can be grabbed
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(c, 13.5, 13.5);
    p.setBrush(Qt::NoBrush);
    // The 4.2-px black ring under the 2.6-px coloured one leaves a 0.8-px dark edge on each side.
    p.setPen(QPen(QColor(0, 0, 0, 200), 4.2));
    p.drawEllipse(c, 13, 13);
    p.setPen(QPen(ring, 2.6));
    p.drawEllipse(c, 13, 13);
    p.setPen(QPen(QColor(255, 255, 255, 230), 1));
    p.drawEllipse(c, 10.6, 10.6);
    // cross hair through the centre
    p.setPen(QPen(ring.darker(130), 1.2));
    // The cross hair stops short of the centre, so the number dots stay clear.
    p.drawLine(QPointF(15.5, 3), QPointF(15.5, 11));
    p.drawLine(QPointF(15.5, 20), QPointF(15.5, 28));
    p.drawLine(QPointF(3, 15.5), QPointF(11, 15.5));
    p.drawLine(QPointF(20, 15.5), QPointF(28, 15.5));
    // the marker's number as dots around the centre
    p.setPen(Qt::NoPen);
    p.setBrush(ring.darker(120));
    if (number == 1) {
        p.drawEllipse(c, 2.6, 2.6);
    } else {
        p.drawEllipse(QPointF(12.3, 15.5), 2.2, 2.2);
        p.drawEllipse(QPointF(18.7, 15.5), 2.2, 2.2);
    }
    return img;
}

QImage paintBlanck() {
    const Theme t = defaultTheme();
    // The gradient rect covers the whole 37×240 image, so it needs no fill first.
    QImage img(37, 240, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    QLinearGradient g(QPointF(0, 0), QPointF(37, 0));
    g.setColorAt(0, t.captionBottom);
    g.setColorAt(0.5, t.captionTop);
    g.setColorAt(1, t.captionBottom);
    p.setBrush(g);
    p.drawRect(QRectF(0, 0, 37, 240));
    p.setBrush(t.trim);
    // Gold lines run 3 px in from each side, at x = 3 and x = 33.
    p.drawRect(QRectF(3, 0, 1, 240));
    p.drawRect(QRectF(33, 0, 1, 240));
    // Six large diamonds at y = 20, 60, …, 220 alternate with five small ones at 40, …, 200, so
    // one falls every 20 px.
    for (int y = 20; y < 240; y += 40)
        diamond(p, QPointF(18.5, y), 6, t.trim);
    for (int y = 40; y < 240; y += 40)
        diamond(p, QPointF(18.5, y), 2.5, t.trimLight);
    return img;
}

QImage paintLogo() {
    const Theme t = defaultTheme();
    QImage img(480, 140, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The medallion is centred at (70, 70) with a radius of 60, and the text area starts at x =
    // 145 to its right.
    const QPointF c(70, 70);
    p.setPen(QPen(t.trim, 4));
    p.setBrush(t.captionBottom);
    p.drawEllipse(c, 60, 60);
    p.setPen(QPen(t.trimLight, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 52, 52);
    p.setPen(Qt::NoPen);
    p.setBrush(t.trimLight);
    p.drawPath(handPath(QRectF(c.x() - 36, c.y() - 38, 72, 76), HandPose::Flat));
    QFont f("DejaVu Serif");
    f.setPixelSize(52);
    f.setBold(true);
    p.setFont(f);
    p.setPen(t.captionBottom);
    p.drawText(QRectF(145, 18, 335, 80), Qt::AlignLeft | Qt::AlignVCenter, "Linoscope");
    p.setPen(QPen(t.trim, 2));
    // The rule runs from x = 148 to 468, and its diamond sits at its midpoint, 308.
    p.drawLine(QPointF(148, 104), QPointF(468, 104));
    diamond(p, QPointF(308, 104), 5, t.trim);
    return img;
}

QImage paintPrintBackground() {
    const Theme t = defaultTheme();
    QImage img(640, 640, QImage::Format_ARGB32);
    img.fill(QColor(253, 250, 242));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(320, 320), 460);
    g.setColorAt(0, QColor(255, 253, 248));
    g.setColorAt(1, QColor(244, 232, 206));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(0, 0, 640, 640));
    p.setBrush(Qt::NoBrush);
    // A 3-px gold frame 14 px in, with a 1-px frame on half pixels inside it; diamonds mark its
    // four corners.
    p.setPen(QPen(t.trim, 3));
    p.drawRect(QRectF(14, 14, 612, 612));
    p.setPen(QPen(t.frameMid, 1));
    p.drawRect(QRectF(22.5, 22.5, 595, 595));
    for (QPointF corner : {QPointF(22, 22), QPointF(618, 22), QPointF(22, 618), QPointF(618, 618)})
        diamond(p, corner, 9, t.trim);
    // Each pass draws a diamond at the top middle, then rotates the painter 90° about the centre,
    // so the four diamonds land at the middles of the four edges.
    for (int k = 0; k < 4; ++k) {
        diamond(p, QPointF(320, 18), 6, t.frameMid);
        p.translate(320, 320);
        p.rotate(90);
        p.translate(-320, -320);
    }
    return img;
}

// The lock is drawn only for a private work.
QImage paintBlankPreview(const Theme& t, bool isPrivate) {
    QImage img(100, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(0, 0, 100, 100), t.panelTop, t.panelBottom));
    p.drawRect(QRectF(0, 0, 100, 100));
    p.setPen(QPen(t.trim, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 3.5, 93, 93));
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(t.frameMid, 70));
    p.drawPath(handPath(QRectF(22, 16, 56, 66), HandPose::Flat));
    if (isPrivate)
        drawIcon(p, Icon::Lock, QRectF(54, 54, 38, 38), t.frameMid, t.panelTop);
    // The painter is ended before the pixels are read directly, so all painting is finished by
    // then; the loop then sets every pixel's alpha to opaque.
    p.end();
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] |= 0xFF000000;
    }
    return img;
}

// ------------------------------------------------------------------ cursors

namespace {

// Draws a white shape with a black outline, the usual cursor look.
void outlined(QPainter& p, const QPainterPath& path, double outline = 1.6) {
    // The black shape is stroked 2 × outline wide, then covered by a white fill with no pen, which
    // leaves a black edge outline wide outside the shape.
    p.setPen(QPen(Qt::black, 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// A rounded rect centred on the origin is rotated by deg, then moved to c, so it turns about its
// own centre.
QPainterPath rotatedRect(QPointF c, QSizeF s, double deg, double radius = 1) {
    QPainterPath r;
    r.addRoundedRect(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), radius, radius);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(deg);
    return t.map(r);
}

void badge(QPainter& p, QPointF c, double r) {
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(150, 40, 28));
    p.drawEllipse(c, r, r);
}

void fourArrows(QPainter& p, QPointF c) {
    QPainterPath path;
    // Each arm is 7 long with a 2.6 arrow head and a 1.8-wide shaft; it is rotated in 90° steps
    // about c.
    const double a = 7, h = 2.6;
    for (int k = 0; k < 4; ++k) {
        QPainterPath arm;
        arm.moveTo(0, -a);
        arm.lineTo(h, -a + h);
        arm.lineTo(0.9, -a + h);
        arm.lineTo(0.9, 0);
        arm.lineTo(-0.9, 0);
        arm.lineTo(-0.9, -a + h);
        arm.lineTo(-h, -a + h);
        arm.closeSubpath();
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(90 * k);
        path.addPath(t.map(arm));
    }
    // simplified() merges the overlapping arms into one outline, so the black edge is not drawn
    // where the arms cross.
    outlined(p, path.simplified(), 1.0);
}

} // namespace

QList<CursorPicture> paintCursors() {
    QList<CursorPicture> list;
    // Each cursor is 32×32 and transparent outside what draw paints; it is stored with its number,
    // name and hot spot.
    auto make = [&](int number, const char* name, QPoint hot, auto&& draw) {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p);
        p.end();
        list.append({number, QString::fromLatin1(name), img, hot});
    };
    const QRectF handBox(5, 3, 22, 26);

    // The hot spot (3, 28) sits where the brush tip's curve ends.
    make(101, "BRUSH", QPoint(3, 28), [](QPainter& p) {
        outlined(p, rotatedRect({19.5, 12.5}, {4.2, 17}, 45, 2));
        QPainterPath tip;
        tip.moveTo(10.5, 17.5);
        tip.cubicTo(6, 17, 6, 24, 3, 28.5);
        tip.cubicTo(9, 28, 15, 26, 14.5, 21.5);
        tip.closeSubpath();
        outlined(p, tip.united(rotatedRect({13, 19}, {6, 5}, 45, 1)));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 40, 28));
        p.drawPath(tip);
    });
    make(102, "ERASER", QPoint(5, 26), [](QPainter& p) {
        outlined(p, rotatedRect({15.5, 16}, {11, 22}, 45, 2));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 120, 120));
        p.drawPath(rotatedRect({10.8, 20.7}, {8.4, 7}, 45, 1.5));
    });
    make(103, "PIPETTE", QPoint(2, 29), [](QPainter& p) {
        QPainterPath path = rotatedRect({13, 19}, {3.6, 16}, 45, 1);
        path = path.united(rotatedRect({22.5, 9.5}, {7, 9}, 45, 3));
        path = path.united(rotatedRect({19.5, 12.5}, {10, 2.6}, 45, 1));
        QPainterPath tip;
        tip.moveTo(2, 30);
        tip.lineTo(5, 24.5);
        tip.lineTo(7.5, 27);
        tip.closeSubpath();
        outlined(p, path.united(tip));
    });
    make(104, "MODIFY", QPoint(1, 1), [](QPainter& p) {
        QPainterPath arrow;
        arrow.moveTo(1, 1);
        arrow.lineTo(1, 21);
        arrow.lineTo(6, 16.5);
        arrow.lineTo(9.5, 24);
        arrow.lineTo(12.5, 22.5);
        arrow.lineTo(9, 15.5);
        arrow.lineTo(15, 15.5);
        arrow.closeSubpath();
        outlined(p, arrow, 1.0);
        QPainterPath curve;
        curve.moveTo(14, 29);
        curve.cubicTo(17, 20, 25, 30, 29, 19);
        p.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curve);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12, 26.5, 4, 4));
        p.drawRect(QRectF(27, 17, 4, 4));
    });
    auto eye = [](QPainter& p, QPointF c, double w) {
        QPainterPath path;
        path.moveTo(c.x() - w, c.y());
        path.quadTo(c.x(), c.y() - w * 0.95, c.x() + w, c.y());
        path.quadTo(c.x(), c.y() + w * 0.95, c.x() - w, c.y());
        outlined(p, path, 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 110, 130));
        p.drawEllipse(c, w * 0.38, w * 0.38);
        p.setBrush(Qt::black);
        p.drawEllipse(c, w * 0.17, w * 0.17);
    };
    make(105, "EYE", QPoint(16, 16), [&](QPainter& p) { eye(p, {16, 16}, 14); });
    make(107, "EYELNS", QPoint(12, 12), [&](QPainter& p) {
        outlined(p, rotatedRect({23.5, 23.5}, {4.5, 12}, -45, 2));
        QPainterPath lens;
        lens.addEllipse(QPointF(12, 12), 10.5, 10.5);
        outlined(p, lens, 1.2);
        eye(p, {12, 12}, 7.5);
    });
    make(108, "HANDFLAT", QPoint(16, 16),
         [&](QPainter& p) { outlined(p, handPath(handBox, HandPose::Flat)); });
    make(109, "HANDGRAB", QPoint(16, 18),
         [&](QPainter& p) { outlined(p, handPath(handBox, HandPose::Grab)); });
    make(110, "HANDPOINT", QPoint(11, 3),
         [&](QPainter& p) { outlined(p, handPath(handBox, HandPose::Point)); });
    make(111, "HANDFLATALL", QPoint(14, 16), [&](QPainter& p) {
        outlined(p, handPath(QRectF(2, 3, 20, 24), HandPose::Flat));
        fourArrows(p, {24, 23});
    });
    make(112, "HANDGRABALL", QPoint(13, 17), [&](QPainter& p) {
        outlined(p, handPath(QRectF(2, 3, 20, 24), HandPose::Grab));
        fourArrows(p, {24, 23});
    });
    make(113, "ROTATE", QPoint(16, 16), [](QPainter& p) {
        QPainterPath arc;
        const QRectF box(5, 5, 22, 22);
        // The arc starts at 110° and sweeps 290°; currentPosition() then gives the arc's end,
        // where the arrow head is placed.
        arc.arcMoveTo(box, 110);
        arc.arcTo(box, 110, 290);
        p.setPen(QPen(Qt::black, 5.2, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc);
        QPainterPath head;
        const QPointF e = arc.currentPosition();
        head.moveTo(e.x() - 1, e.y() - 6);
        head.lineTo(e.x() + 7, e.y() + 1);
        head.lineTo(e.x() - 2, e.y() + 6);
        head.closeSubpath();
        outlined(p, head, 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(16, 16), 1.8, 1.8);
    });
    make(114, "LASSO", QPoint(4, 29), [](QPainter& p) {
        QPainterPath loop;
        loop.addEllipse(QPointF(18, 11), 12, 8);
        // The loop and rope are stroked thick in black, then thin in white, which leaves the usual
        // outline.
        p.setPen(QPen(Qt::black, 4.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(loop);
        QPainterPath rope;
        rope.moveTo(11, 17);
        rope.cubicTo(6, 21, 12, 25, 4, 29);
        p.drawPath(rope);
        p.setPen(QPen(Qt::white, 1.8));
        p.drawPath(loop);
        p.drawPath(rope);
    });
    // Only the hand is drawn here; each cursor adds its own badge and sign.
    auto handWithBadge = [&](QPainter& p, HandPose pose) {
        outlined(p, handPath(QRectF(2, 2, 20, 24), pose));
    };
    make(115, "HANDINFO", QPoint(10, 2), [&](QPainter& p) {
        handWithBadge(p, HandPose::Point);
        badge(p, {24.5, 24.5}, 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The white dot and stem on the badge form an "i".
        p.drawEllipse(QPointF(24.5, 21.2), 1.2, 1.2);
        p.drawRect(QRectF(23.6, 23.2, 1.8, 5.5));
    });
    make(116, "HAND3D", QPoint(12, 14), [&](QPainter& p) {
        handWithBadge(p, HandPose::Flat);
        badge(p, {24.5, 24.5}, 6.8);
        p.setPen(QPen(Qt::white, 1.1));
        p.setBrush(Qt::NoBrush);
        QPolygonF front;
        // The cube's front face, the top and side edges drawn with drawPolyline, and the edge
        // joining them.
        front << QPointF(21.5, 23.5) << QPointF(25.5, 23.5) << QPointF(25.5, 27.5) << QPointF(21.5, 27.5);
        p.drawPolygon(front);
        p.drawPolyline(QPolygonF() << QPointF(21.5, 23.5) << QPointF(23.5, 21.5) << QPointF(27.5, 21.5)
                                   << QPointF(27.5, 25.5) << QPointF(25.5, 27.5));
        p.drawLine(QPointF(25.5, 23.5), QPointF(27.5, 21.5));
    });
    make(117, "HANDVIDEO", QPoint(12, 14), [&](QPainter& p) {
        handWithBadge(p, HandPose::Flat);
        badge(p, {24.5, 24.5}, 6.8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // A camera body with a triangular lens to its right.
        p.drawRoundedRect(QRectF(20.5, 22.5, 6, 4.5), 1, 1);
        QPolygonF lens;
        lens << QPointF(26.5, 24.7) << QPointF(29, 22.8) << QPointF(29, 26.6);
        p.drawPolygon(lens);
    });
    return list;
}

} // namespace lino::skingen
