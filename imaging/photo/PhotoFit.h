#pragma once

// From a photograph to the fitted hand picture the way the command line and batch tools
// do it: markers given, suggested or at the window's start places; the window's crop or,
// with clearing, the distance crop and the cleared background; and what the quality check
// needs to know of it.

#include "BackgroundClearing.h"
#include "PhotoQuality.h"

#include "imaging/core/HandFit.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>

namespace lino {

struct PhotoFitRequest {
    std::optional<QPointF> first, second; // photograph pixels; none: the start places
    bool suggestMarkers = false;          // find the hand and put the markers on it
    bool clearBackground = false;
};

struct PhotoFit {
    HandFitResult fit;
    PhotoFitContext context;
    QPointF first, second; // the markers used, photograph pixels
    bool suggested = false;
    QString suggestionFailure; // why no hand was found, when suggesting was asked for
    BackgroundClearing clearing;
    bool ok() const { return fit.ok(); }
};

// The markers' default: the window's start places, as photograph pixels.
PhotoFit FitPhotograph(const QImage& photo, const PhotoFitRequest& request);

// What follows a successful fit, for the command line and the window alike: the background
// cleared when asked for (its result in `clearing` when given) and what the quality check
// needs to know of the fit. `secondInPhoto` is the wrist marker in the photograph's pixels.
PhotoFitContext FinishPhotoFit(HandFitResult& fit, const QImage& photo, QPointF secondInPhoto,
                               bool clearBackground, BackgroundClearing* clearing = nullptr);

// Whether a photograph point lies on (or beyond) the photograph's edge: within 1 % of its
// shorter side.
bool OnPhotoEdge(QPointF point, QSize photo);

} // namespace lino
