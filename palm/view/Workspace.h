#pragma once

// The palm workspace without its window: which object a point of the picture
// hits and in what order, the pointer shape over it, how a drag moves it, and the
// drawing of the hand with its outline, fingers, lines and mounts onto any painter.

#include "Render.h"
#include "palm/core/PalmModel.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>
#include <utility>

class QPainter;

namespace lino {

// Drag codes of the editing (DragKind).
namespace drag {
constexpr int None = 0;
constexpr int FirstKeyPoint = 1;    // 1..8: LittleTip, LittleBase, RingTip, RingBase, MiddleTip, ...
constexpr int FirstWholeMount = 9;  // 9..15: Mercury, Sun, Saturn, Jupiter, Mars, Luna, Venus
constexpr int VenusEdges = 16;      // 16..19: left, top, right, bottom
constexpr int FirstMountEdges = 20; // 20..43: Mercury .. Luna, four edges each
constexpr int FirstLinePoint = 44;  // 44..79: 44 + 4 * line + (0 P0, 1 P3, 2 P1, 3 P2)
constexpr int FirstUserPoint = 80;  // 80..83: P0, P3, P1, P2 of the selected user line
} // namespace drag

// The finger key point of a drag code 1..8 (nullptr for any other code).
QPoint* ModelKeyPoint(PalmModel& model, int code);

// The drag code of picture point `p`, testing in this order: the finger key points,
// the control points of principal lines with handles shown, those of user lines
// with handles shown, the mount edges, the whole mounts (Venus, Jupiter, Saturn,
// Sun, Mercury, Mars, Luna; shown mounts with handles only). A mount edge sets the
// grab offset across it (`dx` for left and right, `dy` for top and bottom), a
// whole mount both; a user line point sets `userLine`. What is not set keeps its value.
int HitTestModel(const PalmModel& model, QPoint p, int* dx, int* dy, int* userLine);

// The pointer shape over picture point `p`; `addMode` while a user line is being added.
Qt::CursorShape ModelCursorAt(const PalmModel& model, QPoint p, bool addMode);

// Moves what drag code `kind` grabbed to picture point `p`, keeping the grab offset
// (`dx`, `dy`) of a mount; a user line point moves `selectedUserLine` when it exists.
void ApplyModelDrag(PalmModel& model, int kind, QPoint p, int dx, int dy, int selectedUserLine);

// The masked hand with its transparent colour (the colour of its bottom-left pixel)
// as alpha 0, everything else opaque.
QImage KeyedMaskedHand(const QImage& maskedHand);

// What the workspace draws besides the model.
struct WorkspaceScene {
    QRgb background = qRgb(0, 0, 0);
    const QImage* wallpaper = nullptr; // drawn at (0, 0) when given and not null
    const QImage* hand = nullptr;      // the plain or the keyed masked hand, into displayRect
    QRect displayRect;
    std::optional<std::pair<QPoint, QPoint>> addedLine; // the user line being added
};

// Paints the work area `area` in this order: background, wallpaper, hand picture,
// outline points, landmarks, fingers, the user line being added, principal lines,
// user lines, mounts (handles of those with handles shown).
void PaintWorkspaceModel(QPainter& painter, QRect area, const PalmModel& model, const ViewMapping& view,
                         const WorkspaceScene& scene);

} // namespace lino
