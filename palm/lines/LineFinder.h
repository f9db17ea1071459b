#pragma once

// The palm's creases found in the fitted hand picture, and the nine principal lines
// fitted to them. The constructed lines are the prior: each line is looked for in a
// corridor around its constructed course, fitted as one cubic Bezier by least squares
// and given a confidence. Nothing here changes a model unless ApplyFoundLines is called.

#include "palm/core/PalmModel.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace lino {

// The crease map of a picture: one value per pixel, row by row.
struct CreaseMap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> palm;  // 1 on the palm region searched (fingers, frame, edge excluded)
    std::vector<float> ridge;        // dark-thin-line strength (0 where nothing), scale-normalised
    std::vector<float> direction;    // the crease's direction at the pixel, radians in [0, pi)
    std::vector<std::int32_t> piece; // crease piece of the pixel (thinned and linked), 0 for none
    int pieceCount = 0;
    float strongLevel = 0; // ridge strength of the palm's strongest creases (0: no palm)
    bool empty() const { return width <= 0 || height <= 0; }
    float ridgeAt(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height
                   ? ridge[std::size_t(y) * std::size_t(width) + std::size_t(x)]
                   : 0.0f;
    }
    std::int32_t pieceAt(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height
                   ? piece[std::size_t(y) * std::size_t(width) + std::size_t(x)]
                   : 0;
    }
};

// The creases of `picture` (the fitted hand) on the palm of `model`: the palm region from
// the outline below the finger bases, contrast normalised locally, a multi-scale Hessian
// valley filter, thinning across the crease and linking into pieces. An empty map when
// the picture is empty or the model has no outline.
CreaseMap FindCreases(const QImage& picture, const PalmModel& model);

// What was found of one principal line.
struct FoundLine {
    bool found = false;    // crease evidence was followed along a part of the line's course
    bool applied = false;  // the confidence passed the line's threshold
    double confidence = 0; // 0 .. 1
    double coverage = 0;   // share of the constructed length lying on crease pieces
    double contrast = 0;   // ridge strength along the curve over that of its surroundings
    BezierPoints points{}; // the fitted curve; the constructed one when nothing was found
};

struct LineFinderSettings {
    // A main line is moved onto its crease from this confidence on.
    double mainThreshold = 0.45;
    // An optional line is proposed as present only from this confidence on.
    double optionalThreshold = 0.6;
};

struct LineFindResult {
    enum class Error {
        None,
        NoPicture, // the model holds no hand picture
        NoHand,    // the model holds no analysed outline with finger bases
    };
    Error error = Error::None;
    QString text; // why nothing was found; empty on success
    std::array<FoundLine, LineCount> lines{};
    bool ok() const { return error == Error::None; }
};

// Looks for the nine lines in the model's own picture (PalmImage), the model's
// constructed lines being the prior. The model is not changed.
LineFindResult FindPalmLines(const PalmModel& model, const LineFinderSettings& settings = {});
// The same on a crease map made beforehand.
LineFindResult FindPalmLines(const PalmModel& model, const CreaseMap& creases,
                             const LineFinderSettings& settings = {});

// Moves every applied line onto its found curve and marks every applied optional line
// as included. Returns the lines changed, in line order.
std::vector<int> ApplyFoundLines(PalmModel& model, const LineFindResult& found);

// A point of a cubic Bezier at t in [0, 1].
QPointF BezierPoint(const BezierPoints& p, double t);
QPointF BezierPoint(const std::array<QPointF, 4>& p, double t);
// The mean distance between two cubic Beziers: each sampled evenly, the mean distance of
// every sample to the nearest point of the other curve, averaged over both directions.
double MeanCurveDistance(const BezierPoints& a, const BezierPoints& b);
// The same for curves given by real control points.
double MeanCurveDistance(const std::array<QPointF, 4>& a, const std::array<QPointF, 4>& b);

} // namespace lino
