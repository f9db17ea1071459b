/*
 * Maps points between picture and work-area coordinates, rasterises the hand outline into a mask,
 * and renders the palm scene into images. OutlineMask is the shared core: BuildMaskedHand uses it
 * to blacken everything outside the hand, and RenderSnapshot uses it, shifted into the outline's
 * bounding box, to copy only hand pixels onto white before drawing the outline, curves and mounts.
 * SnapshotSceneOf gathers from a PalmModel just what a snapshot draws, so the rendering itself
 * does not read the model.
 */
#include "Render.h"

#include "base/config/Numeric.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace lino {

// Example with the default 482 × 481 work area, so C = (241, 240): image x 341 at zoom 2 and no
// pan gives (341 − 241) × 2 + 241 = 441.
QPoint ToScreen(const ViewMapping& view, QPoint image) {
    // The factor as it is, like DisplayRectangle, so that picture and drawing agree.
    const int cx = div(view.workArea.width(), 2), cy = div(view.workArea.height(), 2);
    const Real z = Real(view.zoom);
    return QPoint(rnd(Real(image.x() - cx) * z) + view.panX + cx,
                  rnd(Real(image.y() - cy) * z) + view.panY + cy);
}

QPoint ToImage(const ViewMapping& view, QPoint screen) {
    const int cx = div(view.workArea.width(), 2), cy = div(view.workArea.height(), 2);
    // A zoom of 0 or less cannot be divided by: such a view maps back as if unzoomed.
    const Real z = view.zoom > 0 ? Real(view.zoom) : Real(1);
    // The inverse of ToScreen: screen x 441 at zoom 2 gives (441 − 241) / 2 + 241 = 341 again.
    return QPoint(rnd(Real(screen.x() - view.panX - cx) / z + cx),
                  rnd(Real(screen.y() - view.panY - cy) / z + cy));
}

QRect DisplayRectangle(QSize image, float zoom, int panX, int panY) {
    const int W = image.width(), H = image.height();
    const int w2 = div(W, 2), h2 = div(H, 2);
    const Real z = Real(zoom);
    // Each edge is scaled about (W div 2, H div 2) separately, so the width comes from the rounded
    // edges, not from W × zoom. Example: W = 5, zoom 2, no pan: w2 = 2, left = −4 + 2 = −2, right
    // = 3 × 2 + 2 = 8, width 10.
    const int left = rnd(Real(-w2) * z) + w2 + panX;
    const int top = rnd(Real(-h2) * z) + h2 + panY;
    const int right = rnd(Real(W - w2) * z) + w2 + panX;
    const int bottom = rnd(Real(H - h2) * z) + h2 + panY;
    return QRect(left, top, right - left, bottom - top);
}

QImage OutlineMask(QSize size, std::span<const QPoint> outline, QPoint offset) {
    QImage mask(size, QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    const int n = int(outline.size());
    if (n == 0)
        return mask;
    const int w = size.width(), h = size.height();
    // Crossings of every edge with the rows it spans (half-open in y), with the edge's
    // direction for the winding number.
    std::vector<std::vector<std::pair<double, int>>> rows(static_cast<size_t>(h));
    // Edge i runs from point i to point i + 1, and the last edge closes the polygon back to point
    // 0.
    for (int i = 0; i < n; ++i) {
        const QPoint a = outline[size_t(i)] + offset;
        const QPoint b = outline[size_t((i + 1) % n)] + offset;
        // A horizontal edge crosses no row and would divide by zero below.
        if (a.y() == b.y())
            continue;
        const int dir = b.y() > a.y() ? 1 : -1;
        const int y0 = std::max(std::min(a.y(), b.y()), 0);
        // Rows are clamped to the mask and taken half-open, so where the outline passes on up or
        // down through a vertex, that vertex is counted once on its row.
        const int y1 = std::min(std::max(a.y(), b.y()), h); // exclusive
        for (int y = y0; y < y1; ++y) {
            // Example: the edge (0, 0) to (4, 8) crosses row 2 at x = 0 + 2 × 4 / 8 = 1.
            const double x = a.x() + double(y - a.y()) * (b.x() - a.x()) / double(b.y() - a.y());
            rows[size_t(y)].emplace_back(x, dir);
        }
    }
    for (int y = 0; y < h; ++y) {
        auto& row = rows[size_t(y)];
        if (row.empty())
            continue;
        // Sorted by x, the crossings run left to right, and the winding count before each gap is
        // the sum of the directions to its left.
        std::sort(row.begin(), row.end());
        uchar* line = mask.scanLine(y);
        int winding = 0;
        for (size_t k = 0; k + 1 < row.size(); ++k) {
            winding += row[k].second;
            if (winding == 0)
                continue;
            // Only columns whose integer x lies between the two crossings are filled, clamped to 0
            // .. w − 1; crossings 2.3 and 5.7 fill columns 3, 4 and 5.
            const int from = std::max(0, int(std::ceil(row[k].first)));
            const int to = std::min(w - 1, int(std::floor(row[k + 1].first)));
            for (int x = from; x <= to; ++x)
                line[x] = 255;
        }
    }
    // The outline pixels belong to the hand.
    for (const QPoint& p : outline) {
        const QPoint q = p + offset;
        if (q.x() >= 0 && q.y() >= 0 && q.x() < w && q.y() < h)
            mask.scanLine(q.y())[q.x()] = 255;
    }
    return mask;
}

bool BuildMaskedHand(const QImage& palmImage, std::span<const QPoint> outline, QImage& masked) {
    if (outline.size() < 4 || palmImage.isNull())
        return false;
    // Converted to ARGB32 so each scan line can be written as 32-bit QRgb values; 0xff000000 is
    // opaque black.
    QImage out = palmImage.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = OutlineMask(out.size(), outline);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            if (!m[x])
                line[x] = 0xff000000u;
    }
    masked = out;
    return true;
}

void DrawBezier(QPainter& painter, const std::array<QPoint, 4>& p) {
    QPainterPath path(p[0]);
    path.cubicTo(p[1], p[2], p[3]);
    painter.drawPath(path);
}

void DrawMountEllipses(QPainter& painter, const PalmRect& rect) {
    // Ordering the corners lets a rectangle given with Left > Right or Top > Bottom draw the same
    // ellipses.
    int l = std::min(rect.Left, rect.Right), r = std::max(rect.Left, rect.Right);
    int t = std::min(rect.Top, rect.Bottom), b = std::max(rect.Top, rect.Bottom);
    for (int i = 0; i < 3; ++i) {
        // The ellipse inscribed in (l, t, r, b), right and bottom exclusive.
        if (r - l >= 2 && b - t >= 2)
            painter.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
        // Example: (0, 0, 100, 50) draws in QRect(0, 0, 99, 49), then (10, 5, 90, 45), then (18,
        // 9, 82, 41); the shrink after the third is not drawn.
        const int dw = div(r - l, 10), dh = div(b - t, 10);
        l += dw;
        r -= dw;
        t += dh;
        b -= dh;
    }
}

SnapshotScene SnapshotSceneOf(const PalmModel& model) {
    SnapshotScene s;
    s.palmImage = model.PalmImage;
    s.outline = model.HandContour;
    for (int i = 0; i < LineCount; ++i) {
        const ModelLine& line = model.Lines[size_t(i)];
        // A principal line needs both presence and visibility; the user lines below are all taken,
        // whatever their Visible flag.
        if (model.LinePresent(i) && line.Visible)
            s.curves.push_back({line.Points, line.Color});
    }
    for (const TUserLine& u : model.UserLines)
        s.curves.push_back({u.Points, u.Color});
    for (const ModelMount& m : model.Mounts)
        if (m.Visible)
            s.mounts.push_back({m.Rect, m.Color});
    return s;
}

QImage RenderSnapshot(const SnapshotScene& scene, bool withPicture, bool withLines) {
    if (scene.outline.empty())
        return {};
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const QPoint& p : scene.outline) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    // The box includes both extremes: x from 10 to 19 gives a width of 10.
    const QSize size(maxX - minX + 1, maxY - minY + 1);
    QImage snap(size, QImage::Format_RGB32);
    if (snap.isNull())
        return {};
    snap.fill(Qt::white);
    const QPoint shift(-minX, -minY);

    if (withPicture && !scene.palmImage.isNull()) {
        const QImage mask = OutlineMask(size, scene.outline, shift);
        const QImage pic = scene.palmImage.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            // Snapshot pixel (x, y) shows picture pixel (x + minX, y + minY); rows and columns
            // outside the picture stay white.
            const int sy = y + minY;
            if (sy < 0 || sy >= pic.height())
                continue;
            const auto* src = reinterpret_cast<const QRgb*>(pic.constScanLine(sy));
            auto* dst = reinterpret_cast<QRgb*>(snap.scanLine(y));
            const uchar* m = mask.constScanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                const int sx = x + minX;
                if (m[x] && sx >= 0 && sx < pic.width())
                    dst[x] = src[sx] | 0xff000000u;
            }
        }
    }

    if (withLines) {
        // Once shifted, every outline point lies in the bounding box, so these direct pixel writes
        // stay inside the image.
        for (const QPoint& p : scene.outline) {
            const QPoint q = p + shift;
            reinterpret_cast<QRgb*>(snap.scanLine(q.y()))[q.x()] = qRgb(255, 0, 0);
        }
        QPainter painter(&snap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        // The translation lets the curves and mounts be drawn with their picture coordinates
        // unchanged.
        painter.translate(shift);
        for (const SnapshotCurve& c : scene.curves) {
            painter.setPen(QPen(c.color, 1));
            DrawBezier(painter, c.points);
        }
        for (const SnapshotMount& m : scene.mounts) {
            painter.setPen(QPen(m.color, 1));
            DrawMountEllipses(painter, m.rect);
        }
    }
    return snap.convertToFormat(QImage::Format_RGB888);
}

QImage RenderSnapshot(const PalmModel& model, bool withPicture, bool withLines) {
    return RenderSnapshot(SnapshotSceneOf(model), withPicture, withLines);
}

} // namespace lino
