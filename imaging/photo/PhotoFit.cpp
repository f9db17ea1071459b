#include "PhotoFit.h"

#include "HandFinder.h"

#include <algorithm>

namespace lino {

bool OnPhotoEdge(QPointF p, QSize photo) {
    const double edge = 0.01 * std::min(photo.width(), photo.height());
    return p.x() < edge || p.y() < edge || p.x() > photo.width() - 1 - edge ||
           p.y() > photo.height() - 1 - edge;
}

PhotoFit FitPhotograph(const QImage& photo, const PhotoFitRequest& request) {
    PhotoFit out;
    const HandQuad quad = InitialHandQuad(photo.size());
    bool given = request.first && request.second;
    if (given) {
        out.first = *request.first;
        out.second = *request.second;
    } else if (request.suggestMarkers) {
        const MarkerSuggestion s = SuggestMarkers(photo);
        if (s.found) {
            out.first = s.first;
            out.second = s.second;
            out.suggested = given = true;
        } else {
            out.suggestionFailure = s.reason;
        }
    }
    if (!given) {
        const MarkerCentres start = InitialMarkerCentres();
        out.first = ViewToPhoto(quad, photo.size(), QPointF(start.first)).value_or(QPointF());
        out.second = ViewToPhoto(quad, photo.size(), QPointF(start.second)).value_or(QPointF());
    }
    const FitCrop crop = request.clearBackground ? FitCrop::MarkerDistance : FitCrop::AxisOffsets;
    out.fit = !given && !request.clearBackground
                  ? FitHandPictureAtStart(photo)
                  : FitHandPictureAtPhotoPoints(photo, out.first, out.second, AdjustViewSize, crop);
    if (!out.fit.ok())
        return out;
    PhotoFitContext& c = out.context;
    // The window's own crop loses the fingers of a tilted hand, which the warning names; the
    // distance crop keeps them.
    c.theta = request.clearBackground ? 0 : out.fit.theta;
    c.fittedSecond = out.fit.fittedSecond;
    c.secondOnPhotoEdge = OnPhotoEdge(out.second, photo.size());
    c.clearingAsked = request.clearBackground;
    if (request.clearBackground) {
        const BorderChroma border(photo);
        out.clearing = ClearHandBackground(out.fit.image, out.fit.fittedFirst, out.fit.fittedSecond, &border);
        c.clearingFailed = !out.clearing.ok;
    }
    return out;
}

} // namespace lino
