#pragma once

// Retouching a picture: three working pictures of one size, and the operations of
// the image editing window on them. The committed state (`Base`) is where the
// colour corrections and the slider filters start from, `Current` is what the
// window shows and hands out on accept, `ToolsSnapshot` is the state the tools
// page's reset returns to.

#include <QImage>
#include <QPoint>
#include <QRgb>

namespace lino {

// The colour page's settings; each is absolute, relative to the base.
struct ColourSettings {
    int brightness = 0; // -500 .. 500
    int contrast = 0;   // -500 .. 500
    int hue = 0;        // -360 .. 360
    int saturation = 0; // -1000 .. 1000
    bool enhance = false;
    bool grayscale = false;
};

// The filter list's positions: 0 to 4 are kernel filters with apply and reject,
// 5 to 7 slider filters.
inline constexpr int KernelFilterCount = 5;
inline constexpr int FilterAverage = 5;
inline constexpr int FilterMedian = 6;
inline constexpr int FilterSharpen = 7;

class ImageEdit {
public:
    // Base and current become copies of `source` (32 bits per pixel), the tools
    // snapshot a picture of the same size.
    void Start(const QImage& source);

    const QImage& Base() const { return m_base; }
    const QImage& Current() const { return m_current; }
    const QImage& ToolsSnapshot() const { return m_snapshot; }

    // The work so far becomes the committed state: a page change copies the
    // current picture into the tools snapshot and the base, a filter change into
    // the base only.
    void CommitPage();
    void CommitFilter();

    // One pass of kernel filter `item` (0 to 4) over the current picture in place,
    // then the picture moved down by the filter's shift so that the result lies
    // over the pixels it was computed from. Repeated passes accumulate. Other
    // items change nothing (false).
    bool ApplyKernelFilter(int item);
    // The base back into the current picture.
    void RejectFilter();

    // Slider filter `item` (5 average, 6 median, 7 sharpen) with `value`, always
    // from the base. The library's result; anything but success leaves the
    // current picture unchanged.
    // `converted` (when given) tells whether the base could be taken over by the
    // library at all.
    int ApplySliderFilter(int item, int value, bool* converted = nullptr);

    // The colour chain from the base: equalise (enhance), brightness, contrast,
    // hue, saturation, greyscale, each only when set. The chain stops at the
    // first operation that fails; the current picture is what the chain made up
    // to then. The result of the failed operation, or success.
    int ApplyColour(const ColourSettings& settings, bool* converted = nullptr);

    // The tools page's reset: the tools snapshot back into the current picture.
    void ResetTools();

    // The region around `at` whose colours lie within `tolerance` of its colour
    // (the magic brush's fill), filled with `colour`, colours it encloses left as
    // they are; the picture
    // before becomes the tools snapshot and the result the base. False when `at`
    // lies outside the picture or the region could not be traced.
    bool FillRegion(QPoint at, int tolerance, QRgb colour);

    // One dab of the soft brush at `centre` with radius `radius` and hardness
    // `hardness`: every pixel nearer than the radius keeps the weight
    // w = h + d (1 - h) of itself (d its distance over the radius) and takes
    // 1 - w of the paint: `colour`, or with `restore` the base picture's pixel.
    // Only the current picture changes; the fourth byte stays as it was.
    void Brush(QPoint centre, int radius, double hardness, bool restore, QRgb colour);

private:
    QImage m_base, m_current, m_snapshot;
};

} // namespace lino
