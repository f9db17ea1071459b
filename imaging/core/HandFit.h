#pragma once

// Fitting a hand photograph into the adjustment view: the photograph is shown whole in
// the view through a quadrilateral of eight handle points, the user places two markers on
// the hand, and the first confirmation turns the picture upright about the markers, paints
// background-like pixels black, cuts a region around the markers and scales it to fill the
// view (482 x 481, black top row). Everything here works on QImage without a window.

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace lino {

// The adjustment view (`ResImage`) and the size of the delivered marker pictures
// ("Intfaces/PointFirst.Psd" and "Intfaces/PointSecond.Psd").
inline constexpr QSize AdjustViewSize{482, 481};
inline constexpr QSize DefaultMarkerSize{31, 31};

// Fit rectangle: the rectangle inside `target` that keeps the proportions of `picture`,
// touches two opposite sides and is centred on the other axis (small pictures are
// enlarged). A rectangle (left, top, right, bottom), right and bottom exclusive, is
// returned as QRect(left, top, right - left, bottom - top).
QRect FitRectangle(QSize picture, QSize target);

// Adjustment background colour: red, green and blue each the average (rounded down) of
// the four corner pixels, fully opaque. Opaque black for an empty image.
QRgb AdjustmentBackgroundColor(const QImage& photo);

// The eight handle points, clockwise from the top-left corner: 0 top-left, 1 top middle,
// 2 top-right, 3 right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left
// middle. The photograph's corners (0, 0), (W-1, 0), (W-1, H-1), (0, H-1) are mapped
// projectively onto points 0, 2, 4 and 6.
struct HandQuad {
    std::array<QPointF, 8> p{};
};

// Handles on the fit rectangle of the photograph in the view: the photograph shown whole.
HandQuad InitialHandQuad(QSize photo, QSize view = AdjustViewSize);

// The projective mapping of a quad: photograph pixel coordinates to view coordinates and
// back. nullopt when the quad is degenerate (or the point maps to infinity).
std::optional<QPointF> PhotoToView(const HandQuad& quad, QSize photo, QPointF photoPoint);
std::optional<QPointF> ViewToPhoto(const HandQuad& quad, QSize photo, QPointF viewPoint);

// Markers: the start rectangles of the window (both at the view's horizontal centre, the
// first near the top edge, the second near the bottom edge) and the centre of a marker
// rectangle, (left + width div 2, top + height div 2).
QRect InitialFirstMarkerRect(QSize view = AdjustViewSize, QSize marker = DefaultMarkerSize);
QRect InitialSecondMarkerRect(QSize view = AdjustViewSize, QSize marker = DefaultMarkerSize);
QPoint MarkerCentre(const QRect& marker);

struct MarkerCentres {
    QPoint first, second;
};
// The centres of the two markers where the adjustment window first places them.
MarkerCentres InitialMarkerCentres(QSize view = AdjustViewSize, QSize firstMarker = DefaultMarkerSize,
                                   QSize secondMarker = DefaultMarkerSize);

// The pieces of the first confirmation, exposed for the window and for tests.
QPoint FitCentre(QPoint c1, QPoint c2); // Q = (min x + dx div 2, min y + dy div 2)
int FitHalfSize(QPoint c1, QPoint c2);  // R = (max(dy + 10, dx) + 32) div 2
int TurningAngle(QPoint q, QPoint c1);  // whole degrees, clockwise from straight up to Q->c1
// Every handle turned about q by theta degrees and rounded; middle points recomputed.
HandQuad RotateHandQuad(const HandQuad& quad, QPoint q, int theta);
// Crop rectangle of the composition around q for half-size r (QRect as for FitRectangle).
QRect CropRectangle(QPoint q, int halfSize, QSize composition);

// Background test of the first confirmation: a pixel equal (all four bytes) to one of the
// four corners, or whose red, green and blue each lie within +-10 of the top-left
// corner's. `corners` are top-left, top-right, bottom-right, bottom-left, as ARGB values.
std::array<QRgb, 4> CornerPixels(const QImage& photo);
bool IsBackgroundPixel(QRgb pixel, const std::array<QRgb, 4>& corners);
// Paints every background pixel of `photo` opaque black (the photo becomes ARGB32).
void RemoveBackground(QImage& photo);

// Draws `source` through the quad's projective mapping into `dest` (ARGB32): each dest
// pixel inside the quad takes the nearest source pixel, blended by its alpha; nothing is
// drawn outside the quad. With `removeBackground` the source's background pixels (as by
// RemoveBackground) are drawn as opaque black without copying the source.
void DrawProjective(QImage& dest, const QImage& source, const HandQuad& quad, bool removeBackground = false);

// The view of the window before confirmation: background colour, then the photograph
// through the quad (the markers are drawn by the window on top).
QImage ComposeAdjustmentView(const QImage& photo, const HandQuad& quad, QRgb background,
                             QSize view = AdjustViewSize);

// How the first confirmation sizes the region it cuts: from the markers' axis offsets (the
// window's rule) or from their distance, which keeps the whole hand when the markers are far
// from vertical (a tilted hand).
enum class FitCrop { AxisOffsets, MarkerDistance };
int FitHalfSizeByDistance(QPoint c1, QPoint c2); // (rounded distance + 10 + 32) div 2

enum class FitError {
    None,
    EmptyPhoto,      // no picture to fit
    MissingMarker,   // a marker picture is missing: no centre for it
    MarkersCoincide, // the first marker's centre is the centre Q: no direction to turn to
    EmptyCrop,       // the region around the markers lies outside the view
    BadQuad,         // the handle points do not form a usable quadrilateral
};
// A short English message for the error (the window shows its own term).
QString FitErrorText(FitError error);

struct HandFitResult {
    FitError error = FitError::None;
    QImage image; // view-sized ARGB32, alpha 255 everywhere, black top row; null on error
    int theta = 0;
    QPoint centre; // Q
    int halfSize = 0;
    QRect crop;          // region of the composition that was scaled
    QRect target;        // fit rectangle of the crop in the view
    HandQuad turned;     // the handles turned upright: photograph -> composition
    QPointF fittedFirst; // the markers' centres in the fitted picture
    QPointF fittedSecond;
    bool ok() const { return error == FitError::None; }
};

// A point of the fitted picture in the photograph's pixels and back, through the turned
// handles and the crop's scaling (pixel centres map onto pixel centres). nullopt for a
// failed fit or a point the mapping sends to infinity.
std::optional<QPointF> FittedToPhoto(const HandFitResult& fit, QSize photo, QPointF fittedPoint);
std::optional<QPointF> PhotoToFitted(const HandFitResult& fit, QSize photo, QPointF photoPoint);

// The first confirmation: marker centres in view coordinates, the photograph shown
// through `quad`. Never throws; a missing marker or coinciding markers give an error.
HandFitResult FitHandPicture(const QImage& photo, const HandQuad& quad, std::optional<QPoint> firstCentre,
                             std::optional<QPoint> secondCentre, QSize view = AdjustViewSize,
                             FitCrop cropRule = FitCrop::AxisOffsets);
// As above with the photograph shown whole (the initial quad).
HandFitResult FitHandPicture(const QImage& photo, std::optional<QPoint> firstCentre,
                             std::optional<QPoint> secondCentre, QSize view = AdjustViewSize);
// Marker centres given in the photograph's own pixel coordinates, mapped into the view the
// way the adjustment window first shows the photograph (rounded to the nearest pixel).
HandFitResult FitHandPictureAtPhotoPoints(const QImage& photo, QPointF first, QPointF second,
                                          QSize view = AdjustViewSize,
                                          FitCrop cropRule = FitCrop::AxisOffsets);
// With the markers left where the window first places them (a user who just confirms).
HandFitResult FitHandPictureAtStart(const QImage& photo, QSize view = AdjustViewSize,
                                    QSize firstMarker = DefaultMarkerSize,
                                    QSize secondMarker = DefaultMarkerSize);

// Handle under a view point (for the window's pointer shapes and drags): 2, 3, 4, 6, 8 for
// the top-left, top-middle, top-right, bottom-right and bottom-left handles, 10 inside the
// quad, 0 elsewhere.
int HitTestHandQuad(const HandQuad& quad, QPoint point);

// Dragging the top edge (handle code 3). Start a drag with the quad as it is at the press;
// every move returns the quad to show (unchanged when the move would fold the quad or
// shrink a tested distance to 50 pixels or less).
class TopEdgeDrag {
public:
    explicit TopEdgeDrag(const HandQuad& atPress);
    HandQuad move(const HandQuad& current, QPointF pointer);

private:
    std::array<bool, 6> signs_{};
    bool firstMove_ = true;
    QPointF saved_[3];
};

} // namespace lino
