// linoscope-handgen: paints the model hands delivered in data/Models: photographs of an
// open hand, palm towards the camera, on a plain light background. Every picture is made
// from fixed parameters and fixed random seeds, so running the generator again gives the
// same files.

#include "tools/handgen/Creases.h"
#include "tools/handgen/HandPaint.h"
#include "tools/handgen/PhotoScenes.h"

#include "base/jpeg/Jpeg.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace handgen {
namespace {

constexpr double Pi = 3.14159265358979323846;

struct Finger {
    double baseX;  // centre of the finger's base, in hand lengths from the hand axis
    double baseY;  // height of the base above the wrist, in hand lengths
    double length; // in hand lengths
    double width;  // at the base, in hand lengths
    double angle;  // degrees, positive leans away from the thumb
};

// Four fingers (index, middle, ring, little) and the thumb of a left hand seen from the
// palm side: the thumb on the left, x to the right, y up from the wrist, unit = hand length.
std::vector<Finger> fingers(Pose pose) {
    if (pose == Pose::Wide)
        return {{-0.112, 0.53, 0.395, 0.104, -27.0},
                {0.0, 0.55, 0.45, 0.108, -4.0},
                {0.106, 0.53, 0.41, 0.100, 15.0},
                {0.198, 0.485, 0.325, 0.086, 36.0}};
    if (pose == Pose::Spread)
        return {{-0.112, 0.53, 0.395, 0.104, -13.0},
                {0.0, 0.55, 0.45, 0.108, -1.0},
                {0.106, 0.53, 0.41, 0.100, 9.0},
                {0.198, 0.485, 0.325, 0.086, 22.0}};
    return {{-0.108, 0.53, 0.395, 0.101, -3.5},
            {0.0, 0.55, 0.45, 0.104, 0.0},
            {0.104, 0.53, 0.41, 0.097, 3.0},
            {0.196, 0.485, 0.325, 0.084, 6.5}};
}

// Closed smooth curve through the points (Catmull-Rom as cubic Beziers).
QPainterPath smoothClosed(const std::vector<QPointF>& pts) {
    QPainterPath p;
    const size_t n = pts.size();
    p.moveTo(pts[0]);
    for (size_t i = 0; i < n; ++i) {
        const QPointF p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        p.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    p.closeSubpath();
    return p;
}

// Palm and forearm (y up from the wrist; the forearm runs out of the picture).
QPainterPath palmPath() {
    return smoothClosed({{-0.150, -0.60},
                         {0.175, -0.60},
                         {0.170, -0.05},
                         {0.205, 0.12},
                         {0.245, 0.30},
                         {0.245, 0.45},
                         {0.215, 0.53},
                         {0.10, 0.575},
                         {-0.03, 0.585},
                         {-0.150, 0.560},
                         {-0.180, 0.47},
                         {-0.190, 0.36},
                         {-0.215, 0.24},
                         {-0.205, 0.10},
                         {-0.160, -0.05}});
}

// A tapered capsule: circles of radius ra at a and rb at b joined by their tangents.
// Built in picture pixels (`t` maps hand coordinates there), where the union of curved
// paths is flattened finely enough.
QPainterPath capsule(QPointF a, QPointF b, double ra, double rb, const QTransform& t) {
    const QPointF d = b - a;
    const double l = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / l, d.x() / l);
    QPainterPath body;
    body.moveTo(a + n * ra);
    body.lineTo(b + n * rb);
    body.lineTo(b - n * rb);
    body.lineTo(a - n * ra);
    body.closeSubpath();
    QPainterPath ends;
    ends.addEllipse(a, ra, ra);
    ends.addEllipse(b, rb, rb);
    return t.map(body).united(t.map(ends));
}

QPointF fingerDirection(const Finger& f) {
    return QPointF(std::sin(f.angle * Pi / 180), std::cos(f.angle * Pi / 180));
}

QPointF fingerTip(const Finger& f) {
    return QPointF(f.baseX, f.baseY) + fingerDirection(f) * f.length;
}

// A finger as a tapered capsule from inside the palm to its rounded tip.
QPainterPath fingerPath(const Finger& f, const QTransform& t) {
    const QPointF d = fingerDirection(f);
    const double w0 = f.width / 2, w1 = f.width * 0.42;
    return capsule(QPointF(f.baseX, f.baseY) - d * 0.05, fingerTip(f) - d * w1, w0, w1, t);
}

// The thumb's root, knuckle and tip centre.
std::array<QPointF, 3> thumbJoints(Pose pose) {
    // The metacarpal and the two phalanges as one bent limb leaning away from the fingers.
    const double a0 = pose == Pose::Wide ? -56.0 : pose == Pose::Spread ? -46.0 : -20.0;
    const double a1 = pose == Pose::Wide ? -40.0 : pose == Pose::Spread ? -30.0 : -8.0;
    const QPointF root(-0.135, 0.13);
    const QPointF mid = root + QPointF(std::sin(a0 * Pi / 180), std::cos(a0 * Pi / 180)) * 0.21;
    const QPointF tip = mid + QPointF(std::sin(a1 * Pi / 180), std::cos(a1 * Pi / 180)) * 0.15;
    return {root, mid, tip};
}

QPainterPath thumbPath(Pose pose, const QTransform& t) {
    const auto [root, mid, tip] = thumbJoints(pose);
    return capsule(root, mid, 0.085, 0.058, t).united(capsule(mid, tip, 0.058, 0.047, t));
}

// Finger joint creases and the wrist crease of a left hand (same coordinates); the
// palm's own creases come from MakeCreases.
std::vector<Curve> jointCreases(const std::vector<Finger>& fs) {
    std::vector<Curve> c{
        {QPointF(-0.15, 0.0), QPointF(-0.05, 0.015), QPointF(0.08, 0.015), QPointF(0.17, 0.0)}};
    for (const Finger& f : fs) {
        const QPointF d = fingerDirection(f), n(d.y(), -d.x());
        for (double at : {0.07, 0.42, 0.68}) {
            const QPointF centre = QPointF(f.baseX, f.baseY) + d * (f.length * at);
            const double hw = f.width * (at < 0.2 ? 0.42 : 0.34);
            const QPointF a = centre - n * hw, b = centre + n * hw, q = centre - d * (f.width * 0.08);
            c.push_back({a, a + (q - a) * (2.0 / 3.0), b + (q - b) * (2.0 / 3.0), b});
        }
    }
    return c;
}

// Three box blurs approximate a Gaussian; `r` is the box radius.
void boxBlur(std::vector<float>& v, int w, int h, int r) {
    std::vector<float> tmp(v.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            double acc = 0;
            const float* row = &v[size_t(y) * size_t(w)];
            for (int x = -r; x <= r; ++x)
                acc += row[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[size_t(y) * size_t(w) + size_t(x)] = float(acc / (2 * r + 1));
                acc += row[std::min(x + r + 1, w - 1)] - row[std::max(x - r, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            double acc = 0;
            for (int y = -r; y <= r; ++y)
                acc += tmp[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(x)];
            for (int y = 0; y < h; ++y) {
                v[size_t(y) * size_t(w) + size_t(x)] = float(acc / (2 * r + 1));
                acc += tmp[size_t(std::min(y + r + 1, h - 1)) * size_t(w) + size_t(x)] -
                       tmp[size_t(std::max(y - r, 0)) * size_t(w) + size_t(x)];
            }
        }
    }
}

std::vector<float> channel(const QImage& img) {
    std::vector<float> v(size_t(img.width()) * size_t(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            v[size_t(y) * size_t(img.width()) + size_t(x)] = float(qAlpha(line[x])) / 255.0f;
    }
    return v;
}

// Smooth low-frequency variation in [-1, 1] (value noise on a coarse grid).
struct ValueNoise {
    int gw, gh;
    double cell;
    std::vector<float> g;
    ValueNoise(int w, int h, double cellSize, std::mt19937& rng) : cell(cellSize) {
        gw = int(w / cell) + 3;
        gh = int(h / cell) + 3;
        std::uniform_real_distribution<float> d(-1, 1);
        g.resize(size_t(gw) * size_t(gh));
        for (float& f : g)
            f = d(rng);
    }
    float at(double x, double y) const {
        const double gx = x / cell, gy = y / cell;
        const int ix = int(gx), iy = int(gy);
        const double fx = gx - ix, fy = gy - iy;
        const auto s = [](double t) { return t * t * (3 - 2 * t); };
        const auto v = [&](int i, int j) { return g[size_t(j) * size_t(gw) + size_t(i)]; };
        const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * s(fx);
        const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * s(fx);
        return float(a + (b - a) * s(fy));
    }
};

} // namespace

QTransform HandTransform(const HandSpec& model, QSize size, const Placement* place) {
    const int W = size.width(), H = size.height();
    // The hand fills the picture as the adjustment view first shows it: the middle
    // fingertip near the first marker's start, the wrist near the second's.
    const double L = place ? place->length : H * 397.0 / 481.0;
    const QPointF wrist = place ? place->wrist : QPointF(W * (0.5 + model.axisOffset), H * 455.0 / 481.0);

    // Hand coordinates (y up, unit = hand length, left hand) to picture pixels.
    QTransform toPic;
    toPic.translate(wrist.x(), wrist.y());
    toPic.rotate(model.tilt);
    toPic.scale(model.right ? -L : L, -L);
    return toPic;
}

QPainterPath HandOutline(Pose pose, const QTransform& toPic) {
    QPainterPath handPic = toPic.map(palmPath());
    for (const Finger& f : fingers(pose))
        handPic = handPic.united(fingerPath(f, toPic));
    return handPic.united(thumbPath(pose, toPic));
}

QPainterPath PalmOutline() {
    return palmPath();
}

std::array<QPointF, 5> FingerTips(Pose pose, const QTransform& toPic) {
    const std::vector<Finger> fs = fingers(pose);
    const auto [root, mid, tip] = thumbJoints(pose);
    const QPointF d = tip - mid;
    const QPointF thumbTip = tip + d / std::hypot(d.x(), d.y()) * 0.047;
    return {toPic.map(thumbTip), toPic.map(fingerTip(fs[0])), toPic.map(fingerTip(fs[1])),
            toPic.map(fingerTip(fs[2])), toPic.map(fingerTip(fs[3]))};
}

Painted PaintHand(const HandSpec& model, QSize size, const Placement* place) {
    const int W = size.width(), H = size.height();
    const QTransform toPic = HandTransform(model, size, place);
    const double L = place ? place->length : H * 397.0 / 481.0;
    const QPointF wrist = toPic.map(QPointF(0, 0));
    const bool backdrop = place && place->backdrop.size() == size;

    const std::vector<Finger> fs = fingers(model.pose);
    const QPainterPath handPic = HandOutline(model.pose, toPic);

    std::mt19937 rng(model.seed);

    // Coverage of the hand (anti-aliased edge) and its blurred copy for the shading.
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(handPic, Qt::black);
    }
    const std::vector<float> cover = channel(mask);
    std::vector<float> soft = cover;
    boxBlur(soft, W, H, std::max(2, int(L * 0.018)));
    std::vector<float> wide = cover;
    boxBlur(wide, W, H, std::max(4, int(L * 0.05)));

    // Creases: the palm's lines among minor creases, the finger joints, skin texture.
    const std::vector<float> crease =
        PaintCreases(MakeCreases(model.seed, jointCreases(fs)), toPic, size, model.seed);

    ValueNoise blotch(W, H, L * 0.06, rng);
    ValueNoise light(W, H, L * 0.5, rng);
    std::normal_distribution<float> grain(0.0f, 1.1f);

    QImage photo(size, QImage::Format_RGB32);
    const QColor bg = model.background, skin = model.skin;
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y) * size_t(W) + size_t(x);
            // Background: a gentle gradient (at most 4 levels across the picture).
            const double gb = 2.0 * (double(x) / W + double(y) / H);
            const double nb = std::clamp(double(grain(rng)), -2.0, 2.0);
            double br = bg.red() - gb + nb, bgc = bg.green() - gb + nb, bb = bg.blue() - gb * 0.5 + nb;
            if (backdrop) {
                const QRgb wall = place->backdrop.pixel(x, y);
                br = qRed(wall) + nb;
                bgc = qGreen(wall) + nb;
                bb = qBlue(wall) + nb;
            }

            const double a = cover[i];
            if (a <= 0) {
                line[x] =
                    qRgb(std::clamp(int(std::lround(br)), 0, 255), std::clamp(int(std::lround(bgc)), 0, 255),
                         std::clamp(int(std::lround(bb)), 0, 255));
                continue;
            }
            // Skin: darker towards the edges (rounded surfaces), a broad light from the
            // upper left, mottled redness, creases and grain.
            const double edge = std::clamp((double(soft[i]) - 0.5) * 2.0, 0.0, 1.0);
            const double body = std::clamp(double(wide[i]), 0.0, 1.0);
            const double shade =
                0.74 + 0.18 * std::sqrt(edge) + 0.08 * body + 0.04 * light.at(x, y) - 0.03 * (double(y) / H);
            const double red = 6.0 * blotch.at(x, y);
            const double cr = crease[i];
            const double ng = grain(rng) * 1.2;
            double sr = skin.red() * shade + red - 34 * cr + ng;
            double sg = skin.green() * shade - red * 0.6 - 40 * cr + ng;
            double sb = skin.blue() * shade - red * 0.4 - 36 * cr + ng;
            sr = a * sr + (1 - a) * br;
            sg = a * sg + (1 - a) * bgc;
            sb = a * sb + (1 - a) * bb;
            line[x] = qRgb(std::clamp(int(std::lround(sr)), 0, 255), std::clamp(int(std::lround(sg)), 0, 255),
                           std::clamp(int(std::lround(sb)), 0, 255));
        }
    }
    return {photo, toPic.map(fingerTip(fs[1])), wrist, FingerTips(model.pose, toPic), handPic, toPic};
}

namespace {

const HandSpec Specs[] = {
    {"LeftSpread.jpg", "left hand, fingers spread", false, Pose::Spread, 0.0, -0.02, QColor(226, 178, 148),
     QColor(214, 226, 246), 11},
    {"LeftClosed.jpg", "left hand, fingers together", false, Pose::Closed, 2.5, 0.0, QColor(208, 158, 126),
     QColor(226, 232, 248), 23},
    {"RightSpread.jpg", "right hand, fingers spread", true, Pose::Spread, -3.0, 0.02, QColor(232, 190, 160),
     QColor(220, 228, 244), 37},
    {"RightClosed.jpg", "right hand, fingers together", true, Pose::Closed, 1.5, 0.01, QColor(196, 142, 108),
     QColor(210, 224, 242), 41},
    {"RightWide.jpg", "right hand, fingers stretched wide apart", true, Pose::Wide, 2.0, 0.0,
     QColor(220, 170, 136), QColor(216, 230, 250), 53},
    {"LeftWide.jpg", "left hand, fingers stretched wide apart", false, Pose::Wide, -1.5, 0.0,
     QColor(188, 134, 100), QColor(224, 232, 250), 67},
};

} // namespace
} // namespace handgen

int main(int argc, char** argv) {
    using namespace handgen;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Paints the model hand photographs of Linoscope.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Output folder (data/Models of the source tree).");
    QCommandLineOption widthOpt("width", "Picture width in pixels.", "pixels", "960");
    QCommandLineOption heightOpt("height", "Picture height in pixels.", "pixels", "1280");
    QCommandLineOption qualityOpt("quality", "JPEG quality.", "1..100", "90");
    QCommandLineOption scenesOpt(
        "scenes", "Paint phone-like test photographs with their ground truth instead.", "folder");
    QCommandLineOption countOpt("count", "Number of scenes.", "N", QString::number(DefaultSceneCount));
    QCommandLineOption creasesOpt(
        "creases", "Paint hands with varied palm creases and the truth of their lines instead.", "folder");
    parser.addOptions({widthOpt, heightOpt, qualityOpt, scenesOpt, countOpt, creasesOpt});
    parser.process(app);
    QTextStream out(stdout), err(stderr);
    if (parser.isSet(scenesOpt)) {
        bool ok = false;
        const int count = parser.value(countOpt).toInt(&ok);
        if (!ok || count < 1 || count > 10000) {
            err << "--count must be a number from 1 to 10000\n";
            return 2;
        }
        const int quality = parser.isSet(qualityOpt) ? parser.value(qualityOpt).toInt() : SceneJpegQuality;
        return WriteScenes(parser.value(scenesOpt), count, quality, out, err);
    }
    if (parser.isSet(creasesOpt)) {
        bool ok = false;
        const int count = parser.isSet(countOpt) ? parser.value(countOpt).toInt(&ok) : DefaultCreaseHandCount;
        if ((parser.isSet(countOpt) && !ok) || count < 1 || count > 10000) {
            err << "--count must be a number from 1 to 10000\n";
            return 2;
        }
        return WriteCreaseHands(parser.value(creasesOpt), count, parser.value(qualityOpt).toInt(), out, err);
    }
    if (parser.positionalArguments().size() != 1) {
        err << "usage: linoscope-handgen [--width N] [--height N] [--quality Q] FOLDER\n";
        return 2;
    }
    const QString folder = parser.positionalArguments().first();
    const QSize size(parser.value(widthOpt).toInt(), parser.value(heightOpt).toInt());
    if (size.width() < 64 || size.height() < 64 || size.width() > 8000 || size.height() > 8000) {
        err << "picture size must lie between 64 and 8000 pixels\n";
        return 2;
    }
    if (!QDir().mkpath(folder)) {
        err << "cannot create " << folder << "\n";
        return 2;
    }
    for (const HandSpec& model : Specs) {
        const Painted p = PaintHand(model, size);
        const QString path = QDir(folder).filePath(QString::fromLatin1(model.file));
        QString why;
        if (!lino::WriteJpegFile(p.photo, path, parser.value(qualityOpt).toInt(), &why)) {
            err << why << "\n";
            return 1;
        }
        out << model.file << " (" << model.title << "): middle fingertip " << qRound(p.middleTip.x()) << ","
            << qRound(p.middleTip.y()) << ", wrist centre " << qRound(p.wrist.x()) << ","
            << qRound(p.wrist.y()) << "\n";
    }
    return 0;
}
