#pragma once

// A synthetic hand (SyntheticHand.h) with palm creases painted where the test says: each
// crease a cubic Bezier in picture pixels, drawn darker than the skin with soft edges and
// a little skin grain, so that the picture analyses to the same outline as without them.

#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"
#include "tests/common/SyntheticHand.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <random>
#include <vector>

namespace lino::test {

using RealCurve = std::array<QPointF, 4>;

struct Crease {
    RealCurve curve;
    double width = 2.6; // pixels
    int darker = 45;    // grey levels below the skin at the crease's middle
};

inline RealCurve ToReal(const BezierPoints& p) {
    return {QPointF(p[0]), QPointF(p[1]), QPointF(p[2]), QPointF(p[3])};
}

// The curve moved by `offset` pixels.
inline RealCurve Shifted(const RealCurve& c, QPointF offset) {
    return {c[0] + offset, c[1] + offset, c[2] + offset, c[3] + offset};
}

// The picture of `hand` with the creases and a fixed grain on the skin.
inline QImage DrawCreasedHand(const SyntheticHand& hand, const std::vector<Crease>& creases,
                              unsigned seed = 7) {
    const QImage bare = DrawSyntheticHand(hand);
    QImage img = bare;
    const QRgb skin = hand.skin.rgb();
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (const Crease& c : creases) {
            QPainterPath path(c.curve[0]);
            path.cubicTo(c.curve[1], c.curve[2], c.curve[3]);
            // A soft edge under a darker core.
            const QColor edge(qRed(skin) - c.darker / 2, qGreen(skin) - c.darker / 2,
                              qBlue(skin) - c.darker / 2);
            const QColor core(qRed(skin) - c.darker, qGreen(skin) - c.darker, qBlue(skin) - c.darker);
            p.setPen(QPen(edge, c.width * 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path);
            p.setPen(QPen(core, c.width, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path);
        }
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-3, 3);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (bare.pixel(x, y) == hand.background.rgb()) {
                line[x] = bare.pixel(x, y); // creases stop at the outline
                continue;
            }
            const int g = grain(rng);
            line[x] = qRgb(std::clamp(qRed(line[x]) + g, 1, 255), std::clamp(qGreen(line[x]) + g, 1, 255),
                           std::clamp(qBlue(line[x]) + g, 1, 255));
        }
    }
    return img;
}

// The constructed lines of `hand` (its picture without creases analysed).
inline PalmModel AnalysedModel(const QImage& picture) {
    PalmModel model;
    AnalyseHandModel(picture, model);
    return model;
}

} // namespace lino::test
