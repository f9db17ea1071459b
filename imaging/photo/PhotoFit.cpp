/*
 * Turns a photograph into a fitted hand picture and the context the quality check reads.
 * FitPhotograph chooses the markers: the request's own pair, a suggestion from the hand finder, or
 * the window's start places mapped into the photograph. It then fits around them, and a successful
 * fit goes on to FinishPhotoFit. There, clearing (when asked) runs on the fitted image in place,
 * and the fit's turn, wrist marker and clearing outcome are recorded.
 */
#include "PhotoFit.h"

#include "HandFinder.h"

#include <algorithm>

namespace lino {

bool OnPhotoEdge(QPointF p, QSize photo) {
    // The margin is 1 % of the shorter side: for a 3000 x 4000 photograph it is 30, so x below 30
    // or above 2969 counts as the edge.
    const double edge = 0.01 * std::min(photo.width(), photo.height());
    return p.x() < edge || p.y() < edge || p.x() > photo.width() - 1 - edge ||
           p.y() > photo.height() - 1 - edge;
}

PhotoFitContext FinishPhotoFit(HandFitResult& fit, const QImage& photo, QPointF secondInPhoto,
                               bool clearBackground, BackgroundClearing* clearing) {
    PhotoFitContext c;
    // The window's own crop loses the fingers of a tilted hand, which the warning names; the
    // distance crop that comes with clearing keeps them.
    c.theta = clearBackground ? 0 : fit.theta;
    c.fittedSecond = fit.fittedSecond;
    c.secondOnPhotoEdge = OnPhotoEdge(secondInPhoto, photo.size());
    c.clearingAsked = clearBackground;
    if (clearBackground) {
        // Border colours are taken from the whole photograph, not from the fitted picture that
        // clearing paints.
        const BorderChroma border(photo);
        const BackgroundClearing done =
            ClearHandBackground(fit.image, fit.fittedFirst, fit.fittedSecond, &border);
        c.clearingFailed = !done.ok;
        if (clearing)
            *clearing = done;
    }
    return c;
}

PhotoFit FitPhotograph(const QImage& photo, const PhotoFitRequest& request) {
    PhotoFit out;
    const HandQuad quad = InitialHandQuad(photo.size());
    // Both markers are needed; a request with only one is treated like a request with none.
    bool given = request.first && request.second;
    if (given) {
        out.first = *request.first;
        out.second = *request.second;
    } else if (request.suggestMarkers) {
        const MarkerSuggestion s = SuggestMarkers(photo);
        if (s.found) {
            out.first = s.first;
            out.second = s.second;
            // Suggested markers count as given from here on, so the fit runs through the
            // photograph points rather than the start fit.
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
    // The start fit is used only when there are no markers and no clearing; clearing needs the
    // distance crop at real marker points.
    out.fit = !given && !request.clearBackground
                  ? FitHandPictureAtStart(photo)
                  : FitHandPictureAtPhotoPoints(photo, out.first, out.second, AdjustViewSize, crop);
    // On a failed fit the context and clearing keep their defaults and the background is never
    // touched.
    if (!out.fit.ok())
        return out;
    out.context = FinishPhotoFit(out.fit, photo, out.second, request.clearBackground, &out.clearing);
    return out;
}

} // namespace lino
