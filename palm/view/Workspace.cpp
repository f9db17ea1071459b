/*
 * Hit-testing, cursor choice, dragging and painting of the palm model in the workspace.
 * HitTestModel turns a point, given in the same coordinates as the model's points, into a drag
 * code: key points first, then principal and user line control points, mount edges and whole
 * mounts. It also writes the grab offsets the drag needs. ApplyModelDrag later decodes that code
 * with the same offsets to move exactly that item. ModelCursorAt repeats these tests to choose the
 * cursor. PaintWorkspaceModel maps everything through ToScreen and draws layer by layer, so later
 * layers cover earlier ones.
 */
#include "Workspace.h"

#include <QPainter>
#include <QPolygon>

#include <array>

namespace lino {

namespace {

// Mount order of the hit tests: Venus, Jupiter, Saturn, Sun, Mercury, Mars, Luna.
constexpr std::array<int, MountCount> HitMountOrder{VenusMount,   JupiterMount, SaturnMount, SunMount,
                                                    MercuryMount, MarsMount,    LunaMount};
// Offset of a control point's drag code: P0 0, P1 2, P2 3, P3 1.
constexpr std::array<int, 4> PointCodeOffset{0, 2, 3, 1};
// Control point of a drag-code offset (the inverse of PointCodeOffset).
constexpr std::array<int, 4> OffsetPoint{0, 3, 1, 2};

// Left <= x < Right and Top <= y < Bottom for the square of half-size r around c.
bool InSquare(QPoint c, int r, QPoint p) {
    // Half-open square of side 2r: with c = (10, 10) and r = 3, x and y from 7 to 12 hit and 13
    // does not.
    return p.x() >= c.x() - r && p.x() < c.x() + r && p.y() >= c.y() - r && p.y() < c.y() + r;
}

// Half-open like the mount rectangles: left and top are inside, right and bottom outside.
bool InZone(int left, int top, int right, int bottom, QPoint p) {
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

// Venus has its own block of four edge codes; every other mount's four codes start at
// FirstMountEdges + 4 × its index, which ApplyModelDrag decodes the same way.
int EdgeCodeBase(int mount) {
    return mount == VenusMount ? drag::VenusEdges : drag::FirstMountEdges + 4 * mount;
}

// Which mount edge a point is on: 0 left, 1 top, 2 right, 3 bottom, -1 none.
int EdgeAt(const PalmRect& r, QPoint p) {
    // Each zone is a 10-pixel band across the edge, along the edge's extent; where bands overlap
    // near a corner the earlier test wins, so left beats top and top beats right.
    if (InZone(r.Left - 5, r.Top, r.Left + 5, r.Bottom, p))
        return 0;
    if (InZone(r.Left, r.Top - 5, r.Right, r.Top + 5, p))
        return 1;
    if (InZone(r.Right - 5, r.Top, r.Right + 5, r.Bottom, p))
        return 2;
    if (InZone(r.Left, r.Bottom - 5, r.Right, r.Bottom + 5, p))
        return 3;
    return -1;
}

// Codes 1 to 8 run little, ring, middle, index finger, tip before base; any other code falls to
// the index base.
QPoint KeyPointOf(const PalmModel& m, int code) {
    switch (code) {
    case 1:
        return m.LittleTip;
    case 2:
        return m.LittleBase;
    case 3:
        return m.RingTip;
    case 4:
        return m.RingBase;
    case 5:
        return m.MiddleTip;
    case 6:
        return m.MiddleBase;
    case 7:
        return m.IndexTip;
    default:
        return m.IndexBase;
    }
}

void DrawHandles(QPainter& p, const std::array<QPoint, 4>& s, const QColor& color) {
    // Draws a small square at each control point with the pen already set, then the tangent lines
    // P0–P1 and P3–P2 dotted, and restores a solid pen of the same colour for the curve drawn
    // next.
    for (const QPoint& q : s)
        p.drawRect(QRect(q.x() - 4, q.y() - 4, 7, 7));
    p.setPen(QPen(color, 1, Qt::DotLine));
    p.drawLine(s[0], s[1]);
    p.drawLine(s[3], s[2]);
    p.setPen(QPen(color, 1, Qt::SolidLine));
}

} // namespace

// Same code table as KeyPointOf, but a pointer into the model for writing, and null for codes
// outside 1 .. 8.
QPoint* ModelKeyPoint(PalmModel& model, int code) {
    switch (code) {
    case 1:
        return &model.LittleTip;
    case 2:
        return &model.LittleBase;
    case 3:
        return &model.RingTip;
    case 4:
        return &model.RingBase;
    case 5:
        return &model.MiddleTip;
    case 6:
        return &model.MiddleBase;
    case 7:
        return &model.IndexTip;
    case 8:
        return &model.IndexBase;
    default:
        return nullptr;
    }
}

// `dx`, `dy` and `userLine` are written without a null check and only for the hit kinds that use
// them, so callers pass valid pointers and read only the ones that apply to the returned code.
int HitTestModel(const PalmModel& model, QPoint p, int* dx, int* dy, int* userLine) {
    // 1. Finger key points.
    for (int code = 1; code <= 8; ++code)
        if (InSquare(KeyPointOf(model, code), 3, p))
            return code;
    // 2. Principal line control points.
    for (int line = 0; line < LineCount; ++line) {
        const ModelLine& l = model.Lines[size_t(line)];
        if (!l.Visible || !l.ControlsOn)
            continue;
        for (int k = 0; k < 4; ++k)
            if (InSquare(l.Points[size_t(k)], 4, p))
                return drag::FirstLinePoint + 4 * line + PointCodeOffset[size_t(k)];
    }
    // 3. User line control points.
    for (size_t u = 0; u < model.UserLines.size(); ++u) {
        const TUserLine& l = model.UserLines[u];
        if (!l.ControlsOn)
            continue;
        for (int k = 0; k < 4; ++k)
            if (InSquare(l.Points[size_t(k)], 4, p)) {
                *userLine = int(u);
                // All user lines share the four codes from FirstUserPoint; which line was hit
                // leaves through `userLine`.
                return drag::FirstUserPoint + PointCodeOffset[size_t(k)];
            }
    }
    // 4. Mount edges.
    for (int m : HitMountOrder) {
        const ModelMount& mount = model.Mounts[size_t(m)];
        if (!mount.Visible || !mount.ControlsOn)
            continue;
        const PalmRect& r = mount.Rect;
        const int edge = EdgeAt(r, p);
        if (edge < 0)
            continue;
        // The offset from the grabbed edge keeps the edge from jumping to the mouse: a left edge
        // at 100 grabbed at 103 gives dx = 3, and dragging to x 120 later puts Left at 117.
        if (edge == 0)
            *dx = p.x() - r.Left;
        else if (edge == 1)
            *dy = p.y() - r.Top;
        else if (edge == 2)
            *dx = p.x() - r.Right;
        else
            *dy = p.y() - r.Bottom;
        return EdgeCodeBase(m) + edge;
    }
    // 5. Whole mounts.
    for (int m : HitMountOrder) {
        const ModelMount& mount = model.Mounts[size_t(m)];
        if (!mount.Visible || !mount.ControlsOn)
            continue;
        // Whole-mount drags keep the grab offset from the top-left corner, so the rectangle moves
        // with the mouse without jumping.
        if (PointInMountRect(mount.Rect, p.x(), p.y())) {
            *dx = p.x() - mount.Rect.Left;
            *dy = p.y() - mount.Rect.Top;
            return drag::FirstWholeMount + m;
        }
    }
    return drag::None;
}

// Tests the same items as HitTestModel. In add mode a point inside the hand gives the cross cursor
// before any mount is tried. Every mount's left and right bands are tried before any top or bottom
// band, so a corner shows the horizontal split cursor.
Qt::CursorShape ModelCursorAt(const PalmModel& model, QPoint p, bool addMode) {
    for (int code = 1; code <= 8; ++code)
        if (InSquare(KeyPointOf(model, code), 3, p))
            return Qt::DragMoveCursor;
    for (const ModelLine& l : model.Lines)
        if (l.Visible && l.ControlsOn)
            for (const QPoint& c : l.Points)
                if (InSquare(c, 4, p))
                    return Qt::DragMoveCursor;
    for (const TUserLine& l : model.UserLines)
        if (l.ControlsOn)
            for (const QPoint& c : l.Points)
                if (InSquare(c, 4, p))
                    return Qt::DragMoveCursor;
    if (addMode && model.IsInsideHand(p.x(), p.y()))
        return Qt::CrossCursor;
    auto handled = [&](int m) {
        const ModelMount& mount = model.Mounts[size_t(m)];
        return mount.Visible && mount.ControlsOn;
    };
    for (int m : HitMountOrder) {
        if (!handled(m))
            continue;
        const PalmRect& r = model.Mounts[size_t(m)].Rect;
        if (InZone(r.Left - 5, r.Top, r.Left + 5, r.Bottom, p) ||
            InZone(r.Right - 5, r.Top, r.Right + 5, r.Bottom, p))
            return Qt::SplitHCursor;
    }
    for (int m : HitMountOrder) {
        if (!handled(m))
            continue;
        const PalmRect& r = model.Mounts[size_t(m)].Rect;
        if (InZone(r.Left, r.Top - 5, r.Right, r.Top + 5, p) ||
            InZone(r.Left, r.Bottom - 5, r.Right, r.Bottom + 5, p))
            return Qt::SplitVCursor;
    }
    for (int m : HitMountOrder)
        if (handled(m) && PointInMountRect(model.Mounts[size_t(m)].Rect, p.x(), p.y()))
            return Qt::DragMoveCursor;
    return Qt::ArrowCursor;
}

void ApplyModelDrag(PalmModel& model, int c, QPoint p, int dx, int dy, int selectedUserLine) {
    // Codes come from HitTestModel, and `dx`, `dy` and `selectedUserLine` are expected to be the
    // values it wrote for the same hit.
    if (c >= 1 && c <= 8) {
        *ModelKeyPoint(model, c) = p;
    } else if (c >= drag::FirstWholeMount && c < drag::VenusEdges) {
        PalmRect& r = model.Mounts[size_t(c - drag::FirstWholeMount)].Rect;
        // Width and height are kept while Left and Top follow the mouse minus the grab offset.
        const int w = r.Right - r.Left, h = r.Bottom - r.Top;
        r.Left = p.x() - dx;
        r.Top = p.y() - dy;
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    } else if (c >= drag::VenusEdges && c < drag::FirstLinePoint) {
        // Venus codes lie below FirstMountEdges; the others decode as mount = (c −
        // FirstMountEdges) / 4 and edge = the remainder, the inverse of EdgeCodeBase plus EdgeAt.
        const int mount = c < drag::FirstMountEdges ? int(VenusMount) : (c - drag::FirstMountEdges) / 4;
        const int edge = c < drag::FirstMountEdges ? c - drag::VenusEdges : (c - drag::FirstMountEdges) % 4;
        PalmRect& r = model.Mounts[size_t(mount)].Rect;
        switch (edge) {
        case 0:
            r.Left = p.x() - dx;
            break;
        case 1:
            r.Top = p.y() - dy;
            break;
        case 2:
            r.Right = p.x() - dx;
            break;
        default:
            r.Bottom = p.y() - dy;
            break;
        }
    } else if (c >= drag::FirstLinePoint && c < drag::FirstUserPoint) {
        const int line = (c - drag::FirstLinePoint) / 4;
        // OffsetPoint turns the code offset back into the point index: offset 1 is P3, offset 2 is
        // P1.
        const int k = OffsetPoint[size_t((c - drag::FirstLinePoint) % 4)];
        model.Lines[size_t(line)].Points[size_t(k)] = p;
    } else if (c >= drag::FirstUserPoint && c < drag::FirstUserPoint + 4) {
        // The selected line may have gone (deleted in the palm objects window).
        if (selectedUserLine >= 0 && selectedUserLine < int(model.UserLines.size()))
            model.UserLines[size_t(selectedUserLine)]
                .Points[size_t(OffsetPoint[size_t(c - drag::FirstUserPoint)])] = p;
    }
}

QImage KeyedMaskedHand(const QImage& maskedHand) {
    QImage keyed = maskedHand.convertToFormat(QImage::Format_ARGB32);
    if (keyed.isNull())
        return keyed;
    // The key colour is the bottom-left pixel made opaque. Every pixel of that colour, alpha
    // ignored, becomes fully transparent, and every other pixel opaque. On a BuildMaskedHand image
    // whose bottom-left corner lies outside the outline, this clears the black surround, along
    // with any hand pixels of that same colour.
    const QRgb keyColor = keyed.pixel(0, keyed.height() - 1) | 0xff000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            line[x] = (line[x] | 0xff000000u) == keyColor ? 0u : (line[x] | 0xff000000u);
    }
    return keyed;
}

void PaintWorkspaceModel(QPainter& p, QRect area, const PalmModel& model, const ViewMapping& view,
                         const WorkspaceScene& scene) {
    // 1. Background.
    p.fillRect(area, QColor::fromRgb(scene.background));
    // The wallpaper is drawn unscaled at the origin, over the background colour.
    if (scene.wallpaper && !scene.wallpaper->isNull())
        p.drawImage(0, 0, *scene.wallpaper);

    // 2. Picture.
    if (scene.hand && !scene.hand->isNull())
        p.drawImage(scene.displayRect, *scene.hand);

    // 3. Outline.
    if (!model.HandContour.empty()) {
        // The outline is drawn as separate red points, not as a closed polygon.
        QPolygon pts;
        pts.reserve(int(model.HandContour.size()));
        for (const QPoint& c : model.HandContour)
            pts << ToScreen(view, c);
        p.setPen(QPen(Qt::red, 1));
        p.drawPoints(pts);
    }

    // 4. Landmarks.
    if (!model.HandContour.empty()) {
        const auto marks = model.BuildLandmarks();
        for (size_t i = 0; i < marks.size(); ++i) {
            const QPoint s = ToScreen(view, marks[i]);
            // Each landmark gets a 5 × 5 square centred on it; the first four are green, the rest
            // white.
            p.fillRect(QRect(s.x() - 2, s.y() - 2, 5, 5), i < 4 ? QColor(0, 255, 0) : QColor(Qt::white));
        }
    }

    // 5. Fingers.
    p.setBrush(Qt::NoBrush);
    // Each finger is a yellow line from tip to base with a small circle at each end, left unfilled
    // because the brush was cleared just above.
    p.setPen(QPen(Qt::yellow, 1));
    for (const FingerPair& f : model.BuildFingerList()) {
        const QPoint a = ToScreen(view, f.Tip), b = ToScreen(view, f.Base);
        p.drawLine(a, b);
        p.drawEllipse(QRect(a.x() - 3, a.y() - 3, 6, 6));
        p.drawEllipse(QRect(b.x() - 3, b.y() - 3, 6, 6));
    }

    // 6. The user line being added.
    if (scene.addedLine) {
        p.setPen(QPen(DefaultUserLineColor(), 1));
        p.drawLine(ToScreen(view, scene.addedLine->first), ToScreen(view, scene.addedLine->second));
    }

    auto mapped = [&](const BezierPoints& pts) {
        return std::array<QPoint, 4>{ToScreen(view, pts[0]), ToScreen(view, pts[1]), ToScreen(view, pts[2]),
                                     ToScreen(view, pts[3])};
    };

    // 7. Principal lines.
    for (const TLine& line : model.BuildLineList()) {
        // Drawing needs presence as well as visibility; handles come before the curve so the curve
        // is drawn over them.
        if (!line.Visible || !line.Present)
            continue;
        p.setPen(QPen(line.Color, 1));
        const auto s = mapped(line.Points);
        if (line.ControlsOn)
            DrawHandles(p, s, line.Color);
        DrawBezier(p, s);
    }

    // 8. User lines.
    for (const TUserLine& u : model.UserLines) {
        p.setPen(QPen(u.Color, 1));
        const auto s = mapped(u.Points);
        // A hidden user line draws neither its curve nor its handles, whatever ControlsOn says.
        if (u.ControlsOn && u.Visible)
            DrawHandles(p, s, u.Color);
        if (u.Visible)
            DrawBezier(p, s);
    }

    // 9. Mounts.
    for (const TMount& m : model.BuildMountList()) {
        if (!m.Visible)
            continue;
        p.setPen(QPen(m.Color, 1));
        const QPoint a = ToScreen(view, QPoint(m.Rect.Left, m.Rect.Top));
        const QPoint b = ToScreen(view, QPoint(m.Rect.Right, m.Rect.Bottom));
        DrawMountEllipses(p, PalmRect{a.x(), a.y(), b.x(), b.y()});
        if (m.ControlsOn) {
            p.setPen(QPen(m.Color, 1, Qt::DotLine));
            // QRect(QPoint, QPoint) includes both corners, so 1 is taken off to keep Right and
            // Bottom exclusive.
            p.drawRect(QRect(QPoint(a.x(), a.y()), QPoint(b.x() - 1, b.y() - 1)));
        }
    }
}

} // namespace lino
