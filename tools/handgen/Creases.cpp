/*
 * Generates and paints the palm creases of synthetic hands, together with a record of where their
 * principal lines lie. MakeCreases turns a seed into strokes in hand coordinates and keeps each
 * principal line's course as its truth. PaintCreases maps those strokes through `toPic` into a
 * per-pixel darkening map and adds skin grain. CreaseTruth writes the truth as JSON in picture
 * pixels. WriteCreaseHands ties these together: it paints each hand with PaintHand and rebuilds
 * the creases from the same seed for the JSON, so the seed is the state the picture and its truth
 * share.
 */
#include "tools/handgen/Creases.h"

#include "tools/handgen/HandPaint.h"

#include "base/jpeg/Jpeg.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>

namespace handgen {

// Indexed like UsualCourse and CreaseStroke::line, and each name becomes a key of the "lines"
// object in CreaseTruth.
const std::array<const char*, CreaseLineCount> CreaseLineNames{
    "Life", "Head", "Heart", "Sun", "Mercury", "Destiny", "BeltOfVenus", "Difficulties", "Voluptuousness"};

namespace {

// The usual course of every principal line on the left hand of the painter (hand
// coordinates), each running the way the palm model draws it: the life line from
// between thumb and index finger down round the ball of the thumb, the head line from
// there across the palm, the heart line from the outer edge towards the index finger,
// the vertical lines from the fingers down.
const std::array<Curve, CreaseLineCount> UsualCourse{{
    {QPointF(-0.172, 0.465), QPointF(-0.09, 0.445), QPointF(-0.03, 0.23), QPointF(-0.10, 0.06)}, // life
    {QPointF(-0.172, 0.472), QPointF(-0.08, 0.455), QPointF(0.03, 0.40), QPointF(0.13, 0.37)},   // head
    {QPointF(0.228, 0.425), QPointF(0.12, 0.44), QPointF(0.0, 0.455), QPointF(-0.10, 0.50)},     // heart
    {QPointF(0.08, 0.50), QPointF(0.086, 0.40), QPointF(0.075, 0.30), QPointF(0.065, 0.21)},     // sun
    {QPointF(0.165, 0.47), QPointF(0.13, 0.36), QPointF(0.11, 0.22), QPointF(0.095, 0.11)},      // mercury
    {QPointF(-0.035, 0.50), QPointF(-0.03, 0.36), QPointF(-0.02, 0.22), QPointF(-0.04, 0.07)},   // destiny
    {QPointF(0.13, 0.535), QPointF(0.08, 0.495), QPointF(-0.04, 0.50),
     QPointF(-0.09, 0.548)},                                                                  // belt of Venus
    {QPointF(0.06, 0.445), QPointF(0.045, 0.432), QPointF(0.02, 0.418), QPointF(0.0, 0.405)}, // difficulties
    {QPointF(0.14, 0.28), QPointF(0.09, 0.31), QPointF(-0.03, 0.24), QPointF(-0.05, 0.19)}, // voluptuousness
}};

// Cubic Bezier in Bernstein form: t = 0 gives c[0], t = 1 gives c[3], and t = 0.5 gives (c[0] + 3
// c[1] + 3 c[2] + c[3]) / 8.
QPointF bezier(const Curve& c, double t) {
    const double u = 1 - t;
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

// Unit direction of the curve's derivative at t. A curve whose derivative vanishes there gets (1,
// 0), which avoids dividing by zero.
QPointF tangent(const Curve& c, double t) {
    const double u = 1 - t;
    const QPointF d = (c[1] - c[0]) * (3 * u * u) + (c[2] - c[1]) * (6 * u * t) + (c[3] - c[2]) * (3 * t * t);
    const double l = std::hypot(d.x(), d.y());
    return l > 0 ? d / l : QPointF(1, 0);
}

} // namespace

// The random numbers are drawn in a fixed order, so one seed always gives the same creases. All
// draws for the principal lines come before those for minor creases and `extra`. `present` and
// `truth` therefore do not depend on `extra`, and WriteCreaseHands relies on that when it omits
// the joints.
PalmCreases MakeCreases(std::uint32_t seed, const std::vector<Curve>& extra) {
    std::mt19937 rng(seed ^ 0x5ca1ab1eu);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 1.0);
    PalmCreases c;

    for (int line = 0; line < CreaseLineCount; ++line) {
        const bool main = line < 3;
        c.present[std::size_t(line)] = main || uni(rng) < 0.4;
        // The whole line shifts a little and its shape bends: every control point moves
        // on its own, the ends less than the middle.
        Curve course = UsualCourse[std::size_t(line)];
        // One shift with a standard deviation of 0.008 hand lengths moves the whole line. Each
        // control point then gets its own jitter: 0.007 at the ends and 0.012 in the middle.
        const QPointF shift(gauss(rng) * 0.008, gauss(rng) * 0.008);
        for (std::size_t k = 0; k < 4; ++k) {
            const double s = (k == 0 || k == 3) ? 0.007 : 0.012;
            course[k] += shift + QPointF(gauss(rng) * s, gauss(rng) * s);
        }
        // The jittered course is stored even for absent lines, so the truth has points for all
        // nine.
        c.truth[std::size_t(line)] = course;
        if (!c.present[std::size_t(line)])
            continue;
        CreaseStroke s;
        s.curve = course;
        s.line = line;
        // Widths are 0.0048 hand lengths for the three main lines and 0.0036 for the rest, each
        // times a factor in [0.8, 1.25). Depths are likewise scaled by [0.75, 1.25).
        s.width = (main ? 0.0048 : 0.0036) * (0.8 + 0.45 * uni(rng));
        s.depth = (main ? 0.75 : 0.6) * (0.75 + 0.5 * uni(rng));
        // Breaks: up to two short gaps, never at the very ends.
        const int breaks = uni(rng) < 0.35 ? 1 + int(uni(rng) < 0.3) : 0;
        for (int b = 0; b < breaks; ++b) {
            const double at = 0.2 + 0.6 * uni(rng), len = 0.025 + 0.035 * uni(rng);
            s.gaps.emplace_back(at, at + len);
        }
        // The line is pushed before its branches, so each branch follows its line in `strokes`.
        c.strokes.push_back(s);
        // Branches: short shallow strokes leaving the line at an angle.
        const int branches = int(uni(rng) * 3.0);
        for (int b = 0; b < branches; ++b) {
            const double t = 0.15 + 0.7 * uni(rng);
            const QPointF from = bezier(course, t), dir = tangent(course, t);
            // The tangent is turned left or right by 0.35 to 0.8 radians using the usual 2-D
            // rotation.
            const double turn = (uni(rng) < 0.5 ? -1 : 1) * (0.35 + 0.45 * uni(rng));
            const QPointF d(dir.x() * std::cos(turn) - dir.y() * std::sin(turn),
                            dir.x() * std::sin(turn) + dir.y() * std::cos(turn));
            const double len = 0.02 + 0.03 * uni(rng);
            CreaseStroke br;
            // Control points at thirds of a segment make the branch a straight line of length
            // `len`, from 0.02 to 0.05 hand lengths.
            br.curve = {from, from + d * (len / 3), from + d * (2 * len / 3), from + d * len};
            br.width = s.width * 0.6;
            br.depth = s.depth * (0.35 + 0.25 * uni(rng));
            br.line = -1;
            c.strokes.push_back(br);
        }
    }

    // Minor creases over the palm: short, shallow, in every direction.
    const int minor = 22 + int(uni(rng) * 20);
    for (int i = 0; i < minor; ++i) {
        // Start points lie in x [-0.16, 0.22) and y [0.04, 0.5) hand lengths.
        const QPointF a(-0.16 + 0.38 * uni(rng), 0.04 + 0.46 * uni(rng));
        // Angles in [0, π) are enough, because a crease has no direction.
        const double angle = uni(rng) * 3.14159265358979323846, len = 0.012 + 0.04 * uni(rng);
        const QPointF d(std::cos(angle), std::sin(angle));
        const QPointF n(-d.y(), d.x());
        // Both inner control points move sideways by the same amount, up to 15 percent of the
        // length either way, so the crease bows gently.
        const double bend = (uni(rng) - 0.5) * 0.3 * len;
        CreaseStroke s;
        s.curve = {a, a + d * (len / 3) + n * bend, a + d * (2 * len / 3) + n * bend, a + d * len};
        s.width = 0.0022 + 0.0015 * uni(rng);
        s.depth = 0.15 + 0.3 * uni(rng);
        s.line = -1;
        c.strokes.push_back(s);
    }
    // Each extra curve is painted as a minor stroke with line -1 and no gaps, but with its own
    // width and depth ranges.
    for (const Curve& joint : extra) {
        CreaseStroke s;
        s.curve = joint;
        s.width = 0.0042 * (0.85 + 0.3 * uni(rng));
        s.depth = 0.55 + 0.3 * uni(rng);
        s.line = -1;
        c.strokes.push_back(s);
    }
    return c;
}

std::vector<float> PaintCreases(const PalmCreases& creases, const QTransform& toPic, QSize size,
                                std::uint32_t seed) {
    const int W = size.width(), H = size.height();
    std::vector<float> dark(std::size_t(W) * std::size_t(H), 0.0f);
    // For HandTransform's similarity transform, scale(±L, -L) plus a rotation has determinant L²
    // in magnitude, so this square root recovers L, the pixels per hand length.
    const double scale = std::sqrt(std::abs(toPic.determinant())); // picture pixels per hand length
    std::mt19937 rng(seed ^ 0x0c4ea5e5u);
    std::uniform_real_distribution<double> uni(0.0, 1.0);

    for (const CreaseStroke& s : creases.strokes) {
        const Curve pic{toPic.map(s.curve[0]), toPic.map(s.curve[1]), toPic.map(s.curve[2]),
                        toPic.map(s.curve[3])};
        double length = 0;
        // The length in pixels is approximated by 32 chords. It sets how many stamps the crease
        // gets.
        for (int i = 1; i <= 32; ++i) {
            const QPointF d = bezier(pic, i / 32.0) - bezier(pic, (i - 1) / 32.0);
            length += std::hypot(d.x(), d.y());
        }
        // About 1.5 stamps per pixel of length, so consecutive Gaussians overlap; short strokes
        // still get at least five stamps.
        const int steps = std::max(4, int(length * 1.5));
        // Depth and width wander slowly along the crease.
        const double phase = uni(rng) * 6.28, waves = 1.5 + 2.0 * uni(rng);
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            // Stamps whose parameter falls inside a gap are skipped, and that leaves the visible
            // break.
            if (std::any_of(s.gaps.begin(), s.gaps.end(),
                            [&](auto g) { return t >= g.first && t <= g.second; }))
                continue;
            // The taper rises from 0 at either end to 1 at 10 percent in from it. The very ends
            // keep 30 percent of the depth and 60 percent of the width.
            const double taper = std::clamp(std::min(t, 1 - t) / 0.1, 0.0, 1.0);
            const double wander = 0.8 + 0.2 * std::sin(phase + waves * 6.28 * t);
            const double depth = s.depth * wander * (0.3 + 0.7 * taper);
            // Sigma is half the width in pixels, floored at 0.6. Example: width 0.0048 and scale
            // about 1056 (1280 × 397 / 481) give about 2.5 pixels in mid-crease.
            const double sigma =
                std::max(0.6, 0.5 * s.width * scale * (0.6 + 0.4 * taper) * (0.85 + 0.15 * wander));
            const QPointF p = bezier(pic, t);
            // The Gaussian is evaluated out to 2.5 sigma and clipped to the picture's edges.
            const int r = int(std::ceil(2.5 * sigma));
            const int cx = int(std::lround(p.x())), cy = int(std::lround(p.y()));
            for (int y = std::max(0, cy - r); y <= std::min(H - 1, cy + r); ++y)
                for (int x = std::max(0, cx - r); x <= std::min(W - 1, cx + r); ++x) {
                    const double dx = x - p.x(), dy = y - p.y();
                    const float v = float(depth * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)));
                    float& d = dark[std::size_t(y) * std::size_t(W) + std::size_t(x)];
                    // Taking the maximum rather than the sum keeps overlapping stamps, branches
                    // and crossings from darkening beyond their own depth.
                    d = std::max(d, v);
                }
        }
    }
    // Skin texture: a fine mottling of the surface.
    std::normal_distribution<float> grain(0.0f, 1.0f);
    // Texture cells are about 0.4 percent of the hand length and at least 2 pixels. The grid has
    // two extra cells each way, so ix + 1 and iy + 1 stay inside it.
    const int cell = std::max(2, int(scale * 0.004));
    const int gw = W / cell + 2, gh = H / cell + 2;
    std::vector<float> g(std::size_t(gw) * std::size_t(gh));
    // Grain values have a standard deviation of 0.06. They are added to every pixel, background
    // included, and can make the result negative.
    for (float& v : g)
        v = 0.06f * grain(rng);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double fx = double(x) / cell, fy = double(y) / cell;
            const int ix = int(fx), iy = int(fy);
            const double ax = fx - ix, ay = fy - iy;
            const auto at = [&](int i, int j) {
                return double(g[std::size_t(j) * std::size_t(gw) + std::size_t(i)]);
            };
            // Bilinear interpolation of the four surrounding grid values, so the mottling varies
            // smoothly within a cell.
            const double v = (at(ix, iy) * (1 - ax) + at(ix + 1, iy) * ax) * (1 - ay) +
                             (at(ix, iy + 1) * (1 - ax) + at(ix + 1, iy + 1) * ax) * ay;
            dark[std::size_t(y) * std::size_t(W) + std::size_t(x)] += float(v);
        }
    return dark;
}

QJsonObject CreaseTruth(const PalmCreases& creases, const QTransform& toPic, QPointF firstMarker,
                        QPointF secondMarker) {
    // Each control point is mapped through `toPic`. An affine map of Bezier control points gives
    // the mapped curve exactly, so the points stay a valid Bezier in pixels.
    const auto point = [](QPointF p) { return QJsonArray{p.x(), p.y()}; };
    QJsonObject lines;
    for (int line = 0; line < CreaseLineCount; ++line) {
        QJsonArray pts;
        for (const QPointF& p : creases.truth[std::size_t(line)])
            pts.append(point(toPic.map(p)));
        lines.insert(QLatin1String(CreaseLineNames[std::size_t(line)]),
                     QJsonObject{{"present", creases.present[std::size_t(line)]}, {"points", pts}});
    }
    return QJsonObject{
        {"first_marker", point(firstMarker)}, {"second_marker", point(secondMarker)}, {"lines", lines}};
}

// A fixed generator seed makes each run repeat the same hands. The function returns 2 if the
// folder cannot be made and 1 at the first failed write, leaving the earlier files in place.
int WriteCreaseHands(const QString& folder, int count, int quality, QTextStream& out, QTextStream& err) {
    if (!QDir().mkpath(folder)) {
        err << "cannot create " << folder << "\n";
        return 2;
    }
    const QDir dir(folder);
    const QSize size(960, 1280);
    std::mt19937 rng(20261213u);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        // The index is padded to three digits: i = 7 gives crease-007.
        const QString name = QStringLiteral("crease-%1").arg(i, 3, 10, QLatin1Char('0'));
        // `hand` keeps a pointer into this byte array, so `file` must stay alive as long as `hand`
        // is used.
        const QByteArray file = (name + QStringLiteral(".jpg")).toLatin1();
        // The poses cycle Closed, Spread, Wide, and odd indices become right hands.
        const Pose pose = i % 3 == 0 ? Pose::Closed : i % 3 == 1 ? Pose::Spread : Pose::Wide;
        // A tone of 0 to 79 darkens the base skin colour: red drops by half the tone, green and
        // blue by all of it.
        const int tone = int(uni(rng) * 80);
        const HandSpec hand{
            file.constData(),
            "hand with varied palm creases",
            i % 2 == 1,
            pose,
            -4.0 + 8.0 * uni(rng),
            -0.02 + 0.04 * uni(rng),
            QColor(236 - tone / 2, 192 - tone, 160 - tone),
            QColor(208 + int(uni(rng) * 20), 222 + int(uni(rng) * 10), 240 + int(uni(rng) * 12)),
            std::uint32_t(1000 + 7 * i)};
        const Painted p = PaintHand(hand, size);
        QString why;
        if (!lino::WriteJpegFile(p.photo, dir.filePath(name + QStringLiteral(".jpg")), quality, &why)) {
            err << why << "\n";
            return 1;
        }
        // PaintHand built its creases from the same seed plus the joint curves. Since those are
        // drawn last, this call without them yields the same principal lines and presence.
        QJsonObject truth = CreaseTruth(MakeCreases(hand.seed), p.toPic, p.middleTip, p.wrist);
        truth.insert(QStringLiteral("file"), name + QStringLiteral(".jpg"));
        truth.insert(QStringLiteral("right"), hand.right);
        QFile json(dir.filePath(name + QStringLiteral(".json")));
        // A failed open or a negative write count both end the run with exit code 1.
        if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(truth).toJson()) < 0) {
            err << "cannot write " << json.fileName() << "\n";
            return 1;
        }
        out << name << ".jpg: " << (hand.right ? "right" : "left") << " hand, tilt " << hand.tilt << "\n";
        out.flush();
    }
    return 0;
}

} // namespace handgen
