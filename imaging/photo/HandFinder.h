#pragma once

// Finding the hand in a photograph so that the adjustment window can place the two markers
// for the person: skin-coloured cells that the picture's border does not share, their
// largest connected piece, its main axis, the fingertip end and the wrist.

#include <QImage>
#include <QPointF>
#include <QString>

#include <vector>

namespace lino {

struct MarkerSuggestion {
    bool found = false;
    QPointF first;  // photograph pixels: the top of the middle finger
    QPointF second; // the middle of the wrist (or of the palm's lower edge)
    QString reason; // why no hand was found (English, for logs and the command line)
};

// Looks at a reduced copy of the photograph (about 320 cells on its long side), so a
// 12-megapixel picture costs a few milliseconds. Never throws.
MarkerSuggestion SuggestMarkers(const QImage& photo);

// Whether a colour lies in the band of chromaticities of human skin (every tone).
bool SkinLike(QRgb color);

// The chromaticities common along the photograph's border (its wall, wallpaper and their
// shadows): the finder leaves them out of the hand, and so does clearing the background.
class BorderChroma {
public:
    BorderChroma() = default;
    explicit BorderChroma(const QImage& photo);
    bool contains(QRgb pixel) const;
    bool empty() const { return bins_.empty(); }

private:
    std::vector<bool> bins_;
};

// The cells the finder took for the hand, as a white-on-black picture of the reduced grid
// (for tests and for looking at what the finder saw).
QImage HandFinderMask(const QImage& photo);

} // namespace lino
