#pragma once

// Drawing of the palm workspace as functions on QImage (no window): the zoom and pan
// mapping between picture and work area, the display rectangle of a zoom, the hand cut
// out along its outline (`BuildMaskedHand`) and the snapshot of hand, lines and mounts
// used for printing, saving, mail and the gallery (`RenderSnapshot`).
//
// Rectangles given as (left, top, right, bottom) with right and bottom exclusive are held
// as QRect(left, top, right - left, bottom - top).

#include "palm/core/PalmModel.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <span>
#include <vector>

class QPainter;

namespace lino {

// Zoom and pan of the work area. (Cx, Cy) = (width div 2, height div 2) of the work area.
struct ViewMapping {
    QSize workArea{482, 481};
    float zoom = 1.0f; // single precision, as the slider gives it (value / 10 + 1)
    int panX = 0;
    int panY = 0;
};

// screen = rnd((image - C) * zoom) + pan + C;  image = rnd((screen - pan - C) / zoom + C).
QPoint ToScreen(const ViewMapping& view, QPoint image);
QPoint ToImage(const ViewMapping& view, QPoint screen);

// `SetZoom`'s display rectangle for a picture of `image` size: the picture stretched by
// `zoom` about its centre (W div 2, H div 2), then moved by the pan.
QRect DisplayRectangle(QSize image, float zoom, int panX = 0, int panY = 0);

// True when pixel (x, y) of the picture is inside the closed outline: its centre lies
// inside the polygon by the nonzero winding rule, or it is an outline point itself.
// Returns a mask of `size` (Format_Grayscale8, 255 inside, 0 outside).
QImage OutlineMask(QSize size, std::span<const QPoint> outline, QPoint offset = {});

// `BuildMaskedHand`: a copy of `palmImage` with everything outside the outline painted
// opaque black. With fewer than 4 outline points nothing is built and `masked` keeps
// what it held (returns false).
bool BuildMaskedHand(const QImage& palmImage, std::span<const QPoint> outline, QImage& masked);

// What the snapshot draws, in picture coordinates.
struct SnapshotCurve {
    std::array<QPoint, 4> points; // Bezier P0..P3
    QColor color;
};
struct SnapshotMount {
    PalmRect rect;
    QColor color;
};
struct SnapshotScene {
    QImage palmImage;
    std::vector<QPoint> outline;       // HandContour[0 .. ContourCount - 1]
    std::vector<SnapshotCurve> curves; // principal lines Present and Visible, then every user line
    std::vector<SnapshotMount> mounts; // mounts whose Visible flag is set
};

// The scene of a palm model: the lines, user lines and mounts the snapshot draws.
SnapshotScene SnapshotSceneOf(const PalmModel& model);

// `RenderSnapshot`: the bounding box of the outline, 24-bit (Format_RGB888), white; with
// the picture, the hand cut out along the outline on white; with the lines, the outline
// in red, the curves and the mounts' three ellipses. A null image when the outline is empty.
QImage RenderSnapshot(const SnapshotScene& scene, bool withPicture, bool withLines);
QImage RenderSnapshot(const PalmModel& model, bool withPicture, bool withLines);

// Drawing primitives shared with the workspace (one-pixel pen, no anti-aliasing).
void DrawBezier(QPainter& painter, const std::array<QPoint, 4>& points);
// The mount's three ellipses: in the rectangle, then twice shrunk on each side by a tenth
// of the current width and height (integer division).
void DrawMountEllipses(QPainter& painter, const PalmRect& rect);

} // namespace lino
