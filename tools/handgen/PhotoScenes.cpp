// Test photographs of hands as phones take them, painted from a fixed plan and fixed
// seeds. The plan crosses the factors that trouble the hand finder (wall, sleeve,
// shadow, light, pose, tilt, skin tone, size and position) evenly, and a few scenes put
// the hand where it is cut by the frame. The ground truth is computed from the same
// geometry the painter uses.

#include "tools/handgen/PhotoScenes.h"

#include "tools/handgen/HandPaint.h"

#include "base/jpeg/Jpeg.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace handgen {
namespace {

// Used to turn a uniform draw into the side light's direction.
constexpr double Pi = 3.14159265358979323846;

// In the order of the plan: with 64 scenes the first six kinds (the harder walls) come
// twice as often as the others.
enum class Wall { Grey, Beige, Dark, Damask, Stripes, Checks, White, GradientV, GradientH, Wood };
// Must equal the number of Wall enumerators, because planScene turns (i / 4) % WallKinds straight
// into a Wall.
constexpr int WallKinds = 10;
enum class Sleeve { None, Light, Dark, Patterned };
enum class Shadow { None, Left, Right };
enum class Light { Even, Side, Spot };
// Scenes where the frame cuts the hand.
enum class Framing { Normal, PalmCut, TipsOnFrame, OutlineOnFrame };

struct SkinTone {
    const char* name;
    QColor colour;
};

// planScene picks tone i % 5. The name goes into the truth file as "skin", and the colour is only
// the base that renderScene shifts a little per scene.
const SkinTone SkinTones[] = {
    {"light", QColor(236, 196, 170)}, {"fair", QColor(222, 170, 138)}, {"medium", QColor(198, 142, 106)},
    {"tan", QColor(162, 110, 76)},    {"dark", QColor(110, 72, 50)},
};

// Every factor of one picture, all derived from the scene index by planScene, so the same index
// always gives the same picture and truth.
struct Scene {
    int index;
    uint32_t seed;
    QSize size;
    bool right;
    Pose pose;
    double tilt;
    const SkinTone* skin;
    Wall wall;
    Sleeve sleeve;
    Shadow shadow;
    Light light;
    Framing framing;
    double fill; // hand (wrist to fingertips) over the picture's height
};

// The fixed plan: each factor cycles with its own period, so that every wall meets all
// four hand poses, every pose all tilts and skin tones, and sleeves and shadows spread
// over all of them. Every eighth scene is one where the frame cuts the hand, with hand
// and pose of their own.
Scene planScene(int i) {
    // The nine tilts, five tones, seven shadows and eight fills have periods that share no factor
    // with one another, so their combinations keep shifting from scene to scene.
    static const double Tilts[] = {0, -35, 12, -8, 35, -27, 5, -15, 27};
    static const double Fills[] = {0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90, 0.95};
    static const Shadow Shadows[] = {Shadow::None,  Shadow::Right, Shadow::Left, Shadow::None,
                                     Shadow::Right, Shadow::Left,  Shadow::Right};
    Scene s{};
    s.index = i;
    // A distinct fixed seed per scene: scene 2 gets 7001 + 2 * 7919 = 22839.
    s.seed = 7001u + uint32_t(i) * 7919u;
    // Scenes 1, 4, 7, … use the smaller 960 × 1280 frame, and the others use 1200 × 1600.
    s.size = i % 3 == 1 ? QSize(960, 1280) : QSize(1200, 1600);
    s.right = i % 2 == 1;
    // A period of eight: scenes 0 and 1 are Spread, 2 and 3 Closed, 4 and 5 Wide, 6 and 7 Closed,
    // so half of the normal scenes have closed fingers.
    s.pose = (i / 2) % 2 == 1 ? Pose::Closed : (i / 4) % 2 == 1 ? Pose::Wide : Pose::Spread;
    s.tilt = Tilts[i % 9];
    s.skin = &SkinTones[i % 5];
    // Each wall holds for four consecutive scenes and the cycle is 40 long. With 64 scenes, i / 4
    // runs 0..15, so walls 0..5 come round twice.
    s.wall = Wall((i / 4) % WallKinds);
    // Within a block of four scenes sharing a wall, i / 4 is fixed and i takes four consecutive
    // values, so that wall gets all four sleeves.
    s.sleeve = Sleeve((i + i / 4) % 4);
    s.shadow = Shadows[i % 7];
    s.light = Light((i / 2) % 3);
    // Because 3 is prime to 8, i * 3 hits every fill once in each block of eight scenes, and i / 8
    // shifts where the block starts. Scene 0 gets 0.60, scene 1 gets 0.75, and scene 8 gets (24 +
    // 1) % 8 = 1, which is 0.65.
    s.fill = Fills[(i * 3 + i / 8) % 8];
    // Scenes 7, 15 and 23 get PalmCut, TipsOnFrame and OutlineOnFrame, and then the cycle repeats
    // from 31.
    s.framing = i % 8 == 7 ? Framing(1 + (i / 8) % 3) : Framing::Normal;
    if (s.framing != Framing::Normal) { // every hand pose meets the frame
        // Pose and framing kind both come from (i / 8) % 3, so PalmCut is always Closed,
        // TipsOnFrame always Spread and OutlineOnFrame always Wide. The hand side alternates every
        // eight scenes.
        s.right = (i / 8) % 2 == 0;
        s.pose = (i / 8) % 3 == 0 ? Pose::Closed : (i / 8) % 3 == 1 ? Pose::Spread : Pose::Wide;
    }
    return s;
}

// Beige has two names because paintWall decides, at random, between stripes and damask for it, and
// it reports that choice through beigeStripes.
const char* wallName(Wall w, bool beigeStripes) {
    switch (w) {
    case Wall::Grey:
        return "grey_wall";
    case Wall::White:
        return "white_wall";
    case Wall::Dark:
        return "dark_wall";
    case Wall::GradientV:
        return "gradient_vertical";
    case Wall::GradientH:
        return "gradient_horizontal";
    case Wall::Stripes:
        return "stripes";
    case Wall::Damask:
        return "damask";
    case Wall::Checks:
        return "checks";
    case Wall::Beige:
        return beigeStripes ? "beige_stripes" : "beige_damask";
    case Wall::Wood:
        return "wood";
    }
    return "";
}

const char* sleeveName(Sleeve s) {
    static const char* const Names[] = {"none", "light", "dark", "patterned"};
    return Names[int(s)];
}

const char* shadowName(Shadow s) {
    static const char* const Names[] = {"none", "left", "right"};
    return Names[int(s)];
}

const char* lightName(Light l) {
    static const char* const Names[] = {"even", "side", "spot"};
    return Names[int(l)];
}

// Smooth variation in [-1, 1]: value noise on a coarse grid.
class Noise {
public:
    // The grid has three more nodes than the picture needs in each direction, so that at() can
    // always read one node to the right and one below after clamping.
    Noise(QSize size, double cell, std::mt19937& rng) : cell_(cell) {
        gw_ = int(size.width() / cell) + 3;
        gh_ = int(size.height() / cell) + 3;
        std::uniform_real_distribution<float> d(-1, 1);
        g_.resize(size_t(gw_) * size_t(gh_));
        for (float& f : g_)
            f = d(rng);
    }
    double at(double x, double y) const {
        // Clamping just under gw_ - 2 keeps ix + 1 and iy + 1 inside the grid, even for points
        // past the picture's edge.
        const double gx = std::clamp(x / cell_, 0.0, gw_ - 2.001),
                     gy = std::clamp(y / cell_, 0.0, gh_ - 2.001);
        const int ix = int(gx), iy = int(gy);
        const double fx = gx - ix, fy = gy - iy;
        // Smoothstep weight: 0.25 becomes 0.156 and 0.5 stays 0.5. Its zero slope at the nodes
        // hides the grid lines. The result is a convex mix of values drawn in [-1, 1], so it stays
        // in that range.
        const auto s = [](double t) { return t * t * (3 - 2 * t); };
        const auto v = [&](int a, int b) { return double(g_[size_t(b) * size_t(gw_) + size_t(a)]); };
        const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * s(fx);
        const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * s(fx);
        return a + (b - a) * s(fy);
    }

private:
    // Size of one grid cell in picture pixels.
    double cell_;
    int gw_ = 0, gh_ = 0;
    // Node values, row by row, gw_ nodes per row.
    std::vector<float> g_;
};

// Three box blurs approximate a Gaussian; `r` is the box radius.
void blur(std::vector<float>& v, int w, int h, int r) {
    // Each pass blurs the rows from v into tmp, then the columns from tmp back into v, so the
    // result ends up in v.
    std::vector<float> tmp(v.size());
    const auto at = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            double acc = 0;
            // Seeds the running sum for x = 0 with the window -r..r. Indices past the edge are
            // clamped, so edge pixels count several times. With r = 2, the first sum holds v[0]
            // three times, then v[1] and v[2].
            for (int x = -r; x <= r; ++x)
                acc += v[at(std::clamp(x, 0, w - 1), y)];
            for (int x = 0; x < w; ++x) {
                tmp[at(x, y)] = float(acc / (2 * r + 1));
                // Slides the window one pixel: it adds the pixel entering at x + r + 1 and drops
                // the one leaving at x - r. Each pass therefore costs the same whatever r is.
                acc += v[at(std::min(x + r + 1, w - 1), y)] - v[at(std::max(x - r, 0), y)];
            }
        }
        for (int x = 0; x < w; ++x) {
            double acc = 0;
            for (int y = -r; y <= r; ++y)
                acc += tmp[at(x, std::clamp(y, 0, h - 1))];
            for (int y = 0; y < h; ++y) {
                v[at(x, y)] = float(acc / (2 * r + 1));
                acc += tmp[at(x, std::min(y + r + 1, h - 1))] - tmp[at(x, std::max(y - r, 0))];
            }
        }
    }
}

// Coverage of a path (0..1 per pixel, anti-aliased).
std::vector<float> coverage(const QPainterPath& path, QSize size) {
    // The shape is drawn into an image that starts fully transparent, and its alpha is read back.
    // Anti-aliased edges give fractions between 0 and 1.
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The painter lives in its own block, so painting is finished before the scan lines are
        // read.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, Qt::black);
    }
    std::vector<float> v(size_t(size.width()) * size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            v[size_t(y) * size_t(size.width()) + size_t(x)] = float(qAlpha(line[x])) / 255.0f;
    }
    return v;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    // Blends each channel linearly: t = 0 gives a, t = 1 gives b, and alpha is not carried over.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A colour of low saturation around `lightness` (0..255), tinted at random.
QColor mutedColour(std::mt19937& rng, double lightness, double saturation) {
    std::uniform_real_distribution<double> hue(0, 1);
    // lightness is on a 0..255 scale, so 180 becomes an HSL lightness of about 0.71. The hue is
    // uniform in [0, 1).
    return QColor::fromHslF(float(hue(rng)), float(saturation), float(lightness / 255.0));
}

// A damask-like ornament (symmetric about its vertical axis) in a cell of size c.
QPainterPath ornament(double c) {
    // One half of the motif runs down from -0.42c, curls inward, and reaches 0.42c. The closing
    // line along the axis makes it a closed region that can be mirrored.
    QPainterPath half;
    half.moveTo(0, -0.42 * c);
    half.cubicTo(0.10 * c, -0.30 * c, 0.26 * c, -0.22 * c, 0.20 * c, -0.05 * c);
    half.cubicTo(0.16 * c, 0.06 * c, 0.05 * c, 0.05 * c, 0.07 * c, -0.04 * c);
    half.cubicTo(0.09 * c, -0.10 * c, 0.14 * c, -0.06 * c, 0.12 * c, 0.0);
    half.cubicTo(0.30 * c, 0.12 * c, 0.16 * c, 0.30 * c, 0.0, 0.42 * c);
    half.lineTo(0, -0.42 * c);
    // Mirroring in x and uniting with the original makes the motif symmetric about its vertical
    // axis.
    QPainterPath shape = half.united(QTransform::fromScale(-1, 1).map(half));
    QPainterPath dots;
    for (const QPointF p : {QPointF(0.34 * c, -0.34 * c), QPointF(-0.34 * c, -0.34 * c),
                            QPointF(0.34 * c, 0.34 * c), QPointF(-0.34 * c, 0.34 * c)})
        dots.addEllipse(p, 0.035 * c, 0.035 * c);
    QPainterPath diamond;
    diamond.moveTo(0, -0.12 * c);
    diamond.lineTo(0.06 * c, 0);
    diamond.lineTo(0, 0.12 * c);
    diamond.lineTo(-0.06 * c, 0);
    diamond.closeSubpath();
    // A diamond is cut out of the centre, and four dots are added near the cell corners at ±0.34c.
    return shape.subtracted(diamond).united(dots);
}

// The wall behind the hand, before shadow and light.
QImage paintWall(Wall wall, QSize size, std::mt19937& rng, bool* beigeStripes) {
    // The rng is shared with the rest of renderScene. Each branch draws a different number of
    // values, so changing any draw here changes everything drawn after it for the same seed.
    const int W = size.width(), H = size.height();
    std::uniform_real_distribution<double> u(0, 1);
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    *beigeStripes = false;
    switch (wall) {
    case Wall::Grey:
        img.fill(mutedColour(rng, 180 + 30 * u(rng), 0.05));
        break;
    case Wall::White:
        img.fill(mutedColour(rng, 236 + 12 * u(rng), 0.06));
        break;
    case Wall::Dark:
        img.fill(mutedColour(rng, 35 + 40 * u(rng), 0.25 * u(rng)));
        break;
    case Wall::GradientV:
    case Wall::GradientH: {
        const QColor a = mutedColour(rng, 200 + 45 * u(rng), 0.12 * u(rng));
        const QColor b = mutedColour(rng, 90 + 70 * u(rng), 0.15 * u(rng));
        QLinearGradient g =
            wall == Wall::GradientV ? QLinearGradient(0, 0, 0, H) : QLinearGradient(0, 0, W, 0);
        const bool flip = u(rng) < 0.5;
        g.setColorAt(0, flip ? b : a);
        g.setColorAt(1, flip ? a : b);
        p.fillRect(img.rect(), g);
        break;
    }
    case Wall::Stripes: {
        const QColor a = mutedColour(rng, 150 + 90 * u(rng), 0.1 + 0.3 * u(rng));
        const QColor b = mix(a, mutedColour(rng, 130 + 100 * u(rng), 0.3), 0.5);
        const double wa = 18 + 50 * u(rng), wb = 8 + 40 * u(rng);
        // With a probability of 0.3 the stripes run across, that is, horizontally. Each period
        // holds a band of colour a of width wa and a band of colour b of width wb.
        const bool across = u(rng) < 0.3;
        img.fill(a);
        for (double at = 0; at < (across ? H : W); at += wa + wb)
            p.fillRect(across ? QRectF(0, at, W, wb) : QRectF(at, 0, wb, H), b);
        break;
    }
    case Wall::Damask:
    case Wall::Beige: {
        QColor base, motif;
        if (wall == Wall::Beige) {
            // Skin-like tones of low saturation: the hardest wallpaper for a colour model.
            base = QColor::fromHslF(float(0.06 + 0.03 * u(rng)), float(0.25 + 0.2 * u(rng)),
                                    float(0.68 + 0.12 * u(rng)));
            // For example, a factor of 112 gives a motif about 12 % darker than the base.
            motif = base.darker(108 + int(10 * u(rng)));
            *beigeStripes = u(rng) < 0.5;
        } else {
            base = mutedColour(rng, 120 + 110 * u(rng), 0.1 + 0.35 * u(rng));
            motif = u(rng) < 0.5 ? base.darker(115 + int(20 * u(rng))) : base.lighter(110 + int(15 * u(rng)));
        }
        img.fill(base);
        if (*beigeStripes) {
            const double wa = 30 + 40 * u(rng), wb = 6 + 14 * u(rng);
            for (double at = 0; at < W; at += wa + wb)
                p.fillRect(QRectF(at, 0, wb, H), motif);
            break;
        }
        const double c = 80 + 90 * u(rng);
        const QPainterPath o = ornament(c);
        p.setPen(Qt::NoPen);
        p.setBrush(motif);
        int col = 0;
        // Odd columns start at y = 0 and even ones at -c/2, which gives the half-drop shift. Rows
        // and columns run one cell past each edge, so partial motifs fill the borders.
        for (double x = c / 2; x < W + c; x += c, ++col)
            for (double y = (col % 2 ? c : c / 2) - c; y < H + c; y += c)
                p.drawPath(o.translated(x, y)); // half-drop repeat
        break;
    }
    case Wall::Checks: {
        const QColor a = mutedColour(rng, 170 + 70 * u(rng), 0.1 + 0.3 * u(rng));
        const QColor b = a.darker(115 + int(25 * u(rng)));
        const double c = 24 + 56 * u(rng);
        img.fill(a);
        // Cells where i + j is odd are darkened, which gives a checkerboard of cell size c.
        for (int j = 0; j * c < H; ++j)
            for (int i = 0; i * c < W; ++i)
                if ((i + j) % 2)
                    p.fillRect(QRectF(i * c, j * c, c, c), b);
        break;
    }
    case Wall::Wood: {
        // Planks with grain: warped rings, a tone per plank, dark joints.
        p.end();
        const bool vertical = u(rng) < 0.5;
        const double plank = 110 + 140 * u(rng);
        const QColor wood = QColor::fromHslF(float(0.06 + 0.03 * u(rng)), float(0.35 + 0.2 * u(rng)),
                                             float(0.35 + 0.25 * u(rng)));
        Noise warp(size, 60, rng), fine(size, 7, rng);
        // One tone and grain phase per plank. Planks are counted along the longer side, plus
        // spares. With 1600 and a plank of 110 there are 16 entries, while the highest index
        // reached is 1599 / 110 = 14.
        std::vector<double> tone(size_t(std::max(W, H) / plank) + 2), phase(tone.size());
        for (size_t k = 0; k < tone.size(); ++k) {
            tone[k] = 0.85 + 0.3 * u(rng);
            phase[k] = 200 * u(rng);
        }
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < W; ++x) {
                const double across = vertical ? x : y, along = vertical ? y : x;
                const size_t k = size_t(across / plank);
                const double inPlank = across - double(k) * plank;
                // At 0.35 radians per pixel the rings repeat about every 18 pixels. The warp noise
                // bends them by up to 25 pixels, and the along term tilts them slowly down the
                // plank.
                const double ring = std::sin((inPlank + phase[k] + 25 * warp.at(x, y) + along * 0.02) * 0.35);
                double v = tone[k] * (0.9 + 0.08 * ring + 0.03 * fine.at(x, y));
                // The first 2.5 and the last 1.5 pixels of each plank are darkened to 55 %, which
                // draws the joints.
                if (inPlank < 2.5 || inPlank > plank - 1.5)
                    v *= 0.55;
                line[x] =
                    qRgb(std::clamp(int(wood.red() * v), 0, 255), std::clamp(int(wood.green() * v), 0, 255),
                         std::clamp(int(wood.blue() * v), 0, 255));
            }
        }
        return img;
    }
    }
    // Ends the painter opened for the pattern walls before their scan lines are edited.
    p.end();
    // Paint or paper is never perfectly even.
    Noise blotch(size, 220 + 200 * u(rng), rng);
    const double depth = 0.01 + 0.025 * u(rng);
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double f = 1 + depth * blotch.at(x, y);
            line[x] =
                qRgb(std::clamp(int(qRed(line[x]) * f), 0, 255), std::clamp(int(qGreen(line[x]) * f), 0, 255),
                     std::clamp(int(qBlue(line[x]) * f), 0, 255));
        }
    }
    return img;
}

// The sleeve over the forearm, in hand coordinates: its cuff `cuff` hand lengths below
// the wrist, wider than the arm, running far out of the picture.
QPainterPath sleevePath(double cuff) {
    QPainterPath s;
    // The cuff's corners sit 0.01 above -cuff, and its edge dips to the control point 0.025 below.
    // The sides widen to x = -0.30 and 0.32 at two hand lengths below the wrist. Its centre near x
    // = 0.01 matches the shading in renderScene.
    s.moveTo(-0.235, -cuff + 0.01);
    s.quadTo(0.0, -cuff - 0.025, 0.255, -cuff + 0.01);
    s.lineTo(0.32, -2.0);
    s.lineTo(-0.30, -2.0);
    s.closeSubpath();
    return s;
}

struct SleeveLook {
    QColor a, b; // cloth, and the pattern's second colour
    bool checks; // patterned: checks instead of stripes
    // Stripe or check period in hand lengths, between 0.03 and 0.06. It is zero for plain cloth.
    double period;
};

SleeveLook sleeveLook(Sleeve kind, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    switch (kind) {
    case Sleeve::Light:
        // Plain sleeves leave b and period unset, because the pattern step runs only for
        // Patterned.
        return {mutedColour(rng, 215 + 30 * u(rng), 0.1 + 0.3 * u(rng)), {}, false, 0};
    case Sleeve::Dark:
        return {mutedColour(rng, 25 + 45 * u(rng), 0.1 + 0.4 * u(rng)), {}, false, 0};
    case Sleeve::Patterned: {
        const QColor a = mutedColour(rng, 180 + 60 * u(rng), 0.15 + 0.3 * u(rng));
        return {a, mutedColour(rng, 50 + 60 * u(rng), 0.2 + 0.35 * u(rng)), u(rng) < 0.5,
                0.03 + 0.03 * u(rng)};
    }
    case Sleeve::None:
        break;
    }
    return {};
}

struct Geometry {
    // Hand length in picture pixels, as Placement::length.
    double length;
    QPointF wrist;
};

// The hand above the wrist (hand coordinates y >= 0) in picture pixels.
QPainterPath handProper(Pose pose, const QTransform& toPic) {
    QPainterPath upper;
    // A large box above the wrist in hand coordinates. Intersecting the outline with it keeps
    // everything at y >= 0 and drops the forearm.
    upper.addRect(QRectF(-2, 0, 4, 3));
    return HandOutline(pose, toPic).intersected(toPic.map(upper));
}

// Places the hand: its height above the wrist is `fill` of the picture's (less where it
// would not fit across), the forearm runs out at the bottom, the rest at random.
Geometry placeHand(const Scene& s, const HandSpec& model, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const double W = s.size.width(), H = s.size.height();
    const Placement unit{1.0, QPointF(0, 0), {}};
    // A placement of length 1 at the origin yields the turned hand measured in hand lengths. The
    // box, the forearm's end and the tip below are scaled by L later.
    const QTransform t1 = HandTransform(model, s.size, &unit);
    const QRectF box = handProper(s.pose, t1).boundingRect(); // for a hand length of 1 at the origin
    const double margin = 0.015 * H;
    // L is chosen so that the box is fill of the height. For example, fill 0.8 on a 1600-pixel
    // height with a box 1.0 high gives 1280. A box 0.9 wide on a 1200-pixel width allows (1200 -
    // 48) / 0.9 = 1280, so L stays 1280.
    double L = s.fill * H / box.height();
    if (s.framing == Framing::Normal)
        L = std::min(L, (W - 2 * margin) / box.width());
    // Lowest wrist height at which both corners of the forearm's end leave the picture.
    const double armEnd = std::min(t1.map(QPointF(-0.15, -0.55)).y(), t1.map(QPointF(0.17, -0.55)).y());
    const QPointF tip = FingerTips(s.pose, t1)[Middle];

    // Wrist positions that keep the box at least margin inside every edge: wx + box.left() * L >=
    // margin, and the same for the other sides.
    double xMin = margin - box.left() * L, xMax = W - margin - box.right() * L;
    double yMin = margin - box.top() * L, yMax = H - margin - box.bottom() * L;
    // When this forearm rule pushes yMin past yMax, pick below returns yMin, so the forearm
    // leaving the picture wins over the bottom margin.
    yMin = std::max(yMin, H + 2 - armEnd * L);
    switch (s.framing) {
    case Framing::Normal:
        break;
    case Framing::PalmCut: // the wrist and the lower palm below the frame
        // This replaces the fill size. The wrist is put 0.12 to 0.24 hand lengths below the bottom
        // edge, so the lower palm is outside.
        L = std::min(0.8 * H, (W - 2 * margin) / box.width());
        xMin = margin - box.left() * L;
        xMax = W - margin - box.right() * L;
        yMin = yMax = H + (0.12 + 0.12 * u(rng)) * L;
        break;
    case Framing::TipsOnFrame: // too big: the middle fingertip cut by the top edge
        L = 1.02 * H / box.height();
        // Puts the middle tip at y = wy + tip.y() * L, between -0.01L and 0.002L, that is, on or
        // just past the top edge. The hand stays near the horizontal centre.
        yMin = yMax = (-0.01 + 0.012 * u(rng)) * L - tip.y() * L;
        xMin = xMax = W * (0.45 + 0.1 * u(rng));
        break;
    case Framing::OutlineOnFrame: { // off-centre: one side of the hand beyond the frame
        L = 0.82 * H / box.height();
        const double out = (0.04 + 0.05 * u(rng)) * L;
        // Places the wrist so that the box's left edge lies out pixels beyond the left frame, or
        // its right edge out pixels beyond the right frame.
        xMin = xMax = u(rng) < 0.5 ? -box.left() * L - out : W - box.right() * L + out;
        yMin = yMax = std::max(margin - box.top() * L, H + 2 - armEnd * L);
        break;
    }
    }
    // When the range is empty or a single value, no number is drawn. How many draws placeHand
    // consumes therefore depends on the geometry.
    const auto pick = [&](double lo, double hi) { return lo >= hi ? lo : lo + (hi - lo) * u(rng); };
    const double wx = pick(xMin, xMax);
    const double wy = pick(yMin, yMax);
    return {L, QPointF(wx, wy)};
}

// Share of the palm (wrist to finger roots) that lies outside the picture.
double palmOutside(const QTransform& toPic, QSize size) {
    const QPainterPath palm = PalmOutline();
    int inside = 0, outside = 0;
    // Samples the palm every 0.02 hand lengths in hand coordinates. Only samples inside
    // PalmOutline count, and each is tested against the picture after mapping.
    for (double y = 0.0; y <= 0.55; y += 0.02)
        for (double x = -0.25; x <= 0.25; x += 0.02)
            if (palm.contains(QPointF(x, y))) {
                const QPointF q = toPic.map(QPointF(x, y));
                (q.x() >= 0 && q.y() >= 0 && q.x() < size.width() && q.y() < size.height() ? inside
                                                                                           : outside)++;
            }
    // When no sample falls in the palm, the share is taken as zero.
    return inside + outside ? double(outside) / (inside + outside) : 0.0;
}

// Length in pixels of the left, top and right frame edges that the hand above the wrist touches.
double frameContact(const QPainterPath& hand, QSize size) {
    const double W = size.width(), H = size.height();
    const QRectF box = hand.boundingRect();
    double n = 0;
    // Tests every second pixel, half a pixel in from the edge, and counts each hit as 2 pixels.
    // The bounding box skips edges that the hand cannot reach. The bottom edge is not measured.
    for (double x = 0.5; x < W; x += 2)
        if (box.top() < 1 && hand.contains(QPointF(x, 0.5)))
            n += 2;
    for (double y = 0.5; y < H; y += 2) {
        if (box.left() < 1 && hand.contains(QPointF(0.5, y)))
            n += 2;
        if (box.right() > W - 1 && hand.contains(QPointF(W - 0.5, y)))
            n += 2;
    }
    return n;
}

QJsonArray point(QPointF p) {
    // Rounds each coordinate to one decimal for the JSON.
    return QJsonArray{std::round(p.x() * 10) / 10, std::round(p.y() * 10) / 10};
}

struct Rendered {
    QImage photo;
    QJsonObject truth;
};

Rendered renderScene(const Scene& s) {
    // The order of the draws below decides the whole scene: tilt, skin, placement, wall, cuff,
    // shadow, sleeve, then light and noise. Moving one draw changes every later value for the same
    // seed.
    std::mt19937 rng(s.seed);
    std::uniform_real_distribution<double> u(0, 1);
    const int W = s.size.width(), H = s.size.height();

    // Adds up to ±1° of jitter, so -8 becomes something in [-9, -7]. Tilts of ±35 stay exact, and
    // the clamp keeps every result within ±35.
    const double tilt = std::clamp(s.tilt + (std::abs(s.tilt) >= 35 ? 0.0 : 2 * u(rng) - 1), -35.0, 35.0);
    HandSpec model{"", "", s.right, s.pose, tilt, 0.0, s.skin->colour, QColor(), s.seed};
    // A little variation of the tone within its class.
    model.skin = model.skin.lighter(95 + int(10 * u(rng)));
    const Geometry g = placeHand(s, model, rng);

    bool beigeStripes = false;
    QImage wall = paintWall(s.wall, s.size, rng, &beigeStripes);

    Placement place{g.length, g.wrist, {}};
    const QTransform toPic = HandTransform(model, s.size, &place);
    const double cuff = 0.035 + 0.06 * u(rng);
    const QPainterPath sleeve = toPic.map(sleevePath(cuff));
    const QPainterPath hand = HandOutline(s.pose, toPic);

    // The shadow on the wall: the silhouette moved away from the light and blurred.
    if (s.shadow != Shadow::None) {
        // Shifts the silhouette by 3 % to 8 % of the hand length toward the shadow's side and 1 %
        // to 5 % down. The sleeve casts a shadow too when there is one.
        const double dx = (0.03 + 0.05 * u(rng)) * g.length * (s.shadow == Shadow::Right ? 1 : -1);
        const double dy = (0.01 + 0.04 * u(rng)) * g.length;
        QPainterPath caster = hand;
        if (s.sleeve != Sleeve::None)
            caster = caster.united(sleeve);
        std::vector<float> sh = coverage(caster.translated(dx, dy), s.size);
        // A box radius of 1 % to 2.5 % of the hand length, at least 2 pixels. For a hand of 1280
        // pixels that is 12 to 32 pixels.
        blur(sh, W, H, std::max(2, int((0.01 + 0.015 * u(rng)) * g.length)));
        const double depth = 0.25 + 0.25 * u(rng);
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(wall.scanLine(y));
            for (int x = 0; x < W; ++x) {
                // The coverage stays in [0, 1] through the blur and depth is at most 0.5, so f
                // lies in [0.5, 1] and the channels need no clamping.
                const double f = 1 - depth * sh[size_t(y) * size_t(W) + size_t(x)];
                line[x] = qRgb(int(qRed(line[x]) * f), int(qGreen(line[x]) * f), int(qBlue(line[x]) * f));
            }
        }
    }
    // The shadow is painted on the wall before the hand, so the hand covers its own shadow.
    place.backdrop = wall;
    const Painted painted = PaintHand(model, s.size, &place);
    QImage photo = painted.photo;

    // The sleeve over the forearm: cloth shaded round the arm, folds, and its pattern.
    if (s.sleeve != Sleeve::None) {
        const SleeveLook look = sleeveLook(s.sleeve, rng);
        // The sleeve is laid over the painted hand, so it hides the forearm PaintHand drew below
        // the cuff.
        const std::vector<float> cover = coverage(sleeve, s.size);
        const QTransform toHand = toPic.inverted();
        Noise folds(s.size, 0.08 * g.length, rng);
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < W; ++x) {
                const double a = cover[size_t(y) * size_t(W) + size_t(x)];
                if (a <= 0)
                    continue;
                const QPointF h = toHand.map(QPointF(x, y));
                const double across = std::clamp((h.x() - 0.01) / 0.29, -1.0, 1.0);
                // Shading that falls off across the arm like a cylinder: 1.0 on the arm's centre
                // line and 0.62 at its sides. The folds add up to ±0.07.
                double shade = 0.62 + 0.38 * std::sqrt(1 - across * across) + 0.07 * folds.at(x, y);
                // Darkens a band up to 0.03 hand lengths below -cuff, the cuff's top. The band
                // includes the edge's dip.
                if (h.y() > -cuff - 0.03)
                    shade *= 0.9; // the cuff's hem
                QColor c = look.a;
                if (s.sleeve == Sleeve::Patterned) {
                    // Across the sleeve h.x() + 1 stays positive, so the stripes do not mirror at
                    // the hand's axis. Stripes alone run along the arm, and checks take the cells
                    // where exactly one direction is striped.
                    const bool sx = std::fmod(std::abs(h.x() + 1), look.period) < look.period * 0.35;
                    const bool sy = std::fmod(std::abs(h.y()), look.period) < look.period * 0.35;
                    if (look.checks ? sx != sy : sx)
                        c = look.b;
                }
                const QRgb under = line[x];
                const auto ch = [&](int cloth, int skin) {
                    // Anti-aliased coverage mixes the shaded cloth with the picture beneath, so
                    // the sleeve's edge blends into the skin and the wall.
                    return std::clamp(int(std::lround(a * cloth * shade + (1 - a) * skin)), 0, 255);
                };
                line[x] =
                    qRgb(ch(c.red(), qRed(under)), ch(c.green(), qGreen(under)), ch(c.blue(), qBlue(under)));
            }
        }
    }

    // Uneven light over the whole scene, then the sensor's noise.
    {
        const double angle = 2 * Pi * u(rng);
        const QPointF spot(W * u(rng), H * (0.1 + 0.5 * u(rng)));
        const double strength = 0.15 + 0.15 * u(rng);
        std::normal_distribution<float> grain(0.0f, 2.2f), tint(0.0f, 0.8f);
        const double diag = std::hypot(W, H);
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < W; ++x) {
                const double cx = (x - W / 2.0) / diag, cy = (y - H / 2.0) / diag;
                // Offsets are divided by the diagonal, so a corner lies at a squared distance of
                // 0.25 and is darkened to 1 - 0.0625 = 0.9375.
                double f = 1 - 0.25 * (cx * cx + cy * cy); // lens vignetting
                if (s.light == Light::Side)
                    f *= 1 + strength * 2 * (cx * std::cos(angle) + cy * std::sin(angle));
                else if (s.light == Light::Spot)
                    f *= 1 - strength +
                         1.5 * strength *
                             std::exp(-std::pow(std::hypot(x - spot.x(), y - spot.y()) / (0.45 * diag), 2));
                // One grain draw is shared by all three channels, which gives grey noise. tint is
                // drawn per channel and adds a faint colour noise.
                const double n = grain(rng);
                const auto ch = [&](int v) {
                    return std::clamp(int(std::lround(v * f + n + tint(rng))), 0, 255);
                };
                line[x] = qRgb(ch(qRed(line[x])), ch(qGreen(line[x])), ch(qBlue(line[x])));
            }
        }
    }

    // Ground truth.
    const QPainterPath upper = handProper(s.pose, toPic);
    QJsonArray warnings;
    // The expected warnings are derived from the geometry actually painted, not from the planned
    // framing, so a normal scene can carry framing warnings too.
    if (s.pose == Pose::Closed)
        warnings.append("fingers_closed");
    if (std::abs(tilt) > 20)
        warnings.append("tilted");
    if (palmOutside(toPic, s.size) > 0.02)
        warnings.append("palm_cut");
    // Contact counts as significant above 8 % of the hand length, for example 102.4 pixels for a
    // hand of 1280 pixels.
    if (frameContact(upper, s.size) > 0.08 * g.length)
        warnings.append("outline_on_frame");
    const auto nearFrame = [&](QPointF p) {
        // A tip counts as on the frame within 3 pixels of any edge.
        return p.x() < 3 || p.y() < 3 || p.x() > W - 4 || p.y() > H - 4;
    };
    if (std::any_of(painted.tips.begin(), painted.tips.end(), nearFrame))
        warnings.append("tips_on_frame");

    static const char* const DigitNames[] = {"thumb", "index", "middle", "ring", "little"};
    QJsonObject tips;
    for (int d = Thumb; d <= Little; ++d)
        tips.insert(DigitNames[d], point(painted.tips[size_t(d)]));
    // The index is padded to three digits, so scene 7 is named scene_007.
    const QString name = QString("scene_%1").arg(s.index, 3, 10, QChar('0'));
    QJsonObject truth{
        {"file", name + ".jpg"},
        {"width", W},
        {"height", H},
        {"hand", s.right ? "right" : "left"},
        {"fingers", s.pose == Pose::Closed ? "closed" : "spread"},
        {"tilt_deg", std::round(tilt * 10) / 10},
        {"skin", s.skin->name},
        {"skin_rgb", QJsonArray{model.skin.red(), model.skin.green(), model.skin.blue()}},
        {"background", wallName(s.wall, beigeStripes)},
        {"sleeve", sleeveName(s.sleeve)},
        {"shadow", shadowName(s.shadow)},
        {"lighting", lightName(s.light)},
        {"hand_length_px", std::round(g.length * 10) / 10},
        {"seed", qint64(s.seed)},
        {"tip", point(painted.middleTip)},
        {"wrist", point(painted.wrist)},
        {"tips", tips},
        {"expected_warnings", warnings},
    };
    return {photo, truth};
}

bool writeJson(const QString& path, const QJsonDocument& doc, QTextStream& err) {
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed
    // write therefore leaves no partial file.
    if (!f.open(QIODevice::WriteOnly) || f.write(doc.toJson(QJsonDocument::Indented)) < 0 || !f.commit()) {
        err << "cannot write " << path << ": " << f.errorString() << "\n";
        return false;
    }
    return true;
}

} // namespace

// Returns 2 when the folder cannot be created, 1 on the first failed write, and 0 on success.
// Files written before a failure stay behind.
int WriteScenes(const QString& folder, int count, int quality, QTextStream& out, QTextStream& err) {
    if (!QDir().mkpath(folder)) {
        err << "cannot create " << folder << "\n";
        return 2;
    }
    const QDir dir(folder);
    QJsonArray index;
    for (int i = 0; i < count; ++i) {
        // Each scene depends only on its index, so a run with a smaller count produces exactly the
        // first scenes of a larger run.
        const Rendered r = renderScene(planScene(i));
        const QString file = r.truth.value("file").toString();
        QString why;
        if (!lino::WriteJpegFile(r.photo, dir.filePath(file), quality, &why)) {
            err << why << "\n";
            return 1;
        }
        // The truth file sits next to the picture, with .jpg replaced by .json.
        const QString json = QString(file).replace(".jpg", ".json");
        if (!writeJson(dir.filePath(json), QJsonDocument(r.truth), err))
            return 1;
        index.append(r.truth);
        QStringList warnings;
        for (const QJsonValue& w : r.truth.value("expected_warnings").toArray())
            warnings << w.toString();
        out << file << ": " << r.truth.value("hand").toString() << " " << r.truth.value("fingers").toString()
            << ", tilt " << r.truth.value("tilt_deg").toDouble() << ", "
            << r.truth.value("background").toString()
            << (warnings.isEmpty() ? QString() : ", expect " + warnings.join(' ')) << "\n";
        // Flushed after each scene so that progress shows while the long render runs.
        out.flush();
    }
    // The index of all truths is written only after every scene has succeeded. With a count of
    // zero it holds an empty list.
    if (!writeJson(dir.filePath("scenes.json"),
                   QJsonDocument(QJsonObject{{"count", count}, {"scenes", index}}), err))
        return 1;
    return 0;
}

} // namespace handgen
