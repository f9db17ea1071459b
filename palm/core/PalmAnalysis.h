#pragma once

#include "PalmModel.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <vector>

namespace lino {

// Analysis of a fitted hand picture: smoothing, flood fill from a seed on the palm,
// outline tracing, landmarks, thumb side and finger spread, then the geometry of
// finger bases, principal lines and mounts. Every stage is a function of its own.

// Result of analysing a picture into the model. `plausible` is false whenever the
// detection failed, so callers treat both the same: the hand was not recognised.
struct HandAnalysis {
    bool ok = false;        // PrepareAndDetect ran to its end
    bool plausible = false; // ok and ModelIsPlausible()
};

// The one entry the workspace, the work file loader and the command line use.
HandAnalysis AnalyseHandModel(const QImage& image, PalmModel& model);

// Copies `image` into PalmImage (32-bit), empties UserLines, smooths twice into
// SmoothedImage and runs DetectPalm. False when a stage failed; the model may
// then be partly updated.
bool PrepareAndDetect(PalmModel& model, const QImage& image);

// Smoothing kernel (3 3 3 / 3 8 3 / 3 3 3) and divisor.
constexpr std::array<int, 9> SmoothKernel{3, 3, 3, 3, 8, 3, 3, 3, 3};
constexpr int SmoothDivisor = 32;

// One 3x3 convolution pass over the source rectangle (Left, Top, Right, Bottom):
// centre rows Top+1 .. Bottom-2, centre columns Left+1 .. Right-2; the result of
// centre (Left+i, y) goes to destination column destOrigin.x+i of row
// y-Top-1+destOrigin.y. Source and dest may be the same object: the pass then reads
// the values it has already written. Each channel is clamped to 0..255, bits 24-31
// of written pixels are zero. Centres whose window leaves the source and pixels
// outside the destination are skipped. The source is converted to 32-bit.
void SmoothFilter(QImage& source, QImage& dest, const PalmRect& sourceRect, const std::array<int, 9>& kernel,
                  int divisor, QPoint destOrigin);

// Fills `smoothed` with the two smoothing passes of `palm` (32-bit, same size),
// each followed by the two-pixel black frame.
void SmoothPalmImage(const QImage& palm, QImage& smoothed);

// Colour-tolerance flood fill and outline tracer.
class TMagicBrush {
public:
    explicit TMagicBrush(int tolerance);

    // Fills from `seed` in `bitmap` (compared channel by channel against the
    // seed's colour), then traces the region's outline and appends it to Outlines.
    // False when the seed lies outside the bitmap, the fill queue overflows or the
    // outline exceeds `maxOutline` points (nothing is appended then).
    bool SelectRegion(const QImage& bitmap, QPoint seed, int maxOutline = PalmModel::ContourCapacity);
    // The same on `bitmap` extended by `margin` opaque black columns and rows right
    // of and below it.
    bool SelectRegion(const QImage& bitmap, int margin, QPoint seed,
                      int maxOutline = PalmModel::ContourCapacity);

    int Tolerance() const { return tolerance_; }
    // The last fill's mask, (width + 5) x (height + 5) cells, indexed [x][y].
    bool Mask(int x, int y) const;
    int MaskWidth() const { return maskW_; }
    int MaskHeight() const { return maskH_; }

    std::vector<std::vector<QPoint>> Outlines;

private:
    int tolerance_;
    int maskW_ = 0, maskH_ = 0;
    int bitmapW_ = 0, bitmapH_ = 0;
    int words_ = 0;                    // 64-bit words per row of cells_
    std::vector<std::uint64_t> cells_; // the mask as bit rows, with a one-cell border
};

// Queue capacity and compaction threshold of the flood fill.
constexpr int FillQueueCapacity = 80000;
constexpr int FillQueueCompaction = 75000;

// Colour tolerance of the hand fill and extra black margin of the fill bitmap.
constexpr int HandFillTolerance = 90;
constexpr int FillMargin = 5;

// The seed of the hand fill: (W div 2, H div 2 + 70).
QPoint HandSeed(int width, int height);

// Steps 2-4 of the detection: fill bitmap, fill, trace; stores the outline in the
// model (and its region when it has more than 3 points). False on failure.
bool DetectOutline(PalmModel& model);

// Extremes, valleys and tips, thumb side, fingertips and spread flags from the
// model's outline. False when a walk leaves the outline or a tip has no candidate.
bool FindLandmarks(PalmModel& model);

// SpreadA, SpreadB, SpreadC from the fingertips, the valleys and the thumb side.
// False when a ratio has a zero denominator (tips and valley on one point).
bool ComputeSpreadFlags(PalmModel& model);

// DetectOutline, FindLandmarks, ConstructPalmGeometry.
bool DetectPalm(PalmModel& model);

// Finger bases, principal lines and mounts from the outline and the landmarks.
// The outline is taken as a closed loop for the walks; false when a walk goes
// round once without meeting its condition.
bool ConstructPalmGeometry(PalmModel& model);

// Outline index arithmetic of the geometry: the outline is a closed loop whose
// last point is its first, so index N-1 steps on to 1 and 0 steps back to N-2.
int WrapContourIndex(int index, int count);

// Little-finger walk LW(y) and index-finger walk IW(y) of the geometry: the first
// outline index, walking away from the middle finger, whose point lies below y;
// -1 when the walk goes round the outline without finding one.
int LittleWalk(const PalmModel& model, int y);
int IndexWalk(const PalmModel& model, int y);

} // namespace lino
