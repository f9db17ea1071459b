#include "HandFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lino {

namespace {

constexpr int GridLongSide = 320;
constexpr int ChromaBins = 96; // bins of r / (r + g + b) and g / (r + g + b) over 0..1

// The photograph reduced to a grid of cells, each the mean of four samples inside it
// (enough to quiet JPEG noise without reading every pixel of a large picture).
struct Grid {
    int w = 0, h = 0;
    double step = 1; // photograph pixels per cell
    std::vector<std::array<int, 3>> rgb;
    const std::array<int, 3>& at(int x, int y) const { return rgb[std::size_t(y * w + x)]; }
};

Grid sampleGrid(const QImage& photo) {
    Grid g;
    const int longSide = std::max(photo.width(), photo.height());
    g.step = std::max(1.0, double(longSide) / GridLongSide);
    g.w = std::max(1, int(photo.width() / g.step));
    g.h = std::max(1, int(photo.height() / g.step));
    g.rgb.resize(std::size_t(g.w) * std::size_t(g.h));
    const bool direct = photo.format() == QImage::Format_RGB32 || photo.format() == QImage::Format_ARGB32 ||
                        photo.format() == QImage::Format_ARGB32_Premultiplied;
    const auto pixel = [&](int x, int y) -> QRgb {
        x = std::clamp(x, 0, photo.width() - 1);
        y = std::clamp(y, 0, photo.height() - 1);
        return direct ? reinterpret_cast<const QRgb*>(photo.constScanLine(y))[x] : photo.pixel(x, y);
    };
    for (int j = 0; j < g.h; ++j) {
        const int y0 = int((j + 0.25) * g.step), y1 = int((j + 0.75) * g.step);
        for (int i = 0; i < g.w; ++i) {
            const int x0 = int((i + 0.25) * g.step), x1 = int((i + 0.75) * g.step);
            const QRgb a = pixel(x0, y0), b = pixel(x1, y0), c = pixel(x0, y1), d = pixel(x1, y1);
            g.rgb[std::size_t(j * g.w + i)] = {(qRed(a) + qRed(b) + qRed(c) + qRed(d)) / 4,
                                               (qGreen(a) + qGreen(b) + qGreen(c) + qGreen(d)) / 4,
                                               (qBlue(a) + qBlue(b) + qBlue(c) + qBlue(d)) / 4};
        }
    }
    return g;
}

// Colours too dark to judge by their hue (dark walls, deep shadow).
bool tooDark(const std::array<int, 3>& c) {
    return c[0] + c[1] + c[2] < 90;
}

int chromaBin(int part, int sum) {
    return std::min(ChromaBins - 1, part * ChromaBins / std::max(1, sum));
}

// Human skin of every tone lies in a narrow band of red-leaning chromaticity.
bool skinLike(const std::array<int, 3>& c) {
    const int sum = c[0] + c[1] + c[2];
    if (sum < 90)
        return false;
    const double r = double(c[0]) / sum, g = double(c[1]) / sum;
    return r >= 0.345 && r <= 0.62 && g >= 0.22 && g <= 0.37 && r - g >= 0.025;
}

// Chromaticities of the background: those common along at least two sides of the picture
// (a wall surrounds the hand, the arm enters on one side only), widened by one bin for noise.
// Brightness is left out, so the hand's shadow on the wall counts as wall.
std::vector<bool> backgroundChroma(const Grid& g) {
    const int band = std::max(2, std::min(g.w, g.h) * 3 / 100);
    std::array<std::vector<int>, 4> counts;
    std::array<int, 4> totals{};
    for (auto& c : counts)
        c.assign(ChromaBins * ChromaBins, 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const std::array<bool, 4> side{y < band, x >= g.w - band, y >= g.h - band, x < band};
            const auto& c = g.at(x, y);
            if (tooDark(c))
                continue;
            const int sum = c[0] + c[1] + c[2];
            const int bin = chromaBin(c[0], sum) * ChromaBins + chromaBin(c[1], sum);
            for (std::size_t s = 0; s < 4; ++s)
                if (side[s]) {
                    ++counts[s][std::size_t(bin)];
                    ++totals[s];
                }
        }
    // Common on three sides, or on two opposite ones: an arm leaving the picture at a corner
    // touches two neighbouring sides only.
    const auto sidesWith = [&](int bin, int perThousand) {
        std::array<bool, 4> on{};
        for (std::size_t k = 0; k < 4; ++k)
            on[k] = totals[k] > 0 && counts[k][std::size_t(bin)] * 1000 >= totals[k] * perThousand;
        const int n = on[0] + on[1] + on[2] + on[3];
        return n >= 3 || (n == 2 && ((on[0] && on[2]) || (on[1] && on[3])));
    };
    std::vector<bool> common(ChromaBins * ChromaBins, false), present(ChromaBins * ChromaBins, false);
    for (int bin = 0; bin < ChromaBins * ChromaBins; ++bin) {
        common[std::size_t(bin)] = sidesWith(bin, 10);
        present[std::size_t(bin)] = sidesWith(bin, 1);
    }
    // JPEG noise and shading spread a wall's colours: a neighbouring bin that the border shows
    // at all counts too.
    std::vector<bool> widened = common;
    for (int r = 0; r < ChromaBins; ++r)
        for (int g2 = 0; g2 < ChromaBins; ++g2) {
            if (!common[std::size_t(r * ChromaBins + g2)])
                continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dg = -1; dg <= 1; ++dg) {
                    const int rr = r + dr, gg = g2 + dg;
                    if (rr >= 0 && rr < ChromaBins && gg >= 0 && gg < ChromaBins &&
                        present[std::size_t(rr * ChromaBins + gg)])
                        widened[std::size_t(rr * ChromaBins + gg)] = true;
                }
        }
    return widened;
}

// Skin cells the border does not share, opened by a 3 x 3 majority so single cells of
// wallpaper do not bridge to the hand, and the largest 8-connected piece of them.
std::vector<uint8_t> handCells(const Grid& g) {
    const std::vector<bool> background = backgroundChroma(g);
    std::vector<uint8_t> raw(g.rgb.size(), 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const auto& c = g.at(x, y);
            if (!skinLike(c))
                continue;
            const int sum = c[0] + c[1] + c[2];
            raw[std::size_t(y * g.w + x)] =
                !background[std::size_t(chromaBin(c[0], sum) * ChromaBins + chromaBin(c[1], sum))];
        }
    std::vector<uint8_t> cells(raw.size(), 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && xx < g.w && yy >= 0 && yy < g.h)
                        n += raw[std::size_t(yy * g.w + xx)];
                }
            cells[std::size_t(y * g.w + x)] = n >= 5;
        }

    // Largest 8-connected component.
    std::vector<int> label(cells.size(), 0);
    std::vector<int> stack;
    int best = 0, bestSize = 0, next = 0;
    for (std::size_t start = 0; start < cells.size(); ++start) {
        if (!cells[start] || label[start])
            continue;
        ++next;
        int size = 0;
        stack.assign(1, int(start));
        label[start] = next;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int px = p % g.w, py = p / g.w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = px + dx, yy = py + dy;
                    if (xx < 0 || xx >= g.w || yy < 0 || yy >= g.h)
                        continue;
                    const std::size_t q = std::size_t(yy * g.w + xx);
                    if (cells[q] && !label[q]) {
                        label[q] = next;
                        stack.push_back(int(q));
                    }
                }
        }
        if (size > bestSize) {
            bestSize = size;
            best = next;
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = best != 0 && label[i] == best;
    return cells;
}

struct Vec {
    double x = 0, y = 0;
};

} // namespace

bool SkinLike(QRgb color) {
    return skinLike({qRed(color), qGreen(color), qBlue(color)});
}

BorderChroma::BorderChroma(const QImage& photo) {
    if (!photo.isNull())
        bins_ = backgroundChroma(sampleGrid(photo));
}

bool BorderChroma::contains(QRgb p) const {
    if (bins_.empty())
        return false;
    const std::array<int, 3> c{qRed(p), qGreen(p), qBlue(p)};
    if (tooDark(c))
        return false; // too dark to tell by its hue
    const int sum = c[0] + c[1] + c[2];
    return bins_[std::size_t(chromaBin(c[0], sum) * ChromaBins + chromaBin(c[1], sum))];
}

QImage HandFinderMask(const QImage& photo) {
    if (photo.isNull())
        return {};
    const Grid g = sampleGrid(photo);
    const std::vector<uint8_t> cells = handCells(g);
    QImage mask(g.w, g.h, QImage::Format_Grayscale8);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            mask.scanLine(y)[x] = cells[std::size_t(y * g.w + x)] ? 255 : 0;
    return mask;
}

MarkerSuggestion SuggestMarkers(const QImage& photo) {
    MarkerSuggestion s;
    if (photo.isNull() || photo.width() < 8 || photo.height() < 8) {
        s.reason = QStringLiteral("no picture");
        return s;
    }
    const Grid g = sampleGrid(photo);
    const std::vector<uint8_t> cells = handCells(g);

    // Centre and main axis of the piece.
    double n = 0, mx = 0, my = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (cells[std::size_t(y * g.w + x)]) {
                n += 1;
                mx += x;
                my += y;
            }
    const double area = double(g.w) * g.h;
    if (n < 0.02 * area) {
        s.reason = QStringLiteral("no skin-coloured region large enough for a hand");
        return s;
    }
    if (n > 0.8 * area) {
        s.reason = QStringLiteral("the skin-coloured region fills the picture");
        return s;
    }
    mx /= n;
    my /= n;
    double sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (cells[std::size_t(y * g.w + x)]) {
                sxx += (x - mx) * (x - mx);
                syy += (y - my) * (y - my);
                sxy += (x - mx) * (y - my);
            }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    Vec d{std::cos(angle), std::sin(angle)}; // the main axis, either way along it

    // Which end holds the fingers: the arm leaves the picture at the other end; when neither
    // or both ends touch the border, the fingers point up (photographs are taken that way).
    const auto along = [&](int x, int y, const Vec& v) { return (x - mx) * v.x + (y - my) * v.y; };
    double tMin = 0, tMax = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (cells[std::size_t(y * g.w + x)]) {
                const double t = along(x, y, d);
                tMin = std::min(tMin, t);
                tMax = std::max(tMax, t);
            }
    const double span = tMax - tMin;
    int touchMax = 0, touchMin = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            if (!cells[std::size_t(y * g.w + x)] || (x > 0 && y > 0 && x < g.w - 1 && y < g.h - 1))
                continue;
            const double t = along(x, y, d);
            if (t > tMax - 0.25 * span)
                ++touchMax;
            else if (t < tMin + 0.25 * span)
                ++touchMin;
        }
    bool fingersAtMax;
    if ((touchMax >= 3) != (touchMin >= 3))
        fingersAtMax = touchMin >= 3;
    else
        fingersAtMax = d.y < 0;
    if (!fingersAtMax)
        d = Vec{-d.x, -d.y};

    // Slices across the axis, counted from the fingertip end: their area (the hand's width
    // there), their centre and whether the picture's border cuts them. The first pass runs
    // across the main axis, which the thumb pulls aside; the second across the line from the
    // fingertip to the wrist the first pass found.
    Vec tip, wristCell;
    for (int pass = 0; pass < 2; ++pass) {
        double top = -1e9;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (cells[std::size_t(y * g.w + x)] && along(x, y, d) > top) {
                    top = along(x, y, d);
                    tip = Vec{double(x), double(y)};
                }
        double bottom = top;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (cells[std::size_t(y * g.w + x)])
                    bottom = std::min(bottom, along(x, y, d));
        const int slices = int(top - bottom) + 2;
        std::vector<double> width(std::size_t(slices), 0), cx(std::size_t(slices), 0),
            cy(std::size_t(slices), 0);
        std::vector<bool> cut(std::size_t(slices), false);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                if (!cells[std::size_t(y * g.w + x)])
                    continue;
                const auto k = std::size_t(std::clamp(int(top - along(x, y, d)), 0, slices - 1));
                width[k] += 1;
                cx[k] += x;
                cy[k] += y;
                if (x == 0 || y == 0 || x == g.w - 1 || y == g.h - 1)
                    cut[k] = true;
            }
        std::vector<double> smooth(width.size(), 0);
        for (int k = 0; k < slices; ++k) {
            double sum = 0, cnt = 0;
            for (int j = std::max(0, k - 2); j <= std::min(slices - 1, k + 2); ++j) {
                sum += width[std::size_t(j)];
                cnt += 1;
            }
            smooth[std::size_t(k)] = sum / cnt;
        }
        int widest = 0;
        for (int k = 0; k < slices; ++k)
            if (smooth[std::size_t(k)] > smooth[std::size_t(widest)])
                widest = k;
        const double handWidth = smooth[std::size_t(widest)];
        if (handWidth < 3) {
            s.reason = QStringLiteral("the skin-coloured region is too thin for a hand");
            return s;
        }
        // Where the border first cuts the piece beyond its widest slice, the hand leaves the
        // picture: the wrist is at or before it.
        int last = slices - 1;
        for (int k = widest + 1; k < slices; ++k)
            if (cut[std::size_t(k)]) {
                last = std::max(widest, k - 3);
                break;
            }
        // The wrist: the narrowest slice where a hand of this width ends (the middle finger's
        // tip to the wrist is about 1.5 to 2.3 times the width across palm and thumb); where
        // the piece ends sooner, its end.
        const int from = std::min(last, std::max(widest, int(1.5 * handWidth)));
        const int to = std::min(last, int(2.3 * handWidth));
        int wrist = from;
        for (int k = from; k <= to; ++k)
            if (smooth[std::size_t(k)] < smooth[std::size_t(wrist)] * 0.97)
                wrist = k;
        while (wrist > widest && width[std::size_t(wrist)] < 1)
            --wrist;
        // The wrist's slice may be cut aslant by a cuff or the border, so its own centre
        // strays to one side; the middle of the palm's slices does not. The wrist lies on
        // the line from the fingertip through the palm's middle, at the wrist slice's distance.
        double pw = 0, px = 0, py = 0;
        for (int k = int(0.55 * wrist); k <= int(0.85 * wrist); ++k) {
            pw += width[std::size_t(k)];
            px += cx[std::size_t(k)];
            py += cy[std::size_t(k)];
        }
        if (pw < 1) {
            s.reason = QStringLiteral("no palm found below the fingers");
            return s;
        }
        const Vec palm{px / pw, py / pw};
        const double toPalm = std::max(1e-6, std::hypot(palm.x - tip.x, palm.y - tip.y));
        wristCell = Vec{tip.x + (palm.x - tip.x) / toPalm * wrist, tip.y + (palm.y - tip.y) / toPalm * wrist};
        const double len = std::hypot(tip.x - wristCell.x, tip.y - wristCell.y);
        if (len < 1)
            break;
        d = Vec{(tip.x - wristCell.x) / len, (tip.y - wristCell.y) / len};
    }

    const auto toPhoto = [&](const Vec& v) { return QPointF((v.x + 0.5) * g.step, (v.y + 0.5) * g.step); };
    s.first = toPhoto(Vec{tip.x - d.x * 0.5, tip.y - d.y * 0.5});
    s.second = toPhoto(wristCell);
    s.found = true;
    return s;
}

} // namespace lino
