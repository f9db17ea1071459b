/*
 * Grades a palm model built from a fitted picture. It measures how much of the outline hugs the
 * frame, how deep the finger valleys are, how the finger lengths compare and how wide the hand
 * stays at its bottom. CheckHandQuality then turns those measures, together with what the fit
 * context reports, into a list of warnings with no duplicates. Each warning has a stable report
 * name and a term key for the advice text.
 */
#include "PhotoQuality.h"

#include "palm/core/PalmModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lino {

namespace {

double dist(QPoint a, QPoint b) {
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

// Distance from v to the segment a-b.
double depthBelow(QPoint v, QPoint a, QPoint b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    // A zero-length segment falls back to the distance from its single point.
    if (len2 <= 0)
        return dist(v, a);
    // Clamping the projection to 0..1 measures beyond the ends against the nearer end: v (5,5), a
    // (0,0), b (10,0) gives t 0.5 and depth 5.
    const double t = std::clamp(((v.x() - a.x()) * dx + (v.y() - a.y()) * dy) / len2, 0.0, 1.0);
    return std::hypot(v.x() - (a.x() + t * dx), v.y() - (a.y() + t * dy));
}

constexpr int FrameMargin = 2;

// The bottom row is not tested, where the arm or wrist leaves the picture. For width 100, x up to
// 2, x from 97 or y up to 2 counts as frame.
bool onFrame(QPoint p, int w) {
    // The top row of a fitted picture is black, so the outline can come no closer than row 1.
    return p.x() <= FrameMargin || p.x() >= w - 1 - FrameMargin || p.y() <= FrameMargin;
}

} // namespace

const char* QualityWarningName(QualityWarning warning) {
    switch (warning) {
    case QualityWarning::OutlineOnFrame:
        return "outline_on_frame";
    case QualityWarning::TipsOnFrame:
        return "tips_on_frame";
    case QualityWarning::FingersClosed:
        return "fingers_closed";
    case QualityWarning::FingerProportions:
        return "finger_proportions";
    case QualityWarning::Tilted:
        return "tilted";
    case QualityWarning::PalmCut:
        return "palm_cut";
    case QualityWarning::NotCleared:
        return "not_cleared";
    }
    // Reached only for a value outside the listed warnings.
    return "";
}

const char* QualityWarningTermKey(QualityWarning warning) {
    switch (warning) {
    case QualityWarning::OutlineOnFrame:
        return "QualityOutlineOnFrame";
    case QualityWarning::TipsOnFrame:
        return "QualityTipsOnFrame";
    case QualityWarning::FingersClosed:
        return "QualityFingersClosed";
    case QualityWarning::FingerProportions:
        return "QualityFingerProportions";
    case QualityWarning::Tilted:
        return "QualityTilted";
    case QualityWarning::PalmCut:
        return "QualityPalmCut";
    case QualityWarning::NotCleared:
        return "QualityNotCleared";
    }
    return "";
}

bool QualityReport::has(QualityWarning w) const {
    return std::find(warnings.begin(), warnings.end(), w) != warnings.end();
}

QStringList QualityReport::names() const {
    QStringList out;
    for (QualityWarning w : warnings)
        out << QString::fromLatin1(QualityWarningName(w));
    return out;
}

QualityMeasures MeasureHandQuality(const PalmModel& model) {
    QualityMeasures m;
    const int w = model.PalmImage.width();
    const auto& contour = model.HandContour;
    if (contour.size() < 4 || w <= 0)
        return m;
    // A run restarts at each point off the frame and does not wrap from the contour's end to its
    // start.
    int framed = 0, run = 0;
    for (const QPoint& p : contour) {
        const bool on = onFrame(p, w);
        framed += on;
        run = on ? run + 1 : 0;
        m.frameRun = std::max(m.frameRun, run);
    }
    m.frameShare = double(framed) / double(contour.size());

    // Fingers: tip to base; valleys between the four fingers by the outline's roles.
    const double middle = dist(model.MiddleTip, model.MiddleBase);
    // With a zero-length middle finger the three ratios stay 0, which lies outside every range, so
    // FingerProportions follows.
    if (middle > 0) {
        m.indexToMiddle = dist(model.IndexTip, model.IndexBase) / middle;
        m.ringToMiddle = dist(model.RingTip, model.RingBase) / middle;
        m.littleToMiddle = dist(model.LittleTip, model.LittleBase) / middle;
    }
    // Which outline valley lies between which fingers flips with the thumb's side.
    const QPoint vim = model.ThumbOnLeft ? model.LeftValley1 : model.RightValley1;
    const QPoint vmr = model.ThumbOnLeft ? model.RightValley1 : model.LeftValley1;
    const QPoint vrl = model.ThumbOnLeft ? model.RightValley2 : model.LeftValley2;
    // Height is at least 1. Depths 20, 30 and 25 over a height of 250 give 75 / 750 = 0.1.
    const double height = std::max(1, model.BottomPoint.y() - model.TopPoint.y());
    m.valleyDepth =
        (depthBelow(vim, model.IndexTip, model.MiddleTip) + depthBelow(vmr, model.MiddleTip, model.RingTip) +
         depthBelow(vrl, model.RingTip, model.LittleTip)) /
        (3 * height);

    // Widths of the hand row by row from the outline, below the finger bases.
    int yLow = 0;
    for (const QPoint& p : contour)
        yLow = std::max(yLow, p.y());
    const int yBases =
        std::max({model.IndexBase.y(), model.MiddleBase.y(), model.RingBase.y(), model.LittleBase.y()});
    // With fewer than 8 rows below the bases, bottomToPalm stays 0, which never raises PalmCut.
    if (yLow - yBases < 8)
        return m;
    // Rows with no outline point keep hi - lo negative, so they never win the maxima below.
    std::vector<int> lo(std::size_t(yLow + 1), 1 << 30), hi(std::size_t(yLow + 1), -1);
    for (const QPoint& p : contour)
        if (p.y() >= 0) {
            lo[std::size_t(p.y())] = std::min(lo[std::size_t(p.y())], p.x());
            hi[std::size_t(p.y())] = std::max(hi[std::size_t(p.y())], p.x());
        }
    int widest = 0;
    for (int y = yBases; y <= yLow; ++y)
        widest = std::max(widest, hi[std::size_t(y)] - lo[std::size_t(y)]);
    int bottom = 0;
    // The bottom width is the widest of the rows 4 to 2 above the lowest, not the lowest row
    // itself.
    for (int y = yLow - 4; y <= yLow - 2; ++y)
        bottom = std::max(bottom, hi[std::size_t(y)] - lo[std::size_t(y)]);
    if (widest > 0)
        m.bottomToPalm = double(bottom) / widest;
    return m;
}

QualityReport CheckHandQuality(const PalmModel& model, const std::optional<PhotoFitContext>& fit) {
    QualityReport r;
    // Deduplicating keeps TipsOnFrame to one entry even when several tips lie on the frame.
    const auto warn = [&](QualityWarning w) {
        if (!r.has(w))
            r.warnings.push_back(w);
    };
    if (fit && fit->clearingAsked && fit->clearingFailed)
        warn(QualityWarning::NotCleared);
    // FinishPhotoFit sets theta to 0 when clearing, so Tilted is raised only for the window's own
    // crop, e.g. theta 25.
    if (fit && std::abs(fit->theta) > 20)
        warn(QualityWarning::Tilted);
    const int w = model.PalmImage.width();
    // Without an outline, only the warnings taken from the fit context can be given.
    if (model.HandContour.size() < 4 || w <= 0)
        return r;

    const QualityMeasures m = MeasureHandQuality(model);
    // Both tests are strict in one place: 30 frame points out of 1000 is exactly 0.03 and passes,
    // unless 20 of them are consecutive.
    if (m.frameShare > 0.03 || m.frameRun >= 20)
        warn(QualityWarning::OutlineOnFrame);
    const std::array<QPoint, 5> tips{model.LeftTip1, model.LeftTip2, model.TopPoint, model.RightTip1,
                                     model.RightTip2};
    for (const QPoint& t : tips)
        if (onFrame(t, w))
            warn(QualityWarning::TipsOnFrame);
    if (m.valleyDepth < 0.15)
        warn(QualityWarning::FingersClosed);
    // Both bounds are inclusive.
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (!within(m.indexToMiddle, 0.6, 1.1) || !within(m.ringToMiddle, 0.65, 1.1) ||
        !within(m.littleToMiddle, 0.45, 0.95))
        warn(QualityWarning::FingerProportions);
    // A wrist marker on the photograph's edge or a bottom width over 92 % of the palm's (185 of
    // 200) means the palm was cut.
    if ((fit && fit->secondOnPhotoEdge) || m.bottomToPalm > 0.92)
        warn(QualityWarning::PalmCut);
    return r;
}

} // namespace lino
