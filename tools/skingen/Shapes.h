#pragma once

// Shapes shared by the icons and the cursor pictures.

#include <QPainterPath>
#include <QRectF>

namespace lino::skingen {

enum class HandPose { Flat, Grab, Point };

// An open hand, a fist or a pointing hand (palm towards the viewer, fingers up)
// filling `box`, as one merged outline.
QPainterPath handPath(const QRectF& box, HandPose pose);

} // namespace lino::skingen
