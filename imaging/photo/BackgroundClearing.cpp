#include "BackgroundClearing.h"

#include "HandFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lino {

namespace {

using Mask = std::vector<uint8_t>;

struct Chroma {
    float r = 0, g = 0; // r / (r + g + b), g / (r + g + b)
    int sum = 0;
};

Chroma chromaOf(QRgb p) {
    const int sum = qRed(p) + qGreen(p) + qBlue(p);
    if (sum == 0)
        return {};
    return {float(qRed(p)) / float(sum), float(qGreen(p)) / float(sum), sum};
}

float median(std::vector<float> v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Square erosion or dilation of radius r, separable (rows, then columns).
Mask morph(const Mask& in, int w, int h, int r, bool dilate) {
    Mask rows(in.size()), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = dilate ? 0 : 1;
            for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k) {
                const uint8_t m = in[std::size_t(y * w + k)];
                v = dilate ? uint8_t(v | m) : uint8_t(v & m);
            }
            rows[std::size_t(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = dilate ? 0 : 1;
            for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k) {
                const uint8_t m = rows[std::size_t(k * w + x)];
                v = dilate ? uint8_t(v | m) : uint8_t(v & m);
            }
            out[std::size_t(y * w + x)] = v;
        }
    return out;
}

// The 4-connected piece of `mask` that holds any of `seeds`.
Mask pieceAt(const Mask& mask, int w, int h, const std::vector<int>& seeds) {
    Mask piece(mask.size(), 0);
    std::vector<int> stack;
    for (int s : seeds)
        if (mask[std::size_t(s)] && !piece[std::size_t(s)]) {
            piece[std::size_t(s)] = 1;
            stack.push_back(s);
        }
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % w, y = p / w;
        const int next[4] = {x > 0 ? p - 1 : -1, x < w - 1 ? p + 1 : -1, y > 0 ? p - w : -1,
                             y < h - 1 ? p + w : -1};
        for (int q : next)
            if (q >= 0 && mask[std::size_t(q)] && !piece[std::size_t(q)]) {
                piece[std::size_t(q)] = 1;
                stack.push_back(q);
            }
    }
    return piece;
}

// Fills the holes of `mask`: what the outside cannot reach from the picture's border.
void fillHoles(Mask& mask, int w, int h) {
    Mask outside(mask.size(), 0);
    std::vector<int> seeds;
    for (int x = 0; x < w; ++x) {
        seeds.push_back(x);
        seeds.push_back((h - 1) * w + x);
    }
    for (int y = 0; y < h; ++y) {
        seeds.push_back(y * w);
        seeds.push_back(y * w + w - 1);
    }
    Mask open(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        open[i] = !mask[i];
    outside = pieceAt(open, w, h, seeds);
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = !outside[i];
}

} // namespace

BackgroundClearing ClearHandBackground(QImage& fitted, QPointF first, QPointF second,
                                       const BorderChroma* border) {
    BackgroundClearing res;
    if (fitted.isNull()) {
        res.reason = QStringLiteral("no picture");
        return res;
    }
    const int w = fitted.width(), h = fitted.height();
    const double length = std::hypot(second.x() - first.x(), second.y() - first.y());
    if (length < 10) {
        res.reason = QStringLiteral("the markers are too close together");
        return res;
    }
    QImage image = fitted.convertToFormat(QImage::Format_ARGB32);
    const auto px = [&](int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; };

    // The palm's colour: medians of the chromaticity and the brightness of a disc in the
    // palm, and the spread of the chromaticity around them.
    const QPointF palm = first + 0.7 * (second - first);
    const int radius = std::max(4, int(0.08 * length));
    std::vector<float> rs, gs, sums;
    std::vector<int> seeds;
    for (int y = int(palm.y()) - radius; y <= int(palm.y()) + radius; ++y)
        for (int x = int(palm.x()) - radius; x <= int(palm.x()) + radius; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h)
                continue;
            if ((x - palm.x()) * (x - palm.x()) + (y - palm.y()) * (y - palm.y()) > radius * radius)
                continue;
            const Chroma c = chromaOf(px(x, y));
            if (c.sum < 60)
                continue;
            rs.push_back(c.r);
            gs.push_back(c.g);
            sums.push_back(float(c.sum));
            seeds.push_back(y * w + x);
        }
    if (rs.size() < 20) {
        res.reason = QStringLiteral("no palm under the markers");
        return res;
    }
    const float r0 = median(rs), g0 = median(gs), s0 = median(sums);
    // What the markers enclose must look like a palm: skin, and not the wall's colour.
    const float b0 = 1 - r0 - g0;
    const QRgb palmColour = qRgb(int(r0 * s0), int(g0 * s0), int(b0 * s0));
    if (!SkinLike(palmColour) || (border && border->contains(palmColour))) {
        res.reason = QStringLiteral("the place of the palm between the markers is not skin-coloured");
        return res;
    }
    std::vector<float> dr, dg;
    for (std::size_t i = 0; i < rs.size(); ++i) {
        dr.push_back(std::abs(rs[i] - r0));
        dg.push_back(std::abs(gs[i] - g0));
    }
    const float sr = std::max(0.035f, 6 * median(dr)), sg = std::max(0.028f, 6 * median(dg));

    // Pixels of the palm's colour; shading on the hand may darken it to a third and
    // brighten it by two thirds.
    Mask like(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Chroma c = chromaOf(px(x, y));
            if (c.sum < 45 || c.sum < 0.33f * s0 || c.sum > 1.7f * s0 + 40)
                continue;
            const float a = (c.r - r0) / sr, b = (c.g - g0) / sg;
            like[std::size_t(y * w + x)] = a * a + b * b <= 1.0f && !(border && border->contains(px(x, y)));
        }
    // Crease pixels are darker and redder than the palm: close small gaps before growing.
    like = morph(morph(like, w, h, 1, true), w, h, 1, false);
    Mask hand = pieceAt(like, w, h, seeds);

    // Cut bridges thinner than a finger's third: open within the grown region, keep the piece
    // at the palm, and grow it back by the opening's radius inside the region.
    const int bridge = std::max(2, int(length * 0.012));
    Mask core = pieceAt(morph(hand, w, h, bridge, false), w, h, seeds);
    for (int i = 0; i < bridge + 1; ++i) {
        core = morph(core, w, h, 1, true);
        for (std::size_t k = 0; k < core.size(); ++k)
            core[k] &= hand[k];
    }
    hand = core;
    fillHoles(hand, w, h);

    int kept = 0;
    for (uint8_t m : hand)
        kept += m;
    if (kept < int(0.02 * w * h)) {
        res.reason = QStringLiteral("the region of the palm's colour is too small for a hand");
        return res;
    }
    int cleared = 0;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (!hand[std::size_t(y * w + x)] && (line[x] & 0x00ffffffu) != 0) {
                line[x] = 0xff000000u;
                ++cleared;
            }
    }
    fitted = image.convertToFormat(fitted.format());
    res.ok = true;
    res.handPixels = kept;
    res.cleared = cleared;
    return res;
}

} // namespace lino
