#pragma once

// The palm creases of linoscope-handgen, with their truth: the principal lines a hand
// has (each one cubic Bezier in hand coordinates, see HandPaint.h), painted with varying
// depth and width, breaks and branches, among minor creases and skin texture.

#include <QJsonObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <array>
#include <cstdint>
#include <vector>

class QTextStream;

namespace handgen {

using Curve = std::array<QPointF, 4>;

// Principal lines in the palm model's order.
constexpr int CreaseLineCount = 9;
extern const std::array<const char*, CreaseLineCount> CreaseLineNames;

// One painted stroke: a cubic Bezier in hand coordinates.
struct CreaseStroke {
    Curve curve;
    double width;                                // in hand lengths
    double depth;                                // darkening at the middle of the crease, 0 .. 1
    int line;                                    // principal line (CreaseLineNames), -1 for a minor crease
    std::vector<std::pair<double, double>> gaps; // breaks, as ranges of the curve parameter
};

struct PalmCreases {
    std::array<bool, CreaseLineCount> present{};
    std::array<Curve, CreaseLineCount> truth{}; // meaningful where present
    std::vector<CreaseStroke> strokes;          // principal lines, their branches, minor creases
};

// The creases of one hand from its seed: the lines' courses, depths and widths vary
// around their usual places, and each optional line is there or not. `extra`: finger
// joint creases to paint with them, as curves in hand coordinates.
PalmCreases MakeCreases(std::uint32_t seed, const std::vector<Curve>& extra = {});

// Darkening of every picture pixel (row by row, 0 .. about 1), `toPic` mapping hand
// coordinates to picture pixels, with fine skin texture.
std::vector<float> PaintCreases(const PalmCreases& creases, const QTransform& toPic, QSize size,
                                std::uint32_t seed);

// The truth of a picture: its markers' reference points and every principal line, present
// or not, with its control points in picture pixels.
QJsonObject CreaseTruth(const PalmCreases& creases, const QTransform& toPic, QPointF firstMarker,
                        QPointF secondMarker);

inline constexpr int DefaultCreaseHandCount = 64;

// Paints `count` hands of every pose, side, tilt and skin tone into `folder` as
// crease-NNN.jpg, each with its truth in crease-NNN.json (CreaseTruth, plus "file").
// Returns the program's exit code; the reason of a failure goes to `err`.
int WriteCreaseHands(const QString& folder, int count, int quality, QTextStream& out, QTextStream& err);

} // namespace handgen
