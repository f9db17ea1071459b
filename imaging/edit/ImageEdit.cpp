#include "ImageEdit.h"

#include "base/config/Bitmap.h"
#include "imaging/magick/Lead.h"
#include "palm/core/PalmAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace lino {

namespace {

struct KernelFilter {
    std::array<int, 9> kernel;
    int divisor;
    // Source rectangle as offsets from (0, 0, W, H): left, top, right, bottom.
    int left, top, right, bottom;
    QPoint destOrigin;
    int shiftDown; // rows the result is moved down afterwards
};

// clang-format off
constexpr KernelFilter KernelFilters[KernelFilterCount] = {
    {{-1, -1, -1, -1, 9, -1, -1, -1, -1},  1, 1, 1, -1, -1, {1, 0}, 2}, // edge enhancement
    {{ 0, -1,  0, -1, 5, -1,  0, -1,  0},  1, 0, 0, -1, -1, {0, 0}, 1}, // sharpen
    {{ 1,  0,  1,  0, 0,  0,  1,  0, -2},  1, 0, 1, -1, -1, {0, 0}, 2}, // emboss
    {{ 2,  2,  2,  2, 0,  2,  2,  2,  2}, 16, 0, 0, -1, -1, {0, 1}, 0}, // soft blur
    {{ 3,  3,  3,  3, 8,  3,  3,  3,  3}, 32, 0, 0, -1, -1, {0, 1}, 0}, // strong blur
};
// clang-format on

// Draws the picture onto itself `rows` lower; its top rows keep what they held.
void MoveDown(QImage& image, int rows) {
    if (rows <= 0 || rows >= image.height())
        return;
    const size_t bytes = static_cast<size_t>(image.bytesPerLine());
    for (int y = image.height() - 1; y >= rows; --y)
        std::memcpy(image.scanLine(y), image.constScanLine(y - rows), bytes);
}

void MakeOpaque(QImage& image) {
    SetAlphaChannel(image, 255);
}

} // namespace

void ImageEdit::Start(const QImage& source) {
    m_base = source.convertToFormat(BitmapFormat);
    m_current = m_base.copy();
    m_snapshot = QImage(m_base.size(), BitmapFormat);
    m_snapshot.fill(qRgb(0, 0, 0));
}

void ImageEdit::CommitPage() {
    m_snapshot = m_current.copy();
    m_base = m_current.copy();
}

void ImageEdit::CommitFilter() {
    m_base = m_current.copy();
}

bool ImageEdit::ApplyKernelFilter(int item) {
    if (item < 0 || item >= KernelFilterCount || m_current.isNull())
        return false;
    const KernelFilter& f = KernelFilters[item];
    const int w = m_current.width(), h = m_current.height();
    const PalmRect rect{f.left, f.top, w + f.right, h + f.bottom};
    SmoothFilter(m_current, m_current, rect, f.kernel, f.divisor, f.destOrigin);
    MoveDown(m_current, f.shiftDown);
    // The pass writes zero into the fourth byte: the picture shown stays opaque.
    MakeOpaque(m_current);
    return true;
}

void ImageEdit::RejectFilter() {
    m_current = m_base.copy();
}

int ImageEdit::ApplySliderFilter(int item, int value, bool* converted) {
    TLead lead;
    const int taken = lead.ConvertFromBitmap(m_base);
    if (converted)
        *converted = taken == LeadSuccess;
    int result = LeadInvalidParameter;
    switch (item) {
    case FilterAverage:
        result = LeadAverageFilter(lead.Picture(), value);
        break;
    case FilterMedian:
        result = LeadMedianFilter(lead.Picture(), value);
        break;
    case FilterSharpen:
        result = LeadSharpen(lead.Picture(), value);
        break;
    default:
        break;
    }
    if (result == LeadSuccess)
        m_current = lead.ToBitmap().convertToFormat(BitmapFormat);
    return result;
}

int ImageEdit::ApplyColour(const ColourSettings& s, bool* converted) {
    TLead lead;
    const int taken = lead.ConvertFromBitmap(m_base);
    if (converted)
        *converted = taken == LeadSuccess;
    QImage& picture = lead.Picture();
    int result = LeadSuccess;
    if (s.enhance)
        result = LeadHistoEqualize(picture);
    if (result == LeadSuccess && s.brightness != 0)
        result = LeadChangeIntensity(picture, s.brightness);
    if (result == LeadSuccess && s.contrast != 0)
        result = LeadChangeContrast(picture, s.contrast);
    if (result == LeadSuccess && s.hue != 0)
        result = LeadChangeHue(picture, s.hue);
    if (result == LeadSuccess && s.saturation != 0)
        result = LeadChangeSaturation(picture, s.saturation);
    if (result == LeadSuccess && s.grayscale)
        result = LeadGrayScale(picture);
    // Whatever the chain made up to its end or its failure is shown; a base the
    // library could not take leaves the current picture as it was.
    if (taken == LeadSuccess)
        m_current = lead.ToBitmap().convertToFormat(BitmapFormat);
    return result;
}

void ImageEdit::ResetTools() {
    m_current = m_snapshot.copy();
}

bool ImageEdit::FillRegion(QPoint at, int tolerance, QRgb colour) {
    if (m_current.isNull() || !m_current.rect().contains(at))
        return false;
    TMagicBrush brush(tolerance);
    const qsizetype area = static_cast<qsizetype>(m_current.width()) * m_current.height();
    const int maxOutline = static_cast<int>(std::min<qsizetype>(4 * area + 16, 1 << 30));
    if (!brush.SelectRegion(m_current, at, maxOutline) || brush.Outlines.empty())
        return false;
    // The region is the pixels the fill reached: other colours enclosed by its
    // outline keep theirs. The fill marks the pointer's pixel only when a
    // neighbour lies within the tolerance, so a pixel on its own is the whole
    // region.
    m_snapshot = m_current.copy();
    const QRgb opaque = colour | 0xFF000000u;
    if (!brush.Mask(at.x(), at.y())) {
        m_current.setPixel(at, opaque);
    } else {
        for (int y = 0; y < m_current.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_current.scanLine(y));
            for (int x = 0; x < m_current.width(); ++x)
                if (brush.Mask(x, y))
                    line[x] = opaque;
        }
    }
    m_base = m_current.copy();
    return true;
}

void ImageEdit::Brush(QPoint centre, int radius, double hardness, bool restore, QRgb colour) {
    if (m_current.isNull() || radius <= 0)
        return;
    const int x0 = std::max(0, centre.x() - radius),
              x1 = std::min(m_current.width() - 1, centre.x() + radius);
    const int y0 = std::max(0, centre.y() - radius),
              y1 = std::min(m_current.height() - 1, centre.y() + radius);
    for (int y = y0; y <= y1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_current.scanLine(y));
        const QRgb* baseLine =
            restore && y < m_base.height() ? reinterpret_cast<const QRgb*>(m_base.constScanLine(y)) : nullptr;
        for (int x = x0; x <= x1; ++x) {
            const double dx = x - centre.x(), dy = y - centre.y();
            const double d = std::sqrt(dx * dx + dy * dy) / radius;
            if (d >= 1.0)
                continue;
            const double w = hardness + d * (1.0 - hardness);
            const QRgb paint = baseLine ? (x < m_base.width() ? baseLine[x] : line[x]) : colour;
            const QRgb old = line[x];
            auto mix = [&](int a, int b) { return static_cast<int>(std::lrint(w * a + (1.0 - w) * b)); };
            line[x] = (old & 0xFF000000u) | (uint(mix(qRed(old), qRed(paint))) << 16) |
                      (uint(mix(qGreen(old), qGreen(paint))) << 8) | uint(mix(qBlue(old), qBlue(paint)));
        }
    }
}

} // namespace lino
