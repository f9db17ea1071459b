#pragma once

// A hand's geometry for the tests of the reading rules: a left-thumb hand with
// vertical fingers (lengths index 135, middle 150, ring 138, little 105) and
// mounts where a 482 x 481 picture puts them, and small helpers to change it.

#include "palm/core/PalmModel.h"
#include "palm/reading/ListFile.h"

namespace fixtures {

inline lino::WorkGeometry BaseGeometry() {
    using namespace lino;
    WorkGeometry g;
    const auto finger = [&](int tip, int base, QPoint b, int length) {
        g.fingers[base] = b;
        g.fingers[tip] = b - QPoint(0, length);
    };
    finger(0, 4, {178, 200}, 135);
    finger(1, 5, {225, 188}, 150);
    finger(2, 6, {272, 193}, 138);
    finger(3, 7, {314, 212}, 105);
    g.mounts[MercuryMount] = {300, 215, 340, 255};
    g.mounts[SunMount] = {255, 205, 290, 240};
    g.mounts[SaturnMount] = {205, 200, 245, 240};
    g.mounts[JupiterMount] = {160, 210, 200, 250};
    g.mounts[MarsMount] = {300, 260, 350, 310};
    g.mounts[LunaMount] = {300, 330, 380, 420};
    g.mounts[VenusMount] = {130, 320, 220, 430};
    g.lines[LifeLine] = {QPoint(180, 260), QPoint(170, 300), QPoint(160, 350), QPoint(170, 440)};
    g.lines[HeadLine] = {QPoint(180, 262), QPoint(220, 270), QPoint(260, 280), QPoint(300, 300)};
    g.lines[HeartLine] = {QPoint(330, 240), QPoint(300, 235), QPoint(260, 230), QPoint(230, 225)};
    return g;
}

// Finger 0..3 (index, middle, ring, little) made `length` long, straight up from its base.
inline void SetFingerLength(lino::WorkGeometry& g, int finger, int length) {
    g.fingers[finger] = g.fingers[finger + 4] - QPoint(0, length);
}

inline QPoint CentreOf(const lino::PalmRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

} // namespace fixtures
