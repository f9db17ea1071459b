#include "LineFinder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace lino {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Filter scales (Gaussian sigma, pixels of the 482 x 481 picture): creases from the
// finest to the deep main lines.
constexpr std::array<double, 3> RidgeScales{1.2, 1.8, 2.7};
// Sigma of the local mean and spread of the contrast normalisation.
constexpr double NormaliseSigma = 7.0;
// Least local spread (grey levels): flat skin is not blown up into texture.
constexpr float SpreadFloor = 6.0f;
// Outline band left out of the palm (the rounded edge of the hand shades darker), and
// the narrower band left out of the contrast statistics.
constexpr int EdgeBand = 10;
constexpr int StatsBand = 2;
// Pieces shorter than this (pixels) are texture, not creases.
constexpr int MinPieceLength = 7;
// Least ridge strengths of a crease pixel and of a piece's strongest pixel (the skin's
// grain stays below them once the contrast is normalised).
constexpr float MinWeakRidge = 0.3f;
constexpr float MinStrongRidge = 0.6f;
// Steps along a line's course, in pixels.
constexpr double StepLength = 3.0;

cv::Mat grayOf(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    cv::Mat gray(img.height(), img.width(), CV_32F);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        auto* out = gray.ptr<float>(y);
        for (int x = 0; x < img.width(); ++x)
            out[x] =
                0.25f * float(qRed(line[x])) + 0.6f * float(qGreen(line[x])) + 0.15f * float(qBlue(line[x]));
    }
    return gray;
}

// The palm: the hand's outline filled, its edge band taken off, and everything above the
// chain of finger bases (the fingers, and the top frame row with them) left out.
// The hand's outline filled, less a band along the outline.
cv::Mat handMask(const PalmModel& model, int width, int height, int band) {
    cv::Mat hand = cv::Mat::zeros(height, width, CV_8U);
    std::vector<cv::Point> outline;
    outline.reserve(model.HandContour.size());
    for (const QPoint& p : model.HandContour)
        outline.emplace_back(p.x(), p.y());
    cv::fillPoly(hand, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(1));
    cv::erode(hand, hand, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * band + 1, 2 * band + 1)),
              cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    return hand;
}

cv::Mat palmMask(const PalmModel& model, int width, int height) {
    cv::Mat hand = handMask(model, width, height, EdgeBand);
    std::array<QPoint, 4> bases{model.IndexBase, model.MiddleBase, model.RingBase, model.LittleBase};
    std::sort(bases.begin(), bases.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    // The creases where the fingers meet the palm stay out.
    const int below =
        4 + int(std::lround(0.05 * std::hypot(double(model.MiddleTip.x() - model.MiddleBase.x()),
                                              double(model.MiddleTip.y() - model.MiddleBase.y()))));
    std::vector<cv::Point> fingers{{0, 0}, {width, 0}, {width, bases[3].y() + below}};
    for (int i = 3; i >= 0; --i)
        fingers.emplace_back(bases[std::size_t(i)].x(), bases[std::size_t(i)].y() + below);
    fingers.emplace_back(0, bases[0].y() + below);
    cv::fillPoly(hand, std::vector<std::vector<cv::Point>>{fingers}, cv::Scalar(0));
    hand.row(0).setTo(0);
    return hand;
}

// (I - local mean) / local spread, the statistics taken over the hand only.
cv::Mat normaliseContrast(const cv::Mat& gray, const cv::Mat& mask) {
    cv::Mat m;
    mask.convertTo(m, CV_32F);
    cv::Mat weight, mean, var;
    cv::GaussianBlur(m, weight, cv::Size(), NormaliseSigma);
    cv::GaussianBlur(gray.mul(m), mean, cv::Size(), NormaliseSigma);
    mean /= cv::max(weight, 1e-3);
    cv::Mat centred = gray - mean;
    cv::GaussianBlur(centred.mul(centred).mul(m), var, cv::Size(), NormaliseSigma);
    var /= cv::max(weight, 1e-3);
    cv::Mat spread;
    cv::sqrt(cv::max(var, SpreadFloor * SpreadFloor), spread);
    cv::Mat out = centred / spread;
    out.setTo(0, mask == 0);
    return out;
}

} // namespace

CreaseMap FindCreases(const QImage& picture, const PalmModel& model) {
    CreaseMap map;
    if (picture.isNull() || model.ContourCount() <= 3)
        return map;
    const int W = picture.width(), H = picture.height();
    const cv::Mat gray = grayOf(picture);
    const cv::Mat palm = palmMask(model, W, H);
    // The picture is small: the filters run faster on one thread than handed out.
    cv::setNumThreads(1);

    // Only the palm and the reach of the filters around it are filtered.
    const int reach = int(3 * NormaliseSigma) + 8;
    const cv::Rect box = cv::boundingRect(palm);
    const cv::Rect roi =
        box.empty() ? cv::Rect(0, 0, W, H)
                    : cv::Rect(box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach) &
                          cv::Rect(0, 0, W, H);

    // The hand for the statistics; the palm, well inside the outline, for the search (the
    // step from the hand to the background stays outside the filters' reach).
    const cv::Mat norm = normaliseContrast(gray(roi), handMask(model, W, H, StatsBand)(roi));

    // Multi-scale valley filter on the Hessian: a dark thin line has one strongly
    // positive eigenvalue across it and one near zero along it.
    cv::Mat ridge = cv::Mat::zeros(H, W, CV_32F), normal = cv::Mat::zeros(H, W, CV_32F);
    const cv::Mat palmRoi = palm(roi);
    cv::Mat ridgeRoi = ridge(roi), normalRoi = normal(roi);
    for (const double sigma : RidgeScales) {
        cv::Mat blurred, dxx, dyy, dxy;
        cv::GaussianBlur(norm, blurred, cv::Size(), sigma);
        cv::Sobel(blurred, dxx, CV_32F, 2, 0, 3, 0.25);
        cv::Sobel(blurred, dyy, CV_32F, 0, 2, 3, 0.25);
        cv::Sobel(blurred, dxy, CV_32F, 1, 1, 3, 0.25);
        const float s2 = float(sigma * sigma);
        for (int y = 0; y < roi.height; ++y) {
            const float* pxx = dxx.ptr<float>(y);
            const float* pyy = dyy.ptr<float>(y);
            const float* pxy = dxy.ptr<float>(y);
            const std::uint8_t* inPalm = palmRoi.ptr<std::uint8_t>(y);
            float* r = ridgeRoi.ptr<float>(y);
            float* n = normalRoi.ptr<float>(y);
            for (int x = 0; x < roi.width; ++x) {
                if (!inPalm[x])
                    continue;
                const float tr = 0.5f * (pxx[x] + pyy[x]);
                const float h = 0.5f * (pxx[x] - pyy[x]);
                const float d = std::sqrt(h * h + pxy[x] * pxy[x]);
                const float l1 = tr + d, l2 = tr - d;
                if (l1 <= 0)
                    continue;
                const float ratio = l2 / l1; // 0 on a line, 1 on a dark spot
                const float v = s2 * l1 * std::exp(-2.0f * ratio * ratio);
                if (v > r[x]) {
                    r[x] = v;
                    n[x] = 0.5f * std::atan2(2.0f * pxy[x], pxx[x] - pyy[x]);
                }
            }
        }
    }

    map.width = W;
    map.height = H;
    const std::size_t count = std::size_t(W) * std::size_t(H);
    map.palm.assign(count, 0);
    map.ridge.assign(count, 0.0f);
    map.direction.assign(count, 0.0f);
    map.piece.assign(count, 0);

    // Levels of the palm's ridge strength: pieces reach the strong level somewhere and
    // keep to the weak one.
    std::vector<float> values;
    values.reserve(count / 4);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* inPalm = palm.ptr<std::uint8_t>(y);
        const float* r = ridge.ptr<float>(y);
        const float* n = normal.ptr<float>(y);
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(W) + std::size_t(x);
            map.palm[i] = inPalm[x];
            map.ridge[i] = r[x];
            float dir = n[x] + float(Pi / 2);
            if (dir >= float(Pi))
                dir -= float(Pi);
            map.direction[i] = dir;
            if (inPalm[x])
                values.push_back(r[x]);
        }
    }
    if (values.size() < 100)
        return map;
    const auto level = [&](double q) {
        auto at = values.begin() + std::ptrdiff_t(q * double(values.size() - 1));
        std::nth_element(values.begin(), at, values.end());
        return *at;
    };
    // The levels have floors: on a palm without creases the strongest values are grain,
    // and they stay below them.
    const float weak = std::max(level(0.85), MinWeakRidge);
    const float strong = std::max(level(0.97), MinStrongRidge);
    map.strongLevel = strong;

    // Thinning across the crease: a pixel stays when it is the strongest of itself and
    // its two neighbours along the normal.
    cv::Mat thin = cv::Mat::zeros(H, W, CV_8U);
    for (int y = 1; y < H - 1; ++y) {
        const float* r = ridge.ptr<float>(y);
        const float* n = normal.ptr<float>(y);
        auto* t = thin.ptr<std::uint8_t>(y);
        for (int x = 1; x < W - 1; ++x) {
            if (r[x] < weak)
                continue;
            const int dx = int(std::lround(std::cos(n[x]))), dy = int(std::lround(std::sin(n[x])));
            if (r[x] >= ridge.at<float>(y + dy, x + dx) && r[x] > ridge.at<float>(y - dy, x - dx))
                t[x] = 1;
        }
    }
    // Linking: thinned pixels a one-pixel gap apart belong to one piece.
    cv::Mat linked, labels, stats, centroids;
    cv::morphologyEx(thin, linked, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    linked &= palm;
    const int n = cv::connectedComponentsWithStats(linked, labels, stats, centroids, 8, CV_32S);
    std::vector<float> peak(std::size_t(n), 0.0f);
    std::vector<int> length(std::size_t(n), 0);
    for (int y = 0; y < H; ++y) {
        const int* l = labels.ptr<int>(y);
        const auto* t = thin.ptr<std::uint8_t>(y);
        const float* r = ridge.ptr<float>(y);
        for (int x = 0; x < W; ++x)
            if (l[x] > 0 && t[x]) {
                peak[std::size_t(l[x])] = std::max(peak[std::size_t(l[x])], r[x]);
                ++length[std::size_t(l[x])];
            }
    }
    std::vector<std::int32_t> relabel(std::size_t(n), 0);
    for (int i = 1; i < n; ++i)
        if (peak[std::size_t(i)] >= strong && length[std::size_t(i)] >= MinPieceLength)
            relabel[std::size_t(i)] = ++map.pieceCount;
    for (int y = 0; y < H; ++y) {
        const int* l = labels.ptr<int>(y);
        const auto* t = thin.ptr<std::uint8_t>(y);
        for (int x = 0; x < W; ++x)
            if (t[x] && l[x] > 0)
                map.piece[std::size_t(y) * std::size_t(W) + std::size_t(x)] = relabel[std::size_t(l[x])];
    }
    return map;
}

QPointF BezierPoint(const BezierPoints& p, double t) {
    return BezierPoint(std::array<QPointF, 4>{QPointF(p[0]), QPointF(p[1]), QPointF(p[2]), QPointF(p[3])}, t);
}

QPointF BezierPoint(const std::array<QPointF, 4>& p, double t) {
    const double u = 1 - t;
    return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

namespace {

std::array<QPointF, 4> real(const BezierPoints& p) {
    return {QPointF(p[0]), QPointF(p[1]), QPointF(p[2]), QPointF(p[3])};
}

std::vector<QPointF> sample(const std::array<QPointF, 4>& p, int n) {
    std::vector<QPointF> s(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        s[std::size_t(i)] = BezierPoint(p, double(i) / n);
    return s;
}

double directedMean(const std::vector<QPointF>& from, const std::vector<QPointF>& to) {
    double sum = 0;
    for (const QPointF& a : from) {
        double best = 1e300;
        for (std::size_t j = 0; j + 1 < to.size(); ++j) {
            // Distance to the segment, so that the sampling of `to` does not count.
            const QPointF b = to[j], c = to[j + 1], bc = c - b;
            const double len2 = QPointF::dotProduct(bc, bc);
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(a - b, bc) / len2, 0.0, 1.0) : 0.0;
            const QPointF d = a - (b + bc * t);
            best = std::min(best, QPointF::dotProduct(d, d));
        }
        sum += std::sqrt(best);
    }
    return from.empty() ? 0 : sum / double(from.size());
}

} // namespace

double MeanCurveDistance(const std::array<QPointF, 4>& a, const std::array<QPointF, 4>& b) {
    const std::vector<QPointF> sa = sample(a, 64), sb = sample(b, 64);
    return 0.5 * (directedMean(sa, sb) + directedMean(sb, sa));
}

double MeanCurveDistance(const BezierPoints& a, const BezierPoints& b) {
    return MeanCurveDistance(real(a), real(b));
}

namespace {

// A line's course as steps of equal length, the constructed curve extended at both ends
// along its end directions (a crease may run on beyond the constructed ends).
struct Course {
    std::vector<QPointF> at;     // step positions
    std::vector<QPointF> normal; // unit normals
    std::vector<double> angle;   // direction of travel, radians in [0, pi)
    double length = 0;           // of the constructed curve
};

Course makeCourse(const std::array<QPointF, 4>& prior, double extension) {
    Course c;
    const std::vector<QPointF> dense = sample(prior, 200);
    std::vector<double> arc(dense.size(), 0.0);
    for (std::size_t i = 1; i < dense.size(); ++i)
        arc[i] = arc[i - 1] + std::hypot(dense[i].x() - dense[i - 1].x(), dense[i].y() - dense[i - 1].y());
    c.length = arc.back();
    if (c.length < 2 * StepLength)
        return c;
    const auto unit = [](QPointF v) {
        const double l = std::hypot(v.x(), v.y());
        return l > 0 ? v / l : QPointF(1, 0);
    };
    const QPointF startDir = unit(dense[5] - dense[0]);
    const QPointF endDir = unit(dense[dense.size() - 1] - dense[dense.size() - 6]);
    const double ext = extension * c.length;
    std::size_t j = 0;
    for (double s = -ext; s <= c.length + ext + 1e-9; s += StepLength) {
        QPointF p;
        if (s < 0) {
            p = dense.front() + startDir * s;
        } else if (s > c.length) {
            p = dense.back() + endDir * (s - c.length);
        } else {
            while (j + 2 < arc.size() && arc[j + 1] < s)
                ++j;
            const double span = arc[j + 1] - arc[j];
            const double f = span > 0 ? (s - arc[j]) / span : 0;
            p = dense[j] + (dense[j + 1] - dense[j]) * f;
        }
        c.at.push_back(p);
    }
    const std::size_t n = c.at.size();
    c.normal.resize(n);
    c.angle.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF d = unit(c.at[std::min(i + 1, n - 1)] - c.at[i > 0 ? i - 1 : 0]);
        c.normal[i] = QPointF(-d.y(), d.x());
        double a = std::atan2(d.y(), d.x());
        if (a < 0)
            a += Pi;
        if (a >= Pi)
            a -= Pi;
        c.angle[i] = a;
    }
    return c;
}

// Least-squares cubic Bezier through `pts` with fixed end points, chord-length
// parameters refined twice by the nearest point on the fitted curve.
std::array<QPointF, 4> fitBezier(const std::vector<QPointF>& pts, const std::vector<double>& w) {
    const QPointF p0 = pts.front(), p3 = pts.back();
    std::array<QPointF, 4> b{p0, p0 + (p3 - p0) / 3.0, p0 + (p3 - p0) * (2.0 / 3.0), p3};
    const std::size_t n = pts.size();
    if (n < 4)
        return b;
    std::vector<double> t(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        t[i] = t[i - 1] + std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
    if (t.back() <= 0)
        return b;
    for (double& v : t)
        v /= t[n - 1];
    for (int round = 0; round < 3; ++round) {
        double a11 = 0, a12 = 0, a22 = 0;
        QPointF r1, r2;
        for (std::size_t i = 0; i < n; ++i) {
            const double u = 1 - t[i];
            const double b0 = u * u * u, b1 = 3 * u * u * t[i], b2 = 3 * u * t[i] * t[i],
                         b3 = t[i] * t[i] * t[i];
            const QPointF r = pts[i] - p0 * b0 - p3 * b3;
            a11 += w[i] * b1 * b1;
            a12 += w[i] * b1 * b2;
            a22 += w[i] * b2 * b2;
            r1 += r * (w[i] * b1);
            r2 += r * (w[i] * b2);
        }
        const double det = a11 * a22 - a12 * a12;
        if (std::abs(det) < 1e-9)
            return b;
        b[1] = (r1 * a22 - r2 * a12) / det;
        b[2] = (r2 * a11 - r1 * a12) / det;
        if (round == 2)
            break;
        const std::vector<QPointF> s = sample(b, 100);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            double best = 1e300;
            for (std::size_t k = 0; k < s.size(); ++k) {
                const QPointF d = s[k] - pts[i];
                const double dd = QPointF::dotProduct(d, d);
                if (dd < best) {
                    best = dd;
                    t[i] = double(k) / 100.0;
                }
            }
        }
    }
    return b;
}

struct LineSearch {
    double corridor;  // half-width, pixels
    double extension; // share of the constructed length searched beyond each end
};

FoundLine traceLine(const CreaseMap& map, const std::vector<std::uint8_t>& taken, const BezierPoints& prior,
                    const LineSearch& search) {
    FoundLine found;
    found.points = prior;
    const Course course = makeCourse(real(prior), search.extension);
    const int n = int(course.at.size());
    const int K = std::max(2, int(std::lround(search.corridor)));
    const int span = 2 * K + 1;
    if (n < 6 || map.strongLevel <= 0)
        return found;

    // Score of every step and offset: ridge strength (in units of the palm's strong
    // level, capped so that one blot cannot carry a line) times the agreement of the
    // crease's direction with the course.
    std::vector<float> score(std::size_t(n) * std::size_t(span), 0.0f);
    const auto cell = [&](int i, int k) -> float& {
        return score[std::size_t(i) * std::size_t(span) + std::size_t(k)];
    };
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < span; ++k) {
            const QPointF p = course.at[std::size_t(i)] + course.normal[std::size_t(i)] * double(k - K);
            const int x = int(std::lround(p.x())), y = int(std::lround(p.y()));
            if (x < 0 || y < 0 || x >= map.width || y >= map.height)
                continue;
            const std::size_t idx = std::size_t(y) * std::size_t(map.width) + std::size_t(x);
            if (!map.palm[idx] || taken[idx])
                continue;
            const double c = std::cos(double(map.direction[idx]) - course.angle[std::size_t(i)]);
            cell(i, k) = float(std::min(3.0, double(map.ridge[idx]) / map.strongLevel) * c * c);
        }

    // The best path through the corridor: one offset a step, changing by at most two
    // pixels a step, a little cost for every pixel of change and for straying far from
    // the constructed course.
    constexpr int maxJump = 2;
    constexpr double jumpCost = 0.08, strayCost = 0.02;
    std::vector<double> total(std::size_t(n) * std::size_t(span), 0.0);
    std::vector<int> from(std::size_t(n) * std::size_t(span), 0);
    const auto stray = [&](int k) { return strayCost * double((k - K) * (k - K)) / double(K * K); };
    for (int k = 0; k < span; ++k)
        total[std::size_t(k)] = cell(0, k) - stray(k);
    for (int i = 1; i < n; ++i)
        for (int k = 0; k < span; ++k) {
            double best = -1e300;
            int arg = k;
            for (int j = std::max(0, k - maxJump); j <= std::min(span - 1, k + maxJump); ++j) {
                const double v = total[std::size_t(i - 1) * std::size_t(span) + std::size_t(j)] -
                                 jumpCost * std::abs(j - k);
                if (v > best) {
                    best = v;
                    arg = j;
                }
            }
            total[std::size_t(i) * std::size_t(span) + std::size_t(k)] = best + cell(i, k) - stray(k);
            from[std::size_t(i) * std::size_t(span) + std::size_t(k)] = arg;
        }
    std::vector<int> offset(static_cast<std::size_t>(n));
    {
        int k = 0;
        for (int j = 1; j < span; ++j)
            if (total[std::size_t(n - 1) * std::size_t(span) + std::size_t(j)] >
                total[std::size_t(n - 1) * std::size_t(span) + std::size_t(k)])
                k = j;
        for (int i = n - 1; i >= 0; --i) {
            offset[std::size_t(i)] = k;
            k = from[std::size_t(i) * std::size_t(span) + std::size_t(k)];
        }
    }

    // Support: the path lies on a crease piece (or beside one) that runs its way.
    std::vector<QPointF> path(static_cast<std::size_t>(n));
    std::vector<char> supported(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        path[std::size_t(i)] =
            course.at[std::size_t(i)] + course.normal[std::size_t(i)] * double(offset[std::size_t(i)] - K);
        const int x = int(std::lround(path[std::size_t(i)].x())),
                  y = int(std::lround(path[std::size_t(i)].y()));
        bool onPiece = false;
        for (int dy = -1; dy <= 1 && !onPiece; ++dy)
            for (int dx = -1; dx <= 1 && !onPiece; ++dx)
                onPiece = map.pieceAt(x + dx, y + dy) != 0;
        supported[std::size_t(i)] = onPiece && cell(i, offset[std::size_t(i)]) >= 0.3f;
    }
    // The line's extent: from the first to the last step where most of the next (or
    // previous) five steps are supported.
    const auto dense = [&](int i, int dir) {
        int c = 0;
        for (int j = 0; j < 5; ++j) {
            const int m = i + dir * j;
            if (m >= 0 && m < n)
                c += supported[std::size_t(m)];
        }
        return c >= 3;
    };
    int first = -1, last = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (supported[std::size_t(i)] && dense(i, 1))
            first = i;
    for (int i = n - 1; i >= 0 && last < 0; --i)
        if (supported[std::size_t(i)] && dense(i, -1))
            last = i;
    if (first < 0 || last - first < 4)
        return found;

    int onCrease = 0;
    double along = 0, around = 0;
    int aroundCount = 0;
    for (int i = first; i <= last; ++i) {
        if (supported[std::size_t(i)]) {
            ++onCrease;
            along += cell(i, offset[std::size_t(i)]);
        }
        for (int k = 0; k < span; ++k)
            if (std::abs(k - offset[std::size_t(i)]) >= 4) {
                around += cell(i, k);
                ++aroundCount;
            }
    }
    found.coverage = std::min(1.0, onCrease * StepLength / std::max(course.length, 1.0));
    const double meanAlong = along / std::max(onCrease, 1);
    const double meanAround = aroundCount > 0 ? around / aroundCount : 0.0;
    found.contrast = meanAlong / (meanAround + 0.05);
    found.confidence =
        std::clamp(found.coverage / 0.75, 0.0, 1.0) * std::clamp((found.contrast - 1.0) / 4.0, 0.0, 1.0);
    found.found = found.coverage >= 0.2;
    if (!found.found)
        return found;

    std::vector<QPointF> pts(path.begin() + first, path.begin() + last + 1);
    std::vector<double> weights;
    for (int i = first; i <= last; ++i)
        weights.push_back(supported[std::size_t(i)] ? 1.0 : 0.25);
    const std::array<QPointF, 4> fitted = fitBezier(pts, weights);
    for (std::size_t i = 0; i < 4; ++i)
        found.points[i] = QPoint(int(std::lround(fitted[i].x())), int(std::lround(fitted[i].y())));
    return found;
}

// Marks the pixels within `radius` of a curve as taken.
void takeCurve(std::vector<std::uint8_t>& taken, const CreaseMap& map, const BezierPoints& p, int radius) {
    const std::vector<QPointF> s = sample(real(p), 120);
    for (const QPointF& q : s) {
        const int cx = int(std::lround(q.x())), cy = int(std::lround(q.y()));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x >= 0 && y >= 0 && x < map.width && y < map.height &&
                    dx * dx + dy * dy <= radius * radius)
                    taken[std::size_t(y) * std::size_t(map.width) + std::size_t(x)] = 1;
            }
    }
}

} // namespace

LineFindResult FindPalmLines(const PalmModel& model, const LineFinderSettings& settings) {
    if (model.PalmImage.isNull()) {
        LineFindResult r;
        r.error = LineFindResult::Error::NoPicture;
        r.text = QStringLiteral("there is no hand picture");
        return r;
    }
    return FindPalmLines(model, FindCreases(model.PalmImage, model), settings);
}

LineFindResult FindPalmLines(const PalmModel& model, const CreaseMap& creases,
                             const LineFinderSettings& settings) {
    LineFindResult result;
    for (int line = 0; line < LineCount; ++line)
        result.lines[std::size_t(line)].points = model.Lines[std::size_t(line)].Points;
    if (model.ContourCount() <= 3) {
        result.error = LineFindResult::Error::NoHand;
        result.text = QStringLiteral("the hand has no outline");
        return result;
    }
    if (creases.empty() || creases.width != model.PalmImage.width() ||
        creases.height != model.PalmImage.height()) {
        result.error = LineFindResult::Error::NoPicture;
        result.text = QStringLiteral("there is no hand picture");
        return result;
    }
    // Corridors scale with the hand: the middle finger's length.
    const double finger = std::max(40.0, std::hypot(double(model.MiddleTip.x() - model.MiddleBase.x()),
                                                    double(model.MiddleTip.y() - model.MiddleBase.y())));
    // The life line's course round the ball of the thumb varies most from hand to hand.
    const std::array<LineSearch, LineCount> search{{{0.2 * finger, 0.2},
                                                    {0.15 * finger, 0.2},
                                                    {0.15 * finger, 0.1},
                                                    {0.15 * finger, 0.15},
                                                    {0.2 * finger, 0.15},
                                                    {0.15 * finger, 0.15},
                                                    {0.15 * finger, 0.15},
                                                    {0.15 * finger, 0.15},
                                                    {0.15 * finger, 0.15}}};

    // The heart line first, the clearest; the life and head lines then beside it (they
    // may share their start with each other).
    std::vector<std::uint8_t> taken(creases.palm.size(), 0);
    for (const int line : {HeartLine, LifeLine, HeadLine}) {
        BezierPoints prior = model.Lines[std::size_t(line)].Points;
        // The head line starts where the life line starts (as constructed, 10 pixels
        // above it): a life line found elsewhere takes the head line's start along.
        if (line == HeadLine && result.lines[LifeLine].applied) {
            const QPoint shift = result.lines[LifeLine].points[0] - model.Lines[LifeLine].Points[0];
            prior[0] += shift;
            prior[1] += shift;
        }
        FoundLine f = traceLine(creases, taken, prior, search[std::size_t(line)]);
        f.applied = f.found && f.confidence >= settings.mainThreshold;
        if (!f.applied)
            f.points = model.Lines[std::size_t(line)].Points;
        result.lines[std::size_t(line)] = f;
        if (line == HeartLine && f.applied)
            takeCurve(taken, creases, f.points, 3);
    }
    // The optional lines are looked for beside the main lines' creases, not on them, and
    // no two of them on one crease: the surest takes its crease first, the others are
    // looked for again without it.
    std::vector<std::uint8_t> besideMain(creases.palm.size(), 0);
    for (const int line : {HeartLine, LifeLine, HeadLine})
        takeCurve(besideMain, creases, result.lines[std::size_t(line)].points, 3);
    std::vector<int> open;
    for (int line = SunLine; line < LineCount; ++line)
        open.push_back(line);
    // Ranked by confidence, less for a crease far from the line's constructed course.
    const auto rank = [&](int line) {
        const FoundLine& f = result.lines[std::size_t(line)];
        const double away = MeanCurveDistance(f.points, model.Lines[std::size_t(line)].Points);
        return f.confidence * (1.0 - std::min(1.0, away / search[std::size_t(line)].corridor));
    };
    while (!open.empty()) {
        int best = -1;
        for (const int line : open) {
            FoundLine f = traceLine(creases, besideMain, model.Lines[std::size_t(line)].Points,
                                    search[std::size_t(line)]);
            f.applied = f.found && f.confidence >= settings.optionalThreshold;
            if (!f.applied)
                f.points = model.Lines[std::size_t(line)].Points;
            result.lines[std::size_t(line)] = f;
            if (f.applied && (best < 0 || rank(line) > rank(best)))
                best = line;
        }
        if (best < 0)
            break;
        takeCurve(besideMain, creases, result.lines[std::size_t(best)].points, 3);
        open.erase(std::find(open.begin(), open.end(), best));
    }
    return result;
}

std::vector<int> ApplyFoundLines(PalmModel& model, const LineFindResult& found) {
    std::vector<int> changed;
    if (!found.ok())
        return changed;
    for (int line = 0; line < LineCount; ++line) {
        const FoundLine& f = found.lines[std::size_t(line)];
        if (!f.applied)
            continue;
        ModelLine& m = model.Lines[std::size_t(line)];
        const bool include = LineIsOptional(line) && !m.Included;
        if (m.Points == f.points && !include)
            continue;
        m.Points = f.points;
        if (LineIsOptional(line))
            m.Included = true;
        changed.push_back(line);
    }
    return changed;
}

} // namespace lino
