#pragma once

// Hand-made outlines for tests of the landmark search and the geometry.

#include "palm/core/PalmModel.h"

#include <QPoint>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace lino::test {

// An outline through the vertices, one point per pixel step (diagonal steps first,
// then straight ones), starting on the first vertex and ending on the last.
inline std::vector<QPoint> PolylineOutline(std::initializer_list<QPoint> vertices) {
    std::vector<QPoint> out;
    for (const QPoint& v : vertices) {
        if (out.empty()) {
            out.push_back(v);
            continue;
        }
        QPoint c = out.back();
        while (c != v) {
            const int dx = (v.x() > c.x()) - (v.x() < c.x());
            const int dy = (v.y() > c.y()) - (v.y() < c.y());
            c += QPoint(dx, dy);
            out.push_back(c);
        }
    }
    return out;
}

// The closed outline of the rectangle [l, r] x [t, b] in tracing order: from (l, t)
// down the left edge, along the bottom, up the right edge and back along the top.
inline std::vector<QPoint> RectangleOutline(int l, int t, int r, int b) {
    return PolylineOutline({{l, t}, {l, b}, {r, b}, {r, t}, {l, t}});
}

inline int IndexOf(const std::vector<QPoint>& outline, QPoint p) {
    for (size_t i = 0; i < outline.size(); ++i)
        if (outline[i] == p)
            return static_cast<int>(i);
    return -1;
}

} // namespace lino::test
