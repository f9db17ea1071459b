#pragma once

// Clearing the background of a fitted hand picture: after the plain rule has painted the
// colours of the photograph's corners black, everything that is not the hand is painted
// black too. The hand is the region grown from the palm with a colour model sampled from
// the palm itself; thin bridges to the rest (a sleeve's edge, a wall of a similar hue) are
// cut, the largest piece kept and its holes (creases, highlights) filled.

#include <QImage>
#include <QPointF>
#include <QString>

namespace lino {

struct BackgroundClearing {
    bool ok = false;
    QString reason;     // why nothing was cleared (English)
    int handPixels = 0; // pixels kept as the hand
    int cleared = 0;    // pixels painted black that were not black before
};

// `first` and `second` are the markers' centres in the fitted picture (the middle fingertip
// and the wrist); the palm is sampled about 70 % of the way from the first to the second.
// On failure the picture is left as it was.
// `border`, when given, holds the photograph's border colours: they never count as the hand,
// however close to the palm's colour.
class BorderChroma;
BackgroundClearing ClearHandBackground(QImage& fitted, QPointF first, QPointF second,
                                       const BorderChroma* border = nullptr);

} // namespace lino
