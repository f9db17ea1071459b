/*
 * Projects a hand photograph into a fixed-size view through an eight-point quadrilateral, and
 * performs the first confirmation, which turns the picture, blacks out its background, crops it
 * and rescales it. A Homography built from handles 0, 2, 4 and 6 supplies the matrices used by
 * PhotoToView, ViewToPhoto and the per-pixel drawing loop, so drawing and point conversion share
 * one mapping. FitHandPicture chains FitCentre, a half-size rule, TurningAngle, RotateHandQuad,
 * CropRectangle, a clipped projective draw and a nearest-pixel rescale, and records each
 * intermediate in HandFitResult. PhotoToFitted and FittedToPhoto reuse those recorded pieces, so
 * they need a result whose error is None. TopEdgeDrag holds the state of one top-edge drag: it is
 * created at the press and fed each pointer move.
 */
#include "HandFit.h"

#include "base/config/Bitmap.h"
#include "base/config/Numeric.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lino {

namespace {

constexpr Real Pi = 3.14159265358979323846264338327950288L;

// A photograph as 32-bit pixels with a defined alpha byte, without converting the common
// formats (a 12-megapixel conversion would cost more than the whole fit).
struct PixelSource {
    QImage image;     // RGB32 or ARGB32
    QRgb alphaOr = 0; // 0xff000000 for RGB32, whose alpha byte is 0xff by definition
    // Format_RGB32 and Format_ARGB32 are shared without conversion; any other format,
    // premultiplied ARGB included, is converted once to ARGB32.
    explicit PixelSource(const QImage& photo) {
        if (photo.format() == QImage::Format_RGB32) {
            image = photo;
            alphaOr = 0xff000000u;
        } else if (photo.format() == QImage::Format_ARGB32) {
            image = photo;
        } else {
            image = photo.convertToFormat(QImage::Format_ARGB32);
        }
    }
    // There is no bounds check: the drawing loop clamps x and y into the image first. For RGB32
    // the OR forces the alpha byte to 0xff whatever the stored byte holds.
    QRgb at(int x, int y) const { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] | alphaOr; }
};

// Projective mapping of the unit square onto the quad's corners 0, 2, 4, 6 and its inverse,
// in extended precision.
struct Homography {
    // Maps homogeneous (u, v, 1) to view coordinates: (0,0) goes to p[0], (1,0) to p[2], (1,1) to
    // p[4] and (0,1) to p[6].
    Real m[3][3]{};   // unit square -> view
    // This is the adjugate of m, not its true inverse; the missing 1/det factor cancels when x and
    // y are divided by the third row's w.
    Real inv[3][3]{}; // view -> unit square
    // Stays false when den or det is zero, or det is not finite; m is filled whenever den is
    // non-zero, but inv only when det passes.
    bool valid = false;

    explicit Homography(const HandQuad& q) {
        const Real x0 = q.p[0].x(), y0 = q.p[0].y();
        const Real x1 = q.p[2].x(), y1 = q.p[2].y();
        const Real x2 = q.p[4].x(), y2 = q.p[4].y();
        const Real x3 = q.p[6].x(), y3 = q.p[6].y();
        // sx and sy are both zero exactly when p[0] + p[4] equals p[2] + p[6], that is for a
        // parallelogram; the mapping is then affine and g and h stay 0. The rectangle from
        // InitialHandQuad takes this branch.
        const Real sx = x0 - x1 + x2 - x3;
        const Real sy = y0 - y1 + y2 - y3;
        Real a, b, c, d, e, f, g = 0, h = 0;
        if (sx == 0 && sy == 0) {
            a = x1 - x0;
            b = x3 - x0;
            d = y1 - y0;
            e = y3 - y0;
        } else {
            // In the general case the perspective terms g and h solve a 2x2 linear system whose
            // determinant is den; a zero den returns with valid still false.
            const Real dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
            const Real den = dx1 * dy2 - dx2 * dy1;
            if (den == 0)
                return;
            g = (sx * dy2 - dx2 * sy) / den;
            h = (dx1 * sy - sx * dy1) / den;
            a = x1 - x0 + g * x1;
            b = x3 - x0 + h * x3;
            d = y1 - y0 + g * y1;
            e = y3 - y0 + h * y3;
        }
        c = x0;
        f = y0;
        const Real M[3][3] = {{a, b, c}, {d, e, f}, {g, h, 1}};
        std::copy(&M[0][0], &M[0][0] + 9, &m[0][0]);
        // The determinant of M is expanded along its first row; isfinite also rejects overflow
        // from extreme handle coordinates.
        const Real det = a * (e - f * h) - b * (d - f * g) + c * (d * h - e * g);
        if (det == 0 || !std::isfinite(static_cast<double>(det)))
            return;
        inv[0][0] = e - f * h;
        inv[0][1] = c * h - b;
        inv[0][2] = b * f - c * e;
        inv[1][0] = f * g - d;
        inv[1][1] = a - c * g;
        inv[1][2] = c * d - a * f;
        inv[2][0] = d * h - e * g;
        inv[2][1] = b * g - a * h;
        inv[2][2] = a * e - b * d;
        valid = true;
    }
};

// Converts a unit-square coordinate to a pixel index, so that u = 1 lands on the last pixel: a
// width of 1000 scales by 999. A one-pixel side uses 1 instead of 0; the drawing clamps the index
// back to 0.
Real sourceScale(int n) {
    return n > 1 ? Real(n - 1) : Real(1);
}

Real distance(QPointF a, QPointF b) {
    const Real dx = Real(a.x()) - Real(b.x()), dy = Real(a.y()) - Real(b.y());
    return sqrtl(dx * dx + dy * dy);
}

// Foot of m on the line through a and b, by the window's rule.
QPointF perpendicularFoot(QPointF m, QPointF a, QPointF b) {
    // When a and b round to the same row, the line is taken as exactly horizontal through a.y, and
    // likewise as vertical for the same column. Coinciding a and b take the first branch, so the
    // division below never meets a zero length.
    if (rnd(a.y()) == rnd(b.y()))
        return QPointF(m.x(), a.y());
    if (rnd(a.x()) == rnd(b.x()))
        return QPointF(a.x(), m.y());
    // Otherwise this is the orthogonal projection: t is the foot's position along a->b, 0 at a and
    // 1 at b, and it may fall outside that range.
    const Real dx = Real(b.x()) - Real(a.x()), dy = Real(b.y()) - Real(a.y());
    const Real t =
        ((Real(m.x()) - Real(a.x())) * dx + (Real(m.y()) - Real(a.y())) * dy) / (dx * dx + dy * dy);
    return QPointF(static_cast<double>(Real(a.x()) + t * dx), static_cast<double>(Real(a.y()) + t * dy));
}

// For the three top-to-bottom handle pairs (middles, left side, right side), records whether the
// top point's x and y are at or beyond the bottom point's. A drag that changes any of these six
// flags is refused.
std::array<bool, 6> orientationSigns(const HandQuad& q) {
    constexpr int pairs[3][2] = {{1, 5}, {0, 6}, {2, 4}};
    std::array<bool, 6> s{};
    for (int i = 0; i < 3; ++i) {
        const QPointF a = q.p[pairs[i][0]], b = q.p[pairs[i][1]];
        s[2 * i] = a.x() - b.x() >= 0;
        s[2 * i + 1] = a.y() - b.y() >= 0;
    }
    return s;
}

// Source-over blend of non-premultiplied ARGB, rounded to nearest: red 255 at alpha 128 over red 0
// gives (255*128 + 127) / 255 = 128. The result alpha is a plus the destination alpha scaled by
// 255 - a, capped at 255.
inline QRgb blendOver(QRgb src, QRgb dst) {
    const unsigned a = qAlpha(src);
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    const unsigned na = 255 - a;
    const auto mix = [&](unsigned s, unsigned d) { return (s * a + d * na + 127) / 255; };
    return qRgba(int(mix(qRed(src), qRed(dst))), int(mix(qGreen(src), qGreen(dst))),
                 int(mix(qBlue(src), qBlue(dst))), int(std::min(255u, a + (qAlpha(dst) * na + 127) / 255)));
}

} // namespace

QRect FitRectangle(QSize picture, QSize target) {
    const int w = picture.width(), h = picture.height();
    const int W = target.width(), H = target.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return {};
    // A picture that already fits is enlarged along its longer side (width when landscape, height
    // otherwise, squares included); a larger picture is fitted along the relatively tighter axis.
    // For 1000 x 500 in 482 x 481: 481/482 >= 500/1000 selects the width, height = 500 /
    // (1000/482) = 241, top = (481 - 241) / 2 = 120, giving QRect(0, 120, 482, 241).
    bool toWidth;
    if (w <= W && h <= H)
        toWidth = h < w;
    else
        toWidth = Real(H) / Real(W) >= Real(h) / Real(w);
    if (toWidth) {
        const int height = rnd(Real(h) / (Real(w) / Real(W)));
        const int top = rnd(Real(H - height) / 2);
        return QRect(0, top, W, height);
    }
    const int width = rnd(Real(w) / (Real(h) / Real(H)));
    const int left = rnd(Real(W - width) / 2);
    return QRect(left, 0, width, H);
}

// The order is top-left, top-right, bottom-right, bottom-left; QImage::pixel returns ARGB for any
// format. A null photo gives four zero values.
std::array<QRgb, 4> CornerPixels(const QImage& photo) {
    if (photo.isNull())
        return {};
    const int r = photo.width() - 1, b = photo.height() - 1;
    return {photo.pixel(0, 0), photo.pixel(r, 0), photo.pixel(r, b), photo.pixel(0, b)};
}

QRgb AdjustmentBackgroundColor(const QImage& photo) {
    if (photo.isNull())
        return qRgb(0, 0, 0);
    const auto c = CornerPixels(photo);
    int r = 0, g = 0, b = 0;
    for (QRgb p : c) {
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
    }
    return qRgb(r / 4, g / 4, b / 4);
}

bool IsBackgroundPixel(QRgb pixel, const std::array<QRgb, 4>& corners) {
    for (QRgb c : corners)
        if (pixel == c)
            return true;
    // Past the exact four-byte matches only the top-left corner counts, and this tolerance test
    // ignores alpha.
    const QRgb tl = corners[0];
    return std::abs(qRed(pixel) - qRed(tl)) <= 10 && std::abs(qGreen(pixel) - qGreen(tl)) <= 10 &&
           std::abs(qBlue(pixel) - qBlue(tl)) <= 10;
}

void RemoveBackground(QImage& photo) {
    if (photo.isNull())
        return;
    if (photo.format() != QImage::Format_ARGB32)
        photo = photo.convertToFormat(QImage::Format_ARGB32);
    // The corners are read once, before the loop, so pixels already painted black never change the
    // reference colours; each corner matches itself and turns black.
    const auto corners = CornerPixels(photo);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            if (IsBackgroundPixel(line[x], corners))
                line[x] = 0xff000000u;
    }
}

HandQuad InitialHandQuad(QSize photo, QSize view) {
    const QRect r = FitRectangle(photo, view);
    // R and B are exclusive edges, so p[2] and p[4] sit one past the fit rectangle's last column
    // and row; in the 1000 x 500 example L = 0, T = 120, R = 482 and B = 361.
    const int L = r.x(), T = r.y(), R = r.x() + r.width(), B = r.y() + r.height();
    HandQuad q;
    q.p[0] = QPointF(L, T);
    q.p[1] = QPointF(L + div(R - L, 2), T);
    q.p[2] = QPointF(R, T);
    q.p[3] = QPointF(R, T + div(B - T, 2));
    q.p[4] = QPointF(R, B);
    q.p[5] = QPointF(L + div(R - L, 2), B);
    q.p[6] = QPointF(L, B);
    q.p[7] = QPointF(L, T + div(B - T, 2));
    return q;
}

std::optional<QPointF> PhotoToView(const HandQuad& quad, QSize photo, QPointF pt) {
    const Homography hg(quad);
    if (!hg.valid || photo.isEmpty())
        return std::nullopt;
    // Normalising by W - 1 and H - 1 puts pixel (W-1, H-1) exactly on p[4]; a one-pixel side
    // always gives 0.
    const Real u = photo.width() > 1 ? Real(pt.x()) / Real(photo.width() - 1) : 0;
    const Real v = photo.height() > 1 ? Real(pt.y()) / Real(photo.height() - 1) : 0;
    const auto& m = hg.m;
    const Real w = m[2][0] * u + m[2][1] * v + m[2][2];
    if (w == 0)
        return std::nullopt;
    return QPointF(static_cast<double>((m[0][0] * u + m[0][1] * v + m[0][2]) / w),
                   static_cast<double>((m[1][0] * u + m[1][1] * v + m[1][2]) / w));
}

std::optional<QPointF> ViewToPhoto(const HandQuad& quad, QSize photo, QPointF pt) {
    const Homography hg(quad);
    if (!hg.valid || photo.isEmpty())
        return std::nullopt;
    const auto& n = hg.inv;
    const Real X = pt.x(), Y = pt.y();
    // inv brings the view point back to the unit square, and sourceScale turns that into pixels,
    // undoing PhotoToView's normalisation.
    const Real w = n[2][0] * X + n[2][1] * Y + n[2][2];
    if (w == 0)
        return std::nullopt;
    return QPointF(
        static_cast<double>((n[0][0] * X + n[0][1] * Y + n[0][2]) / w * sourceScale(photo.width())),
        static_cast<double>((n[1][0] * X + n[1][1] * Y + n[1][2]) / w * sourceScale(photo.height())));
}

// The rectangle's left edge, not its centre, sits at half the view width. For 482 x 481 with 31 x
// 31 markers, the first rect starts at (241, 41) with centre (256, 56); the second starts at y =
// 481 - 31 - 10 = 440 with centre (256, 455).
QRect InitialFirstMarkerRect(QSize view, QSize marker) {
    return QRect(QPoint(div(view.width(), 2), marker.height() + 10), marker);
}

QRect InitialSecondMarkerRect(QSize view, QSize marker) {
    return QRect(QPoint(div(view.width(), 2), view.height() - marker.height() - 10), marker);
}

QPoint MarkerCentre(const QRect& marker) {
    return QPoint(marker.x() + div(marker.width(), 2), marker.y() + div(marker.height(), 2));
}

MarkerCentres InitialMarkerCentres(QSize view, QSize firstMarker, QSize secondMarker) {
    return {MarkerCentre(InitialFirstMarkerRect(view, firstMarker)),
            MarkerCentre(InitialSecondMarkerRect(view, secondMarker))};
}

// The midpoint is counted from the smaller coordinate on each axis. For the initial centres (256,
// 56) and (256, 455): Q = (256, 56 + 399 div 2) = (256, 255).
QPoint FitCentre(QPoint c1, QPoint c2) {
    const int dx = std::abs(c2.x() - c1.x()), dy = std::abs(c2.y() - c1.y());
    return QPoint(std::min(c1.x(), c2.x()) + div(dx, 2), std::min(c1.y(), c2.y()) + div(dy, 2));
}

// The vertical span gets 10 more than the horizontal, so it wins unless the markers lie mostly
// side by side. For the initial centres: dy = 399, dx = 0, R = (409 + 32) div 2 = 220.
int FitHalfSize(QPoint c1, QPoint c2) {
    const int dx = std::abs(c2.x() - c1.x()), dy = std::abs(c2.y() - c1.y());
    return div(std::max(dy + 10, dx) + 32, 2);
}

// Uses the same padding as FitHalfSize but applies it to the straight distance, so a tilted marker
// pair gives the same half-size as an upright pair of equal length.
int FitHalfSizeByDistance(QPoint c1, QPoint c2) {
    const int d = int(std::lround(std::hypot(double(c2.x() - c1.x()), double(c2.y() - c1.y()))));
    return div(d + 10 + 32, 2);
}

int TurningAngle(QPoint q, QPoint c1) {
    const int ex = c1.x() - q.x(), ey = c1.y() - q.y();
    // a is the unsigned angle of Q->c1 from the horizontal. The tiny addend avoids a division by
    // zero when c1 lies straight above or below Q; a then comes out as 90.
    const int a = std::abs(rnd(atanl(Real(ey) / (Real(ex) + 0.000001L)) * (180.0L / Pi)));
    // View y grows downward. If c1 is right of Q, the result is 90 - a when c1 is level with or
    // above Q and 90 + a when below; if c1 is left of Q, it is a - 90 above and -(90 + a) below.
    // For the initial centres: ex = 0, ey = -199, a = 90, result 0.
    if (ex >= 0)
        return ey <= 0 ? 90 - a : 90 + a;
    return ey > 0 ? -(90 + a) : a - 90;
}

HandQuad RotateHandQuad(const HandQuad& quad, QPoint q, int theta) {
    const Real t = Real(theta) * Pi / 180.0L;
    const Real c = cosl(t), s = sinl(t);
    HandQuad r;
    for (int i = 0; i < 8; ++i) {
        const Real x = Real(quad.p[i].x()) - q.x(), y = Real(quad.p[i].y()) - q.y();
        // With y downward, a positive theta turns counterclockwise on screen: a point right of q
        // at theta 90 moves to straight above it, so the direction that TurningAngle measured ends
        // up pointing up. Corners are rounded to whole pixels.
        r.p[i] = QPointF(rnd(q.x() + x * c + y * s), rnd(q.y() - x * s + y * c));
    }
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2.0; };
    // Middle handles are set to exact midpoints of the rounded corners rather than rotated, so
    // they may hold halves.
    r.p[1] = mid(r.p[0], r.p[2]);
    r.p[3] = mid(r.p[2], r.p[4]);
    r.p[5] = mid(r.p[4], r.p[6]);
    r.p[7] = mid(r.p[6], r.p[0]);
    return r;
}

QRect CropRectangle(QPoint q, int halfSize, QSize composition) {
    const int cw = composition.width(), ch = composition.height();
    if (cw <= 0 || ch <= 0)
        return {};
    const int top = std::max(q.y() - halfSize, 0);
    const int bottom = std::min(q.y() + halfSize, ch);
    // The horizontal half-width is the vertical half-size times the composition's aspect, so
    // before clamping the crop has the view's proportions. For Q = (256, 255), R = 220 in 482 x
    // 481: rows 35 to 475, r = 220, columns 36 to 476, giving QRect(36, 35, 440, 440).
    const Real k = Real(cw) / Real(ch);
    const int r = rnd(Real(halfSize) * k);
    const int left = std::max(0, q.x() - r);
    const int right = std::min(cw, q.x() + r);
    const QRect crop(left, top, right - left, bottom - top);
    return crop.intersected(QRect(QPoint(0, 0), composition));
}

namespace {

// Nearest integer, halves to even, for the per-pixel loop: lrintl rounds in the current
// mode (never changed from round-to-nearest-even) without nearbyintl's saving and
// restoring of the floating-point environment. The values are view and picture
// coordinates, far inside the int range.
inline int rndPixel(Real v) {
    return int(lrintl(v));
}

// DrawProjective limited to the destination pixels inside `clip`.
void drawProjectiveClipped(QImage& dest, const QImage& source, const HandQuad& quad, bool removeBackground,
                           const QRect& clip) {
    if (dest.isNull() || source.isNull())
        return;
    // When the format differs, the conversion replaces the caller's image, because the loop writes
    // 32-bit ARGB words directly.
    if (dest.format() != QImage::Format_ARGB32)
        dest = dest.convertToFormat(QImage::Format_ARGB32);
    const Homography hg(quad);
    if (!hg.valid)
        return;
    const PixelSource src(source);
    const auto cornersA = CornerPixels(src.image);
    const int W = src.image.width(), H = src.image.height();
    const Real sw = sourceScale(W), sh = sourceScale(H);

    // Only the quad's bounding box can hold pixels of the picture.
    double minX = quad.p[0].x(), maxX = minX, minY = quad.p[0].y(), maxY = minY;
    for (int i : {2, 4, 6}) {
        minX = std::min(minX, quad.p[i].x());
        maxX = std::max(maxX, quad.p[i].x());
        minY = std::min(minY, quad.p[i].y());
        maxY = std::max(maxY, quad.p[i].y());
    }
    // Scanning is limited to the quad's bounding box inside the clip and the image; floor and ceil
    // keep the edge pixels of fractional corner coordinates.
    const QRect area = clip.intersected(dest.rect());
    const int x0 = std::max(area.left(), int(std::floor(minX))),
              x1 = std::min(area.right(), int(std::ceil(maxX)));
    const int y0 = std::max(area.top(), int(std::floor(minY))),
              y1 = std::min(area.bottom(), int(std::ceil(maxY)));
    // eps lets pixels on the quad's edges still count as inside when u or v land a rounding error
    // beyond 0 or 1.
    constexpr Real eps = 1e-9L;
    const auto& n = hg.inv;
    for (int y = y0; y <= y1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(dest.scanLine(y));
        for (int x = x0; x <= x1; ++x) {
            const Real X = x, Y = y;
            const Real w = n[2][0] * X + n[2][1] * Y + n[2][2];
            if (w == 0)
                continue;
            const Real u = (n[0][0] * X + n[0][1] * Y + n[0][2]) / w;
            const Real v = (n[1][0] * X + n[1][1] * Y + n[1][2]) / w;
            if (u < -eps || u > 1 + eps || v < -eps || v > 1 + eps)
                continue;
            // The nearest source pixel is taken; the clamp keeps one-pixel sides and values just
            // past u = 1 or v = 1 inside the image.
            const int sx = std::clamp(rndPixel(u * sw), 0, W - 1);
            const int sy = std::clamp(rndPixel(v * sh), 0, H - 1);
            QRgb p = src.at(sx, sy);
            if (removeBackground && IsBackgroundPixel(p, cornersA))
                p = 0xff000000u;
            // Opaque source pixels, the usual case for photographs, replace the destination
            // through blendOver's shortcut.
            line[x] = blendOver(p, line[x]);
        }
    }
}

} // namespace

void DrawProjective(QImage& dest, const QImage& source, const HandQuad& quad, bool removeBackground) {
    drawProjectiveClipped(dest, source, quad, removeBackground, dest.rect());
}

QImage ComposeAdjustmentView(const QImage& photo, const HandQuad& quad, QRgb background, QSize view) {
    QImage composition(view, QImage::Format_ARGB32);
    if (composition.isNull())
        return composition;
    // The OR makes the fill opaque whatever alpha background carries; an empty view leaves
    // composition null, and it is returned as is.
    composition.fill(background | 0xff000000u);
    DrawProjective(composition, photo, quad, false);
    return composition;
}

QString FitErrorText(FitError error) {
    switch (error) {
    case FitError::None:
        return {};
    case FitError::EmptyPhoto:
        return QStringLiteral("There is no picture to fit.");
    case FitError::MissingMarker:
        return QStringLiteral("Both markers are needed to fit the picture.");
    case FitError::MarkersCoincide:
        return QStringLiteral("The two markers are too close together.");
    case FitError::EmptyCrop:
        return QStringLiteral("The markers lie outside the picture.");
    case FitError::BadQuad:
        return QStringLiteral("The picture's frame is not a usable quadrilateral.");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

HandFitResult FitHandPicture(const QImage& photo, const HandQuad& quad, std::optional<QPoint> firstCentre,
                             std::optional<QPoint> secondCentre, QSize view, FitCrop cropRule) {
    HandFitResult res;
    if (photo.isNull() || photo.width() <= 0 || photo.height() <= 0 || view.isEmpty()) {
        res.error = FitError::EmptyPhoto;
        return res;
    }
    if (!firstCentre || !secondCentre) {
        res.error = FitError::MissingMarker;
        return res;
    }
    const QPoint c1 = *firstCentre, c2 = *secondCentre;
    res.centre = FitCentre(c1, c2);
    res.halfSize = cropRule == FitCrop::MarkerDistance ? FitHalfSizeByDistance(c1, c2) : FitHalfSize(c1, c2);
    // Only Q equal to c1 is tested. Markers one pixel apart diagonally, such as (100, 100) and
    // (101, 101), give Q = c1 because 1 div 2 is 0, and the fit stops here before any turning.
    if (res.centre == c1) {
        res.error = FitError::MarkersCoincide;
        return res;
    }
    res.theta = TurningAngle(res.centre, c1);
    const HandQuad turned = RotateHandQuad(quad, res.centre, res.theta);
    // The turned corners are rounded, so the turned quad is checked again before any pixel work.
    if (!Homography(turned).valid) {
        res.error = FitError::BadQuad;
        return res;
    }

    // Only the crop region of the composition is used: draw nothing else.
    res.crop = CropRectangle(res.centre, res.halfSize, view);
    if (res.crop.isEmpty()) {
        res.error = FitError::EmptyCrop;
        return res;
    }
    // The whole view is allocated and filled black, but only pixels inside the crop are drawn,
    // with background pixels drawn black.
    QImage composition(view, QImage::Format_ARGB32);
    composition.fill(0xff000000u);
    drawProjectiveClipped(composition, photo, turned, true, res.crop);
    // The crop, not the whole composition, is fitted into the view: the 440 x 440 crop above fits
    // to the full height, 481.
    res.target = FitRectangle(res.crop.size(), view);

    QImage out(view, QImage::Format_ARGB32);
    // Outside the target the picture starts as transparent black.
    out.fill(0u);
    const QRect& c = res.crop;
    const QRect& t = res.target;
    if (!t.isEmpty()) {
        // A nearest-pixel rescale that samples at pixel centres: column i reads crop column
        // floor((2i + 1) * cw / (2 tw)). For cw = 440 and tw = 481, i = 0 reads 0 and i = 480
        // reads 439, so sampling never leaves the crop; 64-bit products keep the multiplication
        // from overflowing.
        std::vector<int> columns(size_t(t.width()));
        for (int i = 0; i < t.width(); ++i)
            columns[size_t(i)] = c.x() + int((2LL * i + 1) * c.width() / (2LL * t.width()));
        for (int j = 0; j < t.height(); ++j) {
            const int sy = c.y() + int((2LL * j + 1) * c.height() / (2LL * t.height()));
            const auto* sline = reinterpret_cast<const QRgb*>(composition.constScanLine(sy));
            auto* dline = reinterpret_cast<QRgb*>(out.scanLine(t.y() + j)) + t.x();
            for (int i = 0; i < t.width(); ++i)
                dline[i] = sline[columns[size_t(i)]];
        }
    }
    // The top row is forced to opaque black over whatever the target put there.
    auto* top = reinterpret_cast<QRgb*>(out.scanLine(0));
    std::fill(top, top + out.width(), 0xff000000u);
    SetAlphaChannel(out, 255);
    res.image = out;
    res.turned = turned;
    // Each marker centre goes back through the original quad into photo pixels, then forward
    // through the turned quad, crop and target; PhotoToFitted accepts res because its error is
    // still None. (-1, -1) marks a centre that either mapping cannot carry.
    const auto fitted = [&](QPoint viewPoint) {
        const auto inPhoto = ViewToPhoto(quad, photo.size(), QPointF(viewPoint));
        const auto back = inPhoto ? PhotoToFitted(res, photo.size(), *inPhoto) : std::nullopt;
        return back.value_or(QPointF(-1, -1));
    };
    res.fittedFirst = fitted(c1);
    res.fittedSecond = fitted(c2);
    return res;
}

std::optional<QPointF> PhotoToFitted(const HandFitResult& fit, QSize photo, QPointF photoPoint) {
    if (!fit.ok() || fit.crop.isEmpty() || fit.target.isEmpty())
        return std::nullopt;
    const auto inComposition = PhotoToView(fit.turned, photo, photoPoint);
    if (!inComposition)
        return std::nullopt;
    const QRect& c = fit.crop;
    const QRect& t = fit.target;
    // The +0.5 and -0.5 shift to pixel centres before scaling and back after, matching the centre
    // sampling FitHandPicture uses for the rescale.
    return QPointF(t.x() + (inComposition->x() + 0.5 - c.x()) * t.width() / c.width() - 0.5,
                   t.y() + (inComposition->y() + 0.5 - c.y()) * t.height() / c.height() - 0.5);
}

std::optional<QPointF> FittedToPhoto(const HandFitResult& fit, QSize photo, QPointF fittedPoint) {
    if (!fit.ok() || fit.crop.isEmpty() || fit.target.isEmpty())
        return std::nullopt;
    const QRect& c = fit.crop;
    const QRect& t = fit.target;
    // Reverses PhotoToFitted's scaling exactly, then maps back through the turned quad.
    const QPointF inComposition(c.x() + (fittedPoint.x() + 0.5 - t.x()) * c.width() / t.width() - 0.5,
                                c.y() + (fittedPoint.y() + 0.5 - t.y()) * c.height() / t.height() - 0.5);
    return ViewToPhoto(fit.turned, photo, inComposition);
}

HandFitResult FitHandPicture(const QImage& photo, std::optional<QPoint> firstCentre,
                             std::optional<QPoint> secondCentre, QSize view) {
    return FitHandPicture(photo, InitialHandQuad(photo.size(), view), firstCentre, secondCentre, view);
}

HandFitResult FitHandPictureAtPhotoPoints(const QImage& photo, QPointF first, QPointF second, QSize view,
                                          FitCrop cropRule) {
    const HandQuad quad = InitialHandQuad(photo.size(), view);
    // A point the initial quad cannot map becomes nullopt, which FitHandPicture reports as
    // MissingMarker.
    const auto toView = [&](QPointF p) -> std::optional<QPoint> {
        const auto v = PhotoToView(quad, photo.size(), p);
        if (!v)
            return std::nullopt;
        return QPoint(rnd(v->x()), rnd(v->y()));
    };
    if (photo.isNull()) {
        HandFitResult res;
        res.error = FitError::EmptyPhoto;
        return res;
    }
    return FitHandPicture(photo, quad, toView(first), toView(second), view, cropRule);
}

HandFitResult FitHandPictureAtStart(const QImage& photo, QSize view, QSize firstMarker, QSize secondMarker) {
    // With the default view and markers the centres are (256, 56) and (256, 455), which give Q =
    // (256, 255), R = 220 and theta 0, so the picture is not turned.
    const MarkerCentres m = InitialMarkerCentres(view, firstMarker, secondMarker);
    return FitHandPicture(photo, m.first, m.second, view);
}

int HitTestHandQuad(const HandQuad& quad, QPoint point) {
    QPolygon poly;
    for (int i = 0; i < 8; ++i)
        poly << QPoint(rnd(quad.p[i].x()), rnd(quad.p[i].y()));
    // A hit needs both offsets under 3 pixels. Handles are tried in index order and the first
    // close one decides; handles 3, 5 and 7 end the search without a code, leaving the point to
    // the inside test.
    for (int i = 0; i < 8; ++i) {
        if (std::abs(poly[i].x() - point.x()) < 3 && std::abs(poly[i].y() - point.y()) < 3) {
            if (i != 3 && i != 5 && i != 7)
                return i + 2;
            break;
        }
    }
    // A point inside the eight-point polygon by the odd-even rule gives 10, otherwise 0.
    return poly.containsPoint(point, Qt::OddEvenFill) ? 10 : 0;
}

// Orientation is recorded once, at the press, and every move is compared against it rather than
// against the previous move.
TopEdgeDrag::TopEdgeDrag(const HandQuad& atPress) : signs_(orientationSigns(atPress)) {}

HandQuad TopEdgeDrag::move(const HandQuad& current, QPointF pointer) {
    // The top row is saved at the first move, from the quad passed then; later moves project onto
    // lines through these saved points.
    if (firstMove_) {
        saved_[0] = current.p[0];
        saved_[1] = current.p[1];
        saved_[2] = current.p[2];
        firstMove_ = false;
    }
    HandQuad q = current;
    // The new top middle is the pointer's foot on the line from the bottom middle through the
    // saved top middle, so the top edge slides along that axis only.
    q.p[1] = perpendicularFoot(pointer, q.p[5], saved_[1]);
    q.p[0] = perpendicularFoot(pointer, q.p[6], saved_[0]);
    q.p[2] = perpendicularFoot(pointer, q.p[4], saved_[2]);
    // The top corners take the bottom corners' offsets from the bottom middle, so the top edge
    // stays parallel to the bottom edge and as long as it.
    q.p[0] = q.p[1] + (q.p[6] - q.p[5]);
    q.p[2] = q.p[1] + (q.p[4] - q.p[5]);
    // Each of eight distances must exceed 50: the three top-to-bottom pairs, the side middles, the
    // top and bottom edges and both diagonals. Writing the test as not-greater also refuses a NaN
    // distance.
    constexpr int pairs[8][2] = {{1, 5}, {0, 6}, {2, 4}, {0, 2}, {7, 3}, {6, 4}, {6, 2}, {0, 4}};
    for (const auto& pr : pairs)
        if (!(distance(q.p[pr[0]], q.p[pr[1]]) > 50))
            return current;
    // A top point that crosses its bottom partner on either axis also refuses the move; a refused
    // move returns current unchanged, so the quad stays as it was.
    if (orientationSigns(q) != signs_)
        return current;
    return q;
}

} // namespace lino
